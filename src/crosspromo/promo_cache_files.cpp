/*
 * Builds the names and record texts of cached icons and turns icon files into textures and
 * sprites. Records are compared as text, so iconRecord has to give the same text for the same app
 * and address.
 */
#include "crosspromo/promo_cache_files.h"

#include "platform/files/outside_file.h"
#include "platform/image/sprite.h"
#include "platform/image/texture.h"
#include "platform/json/json.h"
#include "platform/log/log.h"

#include <system_error>

namespace stuntline::Brenlow {

std::string iconFileName(const PromoPanel& panel, int32_t index) {
    return std::string(panel.iconPrefix) + std::to_string(index) + ".png";
}

std::string iconRecordName(const PromoPanel& panel, int32_t index) {
    return std::string(panel.iconPrefix) + std::to_string(index) + ".app.json";
}

std::string iconRecord(const std::string& id, const std::string& address) {
    // Compact, on one line. The replace handler substitutes invalid UTF-8, where the default
    // handler would throw on a malformed id or address.
    return Json{{"Id", id}, {"IconUrl", address}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::shared_ptr<Texture> loadIconTexture(const PromoPanel& panel, const std::filesystem::path& filePath,
                                         PixelKeeping keeping, Log& log) {
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is missing counts as present
    // and goes on to the read; the error_code form keeps a failed query from throwing.
    if (filePath.empty() || !std::filesystem::exists(std::filesystem::symlink_status(filePath, ec))) return nullptr;
    std::string error;
    std::optional<std::string> bytes = readOutsideFile(filePath, imageLimits::kMaxBytes, &error);
    std::shared_ptr<Texture> texture = bytes ? decodeImage(*bytes, keeping, &error) : nullptr;
    if (!texture) log.error(std::string(panel.logPrefix) + "icon " + filePath.filename().string() + ": " + error);
    return texture;
}

std::shared_ptr<const Sprite> spriteFromTexture(const std::shared_ptr<Texture>& tex) {
    if (!tex) return nullptr;
    return makeSprite(std::make_shared<Texture>(*tex));
}

} // namespace stuntline::Brenlow
