#include "platform/image/image_decoder.h"

#include "platform/image/jpeg_guard.h"
#include "platform/image/texture.h"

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

} // namespace

std::shared_ptr<Texture> decodeImage(std::string_view bytes, PixelKeeping keeping, std::string* error) {
    if (bytes.empty()) return fail(error, "no image bytes");
    if (bytes.size() > imageLimits::kMaxBytes)
        return fail(error, std::to_string(bytes.size()) + " bytes, more than the " +
                               std::to_string(imageLimits::kMaxBytes) + " an image may have");
    // Before stb_image reads anything: its header reader already builds the Huffman tables.
    if (const char* problem = jpegHuffmanProblem(bytes))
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
    StbPixels pixels{stbi_load_from_memory(data, length, &width, &height, &channels, 4)};
    if (!pixels.data) return fail(error, "damaged image (" + reason() + ")");
    if (width <= 0 || height <= 0 || width > imageLimits::kMaxSide || height > imageLimits::kMaxSide)
        return fail(error, "damaged image (its size changed while decoding)");
    if (keeping == PixelKeeping::SizeOnly) return std::make_shared<Texture>(width, height);
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
    std::memcpy(rgba.data(), pixels.data, rgba.size());
    return std::make_shared<Texture>(width, height, std::move(rgba));
}

} // namespace stuntline
