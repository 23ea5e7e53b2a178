#pragma once
// The engine's services phase: the registered platform services, polled in registration order.
// What they finish reaches the game through the main-thread queue, drained in the input phase of
// a later frame (engine.h). Main thread only.

#include <vector>

namespace stuntline {

class Log;
class PlatformService;

class ServicePhase {
public:
    explicit ServicePhase(Log& log) : log_(log) {}

    // Adding a service already added has no effect. Removing during a poll is safe: the removed
    // service is not polled again, not even later in the same phase.
    void add(PlatformService& service);
    void remove(PlatformService& service);
    bool contains(const PlatformService& service) const;

    // Polls each service (an exception is logged and the phase goes on).
    void run();

private:
    Log& log_;
    std::vector<PlatformService*> services_; // removed ones become null until the phase ends
    bool polling_ = false;
};

} // namespace stuntline
