// Any bytes as a downloaded icon: a texture within the limits or a reason, never a crash.
#include "platform/image/image_decoder.h"
#include "platform/image/texture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace stuntline;
    std::string error;
    auto texture = decodeImage(std::string_view(reinterpret_cast<const char*>(data), size),
                               PixelKeeping::UntilUploaded, &error);
    if (!texture) {
        if (error.empty()) std::abort(); // a refusal always says why
        return 0;
    }
    if (texture->width() < 1 || texture->height() < 1 || texture->width() > imageLimits::kMaxSide ||
        texture->height() > imageLimits::kMaxSide ||
        texture->pixels().size() != size_t(texture->width()) * size_t(texture->height()) * 4)
        std::abort();
    return 0;
}
