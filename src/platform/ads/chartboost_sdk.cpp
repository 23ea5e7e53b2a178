/*
 * Serves interstitials by location, keeping a slot for each name with its loading, cached and
 * pending-show flags. Caching and showing both reach startLoad() when the slot is empty, and
 * answer() records the outcome and continues a pending show. Events are queued through later(),
 * whereas shouldDisplayInterstitial is asked directly because its reply decides whether the show
 * goes on. A slot is never loading and cached at once, which holds because both callers of
 * startLoad() check the flags first.
 */
#include "platform/ads/chartboost_sdk.h"

#include "platform/ads/ad_stage.h"
#include "platform/log/log.h"

namespace stuntline {

// The switch has no default, so compilers that warn about unhandled enumerators can point out a
// missing name. The return after it covers a value cast from outside the enumeration.
std::string_view cbImpressionErrorName(CBImpressionError error) {
    switch (error) {
    case CBImpressionError::Internal: return "Internal";
    case CBImpressionError::InternetUnavailable: return "InternetUnavailable";
    case CBImpressionError::NetworkFailure: return "NetworkFailure";
    case CBImpressionError::NoAdFound: return "NoAdFound";
    case CBImpressionError::SessionNotStarted: return "SessionNotStarted";
    case CBImpressionError::ImpressionAlreadyVisible: return "ImpressionAlreadyVisible";
    case CBImpressionError::UserCancellation: return "UserCancellation";
    }
    return "Internal";
}

std::string_view cbClickErrorName(CBClickError error) {
    switch (error) {
    case CBClickError::UriInvalid: return "UriInvalid";
    case CBClickError::UriUnrecognized: return "UriUnrecognized";
    case CBClickError::AgeGateFailure: return "AgeGateFailure";
    case CBClickError::NoHostActivity: return "NoHostActivity";
    case CBClickError::Internal: return "Internal";
    }
    return "Internal";
}

ChartboostSdk::ChartboostSdk(AdStage& stage, Log& log, MainThreadQueue& queue, AdNetworkBehaviour behaviour,
                             uint32_t seed, std::string appId, std::string appSignature)
    : stage_(stage), log_(log), queue_(queue), loads_(AdNetwork::Chartboost, behaviour, seed, stage), appId_(std::move(appId)),
      appSignature_(std::move(appSignature)) {}

// Replaces both values together. They are only stored and handed back by the getters; loading
// doesn't consult them.
void ChartboostSdk::setAppId(std::string appId, std::string appSignature) {
    appId_ = std::move(appId);
    appSignature_ = std::move(appSignature);
}

bool ChartboostSdk::hasInterstitial(const std::string& location) const {
    // Uses find() rather than the index operator, so asking about an unknown location adds no
    // slot.
    auto it = slots_.find(location);
    return it != slots_.end() && it->second.cached;
}

void ChartboostSdk::cacheInterstitial(const std::string& location) {
    // The index operator creates an empty slot for a new name. The reference stays valid as others
    // are added, since std::map doesn't move its elements.
    Slot& slot = slots_[location];
    if (slot.cached || slot.loading) return;
    startLoad(location);
}

// Callers must have checked that the slot is neither loading nor cached; there is no second check
// here. The callback copies the location, as the caller's string may be gone when the answer
// comes.
void ChartboostSdk::startLoad(const std::string& location) {
    slots_[location].loading = true;
    loads_.request([this, location](bool filled) { answer(location, filled); });
}

void ChartboostSdk::answer(const std::string& location, bool filled) {
    Slot& slot = slots_[location];
    slot.loading = false;
    if (!filled) {
        // A failed load also drops the pending show. Otherwise a later cacheInterstitial() for
        // this location would put an advertisement on screen that nobody had just asked for.
        slot.showWhenCached = false;
        later([this, location] { didFailToLoadInterstitial.emit(location, CBImpressionError::NoAdFound); });
        return;
    }
    slot.cached = true;
    later([this, location] { didCacheInterstitial.emit(location); });
    if (slot.showWhenCached) {
        // Cleared before the show is queued, so one pending request leads to one show.
        slot.showWhenCached = false;
        // After the cache event, as Chartboost reports a load before it asks to display it.
        later([this, location] { showInterstitial(location); });
    }
}

void ChartboostSdk::showInterstitial(const std::string& location) {
    Slot& slot = slots_[location];
    if (!slot.cached) {
        // Also set when a load is already under way, which turns a plain caching request into a
        // show on arrival. Two shows during one load set the same flag and so lead to a single
        // display.
        slot.showWhenCached = true;
        if (!slot.loading) startLoad(location);
        return;
    }
    // Asked before the stage is tried, so a handler that agrees may still see the display refused
    // because another advertisement is on screen.
    if (!shouldDisplayInterstitial.ask(location)) {
        log_.info("Chartboost: the display at \"" + location + "\" was declined");
        return;
    }
    AdStage::Presentation p;
    p.network = AdNetwork::Chartboost;
    p.format = AdFormat::Interstitial;
    p.location = location;
    // How the player ended it makes no difference here. Close and dismiss are queued as two
    // entries, in that order.
    p.onEnd = [this, location](AdEnd) {
        later([this, location] { didCloseInterstitial.emit(location); });
        later([this, location] { didDismissInterstitial.emit(location); });
    };
    if (!stage_.present(std::move(p))) {
        later([this, location] { didFailToLoadInterstitial.emit(location, CBImpressionError::ImpressionAlreadyVisible); });
        return;
    }
    // Reached only once the stage has accepted, so a declined or refused show keeps its cached
    // interstitial.
    slots_[location].cached = false;
    later([this, location] { didDisplayInterstitial.emit(location); });
}

void ChartboostSdk::poll() { loads_.poll(); }

// The sum is written out by hand: an event added to the class has to be added here too, or its
// handlers go uncounted.
size_t ChartboostSdk::subscriptions() const {
    return didFailToLoadInterstitial.size() + didDismissInterstitial.size() + didCloseInterstitial.size() +
           didClickInterstitial.size() + didCacheInterstitial.size() + shouldDisplayInterstitial.size() +
           didDisplayInterstitial.size() + didFailToLoadMoreApps.size() + didDismissMoreApps.size() +
           didCloseMoreApps.size() + didClickMoreApps.size() + didCacheMoreApps.size() + shouldDisplayMoreApps.size() +
           didDisplayMoreApps.size() + didFailToRecordClick.size() + didFailToLoadRewardedVideo.size() +
           didDismissRewardedVideo.size() + didCloseRewardedVideo.size() + didClickRewardedVideo.size() +
           didCacheRewardedVideo.size() + shouldDisplayRewardedVideo.size() + didCompleteRewardedVideo.size() +
           didDisplayRewardedVideo.size() + didCacheInPlay.size() + didFailToLoadInPlay.size() +
           didPauseClickForConfirmation.size();
}

} // namespace stuntline
