/*
 * Counts plays and stamps each with the engine's game time, from which isPlaying() works out its
 * answer on demand, without any per-frame update.
 */
#include "platform/render/particle_effect.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace stuntline {

void ParticleEffect::play() {
    ++playCount_;
    playedAt_ = engine().clock().time();
    stopped_ = false;
}

void ParticleEffect::stop() { stopped_ = true; }

bool ParticleEffect::isPlaying() const {
    if (stopped_ || playedAt_ < 0.0) return false;
    return loop || object().engine().clock().time() - playedAt_ < double(lifetime);
}

} // namespace stuntline
