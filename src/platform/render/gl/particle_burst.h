#pragma once
// The particles of a ParticleEffect at one moment, worked out from its style, count, lifetime and
// the time since it was played: the same for the world (units are metres) and the canvas (units
// are the widget's size, drawn flat). Particles are seeded by index and play count, so a burst
// looks the same however often it is drawn.
//   Sparkle    bright dots that fly out from the centre and shrink
//   Confetti   coloured flakes thrown up, falling and tumbling
//   Explosion  puffs in the material's colour, growing, turning to smoke
//   Star       a star at the centre (one particle), or stars flying out like sparkles

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace stuntline {
class ParticleEffect;
}

namespace stuntline::gl {

enum class ParticleShape { Dot, Flake, Puff, Star };

struct Particle {
    glm::vec3 offset; // from the effect's origin, in units
    float size;       // across, in units
    float spin;       // radians
    glm::vec4 color;  // alpha fades the particle out
    ParticleShape shape;
};

// Appends the particles `effect` shows at `now` (game time); none when it is not playing or its
// burst is over. `flat` keeps them in the x-y plane (the canvas).
void burstParticles(const ParticleEffect& effect, double now, bool flat, std::vector<Particle>& out);

} // namespace stuntline::gl
