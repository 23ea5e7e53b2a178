/*
 * Layers Perlin noise, using the seed to choose a z slice so that seeds give different patterns.
 */
#include "art/noise.h"

#define STB_PERLIN_IMPLEMENTATION
#include <stb/stb_perlin.h>

#include <algorithm>

namespace stuntline {

float tilingNoise(float x, float y, int period, int seed) {
    return stb_perlin_noise3_seed(x, y, float(seed) * 1.37f, period, period, 0, seed);
}

float tilingFbm(float x, float y, int period, int octaves, int seed) {
    float sum = 0.0f, weight = 1.0f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += tilingNoise(x, y, std::min(period, 256), seed + o) * weight;
        total += weight;
        x *= 2.0f;
        y *= 2.0f;
        // Doubles along with x and y, so each octave still repeats over the caller's original
        // period.
        period *= 2;
        weight *= 0.5f;
    }
    // Brings the sum back to one octave's range; octaves must be at least 1.
    return sum / total;
}

float planeFbm(float x, float y, int octaves, int seed) {
    return stb_perlin_fbm_noise3(x, y, float(seed) * 7.31f, 2.0f, 0.5f, octaves);
}

} // namespace stuntline
