#pragma once
// The global listener: the master volume that scales every source, and the global pause. The app
// makes one per engine over the backend it chose and attaches it; sources find it through their
// engine as its AudioListener service.
//
// Every voice has a level of its own (its source's volume times a one-shot's scale); the backend
// hears level x master volume, and a change of either reaches voices already playing.
//
// Time: the backend is moved on to the engine clock's unscaled time before each start and each
// query, so nothing has to tick it. Sound runs in real time: a time scale of 0 does not hold it,
// only setPaused does.
//
// Lifetime: the listener and its backend outlive the engine they are attached to (declare them
// before it), since sources stop their voices while the engine tears its scenes down.

#include "platform/audio/audio_backend.h"

#include <unordered_map>

namespace stuntline {

class Clock;
class Engine;
class Log;

class AudioListener {
public:
    AudioListener(Log& log, AudioBackend& backend);
    AudioListener(const AudioListener&) = delete;
    AudioListener& operator=(const AudioListener&) = delete;

    // Becomes the engine's AudioListener service and follows its clock from now on.
    void attach(Engine& engine);

    AudioBackend& backend() const { return backend_; }

    float volume() const { return volume_; }
    // 0..1; outside is clamped, NaN refused, each with an error line.
    void setVolume(float volume);
    bool paused() const { return paused_; }
    void setPaused(bool paused);

    // Voices, for sources. `level` is already in 0..1. play gives kNoVoice, with an error line,
    // for a null clip or when the backend has no free channel.
    VoiceId play(const AudioClipPtr& clip, float level, bool loop);
    void setLevel(VoiceId voice, float level);
    void stop(VoiceId voice);
    bool playing(VoiceId voice);

    // Brings the backend up to the engine clock (done by every call above that needs it).
    void sync();

private:
    Log& log_;
    AudioBackend& backend_;
    const Clock* clock_ = nullptr;
    double syncedTo_ = 0.0;
    float volume_ = 1.0f;
    bool paused_ = false;
    std::unordered_map<VoiceId, float> levels_; // voices that may still be playing
};

} // namespace stuntline
