#pragma once
// The connectivity check before a placement asks any network: one ping to the settings file's
// `connectivityProbeAddress`, answered through a callback: reachable when a reply came before the
// time-out and within 119 ms. One shared instance (`_instance`) serves every caller and runs one
// probe at a time; a request while a probe runs is dropped (its callback never runs).
//
// The wait is counted in game time (`timeOut`) and also in real time: with the game clock
// stopped (the pause placement is decided at time scale 0) a ping that never completes still ends
// the probe once `timeOut` seconds of the unscaled clock have passed, as not reachable. A probe
// that ended with no reply (the platform could not send it, or gave up) is not reachable either.
//
// The probe is a routine of this component, so it stops, without a callback, when the object
// carrying the shared instance is deactivated or destroyed (the game keeps it on an object that
// survives scene loads). The callback is held until it has run or been dropped, so what it
// captures stays alive that long.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/routine/routine.h"

#include <functional>
#include <string>

namespace stuntline {

class PingProbe;

class CheckInternetConnectivity : public Component {
public:
    // The verdict and the finished probe (null when no ping could be started).
    using Callback = std::function<void(bool, const PingProbe*)>;

    static inline Ref<CheckInternetConnectivity> _instance;
    float timeOut = 1.0f; // seconds

    // Registers this one as the shared instance unless a live one is registered.
    void onCreate() override;
    // Its probe stopped with it: the next request starts afresh.
    void onDisable() override;

    void CheckInternetConnection(Callback callback);
    bool busy() const { return busy_; }
    float tempTime() const { return tempTime_; }

private:
    Routine StartPing(std::string address, Callback callback);
    void PingFinished(const PingProbe* probe, bool timedOut, const Callback& callback);

    float tempTime_ = 0.0f;
    bool busy_ = false;
};

// The verdict of a finished probe: a reply time of at most 119 ms.
bool fastEnough(int replyMs);

} // namespace stuntline
