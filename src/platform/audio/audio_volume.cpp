/*
 * Holds one check that either passes a volume on, limits it or refuses it.
 */
#include "platform/audio/audio_volume.h"

#include "platform/log/log.h"

#include <cmath>
#include <string>

namespace stuntline {

std::optional<float> checkedVolume(Log& log, std::string_view what, float volume) {
    // NaN has to be caught first: it fails both range comparisons and would be returned as valid.
    if (std::isnan(volume)) {
        log.error(std::string(what) + ": volume NaN refused");
        return std::nullopt;
    }
    if (volume < 0.0f || volume > 1.0f) {
        float clamped = volume < 0.0f ? 0.0f : 1.0f;
        log.error(std::string(what) + ": volume " + std::to_string(volume) + " clamped to " +
                  std::to_string(int(clamped)));
        return clamped;
    }
    return volume;
}

} // namespace stuntline
