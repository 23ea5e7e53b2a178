/*
 * Gives callers ids of its own and maps each to the id the current backend uses, so a caller's id
 * survives the switch. Calls look the voice up and forward to that inner id, which connect()
 * rewrites in place. An id not in the map is ignored, or reads as not playing.
 */
#include "platform/audio/late_device_backend.h"

#include <vector>

namespace stuntline {

void LateDeviceBackend::connect(std::unique_ptr<AudioBackend> device) {
    if (!device || device_) return;
    device_ = std::move(device);
    // Comes before the restarts below, so loops begin on a device that already knows the pause.
    device_->setPaused(paused_);
    std::vector<VoiceId> gone;
    for (auto& [id, voice] : voices_) {
        if (voice.loop && waiting_.playing(voice.inner)) {
            waiting_.stop(voice.inner);
            voice.inner = device_->start(voice.clip, voice.gain, true);
        } else {
            voice.inner = kNoVoice;
        }
        // Erasing here would invalidate the iterator the loop stands on. A loop the device could
        // not start is dropped too.
        if (voice.inner == kNoVoice) gone.push_back(id);
    }
    for (VoiceId id : gone) voices_.erase(id);
}

const LateDeviceBackend::Voice* LateDeviceBackend::find(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

VoiceId LateDeviceBackend::start(AudioClipPtr clip, float gain, bool loop) {
    // The ended ones go first, so the book stays as small as what plays.
    std::erase_if(voices_, [this](const auto& entry) { return !current().playing(entry.second.inner); });
    VoiceId inner = current().start(clip, gain, loop);
    if (inner == kNoVoice) return kNoVoice;
    VoiceId id = next_++;
    voices_.emplace(id, Voice{inner, std::move(clip), gain, loop});
    return id;
}

void LateDeviceBackend::setGain(VoiceId voice, float gain) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    // Recorded as well as forwarded, because connect() restarts a loop from this value.
    it->second.gain = gain;
    current().setGain(it->second.inner, gain);
}

void LateDeviceBackend::stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    current().stop(it->second.inner);
    voices_.erase(it);
}

bool LateDeviceBackend::playing(VoiceId voice) const {
    const Voice* v = find(voice);
    return v && current().playing(v->inner);
}

void LateDeviceBackend::setPaused(bool paused) {
    paused_ = paused;
    current().setPaused(paused);
}

void LateDeviceBackend::advance(double seconds) { current().advance(seconds); }

} // namespace stuntline
