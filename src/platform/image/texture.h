#pragma once
// Decoded pixels, held until a renderer uploads them. A texture is shared by the sprites made of it
// and lives as long as the last of them; a renderer keeps its GPU copy in a cache keyed by id() and
// drops that copy once the texture is gone.

#include <atomic>
#include <cstdint>
#include <vector>

namespace stuntline {

class Texture {
  public:
    // `rgba`: width x height pixels of 4 bytes, rows from the top; empty for a texture that keeps
    // only its size (what nothing will draw needs no pixels).
    Texture(int width, int height, std::vector<std::uint8_t> rgba = {});
    // A copy keeps the pixels the source still has, under an id of its own.
    Texture(const Texture& other);
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // Never the same for two textures of one process, unlike their addresses.
    std::uint64_t id() const { return id_; }

    bool hasPixels() const { return !pixels_.empty(); }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // The renderer's upload: the pixels are handed over once and the texture keeps only its size.
    std::vector<std::uint8_t> takePixels();

  private:
    static std::uint64_t nextId();

    int width_;
    int height_;
    std::uint64_t id_;
    std::vector<std::uint8_t> pixels_;
};

} // namespace stuntline
