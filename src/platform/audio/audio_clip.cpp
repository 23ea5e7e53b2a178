/*
 * Builds clips by two routes that share one sample clean-up. create() repairs the samples at once
 * and logs what it changed; deferred() stores a function and a length, and the first samples()
 * call runs makeSamples() under the once flag. Both check the channel count first, because later
 * code divides by it.
 */
#include "platform/audio/audio_clip.h"

#include "platform/log/log.h"

#include <cmath>
#include <utility>

namespace stuntline {

namespace {

bool playableChannels(Log& log, const std::string& name, int channels) {
    if (channels == 1 || channels == 2) return true;
    log.error("audio clip \"" + name + "\" refused: " + std::to_string(channels) + " channels (1 or 2 are played)");
    return false;
}

// Non-finite samples become silence and samples outside -1..1 are clamped; returns how many of
// each.
std::pair<size_t, size_t> cleanSamples(std::vector<float>& samples) {
    size_t nonFinite = 0;
    size_t clamped = 0;
    for (float& s : samples) {
        // This test comes first because NaN compares false with both bounds and would slip
        // through, and infinity would become full scale instead of silence.
        if (!std::isfinite(s)) {
            s = 0.0f;
            ++nonFinite;
        } else if (s > 1.0f || s < -1.0f) {
            s = s > 0.0f ? 1.0f : -1.0f;
            ++clamped;
        }
    }
    return {nonFinite, clamped};
}

} // namespace

std::shared_ptr<const AudioClip> AudioClip::deferred(Log& log, std::string name, int channels, size_t frames,
                                                     std::function<std::vector<float>()> make) {
    if (!playableChannels(log, name, channels)) return nullptr;
    // Without a function nothing could fill the samples, so `frames` is ignored and the clip has
    // length 0.
    if (!make) return create(log, std::move(name), channels, {});
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), channels, frames, std::move(make)));
}

void AudioClip::makeSamples() const {
    std::vector<float> made = make_();
    // frames() has already reported this length, so the samples must match it: 100 stereo frames
    // need 200 values, and 150 made ones gain 50 zeros.
    made.resize(frames_ * size_t(channels_), 0.0f);
    cleanSamples(made);
    samples_ = std::move(made);
}

std::shared_ptr<const AudioClip> AudioClip::create(Log& log, std::string name, int channels,
                                                   std::vector<float> samples) {
    if (!playableChannels(log, name, channels)) return nullptr;
    std::string fixes;
    // With at most two channels the remainder is at most one sample, so one pop is enough: 5
    // stereo values become 4, or 2 frames.
    if (samples.size() % size_t(channels) != 0) {
        samples.pop_back();
        fixes += " a trailing half frame dropped;";
    }
    auto [nonFinite, clamped] = cleanSamples(samples);
    if (nonFinite) fixes += " " + std::to_string(nonFinite) + " non-finite samples silenced;";
    if (clamped) fixes += " " + std::to_string(clamped) + " samples clamped to -1..1;";
    if (!fixes.empty()) {
        fixes.pop_back();
        log.error("audio clip \"" + name + "\":" + fixes);
    }
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), channels, std::move(samples)));
}

} // namespace stuntline
