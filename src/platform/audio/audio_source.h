#pragma once
// A component that plays clips through its engine's AudioListener.
//
//   play()          plays `clip` on the source's own voice from its start (looping when `loop`);
//                   a second play() restarts it. One-shots keep playing.
//   playOneShot()   gives each call a voice of its own and never cuts a sound still playing, on
//                   this source or another: two clicks in quick succession are both heard.
//   stop()          silences every voice of the source.
// Every voice sounds at volume() (times a one-shot's scale) times the listener's volume;
// setVolume reaches voices already playing.
//
// A source sounds only while active and enabled: playing an inactive one is refused with an
// error line, and disabling or destroying it stops its voices. With `playOnEnable` it plays
// `clip` each time it becomes enabled, which is how music runs by its own settings.
// On an engine without an AudioListener nothing sounds; one information line per source says so.

#include "platform/audio/audio_backend.h"
#include "platform/core/component.h"

#include <vector>

namespace stuntline {

class AudioListener;

class AudioSource : public Component {
public:
    AudioClipPtr clip;
    bool loop = false;
    bool playOnEnable = false;

    float volume() const { return volume_; }
    // 0..1; outside is clamped, NaN refused, each with an error line. Allowed before the source
    // is created: its first voice starts at this volume.
    void setVolume(float volume);

    // Refused with an error line when there is no clip or the source is not active and enabled.
    void play();
    void stop();
    // `volumeScale` follows the same rule as setVolume; a refused scale plays nothing.
    void playOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    // Whether any voice of this source, its own or a one-shot, is still playing.
    bool isPlaying() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    struct Shot {
        VoiceId voice;
        float scale;
    };

    AudioListener* listener() const;
    bool canSound(const AudioClipPtr& sound, const char* what) const;

    float volume_ = 1.0f;
    VoiceId voice_ = kNoVoice;
    std::vector<Shot> shots_; // ended ones are dropped at the next one-shot
    mutable bool saidNoListener_ = false;
};

} // namespace stuntline
