// Loading a long level, headless: the level file read and built into boxes, then a launch
// straight into its game scene until the course is in the physics world and a few frames have
// run. Levels of 1k, 10k and 40k segments (generated, in a temporary folder) show whether the
// load stays linear in the level's size.

#include "support/generated_level.h"

#include "gameplay/course/level_layout.h"
#include "gameplay/game_manager.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/store/memory_store.h"
#include "scenes/game_session.h"
#include "shell/player_keys.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The shipped data with level 0 replaced by a generated level.
fs::path dataWithLevel(const std::string& text) {
    return stuntline::testing::dataWithLevel0(STUNTLINE_DATA_DIR, "stuntline-load-bench", text);
}

void BM_LevelLoad(benchmark::State& state) {
    const int segments = int(state.range(0));
    const std::string text = stuntline::testing::generatedLevelJson(segments);
    const fs::path data = dataWithLevel(text);
    double layoutMs = 0.0, sceneMs = 0.0, buildMs = 0.0, firstStepMs = 0.0, framesMs = 0.0, teardownMs = 0.0;
    size_t objects = 0;
    for (auto _ : state) {
        stuntline::Log log;
        auto t0 = Clock::now();
        auto layout = stuntline::parseLevelLayout(text, "level_00.json", log);
        layoutMs = msSince(t0);
        if (!layout) {
            state.SkipWithError("the generated level was refused");
            break;
        }

        stuntline::MemoryStore store;
        store.setInt(stuntline::keys::CurrentLevel, 0);
        stuntline::SessionSetup setup;
        setup.shippedData = data;
        setup.dataFolder = data / "player";
        setup.launch.straightToGame = true;
        auto session = std::make_unique<stuntline::GameSession>(log, store, std::move(setup));
        stuntline::Engine& engine = session->engine();
        const stuntline::PhysicsWorld* physics = engine.service<stuntline::PhysicsWorld>();
        auto t1 = Clock::now();
        session->start();
        // Until the game scene stands and one physics step has put its course into the world.
        int64_t stepsAtLoad = -1;
        for (int f = 0; f < 60 * 30; ++f) {
            auto tf = Clock::now();
            engine.step();
            if (!stuntline::GameManager::instance) continue;
            if (stepsAtLoad < 0) {
                buildMs = msSince(tf);
                stepsAtLoad = physics->stepCount();
            } else if (physics->stepCount() > stepsAtLoad) {
                firstStepMs = msSince(tf);
                break;
            }
        }
        sceneMs = msSince(t1);
        objects = physics->objectCount();
        auto t2 = Clock::now();
        for (int f = 0; f < 10; ++f) engine.step();
        framesMs = msSince(t2);
        auto t3 = Clock::now();
        session.reset();
        teardownMs = msSince(t3);
    }
    fs::remove_all(data);
    state.counters["segments"] = segments;
    state.counters["bullet_objects"] = double(objects);
    state.counters["layout_ms"] = layoutMs;
    state.counters["scene_ms"] = sceneMs;
    state.counters["scene_build_frame_ms"] = buildMs;
    state.counters["first_step_frame_ms"] = firstStepMs;
    state.counters["ten_frames_ms"] = framesMs;
    state.counters["teardown_ms"] = teardownMs;
}
BENCHMARK(BM_LevelLoad)->Arg(1000)->Arg(10000)->Arg(40000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
