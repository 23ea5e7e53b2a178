#pragma once
// What plays sound: voices started from clips at a gain, on a fixed number of channels. The
// interface follows SDL_mixer's channel model, so that backend is a thin layer over it:
//   start    -> Mix_PlayChannel(-1, chunk, loop ? -1 : 0), then Mix_Volume(channel, gain * 128)
//   setGain  -> Mix_Volume(channel, gain * 128)
//   stop     -> Mix_HaltChannel(channel)
//   playing  -> Mix_Playing(channel), for the voice the channel was given to
//   setPaused-> Mix_Pause(-1) / Mix_Resume(-1)
// Voice ids are never reused: once a voice has ended its id stays ended, even when its channel
// plays something else (the SDL_mixer backend pairs the channel with a start counter). Unknown
// and ended ids are ignored by setGain and stop and read as not playing.
//
// Callers (the listener) pass gains already in 0..1. Main thread only.

#include "platform/audio/audio_clip.h"

#include <cstdint>

namespace stuntline {

using VoiceId = uint64_t;
inline constexpr VoiceId kNoVoice = 0;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Plays `clip` from its start; a looping voice plays until stopped. kNoVoice when every
    // channel is busy (the caller says so in the log). The backend keeps the clip alive while the
    // voice may still read it. A voice started while paused waits, paused, for the resume.
    virtual VoiceId start(AudioClipPtr clip, float gain, bool loop) = 0;
    virtual void setGain(VoiceId voice, float gain) = 0;
    virtual void stop(VoiceId voice) = 0;
    // True until the voice has played to its end or was stopped; a paused voice still plays.
    virtual bool playing(VoiceId voice) const = 0;
    // Global pause of every voice, the ones started later included.
    virtual void setPaused(bool paused) = 0;
    // `seconds` of time have passed. A device plays in real time and ignores this; the null
    // backend moves its voices on by it.
    virtual void advance(double seconds) = 0;
};

} // namespace stuntline
