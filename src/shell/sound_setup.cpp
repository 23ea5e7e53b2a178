#include "shell/sound_setup.h"

#include "platform/audio/audio_source.h"
#include "platform/audio/clip_synth.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "shell/sound_manager.h"

namespace stuntline {

namespace {

struct Clips {
    AudioClipPtr music, buttonClick, coinPop, coinPick, explosion, purchase, levelComplete;
};

Clips makeClips(Log& log) {
    // A copy of the manager (its scene loaded again) is gone at the end of the frame: it borrows
    // the live manager's clips rather than synthesise its own.
    if (const SoundManager* live = SoundManager::instance.get(); live && live->bgAudioSource)
        return {live->bgAudioSource->clip, live->buttonClickClip, live->coinPopClip, live->coinPickClip,
                live->explosionClip,       live->purchaseClip,    live->levelCompleteClip};
    return {synthMusicLoop(log),  synthButtonClick(log), synthCoinPop(log),      synthCoinPick(log),
            synthExplosion(log), synthPurchase(log),    synthLevelComplete(log)};
}

} // namespace

SceneObject& buildSoundManager(Scene& scene) {
    Clips clips = makeClips(scene.engine().log());
    SceneObject& root = scene.createObject("SoundManager");
    // Wired up while inactive, so that in a scene already running no hook sees it half set.
    root.setActive(false);
    auto& manager = root.addComponent<SoundManager>();

    auto& music = scene.createObject("bgAudioSource", &root).addComponent<AudioSource>();
    music.clip = clips.music;
    music.loop = true;
    music.playOnEnable = true;
    auto& sounds = scene.createObject("soundsAudioSource", &root).addComponent<AudioSource>();

    manager.bgAudioSource = music;
    manager.soundsAudioSource = sounds;
    manager.buttonClickClip = clips.buttonClick;
    manager.coinPopClip = clips.coinPop;
    manager.coinPickClip = clips.coinPick;
    manager.explosionClip = clips.explosion;
    manager.purchaseClip = clips.purchase;
    manager.levelCompleteClip = clips.levelComplete;
    root.setActive(true);
    return root;
}

} // namespace stuntline
