// What the automation driver's dump costs with a large store: it lists every stored key, so it
// must stay linear in their number. Arg: stored keys.

#include "platform/app/state_dump.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/log/log.h"
#include "platform/store/memory_store.h"

#include <benchmark/benchmark.h>
#include <string>

namespace stuntline {
namespace {

void BM_StateDump(benchmark::State& state) {
    Log log;
    MemoryStore store;
    for (int64_t i = 0; i < state.range(0); ++i)
        store.setInt("Key" + std::to_string(i), int32_t(i));
    Engine engine(log, store);
    engine.scenes().add("empty", [](Scene&) {});
    engine.scenes().open(0);
    size_t bytes = 0;
    for (auto _ : state) {
        std::string dump = dumpState(engine);
        bytes = dump.size();
        benchmark::DoNotOptimize(dump);
    }
    state.counters["dump_MiB"] = double(bytes) / double(1u << 20);
}
BENCHMARK(BM_StateDump)->ArgName("keys")->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace stuntline
