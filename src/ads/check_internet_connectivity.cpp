/*
 * Runs one ping as a routine and turns its outcome into a single answer. CheckInternetConnection
 * claims busy_ and starts StartPing, which looks at the probe once a frame and ends in
 * PingFinished. busy_ and tempTime_ are shared by these steps and must be back at their idle
 * values before the next request.
 */
#include "ads/check_internet_connectivity.h"

#include "platform/config/settings.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/net/pinger.h"

#include <memory>

namespace stuntline {

namespace {
constexpr int kSlowestReplyMs = 119;
} // namespace

// Both ends are included: 0 and 119 pass, 120 and a negative time do not.
bool fastEnough(int replyMs) { return replyMs >= 0 && replyMs <= kSlowestReplyMs; }

void CheckInternetConnectivity::onCreate() {
    if (!_instance) _instance = this;
}

void CheckInternetConnectivity::onDisable() {
    busy_ = false;
    tempTime_ = 0.0f;
}

void CheckInternetConnectivity::CheckInternetConnection(Callback callback) {
    if (busy_) return;
    std::string address = "127.0.0.1";
    if (const Settings* settings = engine().service<Settings>())
        address = settings->text("connectivityProbeAddress", address);
    busy_ = true;
    // A routine that did not start never reaches PingFinished, so the flag is released here;
    // otherwise later requests would be dropped.
    if (!startRoutine(StartPing(std::move(address), std::move(callback)))) busy_ = false;
}

Routine CheckInternetConnectivity::StartPing(std::string address, Callback callback) {
    std::unique_ptr<PingProbe> probe;
    if (Pinger* pinger = engine().service<Pinger>()) probe = pinger->start(address);
    else engine().log().error("CheckInternetConnectivity: no ping on this platform");
    const Clock& clock = engine().clock();
    const double realStart = clock.unscaledTime();
    for (;;) {
        // A missing probe counts as done, so the callback still gets its answer.
        bool done = !probe || probe->isDone();
        bool timedOut = tempTime_ >= timeOut || clock.unscaledTime() - realStart >= double(timeOut);
        if (done || timedOut) {
            PingFinished(probe.get(), timedOut, callback);
            co_return;
        }
        tempTime_ += clock.deltaTime();
        co_await endOfFrame();
    }
}

void CheckInternetConnectivity::PingFinished(const PingProbe* probe, bool timedOut, const Callback& callback) {
    // Cleared before the callback runs, so the callback may itself request another check. The
    // probe belongs to StartPing, so its pointer must not be kept after the call.
    busy_ = false;
    tempTime_ = 0.0f;
    // The time-out comes first: a reply in the frame the wait ran out counts as none.
    bool reachable = !timedOut && probe && fastEnough(probe->time());
    if (callback) callback(reachable, probe);
}

} // namespace stuntline
