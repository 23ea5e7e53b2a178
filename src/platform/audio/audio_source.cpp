/*
 * Turns a component's requests into listener voices, holding one main voice and a list of
 * one-shots by id. A request passes canSound, and a one-shot its scale check too, before the
 * listener is looked up. Disabling and destroying both go through stop, which forgets the ids.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_volume.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"

#include <string>

namespace stuntline {

namespace {
std::string describe(const Component& c) { return "audio source \"" + c.object().name() + "\""; }
} // namespace

AudioListener* AudioSource::listener() const {
    AudioListener* found = engine().service<AudioListener>();
    // Only play and playOneShot come through here; the other methods ask the engine directly and
    // stay silent when there is no listener.
    if (!found && !saidNoListener_) {
        saidNoListener_ = true;
        engine().log().info(describe(*this) + ": no AudioListener on this engine, nothing sounds");
    }
    return found;
}

bool AudioSource::canSound(const AudioClipPtr& sound, const char* what) const {
    if (!sound) {
        engine().log().error(describe(*this) + ": " + what + " without a clip");
        return false;
    }
    if (!isActiveAndEnabled()) {
        engine().log().error(describe(*this) + ": " + what + " refused, the source is not active and enabled");
        return false;
    }
    return true;
}

void AudioSource::setVolume(float volume) {
    auto checked = checkedVolume(engine().log(), describe(*this), volume);
    if (!checked) return;
    volume_ = *checked;
    AudioListener* audio = engine().service<AudioListener>();
    if (!audio) return;
    audio->setLevel(voice_, volume_);
    // Each shot keeps its own scale: a source volume of 0.5 and a scale of 0.4 give a level of
    // 0.2.
    for (const Shot& shot : shots_) audio->setLevel(shot.voice, volume_ * shot.scale);
}

void AudioSource::play() {
    if (!canSound(clip, "play")) return;
    AudioListener* audio = listener();
    if (!audio) return;
    // Stopping first lets the old voice give up its channel before the new one asks for one. If
    // the start fails, voice_ becomes kNoVoice.
    audio->stop(voice_);
    voice_ = audio->play(clip, volume_, loop);
}

void AudioSource::stop() {
    AudioListener* audio = engine().service<AudioListener>();
    if (audio) {
        audio->stop(voice_);
        for (const Shot& shot : shots_) audio->stop(shot.voice);
    }
    // Cleared even without a listener, so a second stop, such as onDestroy after onDisable, finds
    // nothing left to do.
    voice_ = kNoVoice;
    shots_.clear();
}

void AudioSource::playOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!canSound(oneShot, "one-shot")) return;
    auto scale = checkedVolume(engine().log(), describe(*this) + " one-shot scale", volumeScale);
    if (!scale) return;
    AudioListener* audio = listener();
    if (!audio) return;
    // Sweeping ended shots here keeps the list from growing with every one-shot played.
    std::erase_if(shots_, [audio](const Shot& shot) { return !audio->playing(shot.voice); });
    VoiceId voice = audio->play(oneShot, volume_ * *scale, false);
    if (voice != kNoVoice) shots_.push_back(Shot{voice, *scale});
}

bool AudioSource::isPlaying() const {
    AudioListener* audio = engine().service<AudioListener>();
    if (!audio) return false;
    if (voice_ != kNoVoice && audio->playing(voice_)) return true;
    for (const Shot& shot : shots_)
        if (audio->playing(shot.voice)) return true;
    return false;
}

void AudioSource::onEnable() {
    if (playOnEnable) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { stop(); }

} // namespace stuntline
