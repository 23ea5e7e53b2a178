#pragma once
// Our stand-in for the engine vendor's video-ad network (VideoNet; no vendor SDK exists for this
// build), with the surface the placement caller, the network front and the coin packs use,
// behaving like the network's test mode:
//   initialize(gameId, testMode)   starts loading its two placements, kDefaultPlacement (a plain
//                                  video) and kRewardedPlacement (a rewarded video)
//   isReady() / isReady(placement)
//   show() / show(placement, options)   the default placement without a result, or a placement
//                                  with a result callback: Failed, Skipped or Finished
// One per engine, as its VideoNetSdk service. Main thread only.
//
// Results arrive through the engine's main-thread queue (the next frame's input phase after they
// arose), never inside show(): Finished when the
// video played to its end, Skipped when the player closed it before; Failed (with an information
// line) when it could not be shown: not initialised, an unknown placement, not ready, or another
// advertisement on screen. A placement loads again by itself after each show, and after a failed
// load kRetrySeconds later (at once after retryFailedLoads(), which the automation's forced fill
// calls), as the network keeps its placements filled.

#include "platform/ads/ad_load_queue.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/platform_service.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stuntline {

class AdStage;
class Log;

enum class ShowResult { Failed, Skipped, Finished };
std::string_view showResultName(ShowResult result);

struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;
};

class VideoNetSdk final : public PlatformService {
public:
    static constexpr std::string_view kDefaultPlacement = "video";
    static constexpr std::string_view kRewardedPlacement = "rewardedVideo";
    static constexpr double kRetrySeconds = 30.0;

    VideoNetSdk(AdStage& stage, Log& log, MainThreadQueue& queue, AdNetworkBehaviour behaviour, uint32_t seed);

    // A second call is ignored (an information line).
    void initialize(std::string gameId, bool testMode);
    bool isInitialized() const { return gameId_.has_value(); }
    const std::optional<std::string>& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }

    bool isReady() const { return isReady(kDefaultPlacement); }
    bool isReady(std::string_view placement) const;
    void show() { show(kDefaultPlacement, {}); }
    void show(std::string_view placement, ShowOptions options);

    void retryFailedLoads();
    void poll() override;
    AdLoadQueue& loads() { return loads_; }

private:
    struct Placement {
        bool loading = false;
        bool ready = false;
        std::optional<double> retryAt; // unscaled clock
    };
    void load(const std::string& placement);
    void result(const ShowOptions& options, ShowResult r);

    AdStage& stage_;
    Log& log_;
    MainThreadQueue& queue_;
    AdLoadQueue loads_;
    std::optional<std::string> gameId_;
    bool testMode_ = false;
    std::map<std::string, Placement, std::less<>> placements_;
    std::shared_ptr<const void> alive_ = std::make_shared<char>(0);
};

} // namespace stuntline
