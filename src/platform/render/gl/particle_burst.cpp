/*
 * Works out the particles of a burst at a given moment from the effect's settings and the time
 * alone, keeping nothing between frames. The time since the play began becomes a fraction of the
 * lifetime, each particle gets a seed from the play count and its index, and the hash of that seed
 * supplies its random traits. A formula for each style then gives offset, size, colour and spin,
 * which are scaled and appended to the caller's list. The same moment of the same play therefore
 * gives the same particles, so nothing jitters from frame to frame.
 */
#include "platform/render/gl/particle_burst.h"

#include "platform/render/particle_effect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/geometric.hpp>

namespace stuntline::gl {

namespace {

constexpr float kPi = 3.14159265358979f;

// A small integer hash: stable pseudo-random numbers per particle.
float random01(uint32_t seed) {
    // The mixing makes neighbouring seeds give unrelated values, which the callers rely on when
    // they ask for seed, seed + 1, seed + 3 and so on as separate traits of one particle.
    seed ^= seed >> 16;
    seed *= 0x7feb352dU;
    seed ^= seed >> 15;
    seed *= 0x846ca68bU;
    seed ^= seed >> 16;
    // Only 24 bits are used because a float holds them exactly: the largest result is 0xffffff /
    // 0x1000000, just below 1. All 32 bits could round up to 1.
    return float(seed & 0xffffffU) / float(0x1000000);
}

// A unit vector: on the circle in the XY plane when flat, which ignores `upward`, else on the
// sphere. Picking y evenly over -1..1 spreads the directions evenly over the sphere's surface.
// With `upward`, y is folded into 0.2..1, so nothing leaves level or downwards.
glm::vec3 direction(uint32_t seed, bool flat, bool upward) {
    float a = 2.0f * kPi * random01(seed);
    if (flat) return {std::cos(a), std::sin(a), 0.0f};
    float y = random01(seed + 1) * 2.0f - 1.0f;
    if (upward) y = std::abs(y) * 0.8f + 0.2f;
    // The clamp keeps rounding from handing sqrt a negative number, which would give NaN.
    float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    return {std::cos(a) * r, y, std::sin(a) * r};
}

const glm::vec4 kConfettiColours[] = {{1.0f, 0.25f, 0.3f, 1.0f}, {1.0f, 0.8f, 0.15f, 1.0f}, {0.2f, 0.8f, 0.4f, 1.0f},
                                      {0.25f, 0.55f, 1.0f, 1.0f}, {0.85f, 0.35f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};

} // namespace

void burstParticles(const ParticleEffect& effect, double now, bool flat, std::vector<Particle>& out) {
    // The lifetime check also protects the fmod and the division below from zero.
    if (!effect.isPlaying() || effect.lifetime <= 0.0f || effect.count <= 0) return;
    double age = now - effect.playedAt();
    if (age < 0.0) return;
    // A looping effect starts over each lifetime: at 5 seconds with a lifetime of 2, the age is 1
    // and t is 0.5.
    if (effect.loop) age = std::fmod(age, double(effect.lifetime));
    float t = float(age / double(effect.lifetime)); // 0..1 through the burst
    if (t >= 1.0f) return;
    glm::vec4 base = effect.material ? effect.material->color : glm::vec4(1.0f);
    const int count = std::min(effect.count, 4096);
    // Unsigned arithmetic, so overflow wraps harmlessly. The wide step between particles below
    // keeps small offsets such as seed + 11 from running into the next particle's seeds.
    const auto burst = uint32_t(effect.playCount()) * 7919U;
    float fade = 1.0f - t;

    for (int i = 0; i < count; ++i) {
        uint32_t seed = burst + uint32_t(i) * 104729U;
        float r = random01(seed + 7);
        Particle p{};
        p.color = base;
        switch (effect.style) {
        case ParticleStyle::Sparkle: {
            float reach = 0.5f + 0.8f * r;
            // Fast at first, then slowing: halfway through, 0.75 of the reach is already covered.
            float ease = 1.0f - (1.0f - t) * (1.0f - t);
            p.offset = direction(seed, flat, false) * (reach * ease);
            p.size = 0.18f * (0.6f + 0.8f * random01(seed + 3)) * (1.0f - 0.7f * t);
            p.color = glm::vec4(glm::mix(glm::vec3(base), glm::vec3(1.0f), 0.35f), base.a * fade);
            p.shape = ParticleShape::Dot;
            break;
        }
        case ParticleStyle::Confetti: {
            glm::vec3 dir = direction(seed, flat, false);
            dir.y = 0.0f;
            float secs = float(age);
            glm::vec3 velocity = dir * (0.6f + 0.6f * r) + glm::vec3(0.0f, 1.6f + 0.8f * random01(seed + 9), 0.0f);
            // Flight runs on seconds, not on t, so a longer lifetime shows more of the fall
            // instead of slowing it. A flake rising at 1.6 peaks after 1.6 / 1.2 = 1.33 seconds,
            // about 1.07 up before scaling.
            p.offset = velocity * secs + glm::vec3(0.0f, -0.6f * secs * secs, 0.0f);
            p.size = 0.12f + 0.08f * random01(seed + 3);
            p.spin = secs * (3.0f + 6.0f * random01(seed + 5));
            // The 6 is the length of kConfettiColours and must change with it.
            p.color = kConfettiColours[i % 6] * base;
            // Opaque as the base until t reaches 2/3, then fading out: at t = 0.9 the factor is
            // 0.3.
            p.color.a = base.a * std::min(1.0f, fade * 3.0f);
            p.shape = ParticleShape::Flake;
            break;
        }
        case ParticleStyle::Explosion: {
            float ease = 1.0f - std::pow(1.0f - t, 3.0f);
            p.offset = direction(seed, flat, !flat) * ((0.6f + 1.6f * r) * ease);
            p.size = (0.4f + 0.5f * random01(seed + 3)) * (0.6f + 1.4f * t);
            glm::vec3 smoke(0.22f, 0.2f, 0.2f);
            // The colour starts brighter than the base and is wholly smoke from t = 0.625 on,
            // while the squared fade has alpha down to a quarter by halfway.
            p.color = glm::vec4(glm::mix(glm::vec3(base) * 1.2f, smoke, std::min(1.0f, t * 1.6f)), base.a * fade * fade);
            p.spin = 6.0f * random01(seed + 5);
            p.shape = ParticleShape::Puff;
            break;
        }
        // When looping, a random phase spreads the particles along the stream: t = 0.75 with phase
        // 0.5 gives ti = 0.25. The wrap of t from 1 to 0 then does not show, as the sum wraps at
        // the same place. Without looping they all leave together.
        case ParticleStyle::Flame: {
            // Each particle at its own point of the stream: t_i runs 0..1 from the nozzle out.
            float ti = effect.loop ? std::fmod(t + random01(seed + 11), 1.0f) : t;
            // The seed changes at each eighth of the way, so the jitter flickers between eight
            // directions instead of staying fixed.
            glm::vec3 jitter = direction(seed + uint32_t(ti * 8.0f), false, false) * 0.05f;
            p.offset = glm::vec3(0.0f, 0.0f, -1.0f) * (0.05f + 0.55f * ti) + jitter * (0.3f + ti);
            p.size = (0.16f + 0.1f * r) * (1.0f - 0.6f * ti);
            glm::vec3 hot(1.0f, 0.95f, 0.8f), cool(1.0f, 0.35f, 0.08f);
            p.color = glm::vec4(glm::mix(hot, cool * glm::vec3(base), ti) , base.a * (1.0f - ti * ti));
            p.shape = ParticleShape::Dot;
            break;
        }
        case ParticleStyle::Smoke: {
            float ti = effect.loop ? std::fmod(t + random01(seed + 11), 1.0f) : t;
            glm::vec3 drift = direction(seed, false, true);
            float ease = 1.0f - (1.0f - ti) * (1.0f - ti);
            p.offset = glm::vec3(drift.x * 0.5f, 0.25f + drift.y * 0.6f, drift.z * 0.5f) * ease * (1.0f + r);
            p.size = (0.3f + 0.3f * r) * (0.5f + 1.5f * ti);
            // Alpha is zero at both ends of ti, so a looping puff jumps from the end of its path
            // back to the start unseen.
            p.color = glm::vec4(glm::vec3(base), base.a * (1.0f - ti) * std::min(1.0f, ti * 6.0f));
            p.spin = 3.0f * random01(seed + 5) + ti;
            p.shape = ParticleShape::Puff;
            break;
        }
        case ParticleStyle::Splash: {
            glm::vec3 dir = direction(seed, false, true);
            float secs = float(age);
            glm::vec3 velocity = glm::vec3(dir.x * 1.2f, 1.5f + 1.5f * dir.y, dir.z * 1.2f) * (0.6f + 0.6f * r);
            // As with confetti, seconds drive the arc: a drop thrown up at 2.4 is back at its
            // starting height after 2.4 / 1.6 = 1.5 seconds.
            p.offset = velocity * secs + glm::vec3(0.0f, -1.6f * secs * secs, 0.0f);
            p.size = (0.1f + 0.12f * random01(seed + 3)) * (1.0f - 0.5f * t);
            p.color = glm::vec4(glm::mix(glm::vec3(base), glm::vec3(1.0f), r * 0.6f), base.a * fade);
            p.shape = ParticleShape::Dot;
            break;
        }
        case ParticleStyle::Star: {
            // A lone star stays in place at full alpha, pulsing by 4 percent, and goes out at once
            // when the lifetime ends; several fly apart and fade.
            if (count == 1) {
                p.offset = glm::vec3(0.0f);
                p.size = 1.0f + 0.04f * std::sin(float(age) * 6.0f);
            } else {
                p.offset = direction(seed, flat, false) * ((0.4f + 0.6f * r) * t);
                p.size = 0.25f * (1.0f - 0.6f * t);
                p.color.a = base.a * fade;
            }
            p.shape = ParticleShape::Star;
            break;
        }
        }
        // Spread widens the burst without enlarging its particles: spread 2 and scale 3 give
        // offsets six times as long but sizes only three times as large.
        p.offset *= effect.spread * effect.scale;
        p.size *= effect.scale;
        // The list is added to and not cleared here, so several effects can share it and the
        // caller has to empty it between frames.
        out.push_back(p);
    }
}

} // namespace stuntline::gl
