/*
 * Gives each texture, copies included, a fresh id from one process-wide counter, and hands its
 * pixels out by move.
 */
#include "platform/image/texture.h"

#include <cassert>
#include <utility>

namespace stuntline {

std::uint64_t Texture::nextId() {
    // Icons may be decoded off the main thread.
    static std::atomic<std::uint64_t> next{1};
    // Only the atomic add matters for uniqueness; no other data is ordered by it.
    return next.fetch_add(1, std::memory_order_relaxed);
}

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), id_(nextId()), pixels_(std::move(rgba)) {
    assert(width >= 0 && height >= 0 && "a texture's size is never negative");
    assert((pixels_.empty() || pixels_.size() == std::size_t(width) * std::size_t(height) * 4) &&
           "pixels are width x height x 4 bytes, or none");
}

Texture::Texture(const Texture& other)
    : width_(other.width_), height_(other.height_), id_(nextId()), pixels_(other.pixels_) {}

std::vector<std::uint8_t> Texture::takePixels() {
    // Leaves an empty vector behind, so a second take returns nothing.
    return std::exchange(pixels_, {});
}

} // namespace stuntline
