#pragma once
// A named sound held in memory: float samples in -1..1 at 44.1 kHz, mono or stereo (interleaved
// left, right). Clips are immutable once made and shared by pointer: a source, a backend's voice
// and a backend's converted copy may all hold the same clip, and it lives while any of them does.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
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
    // A clip of `frames` frames whose samples `make` computes the first time they are read (from
    // any thread, once): a clip nothing plays, as in a run without a sound device, never costs
    // their making. What `make` returns is fitted to the length (cut, or padded with silence) and
    // cleaned up as create() does, without a log line: it is the game's own synthesis.
    static std::shared_ptr<const AudioClip> deferred(Log& log, std::string name, int channels, size_t frames,
                                                     std::function<std::vector<float>()> make);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    // Interleaved by channel; frames() * channels() values.
    const std::vector<float>& samples() const {
        if (make_) std::call_once(made_, [this] { makeSamples(); });
        return samples_;
    }
    size_t frames() const { return frames_; }
    // Seconds at kSampleRate.
    double duration() const { return double(frames()) / kSampleRate; }

private:
    AudioClip(std::string name, int channels, std::vector<float> samples)
        : name_(std::move(name)), channels_(channels), frames_(samples.size() / size_t(channels)),
          samples_(std::move(samples)) {}
    AudioClip(std::string name, int channels, size_t frames, std::function<std::vector<float>()> make)
        : name_(std::move(name)), channels_(channels), frames_(frames), make_(std::move(make)) {}
    void makeSamples() const;

    std::string name_;
    int channels_;
    size_t frames_;
    // Set only on a deferred clip, and never changed after: samples() may read it from any thread.
    std::function<std::vector<float>()> make_;
    mutable std::once_flag made_;
    mutable std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

} // namespace stuntline
