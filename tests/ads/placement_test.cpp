// The placement caller: the decisions at the main menu, the selection screens, the pause and the
// end of a run, against the four stand-ins, with the connectivity answer scripted.

#include "ads_fixture.h"

#include "platform/ads/chartboost_sdk.h"
#include "platform/ads/video_net_sdk.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/log/log.h"
#include "shell/player_keys.h"

#include <vector>

namespace stuntline::testing {
namespace {

// Drives AdsCallerVosk objects through the placements of a launch and checks which network shows,
// what is counted and whether the game clock stops. Activating a caller asks the connectivity
// checker, and the decision is made when its answer arrives some frames later. Decisions share the
// static AdsIds_Vosk::adsCount and the static priorities, while each caller keeps its own count,
// its position in the end-of-run sequence. Tests that need an empty network switch its fill off
// and then use up or drop the ad it already holds.
class Placement : public AdsFixture {
protected:
    void SetUp() override { launch(); }
    int requests(AdNetwork n) const { return networks->stage().requests(n); }
};

TEST_F(Placement, TheFirstMainMenuPlacementOfALaunchShowsNothingAndTheNextShowsAdMob) {
    AdsCallerVosk& menu = caller(AdLocation::MainMenu);
    activate(menu);
    EXPECT_EQ(shownCount(), 0);
    // The placement is counted although nothing was shown, and that count is what lets the next
    // activation show.
    EXPECT_EQ(AdsIds_Vosk::adsCount, 1);
    EXPECT_TRUE(menu.isMainMenuEnd);
    activate(menu);
    ASSERT_EQ(shownCount(), 1);
    EXPECT_EQ(lastShown()->network, AdNetwork::AdMob);
    EXPECT_EQ(lastShown()->placement, "MainMenu");
}

TEST_F(Placement, ASelectionBeforeAnyMainMenuShowsAndMakesTheFirstMainMenuShowToo) {
    AdsCallerVosk& selection = caller(AdLocation::Selection, "selection");
    AdsCallerVosk& menu = caller(AdLocation::MainMenu, "menu");
    activate(selection);
    ASSERT_EQ(shownCount(), 1);
    EXPECT_EQ(lastShown()->placement, "Selection");
    // The selection raised the same shared count the main menu looks at, so the menu below is no
    // longer the first placement of the launch.
    EXPECT_EQ(AdsIds_Vosk::adsCount, 1);
    EXPECT_FALSE(selection.isMainMenuEnd || selection.isGameLoopEnd || selection.isStatic);
    ASSERT_TRUE(stage().close());
    runFor(0.5); // the next interstitial loads
    activate(menu);
    EXPECT_EQ(shownCount(), 2);
}

TEST_F(Placement, PauseWithoutANetworkLeavesTheClockAloneAndWithOneStopsItShownOrNot) {
    AdsCallerVosk& pause = caller(AdLocation::Pause);
    offline();
    activate(pause);
    EXPECT_EQ(engine.timeScale(), 1.0f);
    EXPECT_TRUE(pinger.addresses.empty()) << "no probe without a network";
    // Brings the network back, so the second half of the test reaches the connectivity check that
    // the offline activation never started.
    reachability.setMode(ReachabilityMode::Local);
    ads().fill(AdNetwork::AdMob, false);
    ads().fill(AdNetwork::AppLovin, false);
    ads().fill(AdNetwork::VideoNet, false);
    // Nothing ready anywhere: empty the stand-ins by showing what they hold.
    ASSERT_TRUE(ads().videoNet().isReady());
    // Called directly, ShowPauseAd() needs no connectivity answer. Each call takes the first
    // network still holding an ad, so three calls empty VideoNet, AppLovin and AdMob in that
    // order.
    pause.ShowPauseAd(); // VideoNet's plain video
    stage().finish();
    runFor(0.5);
    pause.ShowPauseAd(); // AppLovin's interstitial
    stage().close();
    runFor(0.5);
    pause.ShowPauseAd(); // AdMob's
    stage().close();
    runFor(0.5);
    int before = shownCount();
    activate(pause);
    EXPECT_EQ(shownCount(), before);
    // The pause stops the clock once the answer is in, even though no network had anything to
    // show.
    EXPECT_EQ(engine.timeScale(), 0.0f);
    EXPECT_TRUE(pause.isStatic);
}

// Pause, then Resume before the connectivity answer: the answer finds the pause over and leaves the
// run going, whichever way it went.
TEST_F(Placement, APauseLeftBeforeItsAnswerStopsNothingAndShowsNothing) {
    struct Case {
        const char* what;
        ScriptedPinger::Answer answer;
        double wait;
    };
    // The first answer comes after four polls, the second never, so that case waits longer for the
    // checker's time-out to end the probe.
    const Case cases[] = {
        {"a reply", {5, 4, false}, 0.5},
        {"no reply", {-1, 1, true}, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdsCallerVosk& pause = caller(AdLocation::Pause, std::string("pause ") + c.what);
        const int before = shownCount();
        pinger.script(c.answer);
        engine.setTimeScale(0.0f); // Pause
        pause.object().setActive(true);
        // One frame is enough for the probe to start but too few for its answer, so the Resume
        // below falls between the two.
        frames(1);
        pause.object().setActive(false); // Resume
        engine.setTimeScale(1.0f);
        runFor(c.wait);
        // Without this check the ones below would also pass if the answer had simply not arrived
        // yet.
        EXPECT_FALSE(checker->busy()) << "the answer came";
        EXPECT_EQ(engine.timeScale(), 1.0f);
        EXPECT_EQ(shownCount(), before);
        EXPECT_FALSE(pause.isStatic);
    }
}

TEST_F(Placement, TheEndOfARunWithAdMobReadyShowsItAndStartsTheSequenceAgain) {
    AdsCallerVosk& end = caller(AdLocation::GameEnd);
    activate(end);
    ASSERT_EQ(shownCount(), 1);
    EXPECT_EQ(lastShown()->network, AdNetwork::AdMob);
    EXPECT_EQ(lastShown()->placement, "GameEnd");
    EXPECT_EQ(store.getInt(keys::AdsShow, 0), 1);
    // A showing puts the sequence back to its first priority, so this caller's next end of run
    // starts with AdPriority0 again.
    EXPECT_EQ(end.count, 0);
    EXPECT_TRUE(end.isGameLoopEnd);
    EXPECT_EQ(AdsIds_Vosk::adsCount, 1);
}

// Nothing ready anywhere: each network is asked once, the sequence runs out at 4, and the same
// caller's next end-of-run placement asks nobody.
TEST_F(Placement, TheEndOfARunWithNothingReadyAsksEachNetworkOnceAndThenNobody) {
    ads().fill(AdNetwork::AdMob, false);
    ads().fill(AdNetwork::AppLovin, false);
    ads().fill(AdNetwork::VideoNet, false);
    // AdMob's ready interstitial is held in a static, so it can be dropped directly; the AppLovin
    // and VideoNet ads have to be shown to be used up.
    AdMob_Vosk::interstitial.reset();
    ads().applovin().showInterstitial(); // takes the preloaded one
    stage().close();
    ads().videoNet().show();
    stage().finish();
    runFor(0.5);
    ASSERT_FALSE(ads().videoNet().isReady());
    // Taken after the ads were used up, so the reload requests made by those showings are not
    // counted as part of the placement.
    int admob = requests(AdNetwork::AdMob), applovin = requests(AdNetwork::AppLovin);
    int before = shownCount();

    AdsCallerVosk& end = caller(AdLocation::GameEnd);
    activate(end);
    EXPECT_EQ(shownCount(), before);
    // Each miss moves the count on by one, and the four priorities 0 to 3 bring it from 0 to 4.
    EXPECT_EQ(end.count, 4);
    EXPECT_EQ(requests(AdNetwork::AdMob), admob + 1) << "AdMob asked, and it requested a new interstitial";
    EXPECT_EQ(requests(AdNetwork::AppLovin), applovin + 1) << "AppLovin asked to preload";
    runFor(0.5);
    admob = requests(AdNetwork::AdMob);
    applovin = requests(AdNetwork::AppLovin);
    // The count of 4 stays with the caller, so this activation has no priority left to ask, yet it
    // is still counted in adsCount.
    activate(end);
    EXPECT_EQ(requests(AdNetwork::AdMob), admob);
    EXPECT_EQ(requests(AdNetwork::AppLovin), applovin);
    EXPECT_EQ(AdsIds_Vosk::adsCount, 2);
}

// The end-of-run order follows the priorities; VideoNet and AdMob both ready in every row.
struct PriorityCase {
    std::vector<int> priorities;
    bool cbPromotion;
    bool cbCached; // "GameLoopEnd"
    std::optional<AdNetwork> shown;
    // Where the sequence stands afterwards: 0 after a showing, otherwise the index of the priority
    // at which it stopped.
    int countAfter;
};

class Priorities : public Placement, public ::testing::WithParamInterface<PriorityCase> {};

TEST_P(Priorities, TheEndOfARunAsksInPriorityOrder) {
    const PriorityCase& c = GetParam();
    // The statics are set before the activation because the sequence reads them when the answer
    // arrives. AdPriority4 is left alone: the sequence ends at 4 without using it.
    AdsIds_Vosk::AdPriority0 = c.priorities[0];
    AdsIds_Vosk::AdPriority1 = c.priorities[1];
    AdsIds_Vosk::AdPriority2 = c.priorities[2];
    AdsIds_Vosk::AdPriority3 = c.priorities[3];
    AdsIds_Vosk::CB_Promotion = c.cbPromotion;
    if (c.cbCached) {
        ads().chartboost().cacheInterstitial("GameLoopEnd");
        runFor(0.5);
    }
    AdsCallerVosk& end = caller(AdLocation::GameEnd);
    activate(end);
    if (c.shown) {
        ASSERT_EQ(shownCount(), 1);
        EXPECT_EQ(lastShown()->network, *c.shown);
    } else {
        EXPECT_EQ(shownCount(), 0);
    }
    EXPECT_EQ(end.count, c.countAfter);
}

// In the first row code 0 is Chartboost, which is switched off, so code 1 is asked next and AdMob
// shows. In the third, the unknown code 7 stops the sequence before any step, and the count stays
// 0. In the fifth, Chartboost is on but has nothing cached, which raises the count to 1, and code
// 9 stops it there.
INSTANTIATE_TEST_SUITE_P(
    Orders, Priorities,
    ::testing::Values(PriorityCase{{0, 1, 2, 3}, false, true, AdNetwork::AdMob, 0},   // Chartboost off: skipped
                      PriorityCase{{2, 1, 0, 3}, false, false, AdNetwork::VideoNet, 0}, // VideoNet first
                      PriorityCase{{7, 1, 2, 3}, false, false, std::nullopt, 0},        // no network: stops
                      PriorityCase{{0, 1, 2, 3}, true, true, AdNetwork::Chartboost, 0}, // Chartboost first
                      PriorityCase{{0, 9, 2, 3}, true, false, std::nullopt, 1},         // a miss, then none
                      PriorityCase{{3, 3, 3, 1}, false, false, AdNetwork::AppLovin, 0}));

// One network step per code, every network ready and Chartboost on with "GameLoopEnd" cached.
struct CodeCase {
    int code;
    std::optional<AdNetwork> asked;
};

class NetworkCodes : public Placement, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(NetworkCodes, EachCodeAsksItsNetworkAndAnyOtherNone) {
    AdsIds_Vosk::CB_Promotion = true;
    ads().chartboost().cacheInterstitial("GameLoopEnd");
    runFor(0.5);
    AdsCallerVosk& end = caller(AdLocation::GameEnd);
    // Set by hand because AdCallMnager() is called without an activation, which would otherwise
    // mark the caller as being at the end of a run.
    end.isGameLoopEnd = true;
    // A value other than 0 makes a restart (0) and an untouched count (2) look different in the
    // checks below.
    end.count = 2;
    end.AdCallMnager(GetParam().code);
    if (GetParam().asked) {
        ASSERT_EQ(shownCount(), 1);
        EXPECT_EQ(lastShown()->network, *GetParam().asked);
        EXPECT_EQ(end.count, 0) << "a network that shows starts the sequence again";
    } else {
        EXPECT_EQ(shownCount(), 0);
        EXPECT_EQ(end.count, 2) << "no network: the count stays";
    }
}

// Codes 0 to 3 each name one network; 4 and -1 lie just outside either end of that range.
INSTANTIATE_TEST_SUITE_P(Codes, NetworkCodes,
                         ::testing::Values(CodeCase{0, AdNetwork::Chartboost}, CodeCase{1, AdNetwork::AdMob},
                                           CodeCase{2, AdNetwork::VideoNet}, CodeCase{3, AdNetwork::AppLovin},
                                           CodeCase{4, std::nullopt}, CodeCase{-1, std::nullopt}));

TEST_F(Placement, AllPrioritiesAdMobAsksAdMobFourTimesInARow) {
    // Nothing in the sequence skips a network already asked. With AdMob in all four places and no
    // fill, each step misses and makes one more request, and AppLovin is not tried although it is
    // ready.
    AdsIds_Vosk::AdPriority0 = AdsIds_Vosk::AdPriority1 = AdsIds_Vosk::AdPriority2 = AdsIds_Vosk::AdPriority3 = 1;
    ads().fill(AdNetwork::AdMob, false);
    AdMob_Vosk::interstitial.reset();
    int before = requests(AdNetwork::AdMob);
    AdsCallerVosk& end = caller(AdLocation::GameEnd);
    activate(end);
    EXPECT_EQ(requests(AdNetwork::AdMob), before + 4) << "each miss asks for a new interstitial";
    EXPECT_EQ(end.count, 4);
}

TEST_F(Placement, AStopAtAnUnknownCodeIsWhereTheNextActivationStartsAgain) {
    AdsIds_Vosk::AdPriority1 = 9;
    ads().fill(AdNetwork::AdMob, false);
    AdMob_Vosk::interstitial.reset();
    AdsIds_Vosk::AdPriority0 = 1;
    AdsCallerVosk& end = caller(AdLocation::GameEnd);
    activate(end);
    EXPECT_EQ(end.count, 1);
    // The first activation misses with AdMob at priority 0 and stops at code 9 with the count at
    // 1. This one begins at 1, meets 9 at once and never gets back to AdMob.
    activate(end);
    EXPECT_EQ(end.count, 1);
    EXPECT_EQ(shownCount(), 0);
}

TEST_F(Placement, ANegativeAnswerAtTheFirstMainMenuGoesStraightToAdMob) {
    // A reply of 150 is over the limit (119 still counts, 120 does not), so the probe ends with a
    // negative answer.
    pinger.script({150, 1, false}); // too slow
    AdsCallerVosk& menu = caller(AdLocation::MainMenu);
    activate(menu);
    ASSERT_EQ(shownCount(), 1);
    EXPECT_EQ(lastShown()->network, AdNetwork::AdMob);
    // With a positive answer this first placement would have raised the count to 1 and shown
    // nothing.
    EXPECT_EQ(AdsIds_Vosk::adsCount, 0) << "the decision was skipped";
    EXPECT_FALSE(menu.isMainMenuEnd);
}

TEST_F(Placement, ChartboostOnShowsACachedMainMenuEndOrCachesOneAndAsksAdMobTheSameTime) {
    AdsIds_Vosk::CB_Promotion = true;
    // Makes the activation below count as a later main menu placement, since the first of a launch
    // shows nothing.
    AdsIds_Vosk::adsCount = 1;
    AdsCallerVosk& menu = caller(AdLocation::MainMenu);
    activate(menu); // nothing cached yet
    // Chartboost's miss only starts a load for later; the same placement still goes on to AdMob
    // instead of staying empty.
    ASSERT_EQ(shownCount(), 1);
    EXPECT_EQ(lastShown()->network, AdNetwork::AdMob);
    stage().close();
    runFor(0.5); // Chartboost's "MainMenuEnd" arrives
    EXPECT_TRUE(ads().chartboost().hasInterstitial("MainMenuEnd"));
    int admob = requests(AdNetwork::AdMob);
    activate(menu);
    ASSERT_EQ(shownCount(), 2);
    EXPECT_EQ(lastShown()->network, AdNetwork::Chartboost);
    EXPECT_EQ(lastShown()->location, "MainMenuEnd");
    EXPECT_EQ(requests(AdNetwork::AdMob), admob) << "AdMob not asked";
}

TEST_F(Placement, TwoPlacementsInOneFrameAnswerTheFirstAndDropTheSecond) {
    AdsIds_Vosk::adsCount = 1;
    AdsCallerVosk& a = caller(AdLocation::Selection, "a");
    AdsCallerVosk& b = caller(AdLocation::Selection, "b");
    a.object().setActive(true);
    b.object().setActive(true);
    frames(3);
    // The second caller's request comes while the first probe is running and is dropped, so the
    // count goes from 1 to 2, not 3, and a single address was pinged.
    EXPECT_EQ(AdsIds_Vosk::adsCount, 2) << "one decision only";
    EXPECT_EQ(pinger.addresses.size(), 1u);
}

// The end-of-run caller's scene goes before the answer: the decision still runs on its state.
TEST_F(Placement, AnAnswerAfterTheCallersSceneIsGoneStillDecides) {
    pinger.script({5, 4, false}); // answered after four polls
    engine.scenes().add("game", [](Scene& scene) {
        SceneObject& o = scene.createObject("adsCallerEnd");
        o.setActive(false);
        o.addComponent<AdsCallerVosk>().adLocation = AdLocation::GameEnd;
    });
    // The launch objects survive, as the game's do.
    engine.markSurvivor(checker->object());
    engine.scenes().load("game");
    frames(1);
    SceneObject* end = engine.scenes().active()->find("adsCallerEnd");
    ASSERT_NE(end, nullptr);
    // Switching on starts the probe; switching off at once and then loading the scene leaves the
    // answer to arrive with its caller gone. The end pointer must not be used after that load.
    end->setActive(true);
    end->setActive(false);
    engine.scenes().load("game"); // the next run, as the game manager loads it
    // Eight frames are more than the four polls the scripted answer needs.
    frames(8);
    ASSERT_EQ(shownCount(), 1);
    EXPECT_EQ(lastShown()->placement, "GameEnd");
    EXPECT_EQ(store.getInt(keys::AdsShow, 0), 1);
    EXPECT_FALSE(saw(LogLevel::Error, ""));
}

} // namespace
} // namespace stuntline::testing
