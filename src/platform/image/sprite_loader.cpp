/*
 * Turns encoded image bytes into a sprite: decode, then wrap. The file route only reads the bytes
 * and joins the byte route, so a failure is logged once, by the step that met it.
 */
#include "platform/image/sprite_loader.h"

#include "platform/files/outside_file.h"
#include "platform/image/sprite.h"
#include "platform/image/texture.h"
#include "platform/log/log.h"

#include <string>

namespace stuntline {

std::shared_ptr<const Sprite> spriteFromBytes(std::string_view bytes, std::string_view source,
                                              PixelKeeping keeping, Log& log) {
    std::string error;
    std::shared_ptr<Texture> texture = decodeImage(bytes, keeping, &error);
    if (!texture) {
        log.error("image: " + std::string(source) + ": " + error);
        return nullptr;
    }
    return makeSprite(std::move(texture));
}

std::shared_ptr<const Sprite> spriteFromFile(const std::filesystem::path& path, PixelKeeping keeping,
                                             Log& log) {
    std::string error;
    // The decoder's byte limit also bounds the read, so both routes share one size rule.
    std::optional<std::string> bytes = readOutsideFile(path, imageLimits::kMaxBytes, &error);
    if (!bytes) {
        log.error("image: " + path.string() + ": " + error);
        return nullptr;
    }
    return spriteFromBytes(*bytes, path.string(), keeping, log);
}

} // namespace stuntline
