#pragma once
// The engine's services phase: the registered platform services, polled in registration order,
// then the drain of the main-thread queue (its calls and the completions due now). Main thread only, except the queue's
// post().

#include "platform/core/main_thread_queue.h"

#include <vector>

namespace stuntline {

class Log;
class PlatformService;

class ServicePhase {
public:
    explicit ServicePhase(Log& log) : log_(log), queue_(&log) {}

    // Adding a service already added has no effect. Removing during a poll is safe: the removed
    // service is not polled again, not even later in the same phase.
    void add(PlatformService& service);
    void remove(PlatformService& service);
    bool contains(const PlatformService& service) const;

    MainThreadQueue& queue() { return queue_; }

    // Polls each service (an exception is logged and the phase goes on), then drains the queue.
    void run();

private:
    Log& log_;
    MainThreadQueue queue_;
    std::vector<PlatformService*> services_; // removed ones become null until the phase ends
    bool polling_ = false;
};

} // namespace stuntline
