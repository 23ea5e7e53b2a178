/*
 * Makes PNG bytes in memory: testPng fills an RGBA buffer, and the stb writer passes the encoded
 * result to append, which collects it in the returned string.
 */
#include "crosspromo/test_png.h"

#include <cstddef>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace stuntline::testing {

namespace {
void append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), std::size_t(size));
}
} // namespace

std::string testPng(int width, int height, std::uint8_t shade) {
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
    // One pixel per step: shade 40 gives red 40 to 46 in turn, green 215 throughout and full
    // opacity.
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        // A little texture, so the bytes do not shrink to nothing.
        pixels[i] = std::uint8_t(shade + (i / 4) % 7);
        pixels[i + 1] = std::uint8_t(255 - shade);
        pixels[i + 2] = std::uint8_t((i / 4) % 251);
        pixels[i + 3] = 255;
    }
    std::string out;
    stbi_write_png_to_func(append, &out, width, height, 4, pixels.data(), width * 4);
    return out;
}

} // namespace stuntline::testing
