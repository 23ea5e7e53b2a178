#pragma once
// The single-app promo window's cache files: "Brenlow_SelfCrossPromo.json", "SelfCrossPromo_<i>.png".

#include "crosspromo/promo_cache_files.h"

namespace stuntline::Brenlow::SelfCrossPromo {

class SelfCrossPromoUtils : public PromoCacheUtils<kSelfCrossPromoPanel> {};

} // namespace stuntline::Brenlow::SelfCrossPromo
