#pragma once
// The more-apps page's cache files: "Brenlow_MoreApps.json", "MoreAppIcon_<i>.png".

#include "crosspromo/promo_cache_files.h"

namespace stuntline::Brenlow::MoreAppsPage {

class Utils : public PromoCacheUtils<kMoreAppsPanel> {};

} // namespace stuntline::Brenlow::MoreAppsPage
