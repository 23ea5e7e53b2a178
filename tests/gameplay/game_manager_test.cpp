// The run's set-up, countdown, timer, follower, pause and the three ways out of a run, on the
// small game scene.

#include "small_game_scene.h"

#include "platform/ads/ad_stage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace stuntline::testing {
namespace {

::testing::AssertionResult near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
    // Compares the length of the difference, not the components one by one, and a distance of
    // exactly the tolerance still passes. A NaN in either vector makes the comparison false, so it
    // lands in the failure below.
    if (glm::length(a - b) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

// Levels 0, 24 and 25 sit on both sides of the step from level mode to free mode, so a boundary
// moved by one shows up as a wrong start place or nitro bar.
TEST(GameManagerSetUp, StartPlacementAndNitroBarFollowTheMode) {
    struct Case {
        int32_t level;
        glm::vec3 position;
        glm::quat rotation;
        bool nitroBarShown;
    };
    const Case cases[] = {
        {0, kLevelsModePos, kLevelsModeRot, true},
        {24, kLevelsModePos, kLevelsModeRot, true}, // the last level is still the level mode
        {25, kFreeModePos, kFreeModeRot, false},    // free mode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level);
        std::vector<int32_t> limits(kLevels);
        // Gives each level its own limit, so reading the wrong entry shows: level 24 gets 54 and
        // level 25 gets 55. Both stay under a minute, which is why the timer text below can be
        // built with a fixed "0 : " in front.
        for (int i = 0; i < kLevels; ++i) limits[size_t(i)] = 30 + i;
        SmallGameScene run({.level = c.level, .vehicle = 1}, limits);
        // Set before the scene opens, so the check for 1 below proves that setting up the run
        // restores the time scale.
        run.engine.setTimeScale(0.0f); // as a pause left it
        run.open();

        GameManager& gm = run.gm();
        EXPECT_EQ(run.engine.timeScale(), 1.0f);
        EXPECT_EQ(gm.currentLevel, c.level);
        EXPECT_EQ(gm.currentVehicle, 1);
        EXPECT_EQ(run.vehicle().name(), "car1");
        EXPECT_TRUE(near(run.vehicle().transform().position(), c.position));
        // A quaternion and its negative describe the same rotation, so the absolute value of the
        // dot product is compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(run.vehicle().transform().rotation(), c.rotation)), 1.0f, 1e-5f);
        EXPECT_EQ(gm.carTransform, &run.vehicle().transform());
        EXPECT_EQ(run.built.chaseCam->target.get(), &run.vehicle());
        EXPECT_NE(run.engine.scenes().active()->find("level" + std::to_string(c.level)), nullptr);
        EXPECT_EQ(gm.timeLeft, 30 + c.level);
        // Read before the countdown has run, so it looks at the frame's own flag. The same
        // expectation is repeated through the scene helper once driving has started.
        EXPECT_EQ(run.built.nitroFrame->activeSelf(), c.nitroBarShown);

        run.startDriving();
        EXPECT_EQ(run.active(run.built.nitroFrame), c.nitroBarShown);
        EXPECT_EQ(run.built.timerText->text, "0 : " + std::to_string(30 + c.level)) << "the timer starts from the limit";
    }
}

// Covers indices just past the end, far past it and below zero. The fallback has to be complete:
// the index, the object built and the time limit must all belong to entry 0, and the error must
// name the stored key.
TEST(GameManagerSetUp, AStoredIndexWithoutAnEntryPlaysEntryZero) {
    struct Case {
        StoredPlayer stored;
        const char* key;
    };
    const Case cases[] = {
        {{.level = 26}, "CurrentLevel"},
        {{.level = -1}, "CurrentLevel"},
        {{.level = 1000}, "CurrentLevel"},
        {{.vehicle = 2}, "CurrentVehicle"},
        {{.vehicle = -3}, "CurrentVehicle"},
    };
    for (const Case& c : cases) {
        // Each case sets one of the two values, so the trace prints the level when there is one
        // and the vehicle otherwise.
        SCOPED_TRACE(::testing::Message() << c.key << " " << c.stored.level.value_or(c.stored.vehicle.value_or(0)));
        std::vector<int32_t> limits(kLevels, 80);
        // Level 0 alone has 45 s while the others have 80, so a time of 45 can come only from
        // entry 0.
        limits[0] = 45;
        SmallGameScene run(c.stored, limits);
        run.open();
        EXPECT_TRUE(run.logged(LogLevel::Error, c.key));
        EXPECT_EQ(run.gm().currentLevel, 0);
        EXPECT_EQ(run.gm().currentVehicle, 0);
        EXPECT_EQ(run.vehicle().name(), "car0");
        EXPECT_NE(run.engine.scenes().active()->find("level0"), nullptr);
        EXPECT_EQ(run.gm().timeLeft, 45);
        run.startDriving();
        EXPECT_EQ(run.built.timerText->text, "0 : 45");
    }
}

TEST(GameManagerCountdown, ThreeTwoOneGoThenTheDrivingPanel) {
    SmallGameScene run;
    run.open();
    struct Sample {
        double at;
        const char* startText;
    };
    // The samples lie in the middle of each second, so a frame more or less at a change of text
    // does not matter. They must be in rising order because the one run is carried forward from
    // sample to sample.
    for (const Sample& s : {Sample{0.5, "3"}, Sample{1.5, "2"}, Sample{2.5, "1"}, Sample{3.5, "Go"}}) {
        run.runUntil(s.at);
        SCOPED_TRACE(::testing::Message() << "at " << s.at << " s");
        EXPECT_EQ(run.built.startText->text, s.startText);
        EXPECT_TRUE(run.built.startText->object().activeInHierarchy());
        EXPECT_FALSE(run.active(run.built.gameplayPanel));
        EXPECT_EQ(run.built.timerText->text, "") << "the timer waits for the countdown";
    }
    // Half a second after "Go" has had its second, at 4 s. The scene's default limit is 100 s,
    // shown as one minute and 40 seconds.
    run.runUntil(4.5);
    EXPECT_FALSE(run.built.startText->object().activeInHierarchy());
    EXPECT_TRUE(run.active(run.built.gameplayPanel));
    EXPECT_EQ(run.built.timerText->text, "1 : 40");
}

// The minutes are the whole sixties in the limit and the seconds are the remainder: 125 gives 2
// and 5, shown as "2 : 5" and not "2 : 05". The limits 59, 60 and 600 check the change of minute
// and a two-digit minute.
TEST(GameManagerTimer, TextIsMinutesColonSecondsWithoutLeadingZeros) {
    struct Case {
        int32_t limit;
        const char* text;
    };
    for (const Case& c : {Case{65, "1 : 5"}, Case{125, "2 : 5"}, Case{60, "1 : 0"}, Case{59, "0 : 59"},
                          Case{600, "10 : 0"}, Case{7, "0 : 7"}}) {
        SmallGameScene run({}, std::vector<int32_t>(kLevels, c.limit));
        run.open();
        run.startDriving();
        EXPECT_EQ(run.built.timerText->text, c.text) << c.limit << " s";
    }
}

// With the timer starting at 4, a limit of 2 shows 2 until 6, then 1, and the run is over at 7,
// which is 4 + 2 + 1. A limit of 0 ends at 5 by the same sum. The text is not rewritten when the
// time reaches zero, so "0 : 1" is still there at 7.5.
TEST(GameManagerTimer, TheLimitStandsTwoSecondsAndTheRunFailsOneSecondAfterZero) {
    struct Sample {
        double at; // game seconds; the timer starts at 4
        const char* text;
        bool over;
    };
    struct Case {
        int32_t limit;
        std::vector<Sample> samples;
    };
    const Case cases[] = {
        {2, {{4.5, "0 : 2", false}, {5.5, "0 : 2", false}, {6.5, "0 : 1", false}, {7.5, "0 : 1", true}}},
        // "0 : 0" only ever shows for a limit of 0, and for one second.
        {0, {{4.5, "0 : 0", false}, {5.5, "0 : 0", true}}},
    };
    for (const Case& c : cases) {
        SmallGameScene run({.coins = 120}, std::vector<int32_t>(kLevels, c.limit));
        run.open();
        for (const Sample& s : c.samples) {
            run.runUntil(s.at);
            SCOPED_TRACE(::testing::Message() << "limit " << c.limit << ", at " << s.at << " s");
            EXPECT_EQ(run.built.timerText->text, s.text);
            EXPECT_EQ(run.gm().isGameOver, s.over);
            // The title holds "Mission Failed" before anything has gone wrong; running out of time
            // is what replaces it.
            EXPECT_EQ(run.built.failTitle->text, s.over ? "Time's Up" : "Mission Failed");
            EXPECT_EQ(run.active(run.built.gameplayPanel), !s.over);
        }
        EXPECT_EQ(run.built.coinsTextEnd->text, "Total Coins: 120");
        EXPECT_TRUE(run.active(run.gm().vehicleObj)) << "the vehicle stays for the fail sequence's second";
        EXPECT_FALSE(run.active(run.built.missionFailPanel));
        // The last sample is half a second after the failure, so one more second carries the run
        // past the end of the fail sequence, for example from 7.5 to 8.5 when it failed at 7.
        run.runFor(1.0);
        EXPECT_FALSE(run.active(run.gm().vehicleObj));
        EXPECT_TRUE(run.active(run.built.missionFailPanel));
        EXPECT_EQ(run.gm().timeLeft, 0);
        EXPECT_FALSE(run.active(run.built.missionCompletePanel));
        EXPECT_EQ(run.store.getInt(keys::Coins, 0), 120) << "a failure pays nothing";
    }
}

TEST(GameManagerFollower, TracksTheVehicleHorizontallyAtItsOwnHeight) {
    SmallGameScene run;
    run.open();
    // The two heights, 9 and -4, lie far apart, so a follower that copied the vehicle's y would
    // miss the fixed height in at least one of them.
    for (glm::vec3 at : {glm::vec3(5.0f, 9.0f, -2.0f), glm::vec3(-30.0f, -4.0f, 12.5f)}) {
        run.vehicle().transform().setPosition(at);
        run.frames(1);
        EXPECT_TRUE(near(run.built.box->transform().position(), {at.x, kFollowerHeight, at.z}));
    }
    run.gm().Pause(); // a deactivated vehicle keeps its last position
    run.frames(2);
    EXPECT_TRUE(near(run.built.box->transform().position(), {-30.0f, kFollowerHeight, 12.5f}));
}

TEST(GameManagerPause, FreezesTheRunAndResumeContinuesIt) {
    SmallGameScene run;
    run.open();
    // The first tick comes at 6 s, two seconds after the timer starts at 4. Stopping at 5.5 leaves
    // half a second to go, so the single second run after Resume must bring exactly one tick.
    run.runUntil(5.5);
    ASSERT_EQ(run.built.timerText->text, "1 : 40");
    // Clicks are counted from here, so sounds started earlier in the run do not disturb the
    // counts.
    int clicks = run.heard("buttonClick");

    run.gm().Pause();
    EXPECT_TRUE(run.gm().isPaused);
    EXPECT_EQ(run.engine.timeScale(), 0.0f);
    EXPECT_TRUE(run.active(run.built.pausePanel));
    EXPECT_FALSE(run.active(run.built.gameplayPanel));
    EXPECT_FALSE(run.active(run.gm().vehicleObj));
    EXPECT_EQ(run.heard("buttonClick"), clicks + 1);
    run.frames(300);
    EXPECT_EQ(run.gm().timeLeft, 100) << "five seconds of frames while paused";
    EXPECT_EQ(run.built.timerText->text, "1 : 40");

    run.gm().Resume();
    EXPECT_FALSE(run.gm().isPaused);
    EXPECT_EQ(run.engine.timeScale(), 1.0f);
    EXPECT_FALSE(run.active(run.built.pausePanel));
    EXPECT_TRUE(run.active(run.built.gameplayPanel));
    EXPECT_TRUE(run.active(run.gm().vehicleObj));
    EXPECT_EQ(run.heard("buttonClick"), clicks + 2);
    run.runFor(1.0);
    EXPECT_EQ(run.built.timerText->text, "1 : 39") << "the timer goes on from where it stood";
}

// The values index the arrays of names used for the trace in the test below, so the order here and
// there must stay the same.
enum class Exit { Home, Restart, Next };
enum class From { Pause, Finished, Failed };

TEST(GameManagerLeaving, AdsClickStoredLevelAndTheSceneLoaded) {
    struct Case {
        Exit exit;
        From from;
        int32_t level;
        int32_t storedAfter; // "CurrentLevel", and the level of the next run in the game scene
        const char* scene;
    };
    const Case cases[] = {
        {Exit::Home, From::Pause, 3, 3, "home"},      {Exit::Home, From::Failed, 3, 3, "home"},
        {Exit::Home, From::Finished, 3, 3, "home"},   {Exit::Restart, From::Pause, 3, 3, "game"},
        {Exit::Restart, From::Failed, 3, 3, "game"},  {Exit::Next, From::Pause, 3, 4, "game"},
        {Exit::Next, From::Finished, 3, 4, "game"},   {Exit::Next, From::Finished, 23, 24, "game"},
        {Exit::Next, From::Finished, 24, 24, "game"}, // the last level loads itself again
        {Exit::Next, From::Finished, 25, 25, "game"}, // and so does the free mode
    };
    for (const Case& c : cases) {
        const char* names[] = {"Home", "Restart", "Next"};
        const char* froms[] = {"the pause panel", "the complete panel", "the fail panel"};
        SCOPED_TRACE(::testing::Message() << names[int(c.exit)] << " from " << froms[int(c.from)] << " on level "
                                          << c.level);
        // A fresh scene per case, because leaving changes the stored level and replaces the game
        // scene.
        SmallGameScene run({.level = c.level});
        run.open();
        run.startDriving();
        if (c.from == From::Pause) run.gm().Pause();
        if (c.from == From::Finished) run.gm().MissionComplete();
        if (c.from == From::Failed) run.gm().MissionFail(0);
        // A paused run stands at time scale 0, so game seconds do not pass there and it is left
        // straight from its panel.
        if (c.from != From::Pause) run.runFor(3.0); // the panel is up, and the stars with it
        float scale = run.engine.timeScale();
        int clicks = run.heard("buttonClick");
        // Kept for comparing addresses. Once the next scene has loaded this manager is gone, so
        // the pointer must not be followed after that.
        GameManager* before = &run.gm();

        switch (c.exit) {
        case Exit::Home: run.gm().Home(); break;
        case Exit::Restart: run.gm().Restart(); break;
        case Exit::Next: run.gm().Next(); break;
        }
        EXPECT_EQ(run.active(run.built.adsCallerEnd), c.from != From::Pause);
        // Restart is the one exit of the three that plays no click.
        EXPECT_EQ(run.heard("buttonClick") - clicks, c.exit == Exit::Restart ? 0 : 1);
        EXPECT_TRUE(run.active(run.built.loadingPanel));
        for (auto& star : run.built.stars) EXPECT_FALSE(star->activeSelf());
        EXPECT_EQ(run.store.getInt(keys::CurrentLevel, -1), c.storedAfter);
        EXPECT_EQ(run.engine.timeScale(), scale) << "leaving leaves the time scale to the next scene";

        // Ten frames, counted as frames: a paused run (time scale 0) leaves as well.
        run.frames(9);
        // After nine frames the old scene and its manager are still in place; the tenth makes the
        // change. The name alone could not show this for Restart and Next, which go from "game" to
        // "game", so the manager's address is compared too.
        EXPECT_EQ(run.engine.scenes().activeName(), "game");
        EXPECT_EQ(GameManager::instance.get(), before);
        run.frames(1);
        EXPECT_EQ(run.engine.scenes().activeName(), c.scene);
        if (std::string_view(c.scene) == "game") {
            ASSERT_TRUE(GameManager::instance);
            EXPECT_NE(GameManager::instance.get(), before);
            EXPECT_EQ(run.gm().currentLevel, c.storedAfter);
            EXPECT_FALSE(run.gm().isGameOver);
            EXPECT_EQ(run.engine.timeScale(), 1.0f);
        } else {
            EXPECT_FALSE(GameManager::instance) << "the old scene's manager is gone";
        }
    }
}

} // namespace
} // namespace stuntline::testing

namespace stuntline::testing {
namespace {

// The ad networks' screen on the run's engine, without the networks: the case puts an
// advertisement up and takes it down itself.
struct StageOnEngine {
    // Declare this after the SmallGameScene it uses: it keeps a reference to that scene's engine
    // and must be destroyed first. The stage runs on the engine's own clock.
    explicit StageOnEngine(Engine& e) : engine(e), stage(e.clock()) {
        engine.provide<AdStage>(&stage);
        engine.addService(stage);
    }
    ~StageOnEngine() {
        // Undoes the constructor's two steps in reverse order. The stage member is destroyed after
        // this body, so the engine no longer holds a pointer to it by then.
        engine.removeService(stage);
        engine.provide<AdStage>(nullptr);
    }
    // Returns whether the stage took the advertisement. The cases assert on it, since without one
    // showing the checks that follow would prove nothing.
    bool putUp(AdFormat format = AdFormat::Interstitial) {
        AdStage::Presentation p;
        p.format = format;
        return stage.present(std::move(p));
    }
    Engine& engine;
    AdStage stage;
};

TEST(GameManagerUnderAnAdvertisement, TheCountdownWaitsForOneUpAsTheRunStarts) {
    SmallGameScene run;
    StageOnEngine ads(run.engine);
    ASSERT_TRUE(ads.putUp()); // the end-of-run interstitial, still up as the next run is built
    run.open();
    run.frames(600);
    EXPECT_EQ(run.engine.clock().time(), 0.0) << "ten seconds behind the advertisement";
    EXPECT_EQ(run.built.startText->text, "3");
    EXPECT_EQ(run.gm().timeLeft, 100);

    ASSERT_TRUE(ads.stage.close());
    // 50 frames are about 0.83 s at 60 a second, still inside the first second; the 20 after them
    // make about 1.17 s, inside the second one.
    run.frames(50);
    EXPECT_EQ(run.built.startText->text, "3") << "a whole second of 3 after the close";
    run.frames(20);
    EXPECT_EQ(run.built.startText->text, "2");
    run.startDriving();
    EXPECT_EQ(run.built.timerText->text, "1 : 40");
}

TEST(GameManagerUnderAnAdvertisement, TheTimerStandsBehindOneAndAPauseMeanwhileKeepsItsStop) {
    SmallGameScene run;
    StageOnEngine ads(run.engine);
    run.open();
    run.runUntil(5.5);
    ASSERT_EQ(run.gm().timeLeft, 100);

    // A video put up mid-run, played to its end.
    ASSERT_TRUE(ads.putUp(AdFormat::Video));
    // The five extra frames let the video's end take effect. They add less than a tenth of a
    // second to 5.5, so the tick due at 6 is still ahead and the time left must read 100.
    run.frames(int(AdStage::kVideoSeconds * 60) + 5);
    ASSERT_FALSE(ads.stage.showing());
    EXPECT_EQ(run.gm().timeLeft, 100);
    EXPECT_EQ(run.engine.timeScale(), 1.0f);
    run.runFor(1.0);
    EXPECT_EQ(run.built.timerText->text, "1 : 39");

    // Paused while one is up: its end leaves the pause in force.
    ASSERT_TRUE(ads.putUp());
    run.frames(2);
    // Two things now hold the game still, the advertisement and the pause. Closing the first must
    // not put the time scale back to 1; that is left to Resume.
    run.gm().Pause();
    ASSERT_TRUE(ads.stage.close());
    run.frames(120);
    EXPECT_EQ(run.engine.timeScale(), 0.0f);
    const int32_t left = run.gm().timeLeft;
    run.gm().Resume();
    EXPECT_EQ(run.engine.timeScale(), 1.0f);
    run.runFor(2.0);
    EXPECT_EQ(run.gm().timeLeft, left - 2);
}

} // namespace
} // namespace stuntline::testing
