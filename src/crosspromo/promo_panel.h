#pragma once
// What sets one promo panel apart from the other two: its log prefix and the names of its cache
// files in the data folder. These names are what earlier launches left on disk, so they never
// change.

#include <string_view>

namespace stuntline::Brenlow {

struct PromoPanel {
    std::string_view logPrefix;    // "SelfCrossPromo: "
    std::string_view settingsFile; // the cached descriptor
    std::string_view iconPrefix;   // icon i is iconPrefix + i + ".png"
};

inline constexpr PromoPanel kSelfCrossPromoPanel{"SelfCrossPromo: ", "Brenlow_SelfCrossPromo.json", "SelfCrossPromo_"};
inline constexpr PromoPanel kNativeAdsPanel{"NativeAds: ", "Brenlow_NativeAds.json", "NativeAds_"};
inline constexpr PromoPanel kMoreAppsPanel{"MoreAppsPage: ", "Brenlow_MoreApps.json", "MoreAppIcon_"};

} // namespace stuntline::Brenlow
