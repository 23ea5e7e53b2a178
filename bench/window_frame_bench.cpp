// The window under a real (or virtual) display: time from start to the first frame and to the
// first interactive frame of "home" with no start-up delay, frame time of a run at each quality
// level (median, p99; the GPU work is waited for each frame), and resident memory in a run.
// Run it under Xvfb: xvfb-run -a -s "-screen 0 1280x720x24" build/bench/window_frame_bench

#include "gameplay/game_manager.h"
#include "platform/app/window.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/store/memory_store.h"
#include "platform/ui/widgets.h"
#include "scenes/game_session.h"
#include "shell/player_keys.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

using namespace stuntline;
using WallClock = std::chrono::steady_clock;

namespace {

double ms(WallClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

bool homeInteractive(Engine& engine) {
    if (engine.scenes().activeName() != "home") return false;
    SceneObject* play = engine.findObject("PlayButton");
    return play && play->getComponent<Button>() && play->getComponent<Button>()->interactable;
}

} // namespace

int main() {
    auto start = WallClock::now();
    Log log;
    log.addSink([](const LogLine& l) {
        if (l.level != LogLevel::Info) std::fprintf(stderr, "%s\n", l.text.c_str());
    });
    auto window = Window::open(WindowOptions{}, log);
    if (!window) return 1;
    double windowOpen = ms(WallClock::now() - start);
    auto renderer = GlRenderer::create(log, Window::procLoader());
    if (!renderer) return 1;
    double rendererReady = ms(WallClock::now() - start);
    MemoryStore store;
    SessionSetup setup;
    setup.shippedData = STUNTLINE_DATA_DIR;
    setup.dataFolder = "/tmp/stuntline-window-bench";
    // The shipped settings with no start-up delay.
    const char* settingsFile = "/tmp/stuntline-window-bench-settings.json";
    std::ofstream(settingsFile) << "{\"startupDelaySeconds\": 0}\n";
    setup.settings = Settings::load(settingsFile, log);
    setup.headless = true; // no sound device in a benchmark
    GameSession session(log, store, std::move(setup));
    Engine& engine = session.engine();
    engine.provide<Renderer>(renderer.get());
    engine.setRenderHook([&] { renderer->render(engine); });

    auto frame = [&] {
        window->pollEvents(engine);
        engine.step(1.0f / 60.0f);
        glFinish();
        window->swap();
    };

    double sessionReady = ms(WallClock::now() - start);
    // Start-up with no delay: the first frame, then the first frame of home with its buttons.
    session.start();
    frame();
    double firstFrame = ms(WallClock::now() - start);
    int guard = 0;
    while (!homeInteractive(engine) && guard++ < 600) frame();
    double firstInteractive = ms(WallClock::now() - start);
    std::printf("window open %.1f ms, renderer %.1f ms, session %.1f ms\n", windowOpen, rendererReady, sessionReady);
    std::printf("start to first frame: %.1f ms; to the first interactive frame of home: %.1f ms (%d frames)\n",
                firstFrame, firstInteractive, guard + 1);

    // A run of level 0, driven by the autopilot, at each quality level.
    store.setInt(keys::CurrentLevel, 0);
    session.launch().autopilot = true;
    for (int quality = 0; quality < 3; ++quality) {
        renderer->setQuality(quality);
        engine.scenes().load("game");
        for (int i = 0; i < 300; ++i) frame(); // countdown and into the run
        std::vector<double> times;
        for (int i = 0; i < 600; ++i) {
            auto t0 = WallClock::now();
            frame();
            times.push_back(ms(WallClock::now() - t0));
        }
        std::sort(times.begin(), times.end());
        std::printf("quality %d: frame median %.2f ms, p99 %.2f ms, max %.2f ms (%dx%d scene); resident %ld MiB\n",
                    quality, times[times.size() / 2], times[size_t(double(times.size()) * 0.99)], times.back(),
                    renderer->lastFrame().sceneSize.x, renderer->lastFrame().sceneSize.y, residentKb() / 1024);
    }
    return 0;
}
