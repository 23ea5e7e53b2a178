#pragma once
// Our stand-in for the AppLovin SDK (no vendor SDK exists for this build), with the surface the
// listeners, the placement caller, the network front and the coin packs use, behaving like
// AppLovin's test mode:
//   setSdkKey, initializeSdk
//   interstitial    preloadInterstitial, hasPreloadedInterstitial, showInterstitial
//   rewarded video  loadRewardedInterstitial, isIncentInterstitialReady, showRewardedInterstitial
//   banner          showAd(x, y), hideAd
//   setUnityAdListener(name): the scene object whose components receive the events
// One per engine, as its AppLovinSdk service. Main thread only.
//
// Events are texts, delivered through the engine's main-thread queue (the drain of the services
// phase after they arose) and the engine's message
// delivery: the message kEventMessage with the text, to the components of the active object of
// the listener's name (Engine::sendMessage; no listener set, the events are dropped). In order:
//   interstitial load  "LOADEDINTER", or "LOADFAILED"
//   rewarded load      "LOADEDREWARDED", or "LOADFAILED"
//   interstitial show  "DISPLAYEDINTER"; once the player has closed it, "HIDDENINTER"
//   rewarded show      "VIDEOBEGAN"; played to its end: "VIDEOSTOPPED",
//                      "REWARDAPPROVEDINFO|10|coins", "HIDDENREWARDED"; closed early:
//                      "VIDEOSTOPPED", "USERCLOSEDEARLY", "HIDDENREWARDED"
//   banner             "LOADEDBANNER", or "LOADBANNERFAILED"
// Loads before initializeSdk, or with an empty SDK key, fail (an error line and "LOADFAILED").
// A load while one of that kind is loading or ready does nothing. A show with nothing ready, or
// while another advertisement is on screen, shows nothing (an information line).
// Banner positions: kCentre, kLeft, kRight (x) and kTop, kBottom, kCentre (y) are AppLovin's
// position values; other values are dp from the screen's top left.

#include "platform/ads/ad_load_queue.h"
#include "platform/core/platform_service.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stuntline {

class AdStage;
class Engine;

class AppLovinSdk final : public PlatformService {
public:
    static constexpr std::string_view kEventMessage = "onAppLovinEventReceived";
    static constexpr float kCentre = -10000.0f, kLeft = -20000.0f, kRight = -30000.0f, kTop = -40000.0f,
                           kBottom = -50000.0f;
    static constexpr int kRewardAmount = 10;
    static constexpr std::string_view kRewardCurrency = "coins";

    AppLovinSdk(Engine& engine, AdStage& stage, AdNetworkBehaviour behaviour, uint32_t seed);

    void setSdkKey(std::string key) { sdkKey_ = std::move(key); }
    const std::string& sdkKey() const { return sdkKey_; }
    void initializeSdk();
    bool initialized() const { return initialized_; }
    void setUnityAdListener(std::string objectName) { listener_ = std::move(objectName); }
    const std::optional<std::string>& listener() const { return listener_; }

    void preloadInterstitial();
    bool hasPreloadedInterstitial() const { return interstitial_.ready; }
    void showInterstitial();

    void loadRewardedInterstitial();
    bool isIncentInterstitialReady() const { return rewarded_.ready; }
    void showRewardedInterstitial();

    void showAd(float x, float y);
    void hideAd();

    // An event text as the SDK would send it (the automation's `ads event applovin TEXT`),
    // delivered at the next drain of the main-thread queue, after those already due.
    void deliverEvent(std::string text) { send(std::move(text)); }

    void poll() override;
    AdLoadQueue& loads() { return loads_; }

private:
    struct Kind {
        bool loading = false;
        bool ready = false;
    };
    void load(Kind& kind, const char* loaded, const char* failed, bool counted);
    bool canLoad(const char* failed);
    void placeBanner();
    // The text reaches the listener at the next drain of the engine's main-thread queue.
    void send(std::string text);

    Engine& engine_;
    AdStage& stage_;
    AdLoadQueue loads_;
    std::string sdkKey_;
    bool initialized_ = false;
    std::optional<std::string> listener_;
    Kind interstitial_, rewarded_, banner_;
    int bannerId_ = 0;
    float bannerX_ = kCentre, bannerY_ = kBottom;
    bool bannerWanted_ = false; // shown, not hidden since
    std::shared_ptr<const void> alive_ = std::make_shared<char>(0);
};

} // namespace stuntline
