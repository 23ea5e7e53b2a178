#pragma once
// Smooth noise for the generated art (stb_perlin underneath): values about -1..1, the same for
// the same arguments on every machine.

namespace stuntline {

// Repeats every `period` units in x and y (a power of two up to 256), so textures tile.
float tilingNoise(float x, float y, int period, int seed);
// Tiling noise in octaves: each twice the frequency and half the weight of the one before.
float tilingFbm(float x, float y, int period, int octaves, int seed);
// Noise over the open plane, in octaves, for terrain and scattering.
float planeFbm(float x, float y, int octaves, int seed);

} // namespace stuntline
