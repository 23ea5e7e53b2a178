/*
 * Works on a copy of the engine's settings, so the shared ones stay unchanged whatever quality the
 * result is fitted to.
 */
#include "art/effect_tuning.h"

#include "platform/core/engine.h"
#include "platform/render/renderer.h"

namespace stuntline {

EffectsSettings effectTuning(const Engine& engine) {
    const EffectsSettings* given = engine.service<EffectsSettings>();
    const Renderer* renderer = engine.service<Renderer>();
    return (given ? *given : EffectsSettings{}).forQuality(renderer ? renderer->quality() : 1);
}

} // namespace stuntline
