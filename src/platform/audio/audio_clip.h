#pragma once
// A named sound held in memory: float samples in -1..1 at 44.1 kHz, mono or stereo (interleaved
// left, right). Clips are immutable once made and shared by pointer: a source, a backend's voice
// and a backend's converted copy may all hold the same clip, and it lives while any of them does.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace stuntline {

class Log;

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    // Refuses (null and an error line) a channel count other than 1 or 2. Cleans up what it can
    // and says so in one error line: a trailing half frame is dropped, non-finite samples become
    // silence and samples outside -1..1 are clamped. An empty clip is valid and lasts 0 s.
    static std::shared_ptr<const AudioClip> create(Log& log, std::string name, int channels,
                                                   std::vector<float> samples);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    // Interleaved by channel; frames() * channels() values.
    const std::vector<float>& samples() const { return samples_; }
    size_t frames() const { return samples_.size() / size_t(channels_); }
    // Seconds at kSampleRate.
    double duration() const { return double(frames()) / kSampleRate; }

private:
    AudioClip(std::string name, int channels, std::vector<float> samples)
        : name_(std::move(name)), channels_(channels), samples_(std::move(samples)) {}

    std::string name_;
    int channels_;
    std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

} // namespace stuntline
