/*
 * Keeps a list of voices in which being listed is what playing means. start() adds an entry,
 * advance() ages the entries, and a voice leaves through stop() or by reaching its clip's end.
 */
#include "platform/audio/null_audio_backend.h"

#include <algorithm>

namespace stuntline {

NullAudioBackend::NullAudioBackend(int channels) : channels_(std::max(channels, 1)) {}

VoiceId NullAudioBackend::start(AudioClipPtr clip, float gain, bool loop) {
    // A refused start leaves no trace: no name is recorded and no id is used up.
    if (!clip || int(voices_.size()) >= channels_) return kNoVoice;
    started_.push_back(clip->name());
    // An empty clip ends as soon as it starts, looping or not.
    if (clip->frames() == 0) return next_++;
    voices_.push_back(Voice{next_, std::move(clip), gain, loop, 0.0});
    return next_++;
}

void NullAudioBackend::setGain(VoiceId id, float gain) {
    for (Voice& v : voices_)
        if (v.id == id) v.gain = gain;
}

void NullAudioBackend::stop(VoiceId id) {
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

bool NullAudioBackend::playing(VoiceId id) const { return voice(id) != nullptr; }

const NullAudioBackend::Voice* NullAudioBackend::voice(VoiceId id) const {
    for (const Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

void NullAudioBackend::advance(double seconds) {
    // The negated test also turns away NaN, which would stick in played and keep a voice from ever
    // reaching its end.
    if (paused_ || !(seconds > 0.0)) return;
    for (Voice& v : voices_) v.played += seconds;
    // A looping voice is skipped here, so only stop() removes it.
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.played >= v.clip->duration(); });
}

} // namespace stuntline
