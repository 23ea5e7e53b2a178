#pragma once
// PNG and JPEG bytes into an RGBA texture, within size limits. The header is checked before
// anything is decoded, so oversized or hostile bytes never cost more than a look at the header.
// Safe to call from any thread.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace stuntline {

class Texture;

namespace imageLimits {
inline constexpr std::size_t kMaxBytes = 4u << 20; // the encoded image
inline constexpr int kMaxSide = 2048;              // pixels, either way
} // namespace imageLimits

// Whether a decoded texture keeps its pixels until a renderer uploads them, or only its size
// (headless runs draw nothing; their sprites still have their sizes).
enum class PixelKeeping { UntilUploaded, SizeOnly };

// The image in `bytes`, or nullptr with the reason in *error: empty, more than kMaxBytes, not a
// PNG or JPEG, wider or taller than kMaxSide, or damaged (truncated data included).
std::shared_ptr<Texture> decodeImage(std::string_view bytes, PixelKeeping keeping,
                                     std::string* error = nullptr);

} // namespace stuntline
