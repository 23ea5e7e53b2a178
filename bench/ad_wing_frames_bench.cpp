// What the advertising wing costs a headless frame of the shipped game: a whole launch with the
// shipped settings (real ping of 127.0.0.1, the bundled remote document fetched over file://,
// the promotion's files synced off the frame as in a window),
// through the first main-menu placement, a selection placement that shows AdMob's interstitial,
// the next main-menu placement and a rewarded video of the coin packs. Every frame is timed and
// sorted by what was under way: a placement (a caller's probe until its decision), a remote
// fetch, an advertisement on screen; the idle frames give the headless median. The frames that
// switch scenes build a whole scene and are reported on their own. The goal: no placement, fetch
// or advertisement frame costs more than 1 ms above that median (worst_above_median_us < 1000).
// With STUNTLINE_BENCH_TRACE=FILE every frame is also written to FILE, one line each: its number,
// its kinds, the scene, its start on the monotonic clock (ns, as `perf record -k mono` stamps
// samples) and its wall time, so a rare slow frame can be matched with what ran in it.

#include "ads/check_internet_connectivity.h"
#include "platform/ads/ad_stage.h"
#include "platform/config/settings.h"
#include "platform/core/engine.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/files/data_folder.h"
#include "platform/log/log.h"
#include "platform/remoteconfig/remote_config.h"
#include "platform/store/memory_store.h"
#include "platform/ui/widgets.h"
#include "scenes/game_session.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace stuntline {
namespace {

using SteadyClock = std::chrono::steady_clock;

bool tapLabel(Engine& engine, const std::string& label) {
    for (Scene* scene : engine.loadedScenes())
        for (SceneObject* o : scene->objects())
            if (Button* b = o->getComponent<Button>(); b && b->boundTo(label) && b->interactable && b->isActiveAndEnabled())
                return b->tap();
    return false;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
double worst(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }

long long monotonicNanos() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

void BM_AdWingFrames(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / ("stuntline-ad-bench-" + std::to_string(getpid()));
    std::vector<double> idle, placement, fetch, shown, loads;
    const char* tracePath = std::getenv("STUNTLINE_BENCH_TRACE");
    FILE* trace = tracePath && *tracePath ? std::fopen(tracePath, "w") : nullptr;
    long frameNumber = 0;
    for (auto _ : state) {
        fs::remove_all(data);
        Log log;
        MemoryStore store;
        SessionSetup setup;
        setup.shippedData = STUNTLINE_DATA_DIR;
        setup.dataFolder = data;
        setup.settings = Settings::load(fs::path(STUNTLINE_DATA_DIR) / "settings.json", log);
        GameSession session(log, store, std::move(setup));
        Engine& engine = session.engine();
        // As in a window: the promotion's files are synced to disk off the frame, and a frame
        // takes what other threads finished when it is ready rather than waiting for it. Headless
        // runs write in the frame and wait, so that scripted runs do the same whatever the disk's
        // speed; background writes with waiting frames would time the disk's syncs as frames.
        engine.service<DataFolder>()->setBackgroundWrites(true);
        engine.mainThreadQueue().setArrival(MainThreadQueue::Arrival::WhenReady);
        session.start();
        const AdStage* stage = engine.service<AdStage>();
        const RemoteConfig* remote = engine.service<RemoteConfig>();
        auto frame = [&] {
            const CheckInternetConnectivity* checker = CheckInternetConnectivity::_instance.get();
            bool probing = checker && checker->busy();
            bool fetching = remote && remote->fetch() == RemoteConfig::Fetch::Running;
            size_t before = stage ? stage->shown().size() : 0;
            const std::string scene = engine.scenes().activeName();
            const long long startNs = trace ? monotonicNanos() : 0;
            auto t0 = SteadyClock::now();
            engine.step();
            double us = std::chrono::duration<double, std::micro>(SteadyClock::now() - t0).count();
            checker = CheckInternetConnectivity::_instance.get();
            bool decided = stage && stage->shown().size() != before;
            ++frameNumber;
            // A scene switch builds a whole scene (its callers start their probes there): its own kind.
            // Otherwise a frame counts for each thing under way in it.
            if (engine.scenes().activeName() != scene) {
                loads.push_back(us);
                if (trace) std::fprintf(trace, "%ld switch %s %lld %.1f\n", frameNumber, scene.c_str(), startNs, us);
                return;
            }
            const bool placing = probing || decided || (checker && checker->busy());
            const bool showing = stage && stage->showing();
            if (placing) placement.push_back(us);
            if (fetching) fetch.push_back(us);
            if (showing) shown.push_back(us);
            if (!placing && !fetching && !showing) idle.push_back(us);
            if (trace)
                std::fprintf(trace, "%ld %s%s%s%s %s %lld %.1f\n", frameNumber, placing ? "placement," : "",
                             fetching ? "fetch," : "", showing ? "shown," : "",
                             placing || fetching || showing ? "" : "idle,", scene.c_str(), startNs, us);
        };
        auto run = [&](int frames) {
            for (int i = 0; i < frames; ++i) frame();
        };
        // The remote fetch, stored on a worker thread while the frames go on.
        const auto deadline = SteadyClock::now() + std::chrono::seconds(10);
        while (remote && remote->fetch() == RemoteConfig::Fetch::Running && SteadyClock::now() < deadline) frame();
        run(180); // the start-up scene, then the first main-menu placement
        run(60);  // the menu, nothing under way
        tapLabel(engine, "MainMenu.Play"); // a selection placement: AdMob's interstitial
        run(200);                          // on screen, its close button comes after 2 s
        engine.service<AdStage>()->close();
        run(60);
        tapLabel(engine, "MainMenu.BackFromModeSelection"); // the next main-menu placement
        run(60);
        engine.service<AdStage>()->close();
        run(60);
        tapLabel(engine, "MainMenu.OpenStore");
        tapLabel(engine, "CoinPackPanel.RewardCoinPack1"); // a rewarded video, to its end
        run(420);
        run(120);
    }
    fs::remove_all(data);
    if (trace) std::fclose(trace);
    const double base = median(idle);
    state.counters["idle_median_us"] = base;
    // What the machine alone does to a frame (another process taking the core): read the worst
    // figures against it.
    state.counters["idle_worst_us"] = worst(idle);
    state.counters["placement_worst_us"] = worst(placement);
    state.counters["fetch_worst_us"] = worst(fetch);
    state.counters["shown_worst_us"] = worst(shown);
    state.counters["scene_switch_worst_us"] = worst(loads);
    state.counters["placement_frames"] = double(placement.size());
    state.counters["shown_frames"] = double(shown.size());
    state.counters["worst_above_median_us"] =
        std::max({worst(placement), worst(fetch), worst(shown)}) - base;
}
BENCHMARK(BM_AdWingFrames)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace stuntline
