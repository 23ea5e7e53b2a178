#pragma once
// The backend that plays through the sound card, on SDL_mixer's channels.
//
// Opening: create() brings up SDL's audio subsystem and opens the default device at 44.1 kHz,
// 16-bit stereo with a 1024-frame buffer (about 23 ms), accepting the rate and channel count the
// device prefers, and allocates kChannels mixer channels. When no device opens (no sound card, a
// sound server refusing) it returns null with the one information line "no sound device: playing
// silent", and ALSA's own complaints are kept off stderr; when the driver named in SDL_AUDIODRIVER
// cannot start, SDL_mixer is already open in this process or the channels cannot be had, it
// returns null with one error line. The app then keeps a NullAudioBackend: openAudioBackend()
// below does exactly that.
//
// Clips: each clip is converted to the device's format once, at its first start, and the
// converted copy is kept for as long as the clip lives anywhere else or a channel still plays
// it; it is dropped when a later new clip is converted, and every copy is freed on close.
//
// Voices: a voice id names its channel and a start counter, so ids are never reused and a voice
// whose channel has since been given to another reads as ended; stop and setGain on it do
// nothing. When all kChannels are busy, start refuses (kNoVoice): a sound already heard is never
// cut for a new one. A voice started while paused waits on its channel, silent, for the resume
// (it may lose up to one device buffer of its start).
//
// Lifetime: one backend at a time; destroy it before anything calls SDL_Quit. create() may run on
// a thread of its own (device_open_thread.h); everything else, the destructor included, on the
// main thread.

#include "platform/audio/audio_backend.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace stuntline {

class Log;

class SdlMixerBackend final : public AudioBackend {
public:
    static constexpr int kChannels = 16;
    static constexpr int kBufferFrames = 1024;

    // What the device was opened with (SDL's AUDIO_* format value).
    struct DeviceFormat {
        int frequency = 0;
        uint16_t format = 0;
        int channels = 0;
    };

    // Null, with one line as above, when the device cannot be opened. `log` outlives the backend.
    static std::unique_ptr<SdlMixerBackend> create(Log& log);

    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;
    ~SdlMixerBackend() override;

    VoiceId start(AudioClipPtr clip, float gain, bool loop) override;
    void setGain(VoiceId voice, float gain) override;
    void stop(VoiceId voice) override;
    bool playing(VoiceId voice) const override;
    void setPaused(bool paused) override;
    void advance(double) override {}

    DeviceFormat device() const { return device_; }
    // The mixer channel a voice was started on while it still holds it, else -1.
    int channel(VoiceId voice) const;
    // Clips held in the device's format.
    size_t convertedClips() const { return converted_.size(); }

    // The SDL_mixer volume (0..128) for a gain; outside 0..1 is clamped, NaN is silence.
    static int mixVolume(float gain);

private:
    struct Converted; // a clip in the device's format and the chunk over it
    struct Channel {
        VoiceId voice = kNoVoice;
        std::shared_ptr<Converted> sound; // held while the channel may read it
    };

    SdlMixerBackend(Log& log, DeviceFormat device);
    std::shared_ptr<Converted> convert(const AudioClipPtr& clip);
    void dropUnused();
    int freeChannel() const;

    Log& log_;
    DeviceFormat device_;
    bool paused_ = false;
    uint64_t starts_ = 0;
    std::vector<Channel> channels_;
    std::unordered_map<const AudioClip*, std::shared_ptr<Converted>> converted_;
};

// The backend the app plays through: the device when `useDevice` and it opens, else a
// NullAudioBackend (adding no line to create()'s).
std::unique_ptr<AudioBackend> openAudioBackend(Log& log, bool useDevice);

} // namespace stuntline
