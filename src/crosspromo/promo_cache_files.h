#pragma once
// One panel's cache files in the player's data folder: the descriptor text as it was received and
// one icon file per list position, holding the downloaded bytes as they were received. Icon
// sprites are made from the files when they are shown, never kept between builds.
//
// Beside each icon file, its record: which app (store id) and which icon address the bytes were
// fetched for. An icon is used only for the app its record names, so a list position that now
// holds another app never shows the picture of the one it held before, whether the refresh
// failed or the game was killed in the middle of it. An icon file without a record (one left by
// an earlier launch) is fetched again.
//
// PromoCacheUtils<Panel> gives each panel's utility class its static operations.

#include "crosspromo/promo_panel.h"
#include "platform/files/data_folder.h"
#include "platform/image/image_decoder.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace stuntline {
class Log;
class Texture;
struct Sprite;
} // namespace stuntline

namespace stuntline::Brenlow {

// prefix + decimal index + ".png" (no sign, no leading zeros).
std::string iconFileName(const PromoPanel& panel, int32_t index);
// The record of icon file `index`: prefix + decimal index + ".app.json".
std::string iconRecordName(const PromoPanel& panel, int32_t index);
// The record's text for an icon fetched from `address` for the app `id`: a small JSON object,
// compared as text.
std::string iconRecord(const std::string& id, const std::string& address);
// The decoded image of an icon file, or nullptr: silently when there is no file at `filePath`,
// with the error line prefix + "icon <path>: <reason>" when it cannot be read or decoded.
std::shared_ptr<Texture> loadIconTexture(const PromoPanel& panel, const std::filesystem::path& filePath,
                                         PixelKeeping keeping, Log& log);
// A fresh copy of the texture as a sprite: the whole image, pivot at the centre, 40 pixels per
// unit; nullptr without a texture.
std::shared_ptr<const Sprite> spriteFromTexture(const std::shared_ptr<Texture>& tex);

template <const PromoPanel& Panel>
class PromoCacheUtils {
public:
    static constexpr std::string_view MORE_APPS_FILENAME = Panel.settingsFile;

    static std::filesystem::path GetSettingsFilePath(const DataFolder& files) {
        return files.pathOf(MORE_APPS_FILENAME);
    }
    static bool ConfigFileExists(const DataFolder& files) { return files.exists(MORE_APPS_FILENAME); }
    static std::string ImageFileName(int32_t index) { return iconFileName(Panel, index); }
    static std::filesystem::path GetImagePath(const DataFolder& files, int32_t index) {
        return files.pathOf(ImageFileName(index));
    }
    static std::shared_ptr<Texture> LoadPNG(const std::filesystem::path& filePath, PixelKeeping keeping, Log& log) {
        return loadIconTexture(Panel, filePath, keeping, log);
    }
    static std::shared_ptr<const Sprite> SpriteFromTex2d(const std::shared_ptr<Texture>& tex) {
        return spriteFromTexture(tex);
    }
    // nullptr when the icon file is missing or does not decode.
    static std::shared_ptr<const Sprite> GetSprite(const DataFolder& files, int32_t index, PixelKeeping keeping,
                                                   Log& log) {
        return SpriteFromTex2d(LoadPNG(GetImagePath(files, index), keeping, log));
    }
};

} // namespace stuntline::Brenlow
