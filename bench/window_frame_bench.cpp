// The window under a real (or virtual) display: time from start to the first frame and to the
// first interactive frame of "home" with no start-up delay, frame time of a run at each quality
// level (median, p99; the GPU work is waited for each frame), and resident memory in a run.
// Then the panels over the world at medium (pause, Level Complete, fail), each as a run's frame,
// with the share of the world hidden under the panel (not shaded) and whether the world's picture
// was kept from the frame before (nothing behind the panel moving);
// and the menus at medium (the main menu, its settings panel and the garage over the showroom).
// Run it under Xvfb, on two cores as the budget is set for:
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" build/bench/window_frame_bench [QUALITY...]
// (the quality levels to run, 0 low to 2 high; all three by default). Mesa's llvmpipe is given
// one rasteriser thread a core (LP_NUM_THREADS, unless set). With STUNTLINE_BENCH_SHOTS=DIR a
// screenshot of each quality and each panel is saved there. Exec to the first frame and resident
// memory of the game's own binary are bench/window_start_probe.py's.

#include "gameplay/game_manager.h"
#include "platform/app/process_memory.h"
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
#include <cstdlib>
#include <ctime>
#include <sched.h>
#include <string>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace stuntline;
using WallClock = std::chrono::steady_clock;

namespace {

double ms(WallClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of every thread of the process (the software rasteriser's included), in ms.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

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

int main(int argc, char** argv) {
    std::vector<int> qualities;
    for (int i = 1; i < argc; ++i) qualities.push_back(std::clamp(std::atoi(argv[i]), 0, 2));
    if (qualities.empty()) qualities = {0, 1, 2};
    if (!std::getenv("LP_NUM_THREADS")) {
        cpu_set_t cores;
        int n = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 2;
        setenv("LP_NUM_THREADS", std::to_string(std::max(n, 1)).c_str(), 1);
    }
    const char* shots = std::getenv("STUNTLINE_BENCH_SHOTS");
    keepFreedMemoryForReuse(); // as the game does
    auto start = WallClock::now();
    Log log;
    log.addSink([](const LogLine& l) {
        if (l.level != LogLevel::Info) std::fprintf(stderr, "%s\n", l.text.c_str());
    });
    // As the game does: read back from the data folder's cache (baked on the first run) while the
    // window opens.
    auto font = GlRenderer::startFont(GlRenderer::kDefaultFont, "/tmp/stuntline-window-bench/font_atlas.cache");
    auto window = Window::open(WindowOptions{}, log);
    if (!window) return 1;
    double windowOpen = ms(WallClock::now() - start);
    auto renderer = GlRenderer::create(log, Window::procLoader(), font);
    if (!renderer) return 1;
    double rendererReady = ms(WallClock::now() - start);
    MemoryStore store;
    SessionSetup setup;
    setup.shippedData = STUNTLINE_DATA_DIR;
    setup.dataFolder = "/tmp/stuntline-window-bench";
    // The shipped settings with no start-up delay and no advertisements (none covers a frame),
    // beside copies of the files they name (the promo
    // descriptor and its icons, the remote configuration), as the game reads them.
    const std::filesystem::path shipped = STUNTLINE_DATA_DIR, settingsFolder = "/tmp/stuntline-window-bench-settings";
    std::filesystem::remove_all(settingsFolder);
    std::filesystem::create_directories(settingsFolder);
    std::filesystem::copy(shipped / "promo", settingsFolder / "promo", std::filesystem::copy_options::recursive);
    std::filesystem::copy(shipped / "remote_config.json", settingsFolder / "remote_config.json");
    Json doc = Settings::load(shipped / "settings.json", log).document();
    doc["startupDelaySeconds"] = 0;
    doc.erase("ads");
    std::ofstream(settingsFolder / "settings.json") << doc.dump(2) << "\n";
    setup.settings = Settings::load(settingsFolder / "settings.json", log);
    setup.headless = true; // no sound device in a benchmark
    GameSession session(log, store, std::move(setup));
    Engine& engine = session.engine();
    engine.provide<Renderer>(renderer.get());

    // Where a frame's time goes: the engine's step, the renderer's calls (including its waits for
    // the rasteriser), the wait for the rest of the drawing, the swap.
    double parts[4] = {0, 0, 0, 0};
    double renderMs = 0;
    engine.setRenderHook([&] {
        auto r0 = WallClock::now();
        renderer->render(engine);
        renderMs += ms(WallClock::now() - r0);
    });
    auto frame = [&] {
        auto a = WallClock::now();
        window->pollEvents(engine);
        renderMs = 0;
        engine.step(1.0f / 60.0f);
        auto b = WallClock::now();
        glFinish();
        auto c = WallClock::now();
        window->swap();
        auto d = WallClock::now();
        parts[0] += ms(b - a) - renderMs;
        parts[1] += renderMs;
        parts[2] += ms(c - b);
        parts[3] += ms(d - c);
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
    // Frame times (sorted) and CPU of all threads a frame over `count` frames.
    auto measure = [&](int count, std::vector<double>& times) {
        times.clear();
        for (double& p : parts) p = 0;
        double cpu0 = processCpuMs();
        for (int i = 0; i < count; ++i) {
            auto t0 = WallClock::now();
            frame();
            times.push_back(ms(WallClock::now() - t0));
        }
        std::sort(times.begin(), times.end());
        return (processCpuMs() - cpu0) / double(count);
    };
    auto shot = [&](const std::string& name) {
        if (!shots) return;
        renderer->requestScreenshot(std::string(shots) + "/" + name + ".png");
        frame();
    };
    std::vector<double> times;
    for (int quality : qualities) {
        renderer->setQuality(quality);
        engine.scenes().load("game");
        for (int i = 0; i < 300; ++i) frame(); // countdown and into the run
        double cpuPerFrame = measure(600, times);
        shot("quality" + std::to_string(quality));
        std::printf("CPU of all threads %.2f ms per frame; ", cpuPerFrame);
        std::printf("%d meshes, %d triangles (%d in the shadow map) drawn; mean ms: step %.2f, render calls %.2f, GPU finish %.2f, swap %.2f\n",
                    renderer->lastFrame().meshesDrawn, renderer->lastFrame().trianglesDrawn,
                    renderer->lastFrame().shadowTriangles, parts[0] / 600, parts[1] / 600, parts[2] / 600, parts[3] / 600);
        std::printf("quality %d: frame median %.2f ms, p99 %.2f ms, max %.2f ms (%dx%d scene); resident %ld MiB\n",
                    quality, times[times.size() / 2], times[size_t(double(times.size()) * 0.99)], times.back(),
                    renderer->lastFrame().sceneSize.x, renderer->lastFrame().sceneSize.y, residentKb() / 1024);
    }

    // The panels over the world at medium, beside a stretch of driving measured just before.
    renderer->setQuality(1);
    // Each panel is measured once it is up: the finish's own sequence (the banner, the confetti,
    // the camera turning to the car) comes before the Level Complete panel, and is driving's.
    struct Panel {
        const char* name;
        void (*show)(GameManager&);
        Ref<SceneObject> GameManager::*panel;
    };
    const Panel panels[] = {{"pause", [](GameManager& g) { g.Pause(); }, &GameManager::pausePanel},
                            {"level complete", [](GameManager& g) { g.MissionComplete(); }, &GameManager::missionCompletePanel},
                            {"fail", [](GameManager& g) { g.MissionFail(0); }, &GameManager::missionFailPanel}};
    for (const Panel& panel : panels) {
        engine.scenes().load("game");
        for (int i = 0; i < 300; ++i) frame();
        double driving = measure(120, times);
        double drivingMedian = times[times.size() / 2];
        GameManager* game = GameManager::instance.get();
        if (!game) break;
        panel.show(*game);
        const Ref<SceneObject>& shown = (*game).*panel.panel;
        for (int i = 0; i < 600 && !(shown && shown->activeInHierarchy()); ++i) frame();
        for (int i = 0; i < 60; ++i) frame(); // the panel's entrance
        double cpuPerFrame = measure(300, times);
        std::string file = panel.name;
        std::replace(file.begin(), file.end(), ' ', '_');
        shot(file);
        std::printf("panel %s: CPU of all threads %.2f ms per frame (driving %.2f), frame median %.2f ms (driving %.2f), "
                    "p99 %.2f ms; %d%% of the world under the panel, its picture %s\n",
                    panel.name, cpuPerFrame, driving, times[times.size() / 2], drivingMedian,
                    times[size_t(double(times.size()) * 0.99)],
                    int(100.0 * renderer->lastFrame().worldCovered /
                        std::max(1, renderer->lastFrame().sceneSize.x * renderer->lastFrame().sceneSize.y)),
                    renderer->lastFrame().worldKept ? "kept" : "drawn");
    }

    // The menus at medium: the main menu and the garage, each over the turning podium and its car.
    auto tapNamed = [&](const char* name) {
        SceneObject* o = engine.findObject(name);
        Button* b = o ? o->getComponent<Button>() : nullptr;
        return b && b->tap();
    };
    engine.scenes().load("home");
    guard = 0;
    while (!homeInteractive(engine) && guard++ < 600) frame();
    for (int i = 0; i < 60; ++i) frame();
    // A settings panel's own close button: the first of that name among its children.
    auto tapClose = [&](const char* panelName) {
        SceneObject* panel = engine.findObject(panelName);
        if (!panel) return false;
        for (SceneObject* child : panel->children())
            if (child->name() == "closeButton")
                if (Button* b = child->getComponent<Button>()) return b->tap();
        return false;
    };
    struct Screen {
        const char* name;
        const char* tapFirst[2];
        const char* closeFirst; // a panel closed before the taps
    };
    const Screen screens[] = {{"main menu", {nullptr, nullptr}, nullptr},
                              {"settings", {"OpenSettingsButton", nullptr}, nullptr},
                              {"garage", {"PlayButton", "levelsButton"}, "settingsPanel"}};
    for (const Screen& screen : screens) {
        bool reached = !screen.closeFirst || tapClose(screen.closeFirst);
        if (screen.closeFirst)
            for (int i = 0; i < 30; ++i) frame();
        for (const char* name : screen.tapFirst)
            if (name) reached = reached && tapNamed(name);
        if (!reached) {
            std::printf("menu %s: not reached\n", screen.name);
            continue;
        }
        for (int i = 0; i < 60; ++i) frame();
        double cpuPerFrame = measure(300, times);
        std::string file = screen.name;
        std::replace(file.begin(), file.end(), ' ', '_');
        shot("menu_" + file);
        std::printf("menu %s: CPU of all threads %.2f ms per frame, frame median %.2f ms, p99 %.2f ms; %d meshes, "
                    "%d triangles drawn; %d%% of the world under the interface, its picture %s\n",
                    screen.name, cpuPerFrame, times[times.size() / 2], times[size_t(double(times.size()) * 0.99)],
                    renderer->lastFrame().meshesDrawn, renderer->lastFrame().trianglesDrawn,
                    int(100.0 * renderer->lastFrame().worldCovered /
                        std::max(1, renderer->lastFrame().sceneSize.x * renderer->lastFrame().sceneSize.y)),
                    renderer->lastFrame().worldKept ? "kept" : "drawn");
    }
    return 0;
}
