/*
 * Runs the ads over two threads: the main thread owns loads and the stage, the callback thread
 * raises the events. An interstitial's loadAd() posts startLoad() to the main thread, the load
 * queue's result comes back to answer(), and raise() hands the event to the callback thread; a
 * banner asks the load queue directly. A shown interstitial returns from the stage through
 * closed(). Generation numbers discard answers to replaced loads, and the alive_ token tells ads
 * that outlive the SDK that it is gone.
 */
#include "platform/ads/admob_sdk.h"

#include "platform/ads/ad_stage.h"
#include "platform/log/log.h"

namespace stuntline {

namespace {
// AdMob's message for a request no advertisement was found for.
constexpr const char* kNoFill = "No fill";
} // namespace

std::string_view adPositionName(AdPosition position) {
    switch (position) {
    case AdPosition::Top: return "Top";
    case AdPosition::Bottom: return "Bottom";
    case AdPosition::TopLeft: return "TopLeft";
    case AdPosition::TopRight: return "TopRight";
    case AdPosition::BottomLeft: return "BottomLeft";
    case AdPosition::BottomRight: return "BottomRight";
    case AdPosition::Center: return "Center";
    }
    return "Bottom";
}

// ---- the SDK ------------------------------------------------------------------------------------

AdMobSdk::AdMobSdk(AdStage& stage, Log& log, MainThreadQueue& queue, AdNetworkBehaviour behaviour, uint32_t seed)
    : stage_(stage), log_(log), queue_(queue), loads_(AdNetwork::AdMob, behaviour, seed, stage),
      thread_([this] { runCallbacks(); }) {}

AdMobSdk::~AdMobSdk() {
    {
        std::lock_guard lock(callbackMutex_);
        // Set under the mutex, so the callback thread cannot miss it between testing its condition
        // and going to sleep.
        stopping_ = true;
    }
    callbackWake_.notify_all();
    thread_.join();
    // Released only after the join: a handler still running until then finds its ad's sdk()
    // non-null and the SDK intact.
    alive_.reset();
}

void AdMobSdk::initialize(std::string appId) {
    log_.info("AdMob: initialised with the app id \"" + appId + "\" (test mode)");
    appId_ = std::move(appId);
}

void AdMobSdk::onMainThread(std::function<void()> job) { queue_.post(alive_, std::move(job)); }

void AdMobSdk::onCallbackThread(std::function<void()> job) {
    // Reserved before the job is queued, because the callback thread may take the job as soon as
    // the lock below is released.
    CallbackJob entry{std::move(job), queue_.expect(alive_)};
    {
        std::lock_guard lock(callbackMutex_);
        if (stopping_) return;
        callbacks_.push_back(std::move(entry));
    }
    callbackWake_.notify_one();
}

void AdMobSdk::runCallbacks() {
    std::unique_lock lock(callbackMutex_);
    for (;;) {
        callbackWake_.wait(lock, [this] { return stopping_ || !callbacks_.empty(); });
        // Jobs not yet run when the SDK goes are dropped (their completions finish empty): their
        // game is gone too.
        if (stopping_) break;
        CallbackJob job = std::move(callbacks_.front());
        callbacks_.pop_front();
        // The job runs without the lock, so the main thread can queue further events while a slow
        // handler is busy.
        lock.unlock();
        {
            // The scope closes before finish(), so everything the job posts under this completion
            // is in before it is finished.
            MainThreadQueue::Completion::Scope scope(job.completion);
            job.run();
        }
        job.completion.finish();
        job.run = nullptr; // what it held goes here, off the lock
        lock.lock();
    }
    callbacks_.clear();
}

void AdMobSdk::poll() { loads_.poll(); }

// ---- interstitials -------------------------------------------------------------------------------

std::shared_ptr<InterstitialAd> InterstitialAd::create(AdMobSdk& sdk, std::string adUnitId) {
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(sdk, std::move(adUnitId)));
}

void InterstitialAd::raise(const AdEvent<>& event) {
    AdMobSdk* s = sdk();
    if (!s) return;
    // The event is captured by reference; it is a member of this ad, and self keeps the ad alive
    // until the job has run. destroyed() is tested when the job runs, so a destroy() made after
    // queueing still silences the event.
    s->onCallbackThread([self = shared_from_this(), &event] {
        if (!self->destroyed()) event.emit();
    });
}

void InterstitialAd::loadAd(const AdRequest&) {
    AdMobSdk* s = sdk();
    if (!s) return;
    {
        std::lock_guard lock(mutex_);
        if (destroyed_) return;
        // Cleared at once on the calling thread, so the earlier ad cannot be shown while the new
        // load waits for the main thread.
        loaded_ = false;
    }
    s->onMainThread([self = shared_from_this()] { self->startLoad(); });
}

void InterstitialAd::startLoad() {
    int generation = 0;
    {
        std::lock_guard lock(mutex_);
        if (destroyed_) return;
        // With two loads under way the numbers are 1 and 2; the answer carrying 1 no longer
        // matches generation_ and is dropped.
        generation = ++generation_;
    }
    sdk_.loads().request([self = shared_from_this(), generation](bool filled) { self->answer(generation, filled); });
}

void InterstitialAd::answer(int generation, bool filled) {
    {
        std::lock_guard lock(mutex_);
        if (destroyed_ || generation != generation_) return;
        // Stored before the event is queued, so that an onAdLoaded handler can already see the ad
        // as loaded.
        loaded_ = filled;
    }
    if (filled) {
        raise(onAdLoaded);
        return;
    }
    if (AdMobSdk* s = sdk())
        s->onCallbackThread([self = shared_from_this()] {
            if (!self->destroyed()) self->onAdFailedToLoad.emit(kNoFill);
        });
}

bool InterstitialAd::isLoaded() const {
    if (!sdk()) return false;
    std::lock_guard lock(mutex_);
    return loaded_ && !destroyed_;
}

bool InterstitialAd::destroyed() const {
    std::lock_guard lock(mutex_);
    return destroyed_;
}

void InterstitialAd::show() {
    AdMobSdk* s = sdk();
    if (!s) return;
    if (!isLoaded()) {
        s->log().info("AdMob: the interstitial is not loaded yet; nothing is shown");
        return;
    }
    AdStage::Presentation p;
    p.network = AdNetwork::AdMob;
    p.format = AdFormat::Interstitial;
    // The closure keeps the ad alive while it is on screen, even if the game drops its reference.
    // How it ended is ignored: every ending is reported as closed.
    p.onEnd = [self = shared_from_this()](AdEnd) { self->closed(); };
    if (!s->stage().present(std::move(p))) {
        s->log().info("AdMob: another advertisement is on screen; the interstitial is not shown");
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Cleared only after present() has succeeded, so an interstitial refused because the
        // screen was taken stays loaded for another try.
        loaded_ = false; // an interstitial shows once
    }
    raise(onAdOpening);
}

void InterstitialAd::closed() { raise(onAdClosed); }

// The stage is not touched: an interstitial already on screen stays until it ends, and its closing
// then raises nothing.
void InterstitialAd::destroy() {
    std::lock_guard lock(mutex_);
    destroyed_ = true;
    loaded_ = false;
}

// ---- banners -------------------------------------------------------------------------------------

std::shared_ptr<BannerView> BannerView::create(AdMobSdk& sdk, std::string adUnitId, const AdSize& size,
                                               AdPosition position) {
    return std::shared_ptr<BannerView>(new BannerView(sdk, std::move(adUnitId), size, position));
}

void BannerView::raise(const AdEvent<>& event) {
    AdMobSdk* s = sdk();
    if (!s) return;
    s->onCallbackThread([self = shared_from_this(), &event] {
        if (!self->destroyed_) event.emit();
    });
}

void BannerView::loadAd(const AdRequest&) {
    AdMobSdk* s = sdk();
    if (!s || destroyed_) return;
    // No lock is needed, as banner state belongs to the main thread; destroyed_ alone is also read
    // by callback jobs and is atomic.
    int generation = ++generation_;
    s->loads().request([self = shared_from_this(), generation](bool filled) { self->answer(generation, filled); },
                       false);
}

void BannerView::answer(int generation, bool filled) {
    AdMobSdk* s = sdk();
    if (!s || destroyed_ || generation != generation_) return;
    // A failed reload leaves a banner from an earlier load as it was on the stage.
    if (!filled) {
        s->onCallbackThread([self = shared_from_this()] {
            if (!self->destroyed_) self->onAdFailedToLoad.emit(kNoFill);
        });
        return;
    }
    // The strip is added by the first filled load; later loads keep the same id and place in the
    // banner list.
    if (bannerId_ == 0) {
        AdBanner b;
        b.network = AdNetwork::AdMob;
        b.position = std::string(adPositionName(position_));
        b.size = std::string(size_.name);
        b.sizeDp = {float(size_.width), float(size_.height)};
        bannerId_ = s->stage().addBanner(std::move(b));
    }
    // hidden_ remembers a hide() made before the load was answered, so the banner then arrives
    // invisible.
    if (AdBanner* b = s->stage().banner(bannerId_)) b->visible = !hidden_;
    raise(onAdLoaded);
}

bool BannerView::visible() const {
    AdMobSdk* s = sdk();
    if (!s || bannerId_ == 0) return false;
    const AdBanner* b = s->stage().banner(bannerId_);
    return b && b->visible;
}

void BannerView::hide() {
    AdMobSdk* s = sdk();
    if (!s || destroyed_) return;
    hidden_ = true;
    if (AdBanner* b = s->stage().banner(bannerId_)) b->visible = false;
}

void BannerView::show() {
    AdMobSdk* s = sdk();
    if (!s || destroyed_) return;
    hidden_ = false;
    // Before the first filled load bannerId_ is 0, which matches no banner, so only hidden_
    // changes.
    if (AdBanner* b = s->stage().banner(bannerId_)) b->visible = true;
}

void BannerView::destroy() {
    AdMobSdk* s = sdk();
    if (!s || destroyed_) return;
    destroyed_ = true;
    // The stage owns the strip, so it must be removed explicitly; an answer arriving later is
    // stopped by destroyed_ and cannot add it again.
    if (bannerId_ != 0) s->stage().removeBanner(bannerId_);
    bannerId_ = 0;
}

} // namespace stuntline
