/*
 * Drives a panel from its cache to the screen and refreshes the cache from the network. onStart
 * either builds from the cached descriptor or starts a check; the download goes through
 * acceptDownload to acceptDescriptor, which updates files and _currentDesc before calling
 * updateUI. Builds use fetchIcons and pickApp, then closingCheck, which may start the check.
 * _currentDesc and the icon files are tied together by list index alone, so both must change
 * together.
 */
#include "crosspromo/promo_handler.h"

#include "crosspromo/icon_address.h"
#include "crosspromo/promo_cache_files.h"
#include "crosspromo/routine_with_data.h"
#include "crosspromo/store_link.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/files/data_folder.h"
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

void PromoHandler::error(std::string_view text) const {
    engine().log().error(std::string(panel_.logPrefix) + std::string(text));
}

DataFolder* PromoHandler::files() const { return engine().service<DataFolder>(); }

PixelKeeping PromoHandler::pixelKeeping() const {
    const Renderer* renderer = engine().service<Renderer>();
    return renderer ? renderer->pixelKeeping() : PixelKeeping::SizeOnly;
}

void PromoHandler::onStart() {
    beforeStart();
    DataFolder* folder = files();
    if (!folder) {
        error("no data folder: the panel stays empty");
        return;
    }
    if (folder->exists(panel_.settingsFile)) {
        loadConfig();
        startRoutine(updateUI(false));
    } else {
        checkForUpdates();
    }
    info("data path: " + folder->pathOf(panel_.settingsFile).string());
}

void PromoHandler::checkForUpdates() {
    // Set before the routine starts, so the unforced build that a first download leads to does not
    // start a second check from closingCheck. It stays set when the download fails.
    updatesChecked_ = true;
    startRoutine(DownloadJsonDescriptor());
}

void PromoHandler::loadConfig() {
    // Cleared first, so a file that cannot be read or parsed leaves no descriptor rather than an
    // outdated one.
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
    WebText reply = co_await web->getText(configFileUrl, kMaxDescriptorBytes);
    if (!reply.ok) {
        error("WWW error: " + reply.error);
        co_return;
    }
    info("Descriptor downloaded");
    co_await acceptDownload(std::move(reply.body));
}

Routine PromoHandler::acceptDescriptor(std::string responseJson) {
    std::optional<CrossPromoDescriptor> desc = parsePromoDescriptor(responseJson, panel_.logPrefix, engine().log());
    if (!desc) {
        error("Error parsing downloaded descriptor file");
        co_return;
    }
    DataFolder* folder = files();
    if (!folder) co_return;
    // Removes icons in the half-open range from..to; when from is not below to, nothing happens.
    auto deleteIcons = [&](int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i)
            if (folder->exists(iconFileName(panel_, i))) folder->remove(iconFileName(panel_, i));
    };

    if (!folder->exists(panel_.settingsFile)) {
        info("First time file load");
        // A write that fails has its own error line; the panel still shows what arrived.
        bool stored = false;
        co_await storeFile(std::string(panel_.settingsFile), responseJson, stored);
        _currentDesc = std::move(desc);
        // Not forced: icon files already on disk are kept and only missing ones are fetched.
        co_await updateUI(false);
        co_return;
    }
    if (!_currentDesc) {
        // The cached file did not parse: which icon belongs to which app is unknown, so every
        // icon is fetched again and none past the new list is kept.
        info("the cached descriptor did not parse: the downloaded one replaces it");
        bool stored = false;
        co_await storeFile(std::string(panel_.settingsFile), responseJson, stored);
        // With no old count to go by, the range runs to the largest possible list: a new list of 3
        // apps clears icons 3 to 99. The count must be read before desc is moved from.
        deleteIcons(desc->AppsCount, kMaxApps);
        _currentDesc = std::move(desc);
        co_await updateUI(true);
        co_return;
    }
    // Strictly newer only. A version that reads as 0 therefore never replaces a cached descriptor
    // of version 0 or above.
    if (_currentDesc->Version < desc->Version) {
        bool stored = false;
        co_await storeFile(std::string(panel_.settingsFile), responseJson, stored);
        // Nothing has been deleted or replaced yet, so leaving here keeps the old descriptor and
        // its icons matched.
        if (!stored) {
            error("the newer descriptor could not be stored: the cache stays as it was");
            co_return;
        }
        // Needs both counts, so it comes before the move. Going from 5 apps to 3 deletes icons 3
        // and 4; a list that grew deletes none.
        deleteIcons(desc->AppsCount, _currentDesc->AppsCount);
        _currentDesc = std::move(desc);
        co_await updateUI(true);
        co_return;
    }
    info("Downloaded version is not new.");
}

Routine PromoHandler::downloadImage(int32_t index, std::any& result) {
    // Written before any early exit, so the waiting caller finds a bool on each failure path.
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
    // The body cap is the web-request service's own.
    WebBytes reply = co_await web->getBytes(*url);
    if (!reply.ok) {
        error("WWW error: " + reply.error);
        co_return;
    }
    bool stored = false;
    co_await storeFile(iconFileName(panel_, index),
                       std::string(reinterpret_cast<const char*>(reply.body.data()), reply.body.size()), stored);
    result = stored;
}

// Name and bytes are taken by value because the routine outlives the call expression across its
// waits. `stored` refers to a variable of the awaiting caller, which must stay alive until this
// ends.
Routine PromoHandler::storeFile(std::string name, std::string bytes, bool& stored) {
    stored = false;
    DataFolder* folder = files();
    if (!folder) co_return;
    // The future is polled once per frame with a zero wait; get() is called only when it is ready
    // and so does not block the frame.
    std::future<std::string> pending = folder->writeInBackground(name, std::move(bytes));
    while (pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) co_await nextFrame();
    const std::string failure = pending.get();
    if (!failure.empty()) error("cannot store " + name + ": " + failure);
    stored = failure.empty();
}

Routine PromoHandler::fetchIcons(bool forceReplace) {
    // The descriptor and its count are tested again on each pass, because a wait may lie between
    // two passes.
    for (int32_t i = 0; _currentDesc && i < _currentDesc->AppsCount; ++i) {
        if (!forceReplace && iconExists(i)) continue;
        RoutineWithData data(*this, [this, i](std::any& r) { return downloadImage(i, r); });
        co_await waitFor(data.routine);
        // The pointer form of any_cast gives null for an empty slot instead of throwing, so a
        // target that never wrote a result counts as a failure.
        const bool* ok = std::any_cast<bool>(&data.result());
        if (!ok || !*ok) error("Failded to load image");
    }
}

void PromoHandler::closingCheck(bool forceReplace) {
    // A forced build follows an accepted download, so checking again would be pointless.
    if (!forceReplace && !updatesChecked_) checkForUpdates();
}

std::optional<PromoHandler::Pick> PromoHandler::pickApp() {
    if (!_currentDesc || _currentDesc->Items.empty()) return std::nullopt;
    const auto& items = _currentDesc->Items;
    // Both bounds are inclusive, hence size minus one; the empty list has already returned.
    std::uniform_int_distribution<int32_t> uniform(0, int32_t(items.size()) - 1);
    const int32_t first = uniform(random_);
    // The game itself needs no icon, so it is returned before any decoding.
    if (isOwnApp(items[size_t(first)].Id)) return Pick{first, nullptr, true};
    if (auto sprite = iconSprite(first)) return Pick{first, std::move(sprite), false};
    // Second round, without the failed pick and the game itself. With four apps, a failed pick of
    // 2 and the game at 1, the candidates are 0 and 3; shuffled, the first one that decodes wins.
    std::vector<int32_t> others;
    for (int32_t i = 0; i < int32_t(items.size()); ++i)
        if (i != first && !isOwnApp(items[size_t(i)].Id)) others.push_back(i);
    std::shuffle(others.begin(), others.end(), random_);
    for (int32_t i : others)
        if (auto sprite = iconSprite(i)) return Pick{i, std::move(sprite), false};
    return std::nullopt;
}

std::function<void()> PromoHandler::getBtnAction(const std::string& id) {
    return storePageAction(engine(), panel_.logPrefix, id);
}

void PromoHandler::rebind(Button* button, std::string_view label, std::function<void()> action) {
    if (!button) return;
    // Unbinding first keeps repeated builds from stacking actions under one label. An empty action
    // just leaves the label unbound.
    button->unbind(label);
    if (action) button->bind(std::string(label), std::move(action));
}

bool PromoHandler::isOwnApp(const std::optional<std::string>& id) const {
    if (!id) return false;
    const std::string own = ownAppId(engine());
    // An empty own id matches nothing; otherwise an app whose Id is "" would pass for the game.
    return !own.empty() && *id == own;
}

bool PromoHandler::iconExists(int32_t index) const {
    DataFolder* folder = files();
    return folder && folder->exists(iconFileName(panel_, index));
}

std::shared_ptr<const Sprite> PromoHandler::iconSprite(int32_t index) {
    DataFolder* folder = files();
    if (!folder) return nullptr;
    const int64_t frame = engine().clock().frameCount();
    // The first decode in a new frame resets the time spent, so the budget counts one frame only.
    if (frame != budgetFrame_) {
        budgetFrame_ = frame;
        budgetSpent_ = {};
    }
    const auto start = std::chrono::steady_clock::now();
    auto sprite = spriteFromTexture(
        loadIconTexture(panel_, folder->pathOf(iconFileName(panel_, index)), pixelKeeping(), engine().log()));
    // Failed loads count as well, since they take frame time too.
    budgetSpent_ += std::chrono::steady_clock::now() - start;
    return sprite;
}

bool PromoHandler::frameBudgetSpent() const {
    // A differing frame number means nothing was decoded in this frame, so old spending is
    // ignored. Two decodes of 300 and 250 microseconds in one frame reach the 500 limit.
    return budgetFrame_ == engine().clock().frameCount() && budgetSpent_ >= kDecodeBudget;
}

} // namespace stuntline::Brenlow
