#pragma once
// A platform service the engine polls once per frame: web requests, pings, the ad-network
// stand-ins. Polled in the services phase, right after input and before the fixed steps, in the
// order the services were added (Engine::addService). What a poll finishes reaches the game
// through the main-thread queue, in a later frame's input phase.

namespace stuntline {

class PlatformService {
public:
    virtual ~PlatformService() = default;
    // Runs on the main thread and, in a window's frames, must never block: it only collects what
    // finished in the background and wakes whoever waits for it. Headless, a service may wait for
    // what is due in this frame by its documented rule (a web reply, a ping reply), so the frame
    // that sees it does not depend on the machine's load. May add or remove services; an added
    // one is first polled in the next frame.
    virtual void poll() = 0;
};

} // namespace stuntline
