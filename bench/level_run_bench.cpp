// Whole runs with the autopilot, headless: how many game seconds a wall-clock second simulates,
// and what one frame of logic, physics and the store costs (median, p99, max).

#include "scenes/level_run.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

void BM_LevelRun(benchmark::State& state) {
    stuntline::LevelRunOptions options;
    options.shippedData = STUNTLINE_DATA_DIR;
    options.level = int(state.range(0));
    std::vector<double> frameUs;
    frameUs.reserve(60 * 400);
    options.onFrame = [&](std::chrono::nanoseconds t) { frameUs.push_back(double(t.count()) / 1000.0); };
    stuntline::LevelRunResult r;
    for (auto _ : state) r = stuntline::runLevelWithAutopilot(options);
    std::sort(frameUs.begin(), frameUs.end());
    auto at = [&](double q) { return frameUs.empty() ? 0.0 : frameUs[size_t(q * double(frameUs.size() - 1))]; };
    state.counters["realtime_x"] = r.wallSeconds > 0.0 ? r.gameSeconds / r.wallSeconds : 0.0;
    state.counters["frame_median_us"] = at(0.5);
    state.counters["frame_p99_us"] = at(0.99);
    state.counters["frame_max_us"] = frameUs.empty() ? 0.0 : frameUs.back();
    state.counters["finished"] = r.finished ? 1 : 0;
}
BENCHMARK(BM_LevelRun)->Arg(0)->Arg(8)->Arg(16)->Arg(24)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
