/*
 * Hands its own object to the engine's delayed destroy on enabling.
 */
#include "ads/destroy_ads_load_pannel.h"

#include "platform/core/engine.h"

namespace stuntline {

void DestroyAdsLoadPannel::onEnable() { engine().destroy(object(), kDelay); }

} // namespace stuntline
