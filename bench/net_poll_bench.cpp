// What the services phase costs a frame while the network is busy: each poll of the web
// requests during a loopback HTTP fetch of a 64 KiB document, during a file:// fetch of the
// bundled remote document, and of the pinger during a ping of 127.0.0.1, as median, p99 and max
// of every single poll (one slow poll is a dropped frame whatever the average).

#include "../tests/net/loopback_server.h"

#include "platform/log/log.h"
#include "platform/net/icmp_pinger.h"
#include "platform/net/web_requests.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace stuntline {
namespace {

using Clock = std::chrono::steady_clock;

void report(benchmark::State& state, std::vector<double>& micros, size_t polls, size_t runs) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[std::min(micros.size() - 1, size_t(q * double(micros.size())))]; };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
    state.counters["polls_per_fetch"] = double(polls) / double(std::max<size_t>(1, runs));
}

template <class Poll, class Done>
void pollUntil(Poll&& poll, Done&& done, std::vector<double>& micros) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!done() && Clock::now() < deadline) {
        auto t0 = Clock::now();
        poll();
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
}

// Arg: 0 a loopback HTTP fetch of 64 KiB, 1 the bundled remote document over file://.
void BM_WebRequestPoll(benchmark::State& state) {
    testing::LoopbackServer server;
    WebRequestLimits limits;
    limits.fileBase = STUNTLINE_DATA_DIR;
    WebRequests web(limits);
    const std::string url = state.range(0) == 0 ? server.url("/big/65536") : "file://remote_config.json";
    std::vector<double> micros;
    size_t runs = 0;
    for (auto _ : state) {
        WebTextRequest request = web.getText(url);
        pollUntil([&] { web.poll(); }, [&] { return request.done(); }, micros);
        if (!request.take().ok) state.SkipWithError("fetch failed");
        ++runs;
    }
    report(state, micros, micros.size(), runs);
}
BENCHMARK(BM_WebRequestPoll)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PingPoll(benchmark::State& state) {
    Log log;
    IcmpPinger pinger(log);
    std::vector<double> micros;
    size_t runs = 0;
    for (auto _ : state) {
        auto probe = pinger.start("127.0.0.1");
        pollUntil([&] { pinger.poll(); }, [&] { return probe->isDone(); }, micros);
        ++runs;
    }
    report(state, micros, micros.size(), runs);
}
BENCHMARK(BM_PingPoll)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace stuntline
