/*
 * Drives the engine one frame per pass: poll events, check the reasons to stop, step by the
 * measured time, swap, then hold until the frame's deadline. The exits all come before the step,
 * so a quit requested during a frame is acted on after that frame's swap and the next poll. `last`
 * measures the time step, while `nextFrame` paces the loop.
 */
#include "platform/app/window_loop.h"

#include "platform/app/automation_driver.h"
#include "platform/app/frame_hold.h"
#include "platform/app/stop_signals.h"
#include "platform/app/main_loop.h"
#include "platform/app/window.h"
#include "platform/core/engine.h"
#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <chrono>

namespace stuntline {

int runWindowed(Engine& engine, Window& window, GlRenderer& renderer, const LoopOptions& options) {
    renderer.serve(engine);

    bool scriptDone = options.driver == nullptr;
    auto last = SteadyClock::now();
    auto nextFrame = last;
    bool firstFrame = true;
    for (;;) {
        window.pollEvents(engine);
        if (window.quitRequested()) engine.requestQuit();
        // Stopped by SIGTERM or SIGINT: 128 + the signal, as a shell reports it.
        if (int sig = stopSignal()) return 128 + sig;
        if (engine.quitRequested()) return 0;
        if (!scriptDone) {
            auto status = options.driver->beforeFrame();
            if (status == AutomationDriver::Status::Exit) return options.driver->exitCode();
            if (status == AutomationDriver::Status::Finished) scriptDone = true;
        }
        // The tolerance absorbs rounding in the summed steps, which could otherwise cost one extra
        // frame.
        if (options.seconds && engine.clock().unscaledTime() >= *options.seconds - 1e-6) return 0;

        auto now = SteadyClock::now();
        float dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, 0.25f);
        last = now;
        engine.step(dt > 0.0f ? dt : 1e-4f);
        window.swap();
        if (firstFrame) {
            firstFrame = false;
            if (options.afterFirstFrame) options.afterFirstFrame();
            // What it took is not the next frame's time step.
            last = SteadyClock::now();
            nextFrame = last;
        }

        const bool minimised = window.minimised();
        double rate = double(window.refreshRate());
        // At 60 Hz with vsync the hold is 0.97 / 60 = 16.2 ms against a 16.7 ms refresh, so it
        // ends before the display is due and leaves the pacing to the swap.
        double seconds = minimised ? 0.1 : window.swapInterval() == 0 ? 1.0 / rate : 0.97 / rate;
        auto period = std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
        nextFrame += period;
        auto current = SteadyClock::now();
        // Fell behind by more than a frame (or the swap waited): count again from now.
        if (nextFrame < current - period) nextFrame = current;
        holdUntil(nextFrame);
    }
}

} // namespace stuntline
