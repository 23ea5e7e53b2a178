#pragma once
// The AdMob banner and interstitial adapter for the whole launch: one banner and one interstitial
// at a time, both requested when the component starts; a new interstitial after every show, every
// close, and whenever a readiness query finds none loaded. Everything of use is static; the
// component gives the start-up moment and its object survives scene loads. The identifiers and the
// layout are handed over by AdsIds_Vosk before the start hook runs.
//
// Threads: the public statics and the start hook run on the main thread. The SDK raises the
// handlers on its callback thread: each hands its log line, and the interstitial close handler its
// new request, to the main thread through the engine's MainThreadQueue, tied to this component, so
// the `interstitial` reference is only ever replaced on the main thread, a request posted as the
// component goes is dropped, and both land in the frame the SDK's event was due in.

#include "ads/ads_ids_vosk.h"
#include "platform/ads/admob_sdk.h"
#include "platform/core/component.h"

#include <memory>
#include <optional>
#include <string>

namespace stuntline {

class Log;
class MainThreadQueue;

class AdMob_Vosk : public Component {
public:
    static inline std::string bannerID;
    static inline std::string interstitialID;
    static inline std::optional<std::string> appId; // an empty text counts as supplied
    static inline BannerPosition bannerPosition = BannerPosition::Bottom;
    static inline BannerSize bannerSize = BannerSize::Banner;
    static inline AdPosition adPosition = AdPosition::Top;
    static inline std::optional<AdSize> adSize;
    static inline std::shared_ptr<BannerView> bannerView;
    static inline std::shared_ptr<InterstitialAd> interstitial;
    // The registered test device of every request: 15 decimal digits, a build setting.
    static inline std::string testDeviceId = "000000000000000";

    void onStart() override;

    static void RequestBanner();
    static bool IsInterstitialReady();
    static void ShowInterstitial();
    static void HideBanner();
    static void DestroyBanner();

    // Back to the values a launch starts with, forgetting the SDK (tests start a launch per case).
    static void resetStatics();

    // What a handler reaches, taken on the main thread when its ad is made: the callback thread
    // then reads nothing that the main thread changes.
    struct HandlerTarget {
        Log* log = nullptr;
        MainThreadQueue* queue = nullptr;
        std::weak_ptr<const void> owner; // the component; a request posted once it is gone is dropped
    };

private:
    static void RequestInterstitial();
    static AdRequest createAdRequest();

    static void HandleAdLoaded(const HandlerTarget& to);
    static void HandleAdFailedToLoad(const HandlerTarget& to, const std::string& message);
    static void HandleAdOpened(const HandlerTarget& to);
    static void HandleAdClosed(const HandlerTarget& to);
    static void HandleAdLeftApplication(const HandlerTarget& to);
    static void HandleInterstitialLoaded(const HandlerTarget& to);
    static void HandleInterstitialFailedToLoad(const HandlerTarget& to, const std::string& message);
    static void HandleInterstitialOpened(const HandlerTarget& to);
    static void HandleInterstitialClosed(const HandlerTarget& to);
    static void HandleInterstitialLeftApplication(const HandlerTarget& to);

    // What the statics reach: the SDK of the engine whose component started last, and the
    // handlers' target there.
    struct Context {
        AdMobSdk* sdk = nullptr;
        std::weak_ptr<const void> sdkAlive;
        HandlerTarget target;
    };
    static AdMobSdk* sdk();
    static Context context_;
};

} // namespace stuntline
