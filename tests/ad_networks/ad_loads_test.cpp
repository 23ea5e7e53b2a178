// Loads as the networks' test modes answer them: after the latency on the unscaled clock, filled
// by a seeded draw that repeats from run to run, or as a forced fill says; and the settings that
// give each network its fill and latency.

#include "platform/ads/ad_load_queue.h"
#include "platform/ads/ad_stage.h"
#include "platform/config/settings.h"
#include "support/engine_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace stuntline::testing {
namespace {

// Queues here are built by each test and polled by hand, so a test decides in which frame an
// answer can arrive. The stage is shared by the queues of one test and counts the requests per
// network.
class Loads : public EngineFixture {
protected:
    // The answers of `count` loads made at once, in order.
    std::vector<bool> answers(AdNetworkBehaviour b, uint32_t seed, int count, AdNetwork n = AdNetwork::AdMob) {
        // A new queue for every call restarts the draw from `seed`, which is what makes two calls
        // with equal arguments comparable.
        AdLoadQueue queue(n, b, seed, stage);
        std::vector<bool> out;
        for (int i = 0; i < count; ++i) queue.request([&out](bool filled) { out.push_back(filled); });
        // One poll is enough only because the callers pass latency 0; with a latency, the vector
        // would come back empty. The callbacks write to the local `out`, so they have to run
        // before the return.
        queue.poll();
        return out;
    }
    AdStage stage{engine.clock()};
};

TEST_F(Loads, TheSameSeedGivesTheSameFillsAndEachNetworkDrawsItsOwn) {
    AdNetworkBehaviour half{0.5, 0.0};
    auto first = answers(half, 7, 64);
    EXPECT_EQ(answers(half, 7, 64), first) << "runs repeat";
    EXPECT_NE(answers(half, 8, 64), first) << "another seed, other draws";
    EXPECT_NE(answers(half, 7, 64, AdNetwork::Chartboost), first) << "networks do not share draws";
    // With a fill of 0.5, 64 loads should give about 32 filled, with a standard deviation of 4.
    // The bounds lie four deviations away on either side, so they catch a lopsided draw without
    // depending on the exact sequence.
    int filled = int(std::count(first.begin(), first.end(), true));
    EXPECT_GT(filled, 16);
    EXPECT_LT(filled, 48);
    // At the two ends of the range the draw has no say: 1.0 fills every load and 0.0 none.
    EXPECT_EQ(answers({1.0, 0.0}, 7, 32), std::vector<bool>(32, true));
    EXPECT_EQ(answers({0.0, 0.0}, 7, 32), std::vector<bool>(32, false));
}

TEST_F(Loads, AnswersComeAfterTheLatencyOnTheUnscaledClockNeverInsideTheRequest) {
    // A latency of 0.5 s is 30 frames of 1/60 s, so the frame counts below stop one short of it
    // and then reach it.
    AdLoadQueue queue(AdNetwork::AppLovin, {1.0, 0.5}, 1, stage);
    std::vector<int> answered;
    engine.setTimeScale(0.0f); // a paused game still gets its loads
    queue.request([&](bool) { answered.push_back(1); });
    queue.poll();
    EXPECT_TRUE(answered.empty());
    for (int i = 0; i < 29; ++i) engine.step(), queue.poll();
    EXPECT_TRUE(answered.empty()) << "29 frames: under 0.5 s";
    // Made at frame 29, this load is due at frame 59. The next step is frame 30, which answers the
    // first load and leaves this one pending.
    queue.request([&](bool) { answered.push_back(2); });
    engine.step(), queue.poll();
    EXPECT_EQ(answered, std::vector<int>{1});
    EXPECT_EQ(queue.pending(), 1u);
    // Both loads count from the moment they are requested, though only one has been answered.
    EXPECT_EQ(stage.requests(AdNetwork::AppLovin), 2);

    // Latency 0: still the next poll, and a request made by an answer waits for the one after.
    AdLoadQueue now(AdNetwork::AdMob, {1.0, 0.0}, 1, stage);
    int chained = 0;
    now.request([&](bool) {
        ++chained;
        // The false keeps this request out of the stage's count, so the count at the end is 1
        // although two loads were answered.
        now.request([&](bool) { ++chained; }, false);
    });
    EXPECT_EQ(chained, 0);
    // The inner request is made while this poll is running and is left for the next one. Otherwise
    // a handler that always asks again would keep a single poll busy forever.
    now.poll();
    EXPECT_EQ(chained, 1);
    now.poll();
    EXPECT_EQ(chained, 2);
    EXPECT_EQ(stage.requests(AdNetwork::AdMob), 1) << "the uncounted one is a banner's";
}

TEST_F(Loads, AForcedFillDecidesTheLoadsMadeWhileItHolds) {
    AdLoadQueue queue(AdNetwork::VideoNet, {1.0, 0.0}, 3, stage);
    std::vector<bool> out;
    queue.request([&](bool f) { out.push_back(f); });
    // The first load is still waiting here and keeps the fill of 1.0 it was made with. Only the
    // loads requested from now on take the forced answer, so one poll at the end yields true,
    // false, true.
    queue.forceFill(false);
    queue.request([&](bool f) { out.push_back(f); });
    queue.forceFill(true);
    queue.request([&](bool f) { out.push_back(f); });
    queue.poll();
    EXPECT_EQ(out, (std::vector<bool>{true, false, true})) << "a load keeps the fill it was made with";
}

class AdSettings : public EngineFixture {
protected:
    // Goes through a real file, so the loading and the reading of the settings are tested
    // together, with the errors of both in the fixture's log. The process id in the name keeps
    // test processes running side by side from overwriting each other's file.
    AdNetworkSettings read(const std::string& json) {
        auto file = std::filesystem::temp_directory_path() / ("ad_settings_" + std::to_string(::getpid()) + ".json");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // it is loaded.
        std::ofstream(file) << json;
        Settings s = Settings::load(file, log);
        std::filesystem::remove(file);
        return AdNetworkSettings::read(s.document(), log);
    }
};

TEST_F(AdSettings, EachNetworkReadsItsFillAndLatencyAndBadValuesKeepTheDefaults) {
    // Each network leaves out something different: chartboost its latency, applovin its fill,
    // videonet its whole object. The values left out read as fill 1.0 and latency 0.5, and leaving
    // them out logs no error.
    auto s = read(R"({"ads": {"seed": 42, "chartboostId": "cb-app", "chartboostSignature": "cb-sig",
                     "admob": {"fill": 0.25, "latency": 2},
                     "chartboost": {"fill": 0},
                     "applovin": {"latency": 0}}})");
    EXPECT_EQ(s.seed, 42u);
    EXPECT_EQ(s.chartboostId, "cb-app");
    EXPECT_EQ(s.chartboostSignature, "cb-sig");
    EXPECT_DOUBLE_EQ(s.behaviour(AdNetwork::AdMob).fill, 0.25);
    EXPECT_DOUBLE_EQ(s.behaviour(AdNetwork::AdMob).latency, 2.0);
    EXPECT_DOUBLE_EQ(s.behaviour(AdNetwork::Chartboost).fill, 0.0);
    EXPECT_DOUBLE_EQ(s.behaviour(AdNetwork::Chartboost).latency, 0.5);
    EXPECT_DOUBLE_EQ(s.behaviour(AdNetwork::AppLovin).latency, 0.0);
    EXPECT_DOUBLE_EQ(s.behaviour(AdNetwork::VideoNet).fill, 1.0);
    EXPECT_TRUE(log.recent().empty());

    struct Case {
        const char* json;
        const char* errorNames;
    };
    // One bad value per case: out of range on either side, of the wrong type, or a section that is
    // no object. The error has to name the full path of the member.
    const Case bad[] = {
        {R"({"ads": {"admob": {"fill": 1.5}}})", "ads.admob.fill"},
        {R"({"ads": {"admob": {"fill": -0.1}}})", "ads.admob.fill"},
        {R"({"ads": {"videonet": {"fill": "all"}}})", "ads.videonet.fill"},
        {R"({"ads": {"applovin": {"latency": -1}}})", "ads.applovin.latency"},
        {R"({"ads": {"applovin": {"latency": 1e9}}})", "ads.applovin.latency"},
        {R"({"ads": {"chartboost": 3}})", "ads.chartboost"},
        {R"({"ads": {"seed": -2}})", "ads.seed"},
        {R"({"ads": {"chartboostId": 12}})", "ads.chartboostId"},
        {R"({"ads": []})", "ads must be an object"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.json);
        // Empties the log first, so that an error left by the case before cannot satisfy this one.
        log.takeRecent();
        auto d = read(c.json);
        EXPECT_TRUE(logged(LogLevel::Error, c.errorNames));
        // Every network is checked, not just the one named, so a bad value must not disturb its
        // neighbours either.
        for (AdNetwork n : kAdNetworks) {
            EXPECT_DOUBLE_EQ(d.behaviour(n).fill, 1.0);
            EXPECT_DOUBLE_EQ(d.behaviour(n).latency, 0.5);
        }
        EXPECT_EQ(d.seed, 1u);
        EXPECT_EQ(d.chartboostId, "");
    }
}

} // namespace
} // namespace stuntline::testing
