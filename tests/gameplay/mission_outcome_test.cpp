// The end of a run on the small game scene: what a finish pays, opens and rates, how the two
// outcome sequences unfold, and that the first outcome of a run is the only one.

#include "small_game_scene.h"

#include <gtest/gtest.h>

namespace stuntline::testing {
namespace {

// Which of the two materials a star and its glow were given (null: neither touched).
const MaterialRef& materialOf(const Ref<SceneObject>& star) { return star->getComponent<ParticleEffect>()->material; }
// The glow is the star's first child, so each star in the scene needs a child that carries a
// ParticleEffect.
const MaterialRef& glowMaterialOf(const Ref<SceneObject>& star) {
    return star->children().front()->getComponent<ParticleEffect>()->material;
}

// More than 0.7 of the limit left gives three stars, more than 0.5 gives two, anything else one,
// even with no time left. So 71 of 100 earns three and 70 earns two, while 39 of 55, about 0.709,
// earns three.
TEST(MissionComplete, StarsFromTheShareOfTheLimitLeftWithStrictBounds) {
    struct Case {
        int32_t limit, left;
        int stars;
    };
    const Case cases[] = {
        {100, 71, 3}, {100, 70, 2}, {100, 51, 2}, {100, 50, 1}, {100, 100, 3}, {100, 0, 1},
        {10, 7, 2}, // 7/10 is 0.7 in single precision as well: still not above it
        {55, 39, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.left << " s left of " << c.limit);
        // Every level gets the same limit, so the case doesn't depend on which level the run
        // starts in.
        SmallGameScene run({}, std::vector<int32_t>(kLevels, c.limit));
        run.open();
        run.startDriving();
        // Set right before the finish, with no frame between, so the timer can't tick the value
        // away from the share under test.
        run.gm().timeLeft = c.left;
        run.gm().MissionComplete();
        run.runFor(4.5);
        EXPECT_EQ(run.gm().timeLeft, c.left) << "the finish stops the timer";
        for (size_t i = 0; i < run.built.stars.size(); ++i) {
            const auto& star = run.built.stars[i];
            // Stars fill from index 0: with two earned, 0 and 1 are yellow and 2 is grey.
            const MaterialRef& expected = int(i) < c.stars ? run.yellow : run.grey;
            EXPECT_TRUE(star->activeSelf()) << "star " << i << ": every star is shown";
            EXPECT_EQ(materialOf(star), expected) << "star " << i;
            EXPECT_EQ(glowMaterialOf(star), expected) << "star " << i << "'s glow";
        }
    }
}

// The stored count rises by one when the finished level is at or above it and the count is below
// 9. Level 5 with 5 unlocked gives 6, level 3 with 5 leaves 5, and a stored 12 is kept rather than
// cut down to 9.
TEST(MissionComplete, PaysTheBonusAndOpensTheNextLevelUpToNine) {
    struct Case {
        std::optional<int32_t> coins, unlocked;
        int32_t level;
        int32_t unlockedAfter;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, 0, 1}, // nothing stored yet
        {100, 9, 4, 9},                     // 9 is as far as play opens
        {100, 9, 25, 9},
        {100, 5, 3, 5}, // replaying an open level opens nothing
        {100, 5, 5, 6},
        {100, 5, 7, 6}, // one step, whatever the level
        {100, 8, 25, 9}, // the free mode counts as beyond every level
        {100, 3, 25, 4},
        {100, 12, 20, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << ", unlocked " << c.unlocked.value_or(0));
        SmallGameScene run({.level = c.level, .coins = c.coins, .unlocked = c.unlocked});
        run.open();
        run.startDriving();
        run.gm().MissionComplete();
        int32_t total = c.coins.value_or(0) + 500;
        // No frame has run since the finish, so the payment, both texts and the unlock must happen
        // inside MissionComplete itself and not wait for the sequence.
        EXPECT_EQ(run.built.coinsEarnedText->text, "Coins Earned: 500");
        EXPECT_EQ(run.built.coinsText->text, "Total Coins: " + std::to_string(total));
        EXPECT_EQ(run.store.getInt(keys::Coins, 0), total);
        EXPECT_EQ(run.store.getInt(keys::LevelsUnlocked, 0), c.unlockedAfter);
    }
}

TEST(MissionComplete, TheSequenceShowsThePanelThenTheStarsOneByOne) {
    SmallGameScene run({.coins = 40}, std::vector<int32_t>(kLevels, 100));
    run.open();
    run.startDriving();
    // Read before the finish, because the sequence halves the volume and the samples need the full
    // value to compare with.
    float music = run.musicVolume();
    run.gm().timeLeft = 60; // two stars
    run.gm().MissionComplete();
    // Samples are taken at fixed offsets from this moment, so the overshoot of one step doesn't
    // add to the next. Their times must rise, as the clock only runs forward.
    const double t0 = run.engine.clock().time();
    EXPECT_TRUE(run.gm().isGameOver);
    EXPECT_FALSE(run.built.chaseCam->enabled());
    EXPECT_EQ(run.built.confetti->playCount(), 1);
    EXPECT_EQ(run.heard("levelComplete"), 1);

    struct Sample {
        double at; // after the finish
        bool vehicle, driving, panel;
        int starsShown;
        bool halfMusic;
        int pops;
    };
    const Sample samples[] = {
        {0.5, true, true, false, 0, false, 0},  // the vehicle drives on for a second
        {1.5, false, false, true, 0, false, 0}, // the panel
        {2.3, false, false, true, 1, true, 1},  // music down, first star
        {3.0, false, false, true, 2, true, 2},
        {3.7, false, false, true, 3, true, 3},
        {4.4, false, false, true, 3, false, 3}, // music back
    };
    for (const Sample& s : samples) {
        run.runUntil(t0 + s.at);
        SCOPED_TRACE(::testing::Message() << s.at << " s after the finish");
        EXPECT_EQ(run.active(run.gm().vehicleObj), s.vehicle);
        EXPECT_EQ(run.active(run.built.gameplayPanel), s.driving);
        EXPECT_EQ(run.active(run.built.missionCompletePanel), s.panel);
        int shown = 0;
        for (const auto& star : run.built.stars) shown += star->activeSelf() ? 1 : 0;
        // Counts stars that are shown, not earned: the third comes up and pops too, though 60 of
        // 100 earns only two.
        EXPECT_EQ(shown, s.starsShown);
        EXPECT_FLOAT_EQ(run.musicVolume(), s.halfMusic ? music * 0.5f : music);
        EXPECT_EQ(run.heard("coinPop"), s.pops);
    }
    EXPECT_EQ(materialOf(run.built.stars[1]), run.yellow);
    EXPECT_EQ(materialOf(run.built.stars[2]), run.grey);
    EXPECT_FALSE(run.active(run.built.missionFailPanel));
    EXPECT_EQ(run.heard("levelComplete"), 1);
}

TEST(MissionComplete, LeavingDuringTheStarsGivesTheMusicItsVolumeBack) {
    // The complete panel's buttons work while the stars come up; the sound manager outlives
    // the scene, so a cut-short sequence must not leave the music halved for the launch.
    for (double leaveAt : {1.5, 2.3, 3.5}) {
        SCOPED_TRACE(::testing::Message() << "Next " << leaveAt << " s after the finish");
        SmallGameScene run({.level = 4});
        run.open();
        float music = run.musicVolume();
        // The second round starts in the scene that Next opened, and is held to the volume
        // measured before the first, so a loss carried over between scenes would show.
        for (int round = 0; round < 2; ++round) {
            run.runFor(4.1); // this run's countdown
            run.gm().MissionComplete();
            run.runFor(leaveAt);
            run.gm().Next();
            run.frames(10);
            // Level 4 leads to 5 and then 6. Without this the volume check could pass on a scene
            // that never changed.
            ASSERT_EQ(run.gm().currentLevel, 5 + round);
            EXPECT_FLOAT_EQ(run.musicVolume(), music) << "round " << round;
        }
    }
}

TEST(MissionComplete, APauseInTheSecondBeforeThePanelHoldsTheSequence) {
    SmallGameScene run;
    run.open();
    run.startDriving();
    run.gm().MissionComplete();
    run.runFor(0.5);
    run.gm().Pause();
    // The pause lasts far more frames than the half second still to go, so a sequence that ignored
    // it would show the panel here.
    run.frames(180);
    EXPECT_FALSE(run.active(run.built.missionCompletePanel));
    run.gm().Resume();
    // 0.5 s before the pause and 0.4 s after make 0.9 s, just short of the panel; the next 0.2 s
    // pass the one-second mark.
    run.runFor(0.4);
    EXPECT_FALSE(run.active(run.built.missionCompletePanel));
    run.runFor(0.2);
    EXPECT_TRUE(run.active(run.built.missionCompletePanel));
    EXPECT_FALSE(run.active(run.gm().vehicleObj));
}

TEST(MissionFail, ACrateOrVolumeKeepsTheTitleAndTheVehicleGoesAfterASecond) {
    SmallGameScene run({.coins = 75});
    run.open();
    run.startDriving();
    run.gm().MissionFail(0);
    EXPECT_TRUE(run.gm().isGameOver);
    EXPECT_FALSE(run.active(run.built.gameplayPanel)) << "hidden at once";
    EXPECT_FALSE(run.built.chaseCam->enabled());
    EXPECT_EQ(run.built.coinsTextEnd->text, "Total Coins: 75");
    run.runFor(0.5);
    EXPECT_TRUE(run.active(run.gm().vehicleObj));
    EXPECT_FALSE(run.active(run.built.missionFailPanel));
    run.runFor(0.6);
    EXPECT_FALSE(run.active(run.gm().vehicleObj));
    EXPECT_TRUE(run.active(run.built.missionFailPanel));
    EXPECT_EQ(run.built.failTitle->text, "Mission Failed");
    // Long enough for the timer to run out after the failure. Reaching zero must not bring a time
    // failure, which would change the title to "Time's Up".
    run.runFor(200.0);
    EXPECT_EQ(run.built.failTitle->text, "Mission Failed") << "the timer ends at zero without a second failure";
    EXPECT_EQ(run.gm().timeLeft, 0);
    EXPECT_EQ(run.store.getInt(keys::Coins, 0), 75);
    EXPECT_EQ(run.store.getInt(keys::LevelsUnlocked, 0), 0);
    EXPECT_EQ(run.built.confetti->playCount(), 0);
}

TEST(MissionOutcome, ASecondOutcomeChangesNothing) {
    enum Outcome { Complete, FailByCrate, FailByTime };
    const char* names[] = {"complete", "fail by crate", "fail by time"};
    // A time failure passes 1 and no cause, yet failCause must still come out as Time; the crate
    // names its cause.
    auto call = [](GameManager& gm, Outcome o) {
        if (o == Complete) gm.MissionComplete();
        else if (o == FailByTime) gm.MissionFail(1);
        else gm.MissionFail(0, FailCause::Crate);
    };
    for (Outcome first : {Complete, FailByCrate, FailByTime})
        for (Outcome second : {Complete, FailByCrate, FailByTime}) {
            SCOPED_TRACE(::testing::Message() << names[first] << ", then " << names[second]);
            SmallGameScene run({.level = 2, .coins = 100, .unlocked = 2});
            run.open();
            run.startDriving();
            call(run.gm(), first);
            // The second outcome lands inside the first one's opening second, before its panel is
            // up, when the two sequences could most easily mix.
            run.runFor(0.5);
            call(run.gm(), second);
            run.runFor(5.0);
            bool finished = first == Complete;
            // One finish makes 100 into 600; a second payment would show as 1100.
            EXPECT_EQ(run.store.getInt(keys::Coins, 0), finished ? 600 : 100);
            EXPECT_EQ(run.store.getInt(keys::LevelsUnlocked, 0), finished ? 3 : 2);
            EXPECT_EQ(run.built.coinsEarnedText->text, finished ? "Coins Earned: 500" : "");
            EXPECT_EQ(run.built.coinsTextEnd->text, finished ? "" : "Total Coins: 100");
            // The title already reads "Mission Failed" in the scene, so a finished run keeps that
            // text on a panel that stays hidden.
            EXPECT_EQ(run.built.failTitle->text, first == FailByTime ? "Time's Up" : "Mission Failed");
            EXPECT_EQ(run.gm().failCause, first == FailByTime    ? FailCause::Time
                                          : first == FailByCrate ? FailCause::Crate
                                                                 : FailCause::Unknown)
                << "the reason is the first failure's";
            EXPECT_EQ(run.active(run.built.missionCompletePanel), finished);
            EXPECT_EQ(run.active(run.built.missionFailPanel), !finished);
            EXPECT_EQ(run.built.confetti->playCount(), finished ? 1 : 0);
            EXPECT_EQ(run.heard("levelComplete"), finished ? 1 : 0);
            EXPECT_EQ(run.heard("coinPop"), finished ? 3 : 0);
        }
}

TEST(MissionComplete, TheTimerStopsAndNeverFailsAFinishedRun) {
    SmallGameScene run({}, std::vector<int32_t>(kLevels, 3));
    run.open();
    run.runUntil(5.5);
    // The timer must still show its full 3 s here, or the finish would come too late to prove
    // anything.
    ASSERT_EQ(run.built.timerText->text, "0 : 3");
    run.gm().MissionComplete();
    // Ten seconds outlast the 3 s left, so a timer still running would reach zero and fail the
    // run.
    run.runFor(10.0);
    EXPECT_EQ(run.gm().timeLeft, 3);
    EXPECT_EQ(run.built.timerText->text, "0 : 3");
    EXPECT_EQ(run.built.failTitle->text, "Mission Failed");
    EXPECT_FALSE(run.active(run.built.missionFailPanel));
    EXPECT_TRUE(run.active(run.built.missionCompletePanel));
}

} // namespace
} // namespace stuntline::testing
