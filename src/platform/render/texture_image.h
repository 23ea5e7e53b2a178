#pragma once
// A texture made by the game's own code: RGBA8 pixels, rows from the top, repeating in both
// directions. The renderer uploads it with its mipmaps the first time a material draws with it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace stuntline {

struct TextureImage {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height * 4

    bool valid() const {
        return width > 0 && height > 0 && rgba.size() == size_t(width) * size_t(height) * 4u;
    }
};

using TextureRef = std::shared_ptr<const TextureImage>;

} // namespace stuntline
