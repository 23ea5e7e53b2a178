#include "platform/app/window_loop.h"

#include "platform/app/automation_driver.h"
#include "platform/app/main_loop.h"
#include "platform/app/window.h"
#include "platform/core/engine.h"
#include "platform/render/gl_renderer.h"

#include <emscripten/emscripten.h>

#include <algorithm>

// The browser's frame loop: the page calls a frame at each of its animation frames, and the frame's
// time step is the time since the last one on the page's clock (performance.now), capped at 0.25 s
// as the desktop's is. Nothing here waits: the browser paces the frames to the display, and a
// hidden page gets none. runWindowed hands the loop to the browser and does not return; when the
// game or the script ends, the loop is cancelled and the runtime exits with the status.

namespace stuntline {

namespace {

struct WebLoop {
    Engine& engine;
    Window& window;
    const LoopOptions& options;
    bool scriptDone;
    bool firstFrame = true;
    double lastMs = 0.0;
};

void end(int status) {
    emscripten_cancel_main_loop();
    emscripten_force_exit(status);
}

void frame(void* arg) {
    WebLoop& loop = *static_cast<WebLoop*>(arg);
    Engine& engine = loop.engine;
    loop.window.pollEvents(engine);
    if (loop.window.quitRequested()) engine.requestQuit();
    if (engine.quitRequested()) return end(0);
    if (!loop.scriptDone) {
        auto status = loop.options.driver->beforeFrame();
        if (status == AutomationDriver::Status::Exit) return end(loop.options.driver->exitCode());
        if (status == AutomationDriver::Status::Finished) loop.scriptDone = true;
    }
    if (loop.options.seconds && engine.clock().unscaledTime() >= *loop.options.seconds - 1e-6) return end(0);

    const double now = emscripten_get_now();
    float dt = std::clamp(float((now - loop.lastMs) / 1000.0), 0.0f, 0.25f);
    loop.lastMs = now;
    engine.step(dt > 0.0f ? dt : 1e-4f);
    // The browser shows the canvas when the frame returns: there is no swap to wait for.
    if (loop.firstFrame) {
        loop.firstFrame = false;
        if (loop.options.afterFirstFrame) loop.options.afterFirstFrame();
        // What it took is not the next frame's time step.
        loop.lastMs = emscripten_get_now();
    }
}

} // namespace

int runWindowed(Engine& engine, Window& window, GlRenderer& renderer, const LoopOptions& options) {
    renderer.serve(engine);

    // Lives as long as the page: the caller's frame is never left (the browser's loop stands in
    // for it), so what it holds stays too.
    static WebLoop loop{engine, window, options, options.driver == nullptr};
    loop.lastMs = emscripten_get_now();
    // 0: at the browser's animation frames; true: this call does not return.
    emscripten_set_main_loop_arg(frame, &loop, 0, true);
    return 0; // not reached
}

} // namespace stuntline
