#pragma once
// The native-ad panel: an image and a play button inside another screen, showing one randomly
// chosen app of the maker like an in-game advertisement. Flow, cache and log lines:
// promo_handler.h, with the prefix "NativeAds: " and the files of NativeAdsUtils.
//
// Build (updateUI): as the promo window's (self_cross_promotion_handler.h) without a window: the
// game itself disables PromoImage, any other app shows its icon there; PlayBtn gets the pick's
// store action under kOpenStoreLabel. With nothing to show the image is disabled and PlayBtn's
// object hidden until a later build has an app.

#include "crosspromo/promo_handler.h"
#include "crosspromo/routine_with_data.h"
#include "platform/core/ref.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace stuntline {
class Button;
class Image;
class Log;
} // namespace stuntline

namespace stuntline::Brenlow::SelfCrossPromo {

class NativeAdsHandler : public PromoHandler {
public:
    using CrossPromoDescriptor = Brenlow::CrossPromoDescriptor;
    using AppItem = Brenlow::AppItem;
    using RoutineWithData = Brenlow::RoutineWithData;
    static constexpr std::string_view kOpenStoreLabel = "NativeAdsHandler.OpenStore";

    Ref<Image> PromoImage;
    Ref<Button> PlayBtn;
    static inline bool _updatesChecked = false;
    int32_t randomNumberofApps = 0;
    std::string id;

    NativeAdsHandler() : PromoHandler(kNativeAdsPanel, _updatesChecked) {}

    static std::optional<CrossPromoDescriptor> parseResponse(std::string_view json, Log& log) {
        return parsePromoDescriptor(json, kNativeAdsPanel.logPrefix, log);
    }
    Routine updateNativeAds(std::string responseJson) { return acceptDescriptor(std::move(responseJson)); }

protected:
    Routine updateUI(bool forceReplace) override;
    Routine acceptDownload(std::string responseJson) override { return updateNativeAds(std::move(responseJson)); }
};

} // namespace stuntline::Brenlow::SelfCrossPromo
