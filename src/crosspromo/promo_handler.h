#pragma once
// The flow the three promo panels share: show from the cache at start, check once per run of the
// app for a newer descriptor, and keep the cache files (promo_cache_files.h) in step with the
// descriptor in use. Each panel's handler derives from this with its own cache files, log prefix,
// class-wide "update check started" flag and build (updateUI).
//
// Start (once, when the component starts): with a cached descriptor file, read it and run the
// build updateUI(false); without one, check for updates. Then, with logOn, the information line
// prefix + "data path: " + the settings file's path.
//
// Check (checkForUpdates): sets the flag, then downloads configFileUrl (at most 64 KiB) and hands
// the text to the accept step:
//   no parse            "Error parsing downloaded descriptor file", the cache unchanged
//   no cache file       "First time file load": stored, in use, updateUI(false)
//   cache did not parse stored, in use, icons past the new list's end deleted, updateUI(true)
//   newer version       stored, icons past the new list's end deleted, in use, updateUI(true)
//   equal or older      "Downloaded version is not new.", nothing changes
// A newer descriptor that cannot be stored is not taken: the cache stays as it was, whole.
//
// Every build that was not forced ends with the check, unless one was started already in this run
// of the app; that includes a build with no descriptor ("desciptor is NULL"), so a cached file
// that no longer parses is replaced by the next good download instead of blocking the panel for
// good. Information lines are written only with logOn; error lines always. Everything runs in
// routines of this component, one chain at a time, and stops with its object.
//
// Icons: an icon file counts for an app only with its record (promo_cache_files.h) naming that
// app and its icon address; otherwise it is missing, fetched again, and never shown. Icons are
// decoded on the engine's ImageDecodeWorker, never on the frame, scaled down to kIconSide (no
// panel shows one larger), and the icons a panel holds stay within iconBytesCap of pixels.

#include "crosspromo/promo_descriptor.h"
#include "crosspromo/promo_panel.h"
#include "platform/core/component.h"
#include "platform/image/image_decoder.h"
#include "platform/routine/routine.h"

#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace stuntline {
class Button;
class DataFolder;
struct Sprite;
} // namespace stuntline

namespace stuntline::Brenlow {

class PromoHandler : public Component {
public:
    static constexpr std::string_view KEY_VERSION = "Version";
    static constexpr std::string_view KEY_APPLIST = "AppsList";
    static constexpr std::string_view KEY_IOS = "-iOS";
    static constexpr std::string_view KEY_ANDROID = "-Android";

    bool logOn = false;
    std::string configFileUrl;
    // The decoded pixels (4 bytes each) the panel's icons may hold together; an icon past it is
    // not shown.
    std::size_t iconBytesCap = kIconBytesCap;
    static constexpr int kIconSide = 256;
    static constexpr std::size_t kIconBytesCap = 32u << 20;
    // The descriptor in use: absent until the cached file was read or a download was taken.
    std::optional<CrossPromoDescriptor> _currentDesc;

    void onStart() override;

    const PromoPanel& panel() const { return panel_; }
    // Seeds the pick of the window panels.
    void seedRandom(uint32_t seed) { random_.seed(seed); }

protected:
    PromoHandler(const PromoPanel& panel, bool& updatesChecked) : panel_(panel), updatesChecked_(updatesChecked) {}

    // Runs first in the start step.
    virtual void beforeStart() {}
    virtual Routine updateUI(bool forceReplace) = 0;
    // The accept step under the panel's own name (updateMoreAppsPage, updateNativeAds).
    virtual Routine acceptDownload(std::string responseJson) = 0;

    void checkForUpdates();
    void loadConfig();
    Routine DownloadJsonDescriptor();
    Routine acceptDescriptor(std::string responseJson);
    // Fetches icon `index` of the descriptor in use into its file; writes true to `result` once
    // the file holds the bytes, false on any failure (after its error line).
    Routine downloadImage(int32_t index, std::any& result);
    // Every missing icon (every icon when forced), one after the other, each failure logged as
    // "Failded to load image".
    Routine fetchIcons(bool forceReplace);
    // Writes a whole cache file on the data folder's worker, so no frame waits for the disk;
    // `stored` tells whether it holds the bytes (after an error line when not).
    Routine storeFile(std::string name, std::string bytes, bool& stored);
    // The closing step of a build.
    void closingCheck(bool forceReplace);

    // The window panels' pick, into `pick`: a uniformly random app; when it is not the game
    // itself and its icon gives no sprite, another app with a usable icon, chosen at random.
    // Nothing when the list is empty or no app can be shown. The pick replaces the last one, so
    // it starts the panel's icon count again.
    struct Pick {
        int32_t index = 0;
        std::shared_ptr<const Sprite> sprite; // null for the game itself
        bool own = false;
    };
    Routine pickApp(std::optional<Pick>& pick);

    std::function<void()> getBtnAction(const std::string& id);
    // Replaces what an earlier build bound under `label`; the scene's own actions stay.
    static void rebind(Button* button, std::string_view label, std::function<void()> action);
    bool isOwnApp(const std::optional<std::string>& id) const;
    // Whether icon file `index` is on disk with the record of app `index` of the descriptor in use.
    bool iconExists(int32_t index) const;
    // The sprite of icon `index`, into `sprite`, decoded on the worker (frames go on meanwhile);
    // null after an error line when it is not there for this app, does not decode, or would take
    // the panel past iconBytesCap. A sprite made counts towards the panel's icons.
    Routine iconSprite(int32_t index, std::shared_ptr<const Sprite>& sprite);
    // The panel let go of the icons it showed (a cleared list, a new pick), all but `kept`.
    void releaseIcons(const Sprite* kept = nullptr);

    void info(std::string_view text) const;
    void error(std::string_view text) const;
    DataFolder* files() const;

private:
    PixelKeeping pixelKeeping() const;
    // The record icon `index` must have: nothing when the app has no icon address to fetch.
    std::optional<std::string> expectedRecord(int32_t index) const;
    void deleteIcon(int32_t index);

    const PromoPanel& panel_;
    bool& updatesChecked_;
    std::mt19937 random_{1}; // seeded from the settings where the panel is built
    std::size_t iconBytesHeld_ = 0;
};

} // namespace stuntline::Brenlow
