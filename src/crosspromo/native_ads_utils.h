#pragma once
// The native-ad panel's cache files: "Brenlow_NativeAds.json", "NativeAds_<i>.png".

#include "crosspromo/promo_cache_files.h"

namespace stuntline::Brenlow::SelfCrossPromo {

class NativeAdsUtils : public PromoCacheUtils<kNativeAdsPanel> {};

} // namespace stuntline::Brenlow::SelfCrossPromo
