/*
 * Runs the engine frame by frame, and before each frame looks for a reason to stop: a signal, a
 * quit request, the script, then the time limit.
 */
#include "platform/app/main_loop.h"

#include "platform/app/automation_driver.h"
#include "platform/app/stop_signals.h"
#include "platform/core/engine.h"

#include <chrono>
#include <thread>

namespace stuntline {

int runMainLoop(Engine& engine, const LoopOptions& options) {
    using SteadyClock = std::chrono::steady_clock;
    auto last = SteadyClock::now();
    bool scriptDone = options.driver == nullptr;
    for (;;) {
        // Stopped by SIGTERM or SIGINT: 128 + the signal, as a shell reports it.
        if (int sig = stopSignal()) return 128 + sig;
        if (engine.quitRequested()) return 0;
        if (!scriptDone) {
            auto status = options.driver->beforeFrame();
            if (status == AutomationDriver::Status::Exit) return options.driver->exitCode();
            if (status == AutomationDriver::Status::Finished) {
                // With a window the game plays on after its script; a headless run does so only
                // until its time limit.
                scriptDone = true;
                if (options.headless && !options.seconds) return 0;
            }
        }
        // Summed frame times can end a hair below the limit, and the small margin avoids one extra
        // frame.
        if (options.seconds && engine.clock().unscaledTime() >= *options.seconds - 1e-6) return 0;

        if (options.headless) {
            engine.step(Clock::kFixedDeltaTime);
            continue;
        }
        // Counted from the last wake-up, so a slow frame is not made up for by shorter ones later.
        auto frameEnd = last + std::chrono::microseconds(16667);
        std::this_thread::sleep_until(frameEnd);
        auto now = SteadyClock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        engine.step(dt);
    }
}

} // namespace stuntline
