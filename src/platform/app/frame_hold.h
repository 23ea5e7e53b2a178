#pragma once
// Holding the windowed loop's frame to its slot. The wait sleeps to the deadline itself, leaving
// both cores to the software rasteriser's threads: the kernel's timers wake it a fraction of a
// millisecond late at most, which a frame cap does not notice, since each deadline is counted
// from the one before and not from the wake.

#include <chrono>
#include <functional>
#include <thread>

namespace stuntline {

using SteadyClock = std::chrono::steady_clock;

// What the wait reads and how it sleeps; the steady clock and the thread's own sleep by default.
struct FrameClock {
    std::function<SteadyClock::time_point()> now = [] { return SteadyClock::now(); };
    std::function<void(SteadyClock::time_point)> sleepUntil = [](SteadyClock::time_point t) {
        std::this_thread::sleep_until(t);
    };
};

// Returns at or after `until`; at once when that has passed.
void holdUntil(SteadyClock::time_point until, const FrameClock& clock = {});

} // namespace stuntline
