#pragma once
// The effects' tuning for what is being built now: the settings' "effects" section that the
// session provides on the engine (its defaults when none is), as the renderer's current quality
// affords it (EffectsSettings::forQuality; medium when no renderer is provided).

#include "platform/config/effects_settings.h"

namespace stuntline {

class Engine;

EffectsSettings effectTuning(const Engine& engine);

} // namespace stuntline
