#pragma once
// Our stand-in for the AdMob SDK (no vendor SDK exists for this build), with the surface the
// banner and interstitial adapter uses, behaving like AdMob's test mode:
//   AdMobSdk        the SDK of one engine (its AdMobSdk service): initialise with the app id; the
//                   callback thread on which every event of its banners and interstitials is
//                   raised, as the real SDK raises them off the main thread
//   AdRequest       a load request with its registered test devices
//   AdSize, AdPosition   the standard banner sizes and positions
//   BannerView      made with an ad-unit id, a size and a position; loadAd puts it on screen at
//                   its position once loaded (unless hidden); hide, show, destroy
//   InterstitialAd  made with an ad-unit id; loadAd, isLoaded, show (once per load), destroy
// Each has five events: onAdLoaded, onAdFailedToLoad(message), onAdOpening, onAdClosed and
// onAdLeavingApplication, raised on the callback thread in the order the SDK sends them: loaded
// or failed to load; for a shown interstitial, opening and, once the player has closed it,
// closed. Nothing leaves the app in test mode, so onAdLeavingApplication is never raised. After
// destroy() an ad raises nothing more.
//
// Threads: ads are held by shared_ptr; the SDK keeps one alive while a load or a show of it is
// under way, as the native SDK retains its ads, so replacing the game's reference loses no event.
// loadAd, isLoaded and destroy may be called from any thread, the callback thread included (a
// close handler that loads the next interstitial); everything else from the main thread only.
// An ad outlives its SDK harmlessly (a static reference kept past the engine): once the SDK is
// gone its calls do nothing and isLoaded() is false.
// A handler runs on the callback thread: it hands anything that touches the game, its log lines
// included, to the main thread with the engine's MainThreadQueue::post. Each event is raised on
// the callback thread under a completion the main thread reserved when it handed the event over,
// so what its handlers post runs in the drain of that frame (the next frame's input phase, for a
// load answered in the SDK's poll as for a show or a close asked later in a frame), never in a
// frame the callback thread's timing picks. Loads start at the drain after loadAd and are answered in the
// SDK's poll (services phase).

#include "platform/ads/ad_event.h"
#include "platform/ads/ad_load_queue.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/platform_service.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace stuntline {

class AdStage;
class Log;
class MainThreadQueue;

struct AdRequest {
    std::vector<std::string> testDevices;
    class Builder;
};

class AdRequest::Builder {
public:
    Builder& addTestDevice(std::string id) {
        request_.testDevices.push_back(std::move(id));
        return *this;
    }
    AdRequest build() const { return request_; }

private:
    AdRequest request_;
};

struct AdSize {
    std::string_view name;
    int width = 0; // dp; 0 is the screen's full width
    int height = 0;

    static const AdSize Banner, SmartBanner, MediumRectangle, IABBanner, Leaderboard;
};
inline const AdSize AdSize::Banner{"Banner", 320, 50};
inline const AdSize AdSize::SmartBanner{"SmartBanner", 0, 32}; // the height of a screen under 400 dp
inline const AdSize AdSize::MediumRectangle{"MediumRectangle", 300, 250};
inline const AdSize AdSize::IABBanner{"IABBanner", 468, 60};
inline const AdSize AdSize::Leaderboard{"Leaderboard", 728, 90};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
// "Top", "Bottom", ..., "Center": the stage's banner position names.
std::string_view adPositionName(AdPosition position);

class AdMobSdk final : public PlatformService {
public:
    AdMobSdk(AdStage& stage, Log& log, MainThreadQueue& queue, AdNetworkBehaviour behaviour, uint32_t seed);
    ~AdMobSdk() override;
    AdMobSdk(const AdMobSdk&) = delete;
    AdMobSdk& operator=(const AdMobSdk&) = delete;

    // MobileAds.Initialize: an information line; loads work whether or not it was called.
    void initialize(std::string appId);
    bool initialized() const { return appId_.has_value(); }
    const std::optional<std::string>& appId() const { return appId_; }

    void poll() override;

    AdStage& stage() const { return stage_; }
    Log& log() const { return log_; }
    AdLoadQueue& loads() { return loads_; }

    // Any thread: runs `job` on the main thread at the next drain of the engine's queue (from a
    // handler on the callback thread: with that event's completion).
    void onMainThread(std::function<void()> job);
    // Main thread: runs `job` on the callback thread, after the jobs handed over before it; what
    // it posts reaches the main thread at the next drain of the engine's queue.
    void onCallbackThread(std::function<void()> job);
    std::thread::id callbackThreadId() const { return thread_.get_id(); }
    // Expires when the SDK is destroyed (after its callback thread has stopped).
    std::weak_ptr<const void> lifetime() const { return alive_; }

private:
    struct CallbackJob {
        std::function<void()> run;
        MainThreadQueue::Completion completion;
    };
    void runCallbacks();

    AdStage& stage_;
    Log& log_;
    MainThreadQueue& queue_;
    AdLoadQueue loads_;
    std::optional<std::string> appId_;

    std::mutex callbackMutex_;
    std::condition_variable callbackWake_;
    std::deque<CallbackJob> callbacks_;
    bool stopping_ = false;
    std::thread thread_;
    std::shared_ptr<const void> alive_ = std::make_shared<char>(0);
};

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    static std::shared_ptr<InterstitialAd> create(AdMobSdk& sdk, std::string adUnitId);

    AdEvent<> onAdLoaded;
    AdEvent<const std::string&> onAdFailedToLoad;
    AdEvent<> onAdOpening;
    AdEvent<> onAdClosed;
    AdEvent<> onAdLeavingApplication;

    const std::string& adUnitId() const { return adUnitId_; }
    // Any thread. Starts a load (a loaded one that has not been shown is replaced by it).
    void loadAd(const AdRequest& request);
    // Any thread.
    bool isLoaded() const;
    // Main thread. Puts the loaded interstitial on screen; an information line and nothing else
    // when it is not loaded or another advertisement is on screen.
    void show();
    // Any thread.
    void destroy();
    bool destroyed() const;

private:
    InterstitialAd(AdMobSdk& sdk, std::string adUnitId)
        : sdk_(sdk), sdkAlive_(sdk.lifetime()), adUnitId_(std::move(adUnitId)) {}
    AdMobSdk* sdk() const { return sdkAlive_.expired() ? nullptr : &sdk_; }
    void startLoad();
    void answer(int generation, bool filled);
    void closed();
    void raise(const AdEvent<>& event);

    AdMobSdk& sdk_;
    const std::weak_ptr<const void> sdkAlive_;
    const std::string adUnitId_;
    mutable std::mutex mutex_;
    bool loaded_ = false;
    bool destroyed_ = false;
    int generation_ = 0; // of the latest load; earlier answers are dropped
};

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    static std::shared_ptr<BannerView> create(AdMobSdk& sdk, std::string adUnitId, const AdSize& size,
                                              AdPosition position);
    // Dropping the last reference leaves a loaded banner on screen, as the native view stays.

    AdEvent<> onAdLoaded;
    AdEvent<const std::string&> onAdFailedToLoad;
    AdEvent<> onAdOpening;
    AdEvent<> onAdClosed;
    AdEvent<> onAdLeavingApplication;

    const std::string& adUnitId() const { return adUnitId_; }
    const AdSize& size() const { return size_; }
    AdPosition position() const { return position_; }

    // Main thread, all of them.
    void loadAd(const AdRequest& request);
    void hide();
    void show();
    void destroy();
    bool loaded() const { return bannerId_ != 0; }
    bool visible() const;

private:
    BannerView(AdMobSdk& sdk, std::string adUnitId, const AdSize& size, AdPosition position)
        : sdk_(sdk), sdkAlive_(sdk.lifetime()), adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}
    AdMobSdk* sdk() const { return sdkAlive_.expired() ? nullptr : &sdk_; }
    void answer(int generation, bool filled);
    void raise(const AdEvent<>& event);

    AdMobSdk& sdk_;
    const std::weak_ptr<const void> sdkAlive_;
    const std::string adUnitId_;
    const AdSize size_;
    const AdPosition position_;
    int bannerId_ = 0; // on the stage, once loaded
    bool hidden_ = false;
    std::atomic<bool> destroyed_ = false; // also read on the callback thread
    int generation_ = 0;
};

} // namespace stuntline
