#pragma once
// The launch's one sound manager: the music source, the effects source and the six effect clips.
// Every screen plays its sounds through SoundManager::instance.
//
// When created: the first sound manager of the launch becomes `instance`, applies the stored
// "MusicVolume" and "SoundVolume" (default 1.0) and marks its object to survive scene loads. A
// later one (its scene loaded again) asks for its own object to be destroyed, which happens at
// the end of that frame; `instance` stays on the first.
//
// Nothing here starts or stops the music: the music source plays and loops by its own settings.

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace stuntline {

class AudioSource;

class SoundManager : public Component {
public:
    // The live sound manager, or empty before the first is created. It reads as empty once that
    // manager is destroyed (only a test's engine teardown does that), so no caller can reach a
    // destroyed one through it.
    static Ref<SoundManager> instance;

    Ref<AudioSource> bgAudioSource;     // background music
    Ref<AudioSource> soundsAudioSource; // one-shot effects
    AudioClipPtr buttonClickClip;
    AudioClipPtr coinPopClip;
    AudioClipPtr coinPickClip;
    AudioClipPtr explosionClip;
    AudioClipPtr purchaseClip;
    AudioClipPtr levelCompleteClip;

    // Plays `clip` once on soundsAudioSource at its volume; effects still playing go on.
    void PlayOneShotClip(const AudioClipPtr& clip);
    // The volume of bgAudioSource / soundsAudioSource (0..1; see AudioSource::setVolume).
    void SetMusicFx(float volume);
    void SetSoundFx(float volume);

    void onCreate() override;
    void onDestroy() override;
};

// The button click of every screen, menus and run alike: buttonClickClip through `instance`.
// Silent when there is no sound manager (a screen tested or built without the start-up scene).
void click();

} // namespace stuntline
