/*
 * Builds a texture's smaller levels on the CPU and uploads them together with the full picture.
 * Each level is averaged from the one just finished, not from the original, so the levels have to
 * be made in order, largest first. The upload then numbers them from 1, after the picture itself
 * at level 0.
 */
#include "platform/render/gl/mip_chain.h"

#include "platform/render/gl/gl_api.h"

#include <algorithm>

namespace stuntline::gl {

std::vector<MipLevel> mipChain(const uint8_t* pixels, int width, int height, int channels) {
    std::vector<MipLevel> chain;
    const uint8_t* above = pixels;
    int w = width, h = height;
    // Runs until both sides are 1: 4x2 gives 2x1, then 1x1. A 1x1 picture gives an empty chain.
    while (w > 1 || h > 1) {
        MipLevel level;
        level.width = std::max(w / 2, 1);
        level.height = std::max(h / 2, 1);
        level.pixels.resize(size_t(level.width) * size_t(level.height) * size_t(channels));
        for (int y = 0; y < level.height; ++y)
            for (int x = 0; x < level.width; ++x) {
                // The 2x2 block above, clamped at an odd edge.
                const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                // When a side is already 1, both samples fall on index 0, so that row or column
                // counts twice and nothing past the end is read.
                const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
                for (int c = 0; c < channels; ++c) {
                    auto at = [&](int px, int py) { return unsigned(above[(size_t(py) * size_t(w) + size_t(px)) * size_t(channels) + size_t(c)]); };
                    // Four bytes sum to at most 1020, and the 2 added below rounds to nearest: a
                    // sum of 7 gives 9 / 4 = 2.
                    unsigned sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
                    level.pixels[(size_t(y) * size_t(level.width) + size_t(x)) * size_t(channels) + size_t(c)] = uint8_t((sum + 2) / 4);
                }
            }
        chain.push_back(std::move(level));
        // The pixels were moved into the chain, so the next level has to read them from there.
        above = chain.back().pixels.data();
        w = chain.back().width;
        h = chain.back().height;
    }
    return chain;
}

void uploadWithMips(const uint8_t* pixels, int width, int height, int channels, unsigned internalFormat,
                    unsigned format) {
    // Rows are packed without padding. With GL's default alignment of 4, a one-channel row 5
    // pixels wide would be read as 8 bytes.
    PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    TexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    const std::vector<MipLevel> chain = mipChain(pixels, width, height, channels);
    for (size_t i = 0; i < chain.size(); ++i)
        TexImage2D(GL_TEXTURE_2D, GLint(i + 1), GLint(internalFormat), chain[i].width, chain[i].height, 0, format,
                   GL_UNSIGNED_BYTE, chain[i].pixels.data());
    // Puts back GL's default, not whatever value was set before the call.
    PixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

} // namespace stuntline::gl
