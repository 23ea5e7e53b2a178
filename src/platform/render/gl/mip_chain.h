#pragma once
// A texture's smaller levels worked out on the CPU, each the 2x2 average of the one above, down to
// 1x1: uploaded level by level, they spare the driver's own mipmap generation, which a software
// rasteriser does with a shader it first has to compile (tens of milliseconds at start-up).

#include <cstdint>
#include <vector>

namespace stuntline::gl {

struct MipLevel {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels; // rows from the top, `channels` bytes a pixel, tightly packed
};

// The levels after the first (which is `pixels` itself), for `channels` bytes a pixel.
std::vector<MipLevel> mipChain(const uint8_t* pixels, int width, int height, int channels);

// Uploads `pixels` and its chain to the texture bound at GL_TEXTURE_2D, as `internalFormat` from
// `format` (GL_RED or GL_RGBA with one or four channels).
void uploadWithMips(const uint8_t* pixels, int width, int height, int channels, unsigned internalFormat,
                    unsigned format);

} // namespace stuntline::gl
