/*
 * Builds a square, seamlessly repeating map of cloud density, one byte per pixel, by summing five
 * layers of value noise. Each layer doubles the frequency and halves the weight, and lattice()
 * wraps the coordinates so that opposite edges meet.
 */
#include "platform/render/gl/cloud_texture.h"

#include <algorithm>
#include <cmath>

namespace stuntline::gl {

namespace {

float lattice(int x, int y, int period, uint32_t seed) {
    // The second modulo handles negative input: with period 4, -1 gives -1, then 3.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Value noise repeating every `period` lattice cells, smoothly interpolated.
float valueNoise(float x, float y, int period, uint32_t seed) {
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float tx = x - float(x0), ty = y - float(y0);
    // This easing has zero slope at 0 and 1, so no creases show at cell borders.
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    float a = lattice(x0, y0, period, seed), b = lattice(x0 + 1, y0, period, seed);
    float c = lattice(x0, y0 + 1, period, seed), d = lattice(x0 + 1, y0 + 1, period, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

} // namespace

std::vector<uint8_t> cloudCoverage(int size) {
    std::vector<uint8_t> out(size_t(size) * size_t(size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float sum = 0.0f, weight = 0.5f;
            int period = 4;
            for (int o = 0; o < 5; ++o) {
                float f = float(period) / float(size);
                sum += valueNoise(float(x) * f, float(y) * f, period, uint32_t(o) + 7u) * weight;
                weight *= 0.5f;
                period *= 2;
            }
            // The weights add up to 0.96875, so dividing by 0.97 spreads the sum over almost the
            // full range, up to 255 after rounding.
            out[size_t(y) * size_t(size) + size_t(x)] = uint8_t(std::clamp(sum / 0.97f, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    return out;
}

} // namespace stuntline::gl
