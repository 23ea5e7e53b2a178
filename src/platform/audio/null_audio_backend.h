#pragma once
// A backend that sounds nothing but keeps exact book: which voices would be heard, at what gain,
// for how long. Headless runs and tests use it; time moves only by advance(), so what is
// "playing" follows the time the caller feeds in, never the wall clock.

#include "platform/audio/audio_backend.h"

#include <string>
#include <vector>

namespace stuntline {

class NullAudioBackend final : public AudioBackend {
public:
    // The device backend allocates as many channels (SDL_mixer alone starts with 8).
    static constexpr int kDefaultChannels = 16;

    struct Voice {
        VoiceId id;
        AudioClipPtr clip;
        float gain;
        bool loop;
        double played; // seconds of the clip heard so far (paused time does not count)
    };

    explicit NullAudioBackend(int channels = kDefaultChannels);

    VoiceId start(AudioClipPtr clip, float gain, bool loop) override;
    void setGain(VoiceId voice, float gain) override;
    void stop(VoiceId voice) override;
    bool playing(VoiceId voice) const override;
    void setPaused(bool paused) override { paused_ = paused; }
    void advance(double seconds) override;

    bool paused() const { return paused_; }
    // The voices still playing, in the order they started.
    const std::vector<Voice>& voices() const { return voices_; }
    // A playing voice, or null.
    const Voice* voice(VoiceId id) const;
    // Names of every clip ever started, in order: what the player would have heard.
    const std::vector<std::string>& started() const { return started_; }

private:
    int channels_;
    bool paused_ = false;
    VoiceId next_ = 1;
    std::vector<Voice> voices_;
    std::vector<std::string> started_;
};

} // namespace stuntline
