// What one store write costs in the middle of a run (setInt("Coins") on a store of ~20 keys), in
// each durability and checkpoint mode, as median, p99 and max of every single write, since one
// slow write is a dropped frame whatever the average. Also what idle() costs at a scene switch,
// and, with the checkpoint worker, writes with no calm moment at all (how large the log gets) and
// writes paced like a run's.
//
// The database goes in $STUNTLINE_BENCH_DIR, else the system's temporary folder; on tmpfs a sync
// is free, so point it at a folder on a real disk.

#include "platform/log/log.h"
#include "platform/store/sqlite_store.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace stuntline {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Writes between two calm moments (scene switch, pause) in the checkpoint worker's modes.
constexpr int kWritesPerRun = 200;

class BenchFolder {
  public:
    BenchFolder() {
        const char* base = std::getenv("STUNTLINE_BENCH_DIR");
        static int counter = 0;
        path_ = (base && *base ? fs::path(base) : fs::temp_directory_path()) /
                ("stuntline-bench-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

std::unique_ptr<SqliteStore> openRunStore(const fs::path& folder, Log& log, SqliteStoreOptions options) {
    auto store = SqliteStore::open(folder, log, options);
    if (!store) return nullptr;
    // What a player's store holds in a run.
    for (int i = 0; i < 8; ++i)
        store->setInt("Best" + std::to_string(i), i * 100);
    for (int i = 0; i < 6; ++i)
        store->setFloat("Volume" + std::to_string(i), 0.5f + float(i));
    for (int i = 0; i < 6; ++i)
        store->setString("Car" + std::to_string(i), "red-roadster");
    for (int i = 0; i < 50; ++i)
        store->setInt("Coins", i); // warm the page cache
    return store;
}

void report(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) {
        return micros[std::min(micros.size() - 1, size_t(q * double(micros.size())))];
    };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
}

// Args: synchronous FULL (1) or NORMAL (0); SQLite's automatic checkpoint inside the write (1)
// or the checkpoint worker (0).
void BM_StoreWrite(benchmark::State& state) {
    SqliteStoreOptions options;
    options.syncFull = state.range(0) == 1;
    options.autoCheckpointPages = state.range(1) == 1 ? 1000 : 0;
    BenchFolder folder;
    Log log;
    log.addSink(stderrSink());
    auto store = openRunStore(folder.path(), log, options);
    if (!store) {
        state.SkipWithError("the store did not open");
        return;
    }
    std::vector<double> micros;
    micros.reserve(size_t(state.max_iterations));
    int32_t coins = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        store->setInt("Coins", ++coins);
        std::chrono::duration<double> took = Clock::now() - start;
        state.SetIterationTime(took.count());
        micros.push_back(took.count() * 1e6);
        if (options.autoCheckpointPages == 0 && coins % kWritesPerRun == 0) store->idle();
    }
    report(state, micros);
}
BENCHMARK(BM_StoreWrite)
    ->ArgNames({"full", "autockpt"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Iterations(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// idle() at a scene switch after a run of writes (it asks the worker for a round), and with
// nothing to do.
// Args: synchronous FULL (1) or NORMAL (0); writes before the idle.
void BM_StoreIdle(benchmark::State& state) {
    SqliteStoreOptions options;
    options.syncFull = state.range(0) == 1;
    BenchFolder folder;
    Log log;
    log.addSink(stderrSink());
    auto store = openRunStore(folder.path(), log, options);
    if (!store) {
        state.SkipWithError("the store did not open");
        return;
    }
    store->idle();
    std::vector<double> micros;
    int32_t coins = 0;
    for (auto _ : state) {
        for (int64_t i = 0; i < state.range(1); ++i)
            store->setInt("Coins", ++coins);
        auto start = Clock::now();
        store->idle();
        std::chrono::duration<double> took = Clock::now() - start;
        state.SetIterationTime(took.count());
        micros.push_back(took.count() * 1e6);
    }
    report(state, micros);
}
BENCHMARK(BM_StoreIdle)
    ->ArgNames({"full", "writes"})
    ->Args({0, kWritesPerRun})
    ->Args({1, kWritesPerRun})
    ->Args({1, 0})
    ->Iterations(50)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Writes with no calm moment at all, spread over 1,000 keys (a script of `set` lines): what one
// write costs, and how large the WAL gets. Arg: writes in the run.
void BM_StoreSustainedWrites(benchmark::State& state) {
    constexpr int kKeys = 1000;
    BenchFolder folder;
    Log log;
    log.addSink(stderrSink());
    auto store = openRunStore(folder.path(), log, {});
    if (!store) {
        state.SkipWithError("the store did not open");
        return;
    }
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; ++i)
        keys.push_back("Key" + std::to_string(i));
    const fs::path wal = folder.path() / (std::string(SqliteStore::kFileName) + "-wal");
    std::vector<double> micros;
    uintmax_t walMax = 0;
    for (auto _ : state) {
        auto runStart = Clock::now();
        for (int64_t i = 0; i < state.range(0); ++i) {
            auto start = Clock::now();
            store->setInt(keys[size_t(i % kKeys)], int32_t(i));
            std::chrono::duration<double> took = Clock::now() - start;
            micros.push_back(took.count() * 1e6);
            if (i % 256 == 0) {
                std::error_code ec;
                auto size = fs::file_size(wal, ec);
                if (!ec) walMax = std::max(walMax, size);
            }
        }
        std::chrono::duration<double> run = Clock::now() - runStart;
        state.SetIterationTime(run.count());
    }
    report(state, micros);
    state.counters["wal_max_MiB"] = double(walMax) / double(1u << 20);
}
BENCHMARK(BM_StoreSustainedWrites)
    ->ArgNames({"writes"})
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Writes as a run makes them: a few at the start of each frame, then the rest of the frame
// without any. Args: writes per frame; frames. The frame lasts 8 ms here to keep the run short.
void BM_StoreWritesPerFrame(benchmark::State& state) {
    constexpr int kKeys = 1000;
    constexpr auto kFrame = std::chrono::milliseconds(8);
    BenchFolder folder;
    Log log;
    log.addSink(stderrSink());
    auto store = openRunStore(folder.path(), log, {});
    if (!store) {
        state.SkipWithError("the store did not open");
        return;
    }
    std::vector<double> micros;
    int32_t n = 0;
    for (auto _ : state) {
        auto runStart = Clock::now();
        for (int64_t frame = 0; frame < state.range(1); ++frame) {
            auto frameStart = Clock::now();
            for (int64_t i = 0; i < state.range(0); ++i, ++n) {
                auto start = Clock::now();
                store->setInt("Key" + std::to_string(n % kKeys), n);
                std::chrono::duration<double> took = Clock::now() - start;
                micros.push_back(took.count() * 1e6);
            }
            std::this_thread::sleep_until(frameStart + kFrame);
        }
        std::chrono::duration<double> run = Clock::now() - runStart;
        state.SetIterationTime(run.count());
    }
    report(state, micros);
    auto slow = std::count_if(micros.begin(), micros.end(), [](double us) { return us > 1000; });
    state.counters["over_1ms"] = double(slow);
}
BENCHMARK(BM_StoreWritesPerFrame)
    ->ArgNames({"per_frame", "frames"})
    ->Args({8, 500})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace stuntline
