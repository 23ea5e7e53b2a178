/*
 * Turns a frame read back from GL into a PNG file: checks the size, flips the rows while dropping
 * alpha, encodes into memory, then hands the bytes to the atomic writer.
 */
#include "platform/render/gl/png_file.h"

#include "platform/files/atomic_file.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace stuntline::gl {

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error) {
    // Rejects a short buffer before the loops index it; the sides are widened to size_t first so
    // the product is not computed in int.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
        error = "no frame to write to " + path;
        return false;
    }
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        // The source starts at the bottom: with height 3, output row 0 comes from source row 2.
        const uint8_t* src = rgba.data() + size_t(height - 1 - y) * size_t(width) * 4;
        uint8_t* dst = rgb.data() + size_t(y) * size_t(width) * 3;
        for (int x = 0; x < width; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 0];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    // Encoded in memory first, so the file is only ever the whole picture.
    std::string png;
    // The encoder takes a plain function pointer, so the lambda captures nothing and gets the
    // string through `context`.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 3, rgb.data(), width * 3)) {
        error = "cannot encode the frame for " + path;
        return false;
    }
    return writeFileAtomically(path, png, &error);
}

} // namespace stuntline::gl
