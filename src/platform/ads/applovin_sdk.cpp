/*
 * Runs interstitial, rewarded and banner advertisements, with one pair of loading and ready flags
 * for each kind. A load passes through canLoad() to loads_, and its answer sets the flags; a
 * full-screen show hands a presentation to stage_ and uses up the ready flag once the stage
 * accepts it. A banner instead stays ready and is placed, moved or hidden by its id. Everything
 * the listener hears goes through send(), which queues the text, so no listener code runs inside
 * the call that caused it. initializeSdk() has to succeed with a key before a load is requested.
 */
#include "platform/ads/applovin_sdk.h"

#include "platform/ads/ad_stage.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"

#include <cmath>

namespace stuntline {

namespace {

// Exact comparison is enough, because callers pass these constants unchanged and whole numbers of
// this size are exact in a float. Both axes share the one test, so it doesn't tell whether a value
// suits its axis.
bool special(float v) {
    return v == AppLovinSdk::kCentre || v == AppLovinSdk::kLeft || v == AppLovinSdk::kRight ||
           v == AppLovinSdk::kTop || v == AppLovinSdk::kBottom;
}

// Rounds first, since std::to_string on a float would print six decimals: 12.4 gives "12", not
// "12.400000". Halves round away from zero, so 12.5 gives "13".
std::string plainNumber(float v) {
    std::string s = std::to_string(std::lround(v));
    return s;
}

} // namespace

AppLovinSdk::AppLovinSdk(Engine& engine, AdStage& stage, AdNetworkBehaviour behaviour, uint32_t seed)
    : engine_(engine), stage_(stage), loads_(AdNetwork::AppLovin, behaviour, seed, stage) {}

void AppLovinSdk::initializeSdk() {
    if (sdkKey_.empty()) {
        engine_.log().error("AppLovin: initialised without an SDK key; its loads will fail");
        return;
    }
    if (!initialized_) engine_.log().info("AppLovin: initialised (test mode)");
    initialized_ = true;
}

// A refused load still sends the kind's own failure text, so a listener waiting for an answer gets
// one.
bool AppLovinSdk::canLoad(const char* failed) {
    if (initialized_) return true;
    engine_.log().error("AppLovin: a load before the SDK was initialised with a key fails");
    send(failed);
    return false;
}

// The callback keeps a reference to kind and the bare text pointers, so kind must be a member of
// this object and the texts must be string literals.
void AppLovinSdk::load(Kind& kind, const char* loaded, const char* failed, bool counted) {
    if (kind.loading || kind.ready) return;
    if (!canLoad(failed)) return;
    // Set before the request, so that an answer always finds the flag already raised and clears it
    // last.
    kind.loading = true;
    loads_.request(
        [this, &kind, loaded, failed](bool filled) {
            kind.loading = false;
            kind.ready = filled;
            send(filled ? loaded : failed);
            // Compared by address, as only the banner appears on screen without a separate show
            // call. The loaded text is merely queued above, so the banner is in place before the
            // listener hears of it.
            if (filled && &kind == &banner_) placeBanner();
        },
        counted);
}

void AppLovinSdk::preloadInterstitial() { load(interstitial_, "LOADEDINTER", "LOADFAILED", true); }
void AppLovinSdk::loadRewardedInterstitial() { load(rewarded_, "LOADEDREWARDED", "LOADFAILED", true); }

void AppLovinSdk::showInterstitial() {
    if (!interstitial_.ready) {
        engine_.log().info("AppLovin: no interstitial is preloaded; nothing is shown");
        return;
    }
    AdStage::Presentation p;
    p.network = AdNetwork::AppLovin;
    p.format = AdFormat::Interstitial;
    p.onEnd = [this](AdEnd) { send("HIDDENINTER"); };
    if (!stage_.present(std::move(p))) {
        engine_.log().info("AppLovin: another advertisement is on screen; the interstitial is not shown");
        return;
    }
    // Cleared only after the stage has accepted the presentation, so a refused show leaves the
    // interstitial ready for another try. Nothing reloads it here; the next preload does.
    interstitial_.ready = false;
    send("DISPLAYEDINTER");
}

void AppLovinSdk::showRewardedInterstitial() {
    if (!rewarded_.ready) {
        engine_.log().info("AppLovin: no rewarded video is ready; nothing is shown");
        return;
    }
    AdStage::Presentation p;
    p.network = AdNetwork::AppLovin;
    p.format = AdFormat::Rewarded;
    p.onEnd = [this](AdEnd how) {
        send("VIDEOSTOPPED");
        // Any end other than Finished earns no reward. The outcome is queued between the stop and
        // hidden texts.
        if (how == AdEnd::Finished)
            send("REWARDAPPROVEDINFO|" + std::to_string(kRewardAmount) + "|" + std::string(kRewardCurrency));
        else
            send("USERCLOSEDEARLY");
        send("HIDDENREWARDED");
    };
    if (!stage_.present(std::move(p))) {
        engine_.log().info("AppLovin: another advertisement is on screen; the rewarded video is not shown");
        return;
    }
    rewarded_.ready = false;
    send("VIDEOBEGAN");
}

// Position and wish are stored before the load, because placeBanner() reads them when the answer
// comes. With two calls during one load, the second position wins.
void AppLovinSdk::showAd(float x, float y) {
    bannerX_ = x;
    bannerY_ = y;
    bannerWanted_ = true;
    if (banner_.ready) placeBanner();
    else load(banner_, "LOADEDBANNER", "LOADBANNERFAILED", false);
}

// The banner stays ready, so a later showAd() needs no new load. Hidden while still loading, it is
// placed invisible when it arrives.
void AppLovinSdk::hideAd() {
    bannerWanted_ = false;
    if (AdBanner* b = stage_.banner(bannerId_)) b->visible = false;
}

void AppLovinSdk::placeBanner() {
    // Id 0 means no banner was added yet; the lookup also catches an id the stage no longer knows.
    if (bannerId_ == 0 || !stage_.banner(bannerId_)) {
        AdBanner b;
        b.network = AdNetwork::AppLovin;
        b.size = "Banner";
        b.sizeDp = {320.0f, 50.0f};
        bannerId_ = stage_.addBanner(std::move(b));
    }
    AdBanner& b = *stage_.banner(bannerId_);
    b.visible = bannerWanted_;
    // A centred axis adds no word: kLeft with kTop gives "TopLeft", kCentre with kBottom gives
    // "Bottom", and kCentre twice gives "Center".
    if (special(bannerX_) && special(bannerY_)) {
        std::string vertical = bannerY_ == kTop ? "Top" : bannerY_ == kBottom ? "Bottom" : "";
        std::string horizontal = bannerX_ == kLeft ? "Left" : bannerX_ == kRight ? "Right" : "";
        b.position = vertical.empty() && horizontal.empty() ? "Center" : vertical + horizontal;
        b.offset.reset();
    } else {
        // A position value on one axis alone puts that side at the screen's edge.
        glm::vec2 at{special(bannerX_) ? 0.0f : bannerX_, special(bannerY_) ? 0.0f : bannerY_};
        // The text is rounded but the offset is not: showAd(12.4, kTop) gives "12,0" and an offset
        // of (12.4, 0).
        b.position = plainNumber(at.x) + "," + plainNumber(at.y);
        b.offset = at;
    }
}

void AppLovinSdk::poll() {
    loads_.poll();
}

// The listener is looked up at delivery, not here, so a text goes to whichever name is set when
// the queue runs it.
void AppLovinSdk::send(std::string text) {
    engine_.mainThreadQueue().post(alive_, [this, text = std::move(text)] {
        if (listener_) engine_.sendMessage(*listener_, kEventMessage, text);
    });
}

} // namespace stuntline
