/*
 * Holds the current AdMob banner and interstitial and turns their events into log lines. onStart
 * fills context_ with the SDK and the handlers' target, initialises the SDK, settles the layout
 * and only then makes both requests; until context_ is filled, sdk() gives null and a request
 * returns at once. Each request replaces the held ad, subscribes handlers that carry their own
 * copy of the target, and loads last. The handlers post their work to the main-thread queue and
 * leave the ads themselves alone.
 */
#include "ads/admob_vosk.h"

#include "platform/core/engine.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"

namespace stuntline {

namespace {

// Pairs the members by name, so the two enumerations need not share an order. A value outside the
// enumeration, such as one cast from 9, matches no case and gives nullopt; onStart then leaves
// adPosition as it was.
std::optional<AdPosition> mapPosition(BannerPosition position) {
    switch (position) {
    case BannerPosition::Bottom: return AdPosition::Bottom;
    case BannerPosition::Top: return AdPosition::Top;
    case BannerPosition::TopLeft: return AdPosition::TopLeft;
    case BannerPosition::TopRight: return AdPosition::TopRight;
    case BannerPosition::BottomLeft: return AdPosition::BottomLeft;
    case BannerPosition::BottomRight: return AdPosition::BottomRight;
    case BannerPosition::Center: return AdPosition::Center;
    }
    return std::nullopt;
}

// On nullopt onStart leaves adSize alone, and if that is still empty RequestBanner logs an error
// and asks for nothing.
std::optional<AdSize> mapSize(BannerSize size) {
    switch (size) {
    case BannerSize::Banner: return AdSize::Banner;
    case BannerSize::SmartBanner: return AdSize::SmartBanner;
    case BannerSize::MediumRectangle: return AdSize::MediumRectangle;
    case BannerSize::IABBanner: return AdSize::IABBanner;
    case BannerSize::Leaderboard: return AdSize::Leaderboard;
    }
    return std::nullopt;
}

} // namespace

void AdMob_Vosk::onStart() {
    AdMobSdk* found = engine().service<AdMobSdk>();
    // Must come before the requests below, which read both the SDK and the target from here. With
    // no SDK the weak pointer is empty and counts as expired.
    context_ = Context{found, found ? found->lifetime() : std::weak_ptr<const void>{},
                       HandlerTarget{&engine().log(), &engine().mainThreadQueue(), lifetimeToken()}};
    if (appId && found) found->initialize(*appId);
    engine().markSurvivor(object());
    if (auto position = mapPosition(bannerPosition)) adPosition = *position;
    if (auto size = mapSize(bannerSize)) adSize = *size;
    RequestBanner();
    RequestInterstitial();
}

AdMob_Vosk::Context AdMob_Vosk::context_;

// The raw pointer may dangle once the SDK is gone, so the weak pointer is tested first. An empty
// one is expired too, which covers the time before the first onStart and after resetStatics.
AdMobSdk* AdMob_Vosk::sdk() { return context_.sdkAlive.expired() ? nullptr : context_.sdk; }

namespace {
// Callback thread: the line is written on the main thread with the event's other effects, so it
// sits among the game's own lines where the event's frame puts it.
void write(const AdMob_Vosk::HandlerTarget& to, std::string line) {
    // The line is moved into the task because the handler has returned by the time it runs.
    if (to.log && to.queue) to.queue->post(to.owner, [log = to.log, line = std::move(line)] { log->info(line); });
}
} // namespace

AdRequest AdMob_Vosk::createAdRequest() { return AdRequest::Builder().addTestDevice(testDeviceId).build(); }

void AdMob_Vosk::RequestBanner() {
    AdMobSdk* s = sdk();
    if (!s) return;
    // Returning here keeps the dereference of adSize below valid and leaves an earlier banner in
    // place.
    if (!adSize) {
        if (context_.target.log) context_.target.log->error("AdMob banner not requested: no banner size");
        return;
    }
    bannerView = BannerView::create(*s, bannerID, *adSize, adPosition);
    // Copied into every handler, so a later onStart or resetStatics can change context_ without
    // affecting events of this ad.
    HandlerTarget to = context_.target;
    bannerView->onAdLoaded.add([to] { HandleAdLoaded(to); });
    bannerView->onAdFailedToLoad.add([to](const std::string& m) { HandleAdFailedToLoad(to, m); });
    bannerView->onAdOpening.add([to] { HandleAdOpened(to); });
    bannerView->onAdClosed.add([to] { HandleAdClosed(to); });
    bannerView->onAdLeavingApplication.add([to] { HandleAdLeftApplication(to); });
    // Loading starts after the handlers are added, so that an early event finds them.
    bannerView->loadAd(createAdRequest());
}

void AdMob_Vosk::RequestInterstitial() {
    AdMobSdk* s = sdk();
    if (!s) return;
    interstitial = InterstitialAd::create(*s, interstitialID);
    HandlerTarget to = context_.target;
    interstitial->onAdLoaded.add([to] { HandleInterstitialLoaded(to); });
    interstitial->onAdFailedToLoad.add([to](const std::string& m) { HandleInterstitialFailedToLoad(to, m); });
    interstitial->onAdOpening.add([to] { HandleInterstitialOpened(to); });
    interstitial->onAdClosed.add([to] { HandleInterstitialClosed(to); });
    interstitial->onAdLeavingApplication.add([to] { HandleInterstitialLeftApplication(to); });
    interstitial->loadAd(createAdRequest());
}

// A miss starts a request yet still answers false: the caller has to ask again later.
bool AdMob_Vosk::IsInterstitialReady() {
    if (interstitial && interstitial->isLoaded()) return true;
    RequestInterstitial();
    return false;
}

// The show has to come before the request, which puts a new, not yet loaded object in
// `interstitial`.
void AdMob_Vosk::ShowInterstitial() {
    if (!interstitial) return;
    interstitial->show();
    RequestInterstitial();
}

void AdMob_Vosk::HideBanner() {
    if (bannerView) bannerView->hide();
}

void AdMob_Vosk::DestroyBanner() {
    if (bannerView) bannerView->destroy();
}

void AdMob_Vosk::resetStatics() {
    bannerID.clear();
    interstitialID.clear();
    appId.reset();
    bannerPosition = BannerPosition::Bottom;
    bannerSize = BannerSize::Banner;
    // Differs from bannerPosition's Bottom only until the next onStart, which maps that value over
    // it.
    adPosition = AdPosition::Top;
    adSize.reset();
    bannerView.reset();
    interstitial.reset();
    context_ = Context{};
}

void AdMob_Vosk::HandleAdLoaded(const HandlerTarget& to) { write(to, "HandleAdLoaded event received."); }
void AdMob_Vosk::HandleAdFailedToLoad(const HandlerTarget& to, const std::string& message) {
    write(to, "HandleFailedToReceiveAd event received with message: " + message);
}
void AdMob_Vosk::HandleAdOpened(const HandlerTarget& to) { write(to, "HandleAdOpened event received"); }
void AdMob_Vosk::HandleAdClosed(const HandlerTarget& to) { write(to, "HandleAdClosed event received"); }
void AdMob_Vosk::HandleAdLeftApplication(const HandlerTarget& to) {
    write(to, "HandleAdLeftApplication event received");
}
void AdMob_Vosk::HandleInterstitialLoaded(const HandlerTarget& to) {
    write(to, "HandleInterstitialLoaded event received.");
}
// No new request is made here, so a lasting failure cannot loop; the next miss in
// IsInterstitialReady asks again.
void AdMob_Vosk::HandleInterstitialFailedToLoad(const HandlerTarget& to, const std::string& message) {
    write(to, "HandleInterstitialFailedToLoad event received with message: " + message);
}
void AdMob_Vosk::HandleInterstitialOpened(const HandlerTarget& to) {
    write(to, "HandleInterstitialOpened event received");
}
// The new request runs on the main thread, where every other use of `interstitial` is.
void AdMob_Vosk::HandleInterstitialClosed(const HandlerTarget& to) {
    // Captures nothing: the request reads context_ when it runs, so it goes to the SDK held at
    // that time.
    if (to.queue) to.queue->post(to.owner, [] { RequestInterstitial(); });
    write(to, "HandleInterstitialClosed event received");
}
void AdMob_Vosk::HandleInterstitialLeftApplication(const HandlerTarget& to) {
    write(to, "HandleInterstitialLeftApplication event received");
}

} // namespace stuntline
