/*
 * Keeps a book of voices with their own levels and hands the backend each level multiplied by the
 * master volume. Voices enter the book in play and leave it through stop, or when sync or playing
 * finds them ended. Until attach supplies a clock, sync does nothing.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio_volume.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace stuntline {

AudioListener::AudioListener(Log& log, AudioBackend& backend) : log_(log), backend_(backend) {}

void AudioListener::attach(Engine& engine) {
    engine.provide<AudioListener>(this);
    clock_ = &engine.clock();
    // Starting from the clock's present time keeps the time before attaching from being played
    // into the backend.
    syncedTo_ = clock_->unscaledTime();
}

void AudioListener::setVolume(float volume) {
    auto checked = checkedVolume(log_, "audio listener", volume);
    if (!checked) return;
    volume_ = *checked;
    for (auto& [voice, level] : levels_) backend_.setGain(voice, level * volume_);
}

void AudioListener::setPaused(bool paused) {
    if (paused == paused_) return;
    // Time up to the pause was heard; time from here on is not.
    sync();
    paused_ = paused;
    backend_.setPaused(paused);
}

VoiceId AudioListener::play(const AudioClipPtr& clip, float level, bool loop) {
    if (!clip) {
        log_.error("audio listener: no clip to play");
        return kNoVoice;
    }
    // Must precede the start, or the next sync would move the new voice on by time that passed
    // before it began.
    sync();
    VoiceId voice = backend_.start(clip, level * volume_, loop);
    if (voice == kNoVoice) {
        log_.error("audio clip \"" + clip->name() + "\" not played: every channel is busy");
        return kNoVoice;
    }
    // The level is stored without the master volume, so setVolume can rescale it: 0.5 under a
    // master of 0.4 sounds at 0.2.
    levels_[voice] = level;
    return voice;
}

void AudioListener::setLevel(VoiceId voice, float level) {
    auto it = levels_.find(voice);
    if (it == levels_.end()) return;
    it->second = level;
    backend_.setGain(voice, level * volume_);
}

void AudioListener::stop(VoiceId voice) {
    if (levels_.erase(voice)) backend_.stop(voice);
}

bool AudioListener::playing(VoiceId voice) {
    sync();
    // A device ends voices in its own time: ask it, not only the book.
    bool on = levels_.contains(voice) && backend_.playing(voice);
    if (!on) levels_.erase(voice);
    return on;
}

void AudioListener::sync() {
    if (!clock_) return;
    double now = clock_->unscaledTime();
    if (now <= syncedTo_) return;
    backend_.advance(now - syncedTo_);
    syncedTo_ = now;
    // Ended voices can only be found after the advance above.
    std::erase_if(levels_, [this](const auto& entry) { return !backend_.playing(entry.first); });
}

} // namespace stuntline
