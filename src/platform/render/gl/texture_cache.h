#pragma once
// The GPU copies of the textures image widgets show. A texture is uploaded the first time it is
// drawn, taking its pixels (platform/image/texture.h), and its copy is deleted once the texture
// itself is gone. Needs the GL context current for its whole life.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace stuntline {
class Texture;
}

namespace stuntline::gl {

class TextureCache {
  public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The GL texture for `texture`, uploaded now if it has not been; 0 when it has no pixels to
    // upload (decoded to keep only its size, or uploaded by another renderer before).
    unsigned get(const std::shared_ptr<Texture>& texture);
    // Deletes the copies of textures that no longer exist.
    void collect();
    std::size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        std::weak_ptr<Texture> source;
        unsigned name = 0;
    };
    std::unordered_map<std::uint64_t, Entry> entries_;
};

} // namespace stuntline::gl
