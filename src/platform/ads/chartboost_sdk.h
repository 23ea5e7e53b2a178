#pragma once
// Our stand-in for the Chartboost SDK (no vendor SDK exists for this build), with the surface the
// placement caller, the network front and the listeners use, behaving like Chartboost's test mode:
//   interstitials per named location: hasInterstitial (cached?), showInterstitial, cacheInterstitial
//   its settings: the app id and the app signature (read from the settings file at start, as the
//   real SDK reads its own settings; setAppId sets them as the design-time settings would)
//   the 26 events of its delegate, which the game subscribes to and unsubscribes from
// One per engine, as its ChartboostSdk service. Main thread only.
//
// Events are raised through the engine's main-thread queue, at the drain of the frame's services
// phase after they arose (one that arose before the drain: that frame's), in the order Chartboost
// sends them:
//   cache   didCacheInterstitial(location), or didFailToLoadInterstitial(location, NoAdFound)
//   show    shouldDisplayInterstitial(location) is asked at the show itself (a handler answering
//           false keeps the interstitial cached and nothing is shown); then
//           didDisplayInterstitial(location), and once the player has closed it
//           didCloseInterstitial(location) and didDismissInterstitial(location)
// Caching a location that is cached or loading does nothing. Showing one that is not cached
// caches it and shows it when it arrives (a failed load reports didFailToLoadInterstitial).
// Showing while another advertisement is on screen reports didFailToLoadInterstitial(location,
// ImpressionAlreadyVisible) and keeps it cached. A shown interstitial leaves its location empty
// until it is cached again (no automatic caching).
// The stand-in serves interstitials only: the more-apps, rewarded-video, in-play and click events
// exist to be subscribed to and are never raised by it (tests raise them with emit / ask).

#include "platform/ads/ad_event.h"
#include "platform/ads/ad_load_queue.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/platform_service.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace stuntline {

class AdStage;
class Log;

enum class CBImpressionError {
    Internal,
    InternetUnavailable,
    NetworkFailure,
    NoAdFound,
    SessionNotStarted,
    ImpressionAlreadyVisible,
    UserCancellation,
};
// Its text form, as the SDK prints it: "NoAdFound", ...
std::string_view cbImpressionErrorName(CBImpressionError error);

enum class CBClickError { UriInvalid, UriUnrecognized, AgeGateFailure, NoHostActivity, Internal };
std::string_view cbClickErrorName(CBClickError error);

class ChartboostSdk final : public PlatformService {
public:
    ChartboostSdk(AdStage& stage, Log& log, MainThreadQueue& queue, AdNetworkBehaviour behaviour, uint32_t seed, std::string appId = {},
                  std::string appSignature = {});

    // Chartboost's settings.
    void setAppId(std::string appId, std::string appSignature);
    const std::string& appId() const { return appId_; }
    const std::string& appSignature() const { return appSignature_; }

    bool hasInterstitial(const std::string& location) const;
    void showInterstitial(const std::string& location);
    void cacheInterstitial(const std::string& location);

    void poll() override;
    AdLoadQueue& loads() { return loads_; }

    // The delegate's events (locations by name).
    using Location = const std::string&;
    AdEvent<Location, CBImpressionError> didFailToLoadInterstitial;
    AdEvent<Location> didDismissInterstitial;
    AdEvent<Location> didCloseInterstitial;
    AdEvent<Location> didClickInterstitial;
    AdEvent<Location> didCacheInterstitial;
    AdQuestion<Location> shouldDisplayInterstitial;
    AdEvent<Location> didDisplayInterstitial;
    AdEvent<Location, CBImpressionError> didFailToLoadMoreApps;
    AdEvent<Location> didDismissMoreApps;
    AdEvent<Location> didCloseMoreApps;
    AdEvent<Location> didClickMoreApps;
    AdEvent<Location> didCacheMoreApps;
    AdQuestion<Location> shouldDisplayMoreApps;
    AdEvent<Location> didDisplayMoreApps;
    AdEvent<Location, CBClickError> didFailToRecordClick;
    AdEvent<Location, CBImpressionError> didFailToLoadRewardedVideo;
    AdEvent<Location> didDismissRewardedVideo;
    AdEvent<Location> didCloseRewardedVideo;
    AdEvent<Location> didClickRewardedVideo;
    AdEvent<Location> didCacheRewardedVideo;
    AdQuestion<Location> shouldDisplayRewardedVideo;
    AdEvent<Location, int> didCompleteRewardedVideo;
    AdEvent<Location> didDisplayRewardedVideo;
    AdEvent<Location> didCacheInPlay;
    AdEvent<Location, CBImpressionError> didFailToLoadInPlay;
    AdEvent<> didPauseClickForConfirmation;

    // How many handlers are subscribed across the 26 events (a listener that subscribes twice
    // shows here).
    size_t subscriptions() const;

private:
    struct Slot {
        bool loading = false;
        bool cached = false;
        bool showWhenCached = false;
    };
    void startLoad(const std::string& location);
    void answer(const std::string& location, bool filled);
    // The event is raised at the next drain of the engine's main-thread queue.
    void later(std::function<void()> event) { queue_.post(alive_, std::move(event)); }

    AdStage& stage_;
    Log& log_;
    MainThreadQueue& queue_;
    AdLoadQueue loads_;
    std::string appId_;
    std::string appSignature_;
    std::map<std::string, Slot, std::less<>> slots_;
    std::shared_ptr<const void> alive_ = std::make_shared<char>(0);
};

} // namespace stuntline
