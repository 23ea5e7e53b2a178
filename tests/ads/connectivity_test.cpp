// The connectivity check: verdicts by reply time and time-out, one probe at a time, the shared
// instance, a probe started with the game clock stopped, and the self-removing loading panel.

#include "ads_fixture.h"

#include "ads/destroy_ads_load_pannel.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"

#include <vector>

namespace stuntline::testing {
namespace {

class Connectivity : public AdsFixture {
protected:
    void SetUp() override {
        engine.scenes().add("test", [this](Scene& scene) {
            checker = &scene.createObject("Checker").addComponent<CheckInternetConnectivity>();
        });
        engine.scenes().open(0);
    }
    // Runs one probe to its end; the verdicts seen (none when the request was dropped).
    std::vector<bool> probe(int maxFrames = 200) {
        std::vector<bool> verdicts;
        checker->CheckInternetConnection([&](bool ok, const PingProbe*) { verdicts.push_back(ok); });
        for (int i = 0; i < maxFrames && checker->busy(); ++i) frames(1);
        return verdicts;
    }
};

struct ReplyCase {
    ScriptedPinger::Answer answer;
    float timeOut;
    bool reachable;
};

class Replies : public Connectivity, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(Replies, TheVerdictFollowsTheReplyTimeAndTheTimeOut) {
    const ReplyCase& c = GetParam();
    checker->timeOut = c.timeOut;
    pinger.script(c.answer);
    EXPECT_EQ(probe(), std::vector<bool>{c.reachable});
    EXPECT_FALSE(checker->busy());
    EXPECT_EQ(checker->tempTime(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Replies,
    ::testing::Values(ReplyCase{{30, 2, false}, 1.0f, true},   // a fast reply
                      ReplyCase{{119, 1, false}, 1.0f, true},  // the slowest that counts
                      ReplyCase{{120, 1, false}, 1.0f, false}, // too slow, though it came
                      ReplyCase{{-1, 1, false}, 1.0f, false},  // done without a reply
                      ReplyCase{{0, 0, true}, 0.5f, false},    // never: the time-out ends it
                      ReplyCase{{5, 0, false}, 0.0f, false},   // time-out 0: over at the first check
                      ReplyCase{{5, 90, false}, 1.0f, false})); // a reply after the time-out

TEST_F(Connectivity, ARequestWhileAProbeRunsIsDroppedAndTheCallbackMayStartTheNext) {
    pinger.script({10, 3, false});
    int first = 0, second = 0, chained = 0;
    checker->CheckInternetConnection([&](bool, const PingProbe*) {
        ++first;
        checker->CheckInternetConnection([&](bool, const PingProbe*) { ++chained; });
    });
    checker->CheckInternetConnection([&](bool, const PingProbe*) { ++second; });
    frames(20);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(chained, 1);
}

TEST_F(Connectivity, AProbeStartedWithTheClockStoppedStillEndsInRealTime) {
    engine.setTimeScale(0.0f);
    pinger.script({0, 0, true}); // the reply never comes
    checker->timeOut = 0.5f;
    int answered = 0;
    checker->CheckInternetConnection([&](bool ok, const PingProbe*) {
        EXPECT_FALSE(ok);
        ++answered;
    });
    frames(20);
    EXPECT_EQ(answered, 0) << "still waiting";
    frames(20);
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(checker->busy());
}

TEST_F(Connectivity, TheFirstLiveInstanceIsSharedUntilItIsGone) {
    EXPECT_EQ(CheckInternetConnectivity::_instance.get(), checker);
    auto& later = engine.createObject("Later").addComponent<CheckInternetConnectivity>();
    EXPECT_EQ(CheckInternetConnectivity::_instance.get(), checker);
    engine.destroy(checker->object());
    frames(1);
    EXPECT_EQ(CheckInternetConnectivity::_instance.get(), nullptr);
    auto& third = engine.createObject("Third").addComponent<CheckInternetConnectivity>();
    EXPECT_EQ(CheckInternetConnectivity::_instance.get(), &third);
    (void)later;
}

TEST_F(Connectivity, ADeactivatedCheckerIsNotLeftBusy) {
    pinger.script({0, 0, true});
    checker->CheckInternetConnection([](bool, const PingProbe*) {});
    EXPECT_TRUE(checker->busy());
    checker->object().setActive(false);
    checker->object().setActive(true);
    EXPECT_EQ(probe(), std::vector<bool>{true});
}

TEST_F(Connectivity, ALoadingPanelIsRemovedAThirdOfASecondAfterItIsShown) {
    SceneObject& panel = engine.createObject("AdLoadingPanel");
    panel.setActive(false);
    panel.addComponent<DestroyAdsLoadPannel>();
    Ref<SceneObject> ref(panel);
    panel.setActive(true);
    frames(12); // 0.2 s
    EXPECT_TRUE(ref);
    frames(12);
    EXPECT_FALSE(ref);
}

} // namespace
} // namespace stuntline::testing
