#pragma once
// PNG and JPEG bytes into an RGBA texture, within size limits. The header is checked before
// anything is decoded, so oversized or hostile bytes never cost more than a look at the header.
// Safe to call from any thread.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace stuntline {

class Texture;

namespace imageLimits {
inline constexpr std::size_t kMaxBytes = 4u << 20; // the encoded image
inline constexpr int kMaxSide = 2048;              // pixels, either way
// Scans of one JPEG: a real encoder writes a handful (ten for a standard progressive colour
// picture, a few dozen for a tuned one), while each costs a pass over every block of the picture.
inline constexpr int kMaxJpegScans = 100;
} // namespace imageLimits

// Whether a decoded texture keeps its pixels until a renderer uploads them, or only its size
// (headless runs draw nothing; their sprites still have their sizes).
enum class PixelKeeping { UntilUploaded, SizeOnly };

// What a caller may bound beyond the fixed limits.
struct DecodeBounds {
    // A picture wider or taller than this is scaled down (averaging the pixels it covers) to fit
    // a square of this side, keeping its shape; the full-size pixels live only during the decode.
    int fitWithin = imageLimits::kMaxSide;
    // Asked as the bytes are read: once it says true the decode stops and fails as cut short.
    std::function<bool()> cutShort;
};

// The image in `bytes`, or nullptr with the reason in *error: empty, more than kMaxBytes, not a
// PNG or JPEG, wider or taller than kMaxSide, a JPEG of more than kMaxJpegScans scans, damaged
// (truncated data included), or cut short ("decoding was cut short").
std::shared_ptr<Texture> decodeImage(std::string_view bytes, PixelKeeping keeping,
                                     std::string* error = nullptr, const DecodeBounds& bounds = {});

// The size `width` x `height` takes once fitted within `side` (each side at least 1).
struct FittedSize {
    int width, height;
};
FittedSize fittedSize(int width, int height, int side);

} // namespace stuntline
