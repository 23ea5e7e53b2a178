#pragma once
// The main loop: runs frames until the game quits, the script ends (headless), the time limit
// is reached or the driver stops it. Each frame's time step is queued in the engine's input like
// any outside event: headless, the fixed 1/60 s, run as fast as they can (so a headless run and a
// replay of one repeat); otherwise the time measured on the high-resolution clock.

#include <functional>
#include <optional>

namespace stuntline {

class AutomationDriver;
class Engine;

// The longest stretch of game time a run or one script wait may ask for: a day. Longer is refused
// as a bad value (in practice a typo or a hostile script), not run for ever.
inline constexpr double kLongestRunSeconds = 86400.0;

struct LoopOptions {
    bool headless = true;
    std::optional<double> seconds; // of the game clock (unscaled)
    AutomationDriver* driver = nullptr;
    // Windowed: run once the first frame has been swapped to the screen (what its first picture
    // need not wait for, such as opening the sound device).
    std::function<void()> afterFirstFrame;
};

// Returns the process exit status.
int runMainLoop(Engine& engine, const LoopOptions& options);

} // namespace stuntline
