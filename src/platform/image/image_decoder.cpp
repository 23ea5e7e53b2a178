#include "platform/image/image_decoder.h"

#include "platform/image/jpeg_guard.h"
#include "platform/image/texture.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// No single allocation of the decoder may pass this: the largest a picture within the limits needs
// is a 2048 x 2048 PNG of 16-bit RGBA, about 34 MB of inflated rows. It bounds what a compressed
// stream that inflates far beyond its picture (a few MB can claim gigabytes) or a chunk that
// claims more bytes than the file has can make the decoder take.
constexpr std::size_t kMaxDecoderAllocation = 64u << 20;

void* decoderMalloc(std::size_t size) { return size > kMaxDecoderAllocation ? nullptr : std::malloc(size); }
void* decoderRealloc(void* p, std::size_t size) {
    return size > kMaxDecoderAllocation ? nullptr : std::realloc(p, size);
}

} // namespace

// The one place stb_image is built: PNG and JPEG only, from memory only, its memory capped as
// above. Its own size limit is left at its default so the header check below can name the size
// it refuses.
#define STBI_MALLOC(size) decoderMalloc(size)
#define STBI_REALLOC(p, size) decoderRealloc(p, size)
#define STBI_FREE(p) std::free(p)
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>

namespace stuntline {

namespace {

std::shared_ptr<Texture> fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return nullptr;
}

std::string reason() {
    const char* r = stbi_failure_reason();
    if (r && std::strcmp(r, "outofmem") == 0)
        return "it would take more than " + std::to_string(kMaxDecoderAllocation >> 20) + " MiB to decode";
    return r ? r : "unknown";
}

struct StbPixels {
    stbi_uc* data;
    ~StbPixels() { stbi_image_free(data); }
};

// The bytes as stb_image reads them, a buffer at a time, so a decode that is to stop short finds
// no more bytes at its next read and fails there, within one scan of a JPEG.
struct CuttableReader {
    std::string_view bytes;
    const std::function<bool()>* cutShort;
    std::size_t at = 0;
    bool cut = false;

    bool stopped() {
        if (!cut && *cutShort && (*cutShort)()) cut = true;
        return cut;
    }
    static int read(void* user, char* out, int size) {
        auto& r = *static_cast<CuttableReader*>(user);
        if (r.stopped()) return 0;
        const std::size_t n = std::min(std::size_t(size), r.bytes.size() - r.at);
        std::memcpy(out, r.bytes.data() + r.at, n);
        r.at += n;
        return int(n);
    }
    static void skip(void* user, int n) {
        auto& r = *static_cast<CuttableReader*>(user);
        // A negative skip goes back (stb_image's way of "unreading").
        const auto target = std::int64_t(r.at) + n;
        r.at = std::size_t(std::clamp<std::int64_t>(target, 0, std::int64_t(r.bytes.size())));
    }
    static int eof(void* user) {
        auto& r = *static_cast<CuttableReader*>(user);
        return r.stopped() || r.at >= r.bytes.size();
    }
};

// Each target pixel the average of the source pixels it covers (a box filter): what a picture
// shown smaller than it is needs, in one pass over the source.
std::vector<std::uint8_t> scaledDown(const stbi_uc* source, int width, int height, int toWidth, int toHeight) {
    std::vector<std::uint8_t> out(std::size_t(toWidth) * std::size_t(toHeight) * 4);
    for (int ty = 0; ty < toHeight; ++ty) {
        const int y0 = int(std::int64_t(ty) * height / toHeight);
        const int y1 = std::max(y0 + 1, int(std::int64_t(ty + 1) * height / toHeight));
        for (int tx = 0; tx < toWidth; ++tx) {
            const int x0 = int(std::int64_t(tx) * width / toWidth);
            const int x1 = std::max(x0 + 1, int(std::int64_t(tx + 1) * width / toWidth));
            std::uint32_t sum[4] = {};
            for (int y = y0; y < y1; ++y) {
                const stbi_uc* p = source + (std::size_t(y) * std::size_t(width) + std::size_t(x0)) * 4;
                for (int x = x0; x < x1; ++x, p += 4)
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
            }
            const auto count = std::uint32_t((y1 - y0) * (x1 - x0));
            std::uint8_t* q = out.data() + (std::size_t(ty) * std::size_t(toWidth) + std::size_t(tx)) * 4;
            for (int c = 0; c < 4; ++c) q[c] = std::uint8_t((sum[c] + count / 2) / count);
        }
    }
    return out;
}

} // namespace

FittedSize fittedSize(int width, int height, int side) {
    side = std::max(side, 1);
    if (width <= side && height <= side) return {width, height};
    const int longer = std::max(width, height);
    auto scaled = [&](int length) { return std::max(1, int((std::int64_t(length) * side + longer / 2) / longer)); };
    return {scaled(width), scaled(height)};
}

std::shared_ptr<Texture> decodeImage(std::string_view bytes, PixelKeeping keeping, std::string* error,
                                     const DecodeBounds& bounds) {
    if (bytes.empty()) return fail(error, "no image bytes");
    if (bytes.size() > imageLimits::kMaxBytes)
        return fail(error, std::to_string(bytes.size()) + " bytes, more than the " +
                               std::to_string(imageLimits::kMaxBytes) + " an image may have");
    // Before stb_image reads anything: its header reader already builds the Huffman tables.
    if (const char* problem = jpegProblem(bytes, imageLimits::kMaxJpegScans))
        return fail(error, std::string("damaged image (") + problem + ")");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = int(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels))
        return fail(error, "not a PNG or JPEG image (" + reason() + ")");
    if (width <= 0 || height <= 0 || width > imageLimits::kMaxSide || height > imageLimits::kMaxSide)
        return fail(error, std::to_string(width) + "x" + std::to_string(height) + " pixels, larger than " +
                               std::to_string(imageLimits::kMaxSide) + "x" +
                               std::to_string(imageLimits::kMaxSide));
    CuttableReader reader{bytes, &bounds.cutShort};
    const stbi_io_callbacks callbacks{&CuttableReader::read, &CuttableReader::skip, &CuttableReader::eof};
    StbPixels pixels{stbi_load_from_callbacks(&callbacks, &reader, &width, &height, &channels, 4)};
    if (reader.cut) return fail(error, "decoding was cut short");
    if (!pixels.data) return fail(error, "damaged image (" + reason() + ")");
    if (width <= 0 || height <= 0 || width > imageLimits::kMaxSide || height > imageLimits::kMaxSide)
        return fail(error, "damaged image (its size changed while decoding)");
    const FittedSize fitted = fittedSize(width, height, bounds.fitWithin);
    if (keeping == PixelKeeping::SizeOnly) return std::make_shared<Texture>(fitted.width, fitted.height);
    if (fitted.width != width || fitted.height != height)
        return std::make_shared<Texture>(fitted.width, fitted.height,
                                         scaledDown(pixels.data, width, height, fitted.width, fitted.height));
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
    std::memcpy(rgba.data(), pixels.data, rgba.size());
    return std::make_shared<Texture>(width, height, std::move(rgba));
}

} // namespace stuntline
