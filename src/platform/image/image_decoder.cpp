#include "platform/image/image_decoder.h"

#include "platform/image/texture.h"

#include <cstdint>
#include <cstring>
#include <vector>

// The one place stb_image is built: PNG and JPEG only, from memory only. Its own size limit is
// left at its default so the header check below can name the size it refuses.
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
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = int(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels))
        return fail(error, "not a PNG or JPEG image (" + reason() + ")");
    if (width <= 0 || height <= 0 || width > imageLimits::kMaxSide || height > imageLimits::kMaxSide)
        return fail(error, std::to_string(width) + "x" + std::to_string(height) + " pixels, larger than " +
                               std::to_string(imageLimits::kMaxSide) + "x" + std::to_string(imageLimits::kMaxSide));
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
