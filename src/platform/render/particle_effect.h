#pragma once
// A particle effect: plays a burst of particles drawn with its renderer's material. The model
// keeps what was played and when, so headless runs and tests can check effects.

#include "platform/core/component.h"
#include "platform/render/material.h"

#include <glm/vec3.hpp>

namespace stuntline {

// Flame streams out along the object's -z; Smoke puffs rise and spread; Splash throws droplets up
// and out. Looping flames and smoke give each particle a phase of its own, so they flow.
enum class ParticleStyle { Sparkle, Confetti, Explosion, Star, Flame, Smoke, Splash };

class ParticleEffect : public Component {
public:
    ParticleEffect() = default;
    ParticleEffect(ParticleStyle style, MaterialRef material, int count = 24, float lifetime = 1.0f)
        : style(style), material(std::move(material)), count(count), lifetime(lifetime) {}

    ParticleStyle style = ParticleStyle::Sparkle;
    MaterialRef material; // the material of the effect's renderer
    int count = 24;
    float lifetime = 1.0f;
    bool loop = false;
    // Grows the whole burst (its reach and its particles) and stretches its reach per axis: a
    // plume is tall and narrow, ripples lie flat on the water.
    float scale = 1.0f;
    glm::vec3 spread{1.0f};

    // Starts a new burst; a burst already under way goes on.
    void play();
    void stop();
    bool isPlaying() const;
    int playCount() const { return playCount_; }
    // Game time of the latest play, for the renderer's animation.
    double playedAt() const { return playedAt_; }

private:
    int playCount_ = 0;
    double playedAt_ = -1.0;
    bool stopped_ = true;
};

} // namespace stuntline
