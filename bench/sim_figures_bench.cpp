// The headless figures to compare changes by, each against fixed inputs:
//   step cost   one frame of a run on a generated 40,000-segment level, the autopilot driving
//               (median, p99 and max of every frame after the load);
//   real time   game seconds per wall-clock second of whole autopilot runs of levels 0, 12, 24,
//               with the load's share, the frames' spread, and the same run repeated;
//   store write one setInt("Coins") of a run's store with the default options (median, p99).
// Run alone with --benchmark_filter=SimFigures; pin it (taskset -c 0,1) as the others are.

#include "support/generated_level.h"

#include "gameplay/game_manager.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"
#include "scenes/game_session.h"
#include "scenes/level_run.h"
#include "shell/player_keys.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void reportSpread(benchmark::State& state, std::vector<double>& micros, const std::string& unit) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) {
        return micros[std::min(micros.size() - 1, size_t(q * double(micros.size())))];
    };
    state.counters["median_" + unit] = at(0.5);
    state.counters["p99_" + unit] = at(0.99);
    state.counters["max_" + unit] = micros.back();
}

// Arg: the shipped level run whole by the autopilot. Besides the whole run's figure, where its
// wall time goes: the frames up to the one that built the level (load_ms), and each frame after
// it (median, p99 and max). Level 0 runs first in the process, as a launch does (so these come
// before the step cost's large level); again_realtime_x and again_load_ms are a second run of
// the same level in the same process.
void BM_SimFigures_RealTime(benchmark::State& state) {
    stuntline::LevelRunOptions options;
    options.shippedData = STUNTLINE_DATA_DIR;
    options.level = int(state.range(0));
    std::vector<double> micros;
    double loadMicros = 0.0;
    bool loaded = false;
    options.onFrame = [&](std::chrono::nanoseconds took) {
        const double us = std::chrono::duration<double, std::micro>(took).count();
        if (loaded) {
            micros.push_back(us);
            return;
        }
        loadMicros += us;
        loaded = bool(stuntline::GameManager::instance);
    };
    stuntline::LevelRunResult r, again;
    double againLoadMicros = 0.0;
    for (auto _ : state) {
        micros.clear();
        loadMicros = 0.0;
        loaded = false;
        r = stuntline::runLevelWithAutopilot(options);
        // The same run once more: what is made once per process (tables made on first use, the
        // code and memory first touched) is ready, so this is the run alone.
        const double firstLoad = loadMicros;
        std::vector<double> firstFrames = std::move(micros);
        micros.clear();
        loadMicros = 0.0;
        loaded = false;
        again = stuntline::runLevelWithAutopilot(options);
        againLoadMicros = loadMicros;
        loadMicros = firstLoad;
        micros = std::move(firstFrames);
    }
    auto ratio = [](const stuntline::LevelRunResult& run) {
        return run.wallSeconds > 0.0 ? run.gameSeconds / run.wallSeconds : 0.0;
    };
    state.counters["realtime_x"] = ratio(r);
    state.counters["again_realtime_x"] = ratio(again);
    state.counters["finished"] = r.finished ? 1 : 0;
    state.counters["load_ms"] = loadMicros / 1000.0;
    state.counters["again_load_ms"] = againLoadMicros / 1000.0;
    reportSpread(state, micros, "frame_us");
}
BENCHMARK(BM_SimFigures_RealTime)->Arg(0)->Arg(12)->Arg(24)->Iterations(1)->Unit(benchmark::kMillisecond);

// Arg: segments of the generated level. Frames are timed from the first one after the course
// entered the physics world.
void BM_SimFigures_StepCost(benchmark::State& state) {
    constexpr int kFrames = 600;
    const int segments = int(state.range(0));
    const fs::path data = stuntline::testing::dataWithLevel0(
        STUNTLINE_DATA_DIR, "stuntline-sim-figures", stuntline::testing::generatedLevelJson(segments));
    std::vector<double> micros;
    size_t objects = 0;
    for (auto _ : state) {
        stuntline::Log log;
        stuntline::MemoryStore store;
        store.setInt(stuntline::keys::CurrentLevel, 0);
        stuntline::SessionSetup setup;
        setup.shippedData = data;
        setup.dataFolder = data / "player";
        setup.launch.straightToGame = true;
        setup.launch.autopilot = true;
        auto session = std::make_unique<stuntline::GameSession>(log, store, std::move(setup));
        stuntline::Engine& engine = session->engine();
        session->start();
        for (int f = 0; f < 60 * 60 && !stuntline::GameManager::instance; ++f) engine.step();
        if (!stuntline::GameManager::instance) {
            state.SkipWithError("the generated level did not load");
            break;
        }
        // The load's frames: the one that puts the course into the physics world, and the one two
        // steps later where Bullet's broadphase moves the settled course into its tree of still
        // objects (a one-off of a few hundred milliseconds at 40,000 segments).
        const stuntline::PhysicsWorld* physics = engine.service<stuntline::PhysicsWorld>();
        const int64_t stepsAtLoad = physics->stepCount();
        for (int f = 0; f < 60 && physics->stepCount() < stepsAtLoad + 3; ++f) engine.step();
        for (int f = 0; f < kFrames; ++f) {
            auto t0 = Clock::now();
            engine.step();
            micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        objects = physics->objectCount();
    }
    fs::remove_all(data);
    state.counters["segments"] = segments;
    state.counters["bullet_objects"] = double(objects);
    reportSpread(state, micros, "us");
}
BENCHMARK(BM_SimFigures_StepCost)->Arg(40000)->Iterations(1)->Unit(benchmark::kMillisecond);

// setInt("Coins") on a store of ~20 keys, default options (the checkpoint worker, NORMAL sync),
// a calm moment every 200 writes as a run has. The database goes in $STUNTLINE_BENCH_DIR, else
// the temporary folder.
void BM_SimFigures_StoreWrite(benchmark::State& state) {
    const char* base = std::getenv("STUNTLINE_BENCH_DIR");
    const fs::path folder = (base && *base ? fs::path(base) : fs::temp_directory_path()) /
                            ("stuntline-sim-figures-store-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::vector<double> micros;
    {
        stuntline::Log log;
        log.addSink(stuntline::stderrSink());
        auto store = stuntline::SqliteStore::open(folder, log);
        if (!store) {
            state.SkipWithError("the store did not open");
            return;
        }
        for (int i = 0; i < 8; ++i) store->setInt("Best" + std::to_string(i), i * 100);
        for (int i = 0; i < 6; ++i) store->setFloat("Volume" + std::to_string(i), 0.5f + float(i));
        for (int i = 0; i < 6; ++i) store->setString("Car" + std::to_string(i), "red-roadster");
        for (int i = 0; i < 50; ++i) store->setInt("Coins", i);
        micros.reserve(size_t(state.max_iterations));
        int32_t coins = 0;
        for (auto _ : state) {
            auto t0 = Clock::now();
            store->setInt("Coins", ++coins);
            std::chrono::duration<double> took = Clock::now() - t0;
            state.SetIterationTime(took.count());
            micros.push_back(took.count() * 1e6);
            if (coins % 200 == 0) store->idle();
        }
    }
    fs::remove_all(folder);
    reportSpread(state, micros, "us");
}
BENCHMARK(BM_SimFigures_StoreWrite)->Iterations(20000)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
