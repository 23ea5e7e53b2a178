#pragma once
// The windowed game's backend while the sound device opens after the first picture: opening it
// can take a tenth of a second (SDL looking for a sound server and the ALSA cards), which the
// first frame need not wait for. Until connect() it keeps exact book as the null backend does;
// connect() hands it the device, on which every looping voice still playing (the music) starts
// again from its start at its gain, and the pause carries over. One-shots of before are not
// replayed late. From then on every call goes to the device. Voice ids stay this backend's own,
// never reused, whichever backend carries the voice. Main thread only.

#include "platform/audio/audio_backend.h"
#include "platform/audio/null_audio_backend.h"

#include <memory>
#include <unordered_map>

namespace stuntline {

class LateDeviceBackend final : public AudioBackend {
public:
    // The backend the voices move to; null keeps the book-keeping one.
    void connect(std::unique_ptr<AudioBackend> device);
    bool connected() const { return device_ != nullptr; }

    VoiceId start(AudioClipPtr clip, float gain, bool loop) override;
    void setGain(VoiceId voice, float gain) override;
    void stop(VoiceId voice) override;
    bool playing(VoiceId voice) const override;
    void setPaused(bool paused) override;
    void advance(double seconds) override;

private:
    struct Voice {
        VoiceId inner; // on the backend in use
        AudioClipPtr clip;
        float gain;
        bool loop;
    };
    AudioBackend& current() { return device_ ? *device_ : static_cast<AudioBackend&>(waiting_); }
    const AudioBackend& current() const {
        return device_ ? *device_ : static_cast<const AudioBackend&>(waiting_);
    }
    const Voice* find(VoiceId voice) const;

    NullAudioBackend waiting_;
    std::unique_ptr<AudioBackend> device_;
    std::unordered_map<VoiceId, Voice> voices_; // that may still be playing
    VoiceId next_ = 1;
    bool paused_ = false;
};

} // namespace stuntline
