/*
 * Checks and repairs raw samples before they become an immutable clip, gathering all repairs into
 * a single log line.
 */
#include "platform/audio/audio_clip.h"

#include "platform/log/log.h"

#include <cmath>

namespace stuntline {

std::shared_ptr<const AudioClip> AudioClip::create(Log& log, std::string name, int channels,
                                                   std::vector<float> samples) {
    if (channels != 1 && channels != 2) {
        log.error("audio clip \"" + name + "\" refused: " + std::to_string(channels) +
                  " channels (1 or 2 are played)");
        return nullptr;
    }
    std::string fixes;
    // With one or two channels at most one value is left over: 5 stereo samples become 4, which is
    // two frames.
    if (samples.size() % size_t(channels) != 0) {
        samples.pop_back();
        fixes += " a trailing half frame dropped;";
    }
    size_t nonFinite = 0;
    size_t clamped = 0;
    for (float& s : samples) {
        // Tested before the range, since NaN would pass both comparisons below and infinity would
        // be clamped to full scale.
        if (!std::isfinite(s)) {
            s = 0.0f;
            ++nonFinite;
        } else if (s > 1.0f || s < -1.0f) {
            s = s > 0.0f ? 1.0f : -1.0f;
            ++clamped;
        }
    }
    if (nonFinite) fixes += " " + std::to_string(nonFinite) + " non-finite samples silenced;";
    if (clamped) fixes += " " + std::to_string(clamped) + " samples clamped to -1..1;";
    if (!fixes.empty()) {
        // Every fix ends in a semicolon; this removes the last one.
        fixes.pop_back();
        log.error("audio clip \"" + name + "\":" + fixes);
    }
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), channels, std::move(samples)));
}

} // namespace stuntline
