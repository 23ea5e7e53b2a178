/*
 * Keeps two video placements filled after a single initialize(). Each placement is loading, ready,
 * or waiting for its retry time; load() starts a request, a show uses up the ready state and loads
 * again, and poll() restarts failed loads once they are due. Outcomes go back to the caller
 * through result(), which queues the callback.
 */
#include "platform/ads/video_net_sdk.h"

#include "platform/ads/ad_stage.h"
#include "platform/log/log.h"
#include "platform/time/clock.h"

namespace stuntline {

std::string_view showResultName(ShowResult result) {
    switch (result) {
    case ShowResult::Failed: return "Failed";
    case ShowResult::Skipped: return "Skipped";
    case ShowResult::Finished: return "Finished";
    }
    // Reached only by a value outside the enumeration, which then reads as a failure.
    return "Failed";
}

VideoNetSdk::VideoNetSdk(AdStage& stage, Log& log, MainThreadQueue& queue, AdNetworkBehaviour behaviour, uint32_t seed)
    : stage_(stage), log_(log), queue_(queue), loads_(AdNetwork::VideoNet, behaviour, seed, stage) {}

void VideoNetSdk::initialize(std::string gameId, bool testMode) {
    if (gameId_) {
        log_.info("VideoNet: already initialised; the second initialisation is ignored");
        return;
    }
    // Logged before the move below, which would leave gameId without its text. The stored id
    // doubles as the initialised flag.
    log_.info("VideoNet: initialised with the game id \"" + gameId + "\"" + (testMode ? " in test mode" : ""));
    gameId_ = std::move(gameId);
    testMode_ = testMode;
    for (std::string_view name : {kDefaultPlacement, kRewardedPlacement}) load(std::string(name));
}

void VideoNetSdk::load(const std::string& name) {
    Placement& p = placements_[name];
    // Cleared before the early return, so poll() doesn't start the same retry again on its next
    // round.
    p.retryAt.reset();
    if (p.loading || p.ready) return;
    p.loading = true;
    loads_.request([this, name](bool filled) {
        Placement& q = placements_[name];
        q.loading = false;
        q.ready = filled;
        // A load that fails at 100.0 on the unscaled clock is due again at 130.0.
        if (!filled) q.retryAt = stage_.clock().unscaledTime() + kRetrySeconds;
    });
}

bool VideoNetSdk::isReady(std::string_view placement) const {
    auto it = placements_.find(placement);
    return it != placements_.end() && it->second.ready;
}

// Without a callback nothing is queued. The callback is copied into the queue entry, so it
// outlives the caller's options.
void VideoNetSdk::result(const ShowOptions& options, ShowResult r) {
    if (options.resultCallback) queue_.post(alive_, [callback = options.resultCallback, r] { callback(r); });
}

void VideoNetSdk::show(std::string_view placement, ShowOptions options) {
    const std::string name(placement);
    auto it = placements_.find(placement);
    // The order matters: the end() test must come before the iterator is read. A null reason means
    // the show may go ahead.
    const char* why = !gameId_                   ? "it is not initialised"
                      : it == placements_.end() ? "it has no such placement"
                      : !it->second.ready       ? "the placement is not ready"
                                                : nullptr;
    if (why) {
        log_.info("VideoNet: \"" + name + "\" cannot be shown: " + why);
        result(options, ShowResult::Failed);
        return;
    }
    AdStage::Presentation p;
    p.network = AdNetwork::VideoNet;
    p.format = placement == kRewardedPlacement ? AdFormat::Rewarded : AdFormat::Video;
    // Options are captured by value, because the advertisement ends long after show() has
    // returned.
    p.onEnd = [this, options](AdEnd how) {
        result(options, how == AdEnd::Finished ? ShowResult::Finished : ShowResult::Skipped);
    };
    if (!stage_.present(std::move(p))) {
        log_.info("VideoNet: another advertisement is on screen; \"" + name + "\" is not shown");
        result(options, ShowResult::Failed);
        return;
    }
    // Must be cleared before load(), which does nothing for a ready placement. The refill
    // therefore starts as the video begins, not when it ends.
    it->second.ready = false;
    load(name);
}

void VideoNetSdk::retryFailedLoads() {
    // Ignores the time still left to wait. load() finds each name already in the map, so the loop
    // sees no insertion.
    for (auto& [name, p] : placements_)
        if (p.retryAt) load(name);
}

void VideoNetSdk::poll() {
    const double now = stage_.clock().unscaledTime();
    // The small tolerance lets a time that falls short of the due moment only by floating-point
    // rounding count as reached. Due retries are requested before the load queue is polled, so
    // they are already in it for this round.
    for (auto& [name, p] : placements_)
        if (p.retryAt && now >= *p.retryAt - 1e-9) load(name);
    loads_.poll();
}

} // namespace stuntline
