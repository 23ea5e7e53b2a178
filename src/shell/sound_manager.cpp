#include "shell/sound_manager.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/store.h"
#include "shell/player_keys.h"

namespace stuntline {

Ref<SoundManager> SoundManager::instance;

void SoundManager::PlayOneShotClip(const AudioClipPtr& clip) {
    if (!soundsAudioSource) {
        engine().log().error("SoundManager: no soundsAudioSource to play on");
        return;
    }
    soundsAudioSource->playOneShot(clip);
}

void SoundManager::SetMusicFx(float volume) {
    if (!bgAudioSource) {
        engine().log().error("SoundManager: no bgAudioSource to set");
        return;
    }
    bgAudioSource->setVolume(volume);
}

void SoundManager::SetSoundFx(float volume) {
    if (!soundsAudioSource) {
        engine().log().error("SoundManager: no soundsAudioSource to set");
        return;
    }
    soundsAudioSource->setVolume(volume);
}

void SoundManager::onCreate() {
    if (instance) {
        // The first one stays the live one; this copy has nothing left to set up.
        engine().destroy(object());
        return;
    }
    instance = this;
    const Store& store = engine().store();
    SetMusicFx(store.getFloat(keys::MusicVolume, 1.0f));
    SetSoundFx(store.getFloat(keys::SoundVolume, 1.0f));
    engine().markSurvivor(object());
}

void SoundManager::onDestroy() {
    // A test builds a fresh engine per case: the static must not outlive this engine's manager,
    // or the next engine's first manager would be taken for a copy.
    if (instance.get() == this) instance.reset();
}

void click() {
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayOneShotClip(sm->buttonClickClip);
}

} // namespace stuntline
