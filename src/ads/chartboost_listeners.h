#pragma once
// Chartboost's delegate for the game: subscribes its 26 handlers on every enable and
// unsubscribes them on every disable, so it never holds a subscription twice. A displayed
// interstitial pauses the game's audio (the listener's global pause) and sets adShowing; its
// close or dismissal resumes and clears them. Every "should display" answers yes; everything else
// is logged. A completed rewarded video is only logged: Chartboost pays no reward here.

#include "platform/ads/chartboost_sdk.h"
#include "platform/core/component.h"

#include <functional>
#include <string>
#include <vector>

namespace stuntline {

class ChartBoostListeners : public Component {
public:
    void onEnable() override;
    void onDisable() override;

    void didFailToLoadInterstitial(const std::string& location, CBImpressionError error);
    void didDismissInterstitial(const std::string& location);
    void didCloseInterstitial(const std::string& location);
    void didClickInterstitial(const std::string& location);
    void didCacheInterstitial(const std::string& location);
    bool shouldDisplayInterstitial(const std::string& location);
    void didDisplayInterstitial(const std::string& location);
    void didFailToLoadMoreApps(const std::string& location, CBImpressionError error);
    void didDismissMoreApps(const std::string& location);
    void didCloseMoreApps(const std::string& location);
    void didClickMoreApps(const std::string& location);
    void didCacheMoreApps(const std::string& location);
    bool shouldDisplayMoreApps(const std::string& location);
    void didDisplayMoreApps(const std::string& location);
    void didFailToRecordClick(const std::string& location, CBClickError error);
    void didFailToLoadRewardedVideo(const std::string& location, CBImpressionError error);
    void didDismissRewardedVideo(const std::string& location);
    void didCloseRewardedVideo(const std::string& location);
    void didClickRewardedVideo(const std::string& location);
    void didCacheRewardedVideo(const std::string& location);
    bool shouldDisplayRewardedVideo(const std::string& location);
    void didCompleteRewardedVideo(const std::string& location, int reward);
    void didDisplayRewardedVideo(const std::string& location);
    void didCacheInPlay(const std::string& location);
    void didFailToLoadInPlay(const std::string& location, CBImpressionError error);
    void didPauseClickForConfirmation();

private:
    void info(const std::string& line);
    void adOnScreen(bool showing);
    void unsubscribe();

    // The SDK subscribed to; left alone once the engine no longer offers it (it is gone).
    ChartboostSdk* subscribedTo_ = nullptr;
    std::vector<std::function<void()>> unsubscribers_;
};

} // namespace stuntline
