/*
 * Runs the course shared by the promo panels: show the cached descriptor, look for a newer one,
 * store it with its icons and build again. onStart leads to updateUI or straight to the download;
 * a downloaded text passes through acceptDownload, and acceptDescriptor decides whether it
 * replaces _currentDesc. Slow steps are routines that wait across frames, so state read before a
 * wait may have changed after it. The rest are helpers for the panels' builds: fetching and
 * decoding icons under a shared pixel budget, picking an app and binding buttons.
 */
#include "crosspromo/promo_handler.h"

#include "crosspromo/icon_address.h"
#include "crosspromo/promo_cache_files.h"
#include "crosspromo/routine_with_data.h"
#include "crosspromo/seeded_picks.h"
#include "crosspromo/store_link.h"
#include "platform/core/engine.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/scene_object.h"
#include "platform/files/data_folder.h"
#include "platform/image/image_decode_worker.h"
#include "platform/image/sprite.h"
#include "platform/image/texture.h"
#include "platform/log/log.h"
#include "platform/net/web_requests.h"
#include "platform/render/renderer.h"
#include "platform/ui/widgets.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace stuntline::Brenlow {

void PromoHandler::info(std::string_view text) const {
    if (logOn) engine().log().info(std::string(panel_.logPrefix) + std::string(text));
}

// Unlike info, this ignores logOn, so errors are logged even when information lines are off.
void PromoHandler::error(std::string_view text) const {
    engine().log().error(std::string(panel_.logPrefix) + std::string(text));
}

DataFolder* PromoHandler::files() const { return engine().service<DataFolder>(); }

PixelKeeping PromoHandler::pixelKeeping() const {
    const Renderer* renderer = engine().service<Renderer>();
    return renderer ? renderer->pixelKeeping() : PixelKeeping::SizeOnly;
}

void PromoHandler::onStart() {
    // Comes before the data folder test, so what a panel sets up here appears even when there is
    // no folder.
    beforeStart();
    DataFolder* folder = files();
    if (!folder) {
        error("no data folder: the panel stays empty");
        return;
    }
    if (folder->exists(panel_.settingsFile)) {
        loadConfig();
        // Runs even when the cached text did not parse: a build handles the empty _currentDesc,
        // and its closingCheck can still start the download that replaces the file.
        startRoutine(updateUI(false));
    } else {
        checkForUpdates();
    }
    info("data path: " + folder->pathOf(panel_.settingsFile).string());
}

void PromoHandler::checkForUpdates() {
    // Set before the download starts, not after it succeeds, so closingCheck does not start a
    // second one while the first is running or after it failed.
    updatesChecked_ = true;
    startRoutine(DownloadJsonDescriptor());
}

void PromoHandler::loadConfig() {
    // Cleared first, so a file that cannot be read or parsed leaves no descriptor;
    // acceptDescriptor takes that as a cache to be replaced whatever its version.
    _currentDesc.reset();
    if (DataFolder* folder = files()) {
        // An unreadable file (not a regular file, too large) has its own error line.
        if (std::optional<std::string> text = folder->read(panel_.settingsFile))
            _currentDesc = parsePromoDescriptor(*text, panel_.logPrefix, engine().log());
    }
}

Routine PromoHandler::DownloadJsonDescriptor() {
    WebRequests* web = engine().service<WebRequests>();
    if (!web) {
        error("WWW error: no web requests in this run");
        co_return;
    }
    // The limit is the one parsePromoDescriptor applies to its text.
    WebText reply = co_await web->getText(configFileUrl, kMaxDescriptorBytes);
    if (!reply.ok) {
        error("WWW error: " + reply.error);
        co_return;
    }
    info("Descriptor downloaded");
    co_await acceptDownload(std::move(reply.body));
}

// Compares a downloaded descriptor with the cache and takes one of four ways: no cached file,
// store and show; cached file that did not parse, replace everything; higher version, replace;
// otherwise keep what is there. With version 3 cached, a downloaded 3 changes nothing and a 4
// replaces it.
Routine PromoHandler::acceptDescriptor(std::string responseJson) {
    // Parsed before the cache is touched, so a bad download leaves the file, the icons and the
    // current descriptor as they were.
    std::optional<CrossPromoDescriptor> desc = parsePromoDescriptor(responseJson, panel_.logPrefix, engine().log());
    if (!desc) {
        error("Error parsing downloaded descriptor file");
        co_return;
    }
    DataFolder* folder = files();
    if (!folder) co_return;
    auto deleteIcons = [&](int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i) deleteIcon(i);
    };

    if (!folder->exists(panel_.settingsFile)) {
        info("First time file load");
        // A write that fails has its own error line; the panel still shows what arrived.
        bool stored = false;
        co_await storeFile(std::string(panel_.settingsFile), responseJson, stored);
        _currentDesc = std::move(desc);
        // Not forced: an icon already on disk is reused if its record matches. The closingCheck at
        // the end of this build relies on updatesChecked_ being set, or it would start another
        // download.
        co_await updateUI(false);
        co_return;
    }
    if (!_currentDesc) {
        // The cached file did not parse: which icon belongs to which app is unknown, so every
        // icon is fetched again and none past the new list is kept.
        info("the cached descriptor did not parse: the downloaded one replaces it");
        bool stored = false;
        co_await storeFile(std::string(panel_.settingsFile), responseJson, stored);
        // The old count is unknown, so the sweep runs up to kMaxApps, the most apps a descriptor
        // can hold.
        deleteIcons(desc->AppsCount, kMaxApps);
        _currentDesc = std::move(desc);
        co_await updateUI(true);
        co_return;
    }
    if (_currentDesc->Version < desc->Version) {
        bool stored = false;
        co_await storeFile(std::string(panel_.settingsFile), responseJson, stored);
        // Here the store must succeed before anything else changes. Going on after a failure would
        // delete or replace icons that the old descriptor, still on disk, needs at the next start.
        if (!stored) {
            error("the newer descriptor could not be stored: the cache stays as it was");
            co_return;
        }
        // Must come before the move below, since it needs the old count. Going from 8 apps to 5
        // deletes icons 5, 6 and 7; going from 5 to 8 deletes none.
        deleteIcons(desc->AppsCount, _currentDesc->AppsCount);
        _currentDesc = std::move(desc);
        co_await updateUI(true);
        co_return;
    }
    info("Downloaded version is not new.");
}

Routine PromoHandler::downloadImage(int32_t index, std::any& result) {
    // Preset to failure, so each early exit below reads as a failed image to the callers, which
    // look for a bool in the result.
    result = false;
    if (!_currentDesc || index < 0 || index >= _currentDesc->AppsCount) co_return;
    std::string why;
    std::optional<std::string> url =
        iconAddress(_currentDesc->Items[size_t(index)].IconUrl.value_or(""), configFileUrl, &why);
    WebRequests* web = engine().service<WebRequests>();
    if (!url || !web) {
        error("WWW error: " + (url ? std::string("no web requests in this run") : why));
        co_return;
    }
    // Built before the wait, so it names the app and address the bytes were requested for even if
    // _currentDesc is replaced meanwhile.
    const std::string record = iconRecord(_currentDesc->Items[size_t(index)].Id.value_or(""), *url);
    // The body cap is the web-request service's own.
    WebBytes reply = co_await web->getBytes(*url);
    if (!reply.ok) {
        error("WWW error: " + reply.error);
        co_return;
    }
    DataFolder* folder = files();
    if (!folder) co_return;
    // The old record goes before the file changes and the new one comes after it, so an icon
    // is never taken for an app it was not fetched for, even if the game stops in between.
    if (folder->exists(iconRecordName(panel_, index))) folder->remove(iconRecordName(panel_, index));
    bool stored = false;
    co_await storeFile(iconFileName(panel_, index),
                       std::string(reinterpret_cast<const char*>(reply.body.data()), reply.body.size()), stored);
    // storeFile resets the flag at its start, so the result is true only when both the icon and
    // its record were written.
    if (stored) co_await storeFile(iconRecordName(panel_, index), record, stored);
    result = stored;
}

// Hands the bytes to a background write and waits, one frame at a time, until the outcome is
// filled in. An empty outcome text means success; any other text is the reason for the failure.
// The caller's flag is written through a reference, so it has to outlive this routine.
Routine PromoHandler::storeFile(std::string name, std::string bytes, bool& stored) {
    stored = false;
    DataFolder* folder = files();
    if (!folder) co_return;
    // Held apart from the routine's frame: the result may come after the routine was stopped.
    auto outcome = std::make_shared<std::optional<std::string>>();
    folder->writeInBackground(name, std::move(bytes), engine().mainThreadQueue(), outcome,
                              [outcome](const std::string& failure) { *outcome = failure; });
    while (!*outcome) co_await nextFrame();
    const std::string failure = **outcome;
    if (!failure.empty()) error("cannot store " + name + ": " + failure);
    stored = failure.empty();
}

// Fetches the missing icons one after another, or all of them when forced. A failure costs one
// error line and the loop goes on. The descriptor is tested again on each pass because the wait in
// the body gives other code a chance to change it.
Routine PromoHandler::fetchIcons(bool forceReplace) {
    for (int32_t i = 0; _currentDesc && i < _currentDesc->AppsCount; ++i) {
        if (!forceReplace && iconExists(i)) continue;
        RoutineWithData data(*this, [this, i](std::any& r) { return downloadImage(i, r); });
        co_await waitFor(data.routine);
        // The pointer form of any_cast gives null instead of throwing when the result holds no
        // bool; that counts as a failure too.
        const bool* ok = std::any_cast<bool>(&data.result());
        if (!ok || !*ok) error("Failded to load image");
    }
}

// Called at the end of a build. Forced builds come from a descriptor that was just downloaded, so
// they need no further check; others start one unless it was already made.
void PromoHandler::closingCheck(bool forceReplace) {
    if (!forceReplace && !updatesChecked_) checkForUpdates();
}

// Draws one app at random from the whole list. If it is the game itself, that is the pick, without
// a sprite. Otherwise the drawn app is tried first and then the others in shuffled order, until an
// icon decodes; if none does, the pick stays empty. With 4 apps, the game at 2 and a draw of 1,
// the order is 1, then 0 and 3 shuffled.
Routine PromoHandler::pickApp(std::optional<Pick>& pick) {
    pick.reset();
    // The new pick takes the place of the previous one, so its pixels no longer count against the
    // budget.
    releaseIcons();
    if (!_currentDesc || _currentDesc->Items.empty()) co_return;
    const int32_t count = int32_t(_currentDesc->Items.size());
    // The empty list was ruled out above, so the bound is at least 1.
    const int32_t first = int32_t(seededBelow(random_, uint32_t(count)));
    if (isOwnApp(_currentDesc->Items[size_t(first)].Id)) {
        pick = Pick{first, nullptr, true};
        co_return;
    }
    std::vector<int32_t> order{first};
    std::vector<int32_t> others;
    // The game itself is left out here: it can be picked by the first draw but not as a stand-by
    // for an icon that failed.
    for (int32_t i = 0; i < count; ++i)
        if (i != first && !isOwnApp(_currentDesc->Items[size_t(i)].Id)) others.push_back(i);
    seededShuffle(others, random_);
    order.insert(order.end(), others.begin(), others.end());
    for (int32_t i : order) {
        std::shared_ptr<const Sprite> sprite;
        co_await iconSprite(i, sprite);
        if (sprite) {
            pick = Pick{i, std::move(sprite), false};
            co_return;
        }
    }
}

std::function<void()> PromoHandler::getBtnAction(const std::string& id) {
    return storePageAction(engine(), panel_.logPrefix, id);
}

// Unbinding first makes a rebuild replace the label's action instead of adding to it. With an
// empty action the label stays unbound.
void PromoHandler::rebind(Button* button, std::string_view label, std::function<void()> action) {
    if (!button) return;
    button->unbind(label);
    if (action) button->bind(std::string(label), std::move(action));
}

bool PromoHandler::isOwnApp(const std::optional<std::string>& id) const {
    if (!id) return false;
    const std::string own = ownAppId(engine());
    // An unknown own id arrives as an empty text; without the first test, an app whose Id is empty
    // would then pass for the game.
    return !own.empty() && *id == own;
}

// The record that the icon at this position should have under the current descriptor. It has to be
// built from the same id and resolved address as in downloadImage, or stored icons would not match
// and would be fetched again on each build.
std::optional<std::string> PromoHandler::expectedRecord(int32_t index) const {
    if (!_currentDesc || index < 0 || index >= _currentDesc->AppsCount) return std::nullopt;
    const AppItem& item = _currentDesc->Items[size_t(index)];
    std::optional<std::string> url = iconAddress(item.IconUrl.value_or(""), configFileUrl);
    if (!url) return std::nullopt;
    return iconRecord(item.Id.value_or(""), *url);
}

void PromoHandler::deleteIcon(int32_t index) {
    DataFolder* folder = files();
    if (!folder) return;
    // The record first: a file left without one is never used.
    for (const std::string& name : {iconRecordName(panel_, index), iconFileName(panel_, index)})
        if (folder->exists(name)) folder->remove(name);
}

// True when the icon file and its record are both there and the record fits the app now at this
// position. A changed id or icon address is therefore enough to make the icon count as missing.
bool PromoHandler::iconExists(int32_t index) const {
    DataFolder* folder = files();
    if (!folder || !folder->exists(iconFileName(panel_, index))) return false;
    const std::string recordName = iconRecordName(panel_, index);
    if (!folder->exists(recordName)) return false;
    const std::optional<std::string> want = expectedRecord(index);
    // Testing want first matters: if the read failed and nothing was expected, two empty optionals
    // would compare equal.
    return want && folder->read(recordName) == want;
}

// Resets the running total and frees no memory itself; the pixels go when the last holder of each
// sprite lets go. A kept sprite counts 4 bytes per pixel, so 256 by 256 leaves 262144.
void PromoHandler::releaseIcons(const Sprite* kept) {
    iconBytesHeld_ = kept ? std::size_t(kept->width()) * std::size_t(kept->height()) * 4 : 0;
}

// Decodes one cached icon through the worker and counts its pixels against the panel's budget. The
// sprite stays null on each failing path, which callers take as "skip this app".
Routine PromoHandler::iconSprite(int32_t index, std::shared_ptr<const Sprite>& sprite) {
    sprite = nullptr;
    DataFolder* folder = files();
    if (!folder) co_return;
    const std::string name = iconFileName(panel_, index);
    if (!iconExists(index)) co_return; // its fetch failed and said so
    ImageDecodeWorker* decoder = engine().service<ImageDecodeWorker>();
    if (!decoder) {
        error("icon " + name + ": no image decoder in this run");
        co_return;
    }
    // Filled on the main thread by the worker's queued result; shared, so a result arriving after
    // this routine stopped lands in memory that is still there.
    struct Slot {
        bool done = false;
        DecodedImage image;
    };
    auto slot = std::make_shared<Slot>();
    decoder->decodeFile(folder->pathOf(name), pixelKeeping(), DecodeBounds{kIconSide, {}}, lifetimeToken(),
                        [slot](DecodedImage image) {
                            slot->image = std::move(image);
                            slot->done = true;
                        });
    while (!slot->done) co_await nextFrame();
    std::shared_ptr<Texture> texture = std::move(slot->image.texture);
    if (!texture) {
        error("icon " + name + ": " + slot->image.error);
        co_return;
    }
    const std::size_t bytes = std::size_t(texture->width()) * std::size_t(texture->height()) * 4;
    // Tested before the total grows, so a refused icon leaves it unchanged and a smaller one may
    // still fit later. A total exactly at the cap is accepted. A 512 by 512 icon takes 1 MiB of
    // it.
    if (iconBytesHeld_ + bytes > iconBytesCap) {
        error("icon " + name + ": the panel's icons would hold more than " + std::to_string(iconBytesCap >> 20) +
              " MiB of pixels");
        co_return;
    }
    iconBytesHeld_ += bytes;
    sprite = makeSprite(std::move(texture));
}

} // namespace stuntline::Brenlow
