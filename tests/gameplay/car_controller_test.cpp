// The pick-up component's rules on the small game scene, its contact hooks called as the physics
// step would: what each tag does, and how coins meet the outcome of the run.

#include "small_game_scene.h"

#include <gtest/gtest.h>

namespace stuntline::testing {
namespace {

// Calls the pick-up component's contact hook by hand on a scene with a known stored balance, then
// compares the store, the texts, the particle play counts and the sounds. The contact tests call
// open() and startDriving() first, so the countdown is over when the first contact comes. Coins
// and the outcome are checked straight after the call, while the end panels need runFor() because
// they come up a second later.
TEST(CarController, StartShowsTheStoredCoinsAndCarriesTheEffectsAhead) {
    SmallGameScene run({.coins = 130});
    run.open();
    run.frames(1);
    EXPECT_EQ(run.pickUps().coins, 130);
    EXPECT_EQ(run.built.coinsTextGameplay->text, "130");
    // Both effects are children of the vehicle and so travel with it; the offset is in the
    // vehicle's own space, 3.5 along its z axis.
    for (const Ref<ParticleEffect>& fx : {run.built.psCoins, run.built.psNitro}) {
        EXPECT_EQ(fx->object().parent(), &run.vehicle());
        EXPECT_EQ(fx->object().transform().localPosition, glm::vec3(0.0f, 0.0f, 3.5f));
    }
    EXPECT_EQ(run.pickUps().coinsParticle.get(), run.built.psCoins.get());
    EXPECT_EQ(run.pickUps().nitroParticle.get(), run.built.psNitro.get());
}

TEST(CarController, EachTriggerTagDoesItsOwnThing) {
    struct Case {
        const char* tag;
        bool taken;    // the course object is switched off
        int32_t coins; // stored afterwards, from 100
        int coinBursts, nitroBursts;
        bool finished, failed;
    };
    // From a balance of 100, a coin stores 100 + 50 = 150 and the finish stores 100 + 500 = 600.
    const Case cases[] = {
        {"Coin", true, 150, 1, 0, false, false},
        {"Nitro", true, 100, 0, 1, false, false},
        {"EndPoint", false, 600, 0, 0, true, false},
        {"Fail", false, 100, 0, 0, false, true},
        {"coin", false, 100, 0, 0, false, false}, // tags compare exactly
        {"TNT", false, 100, 0, 0, false, false},  // a crate is a solid, not a volume
        {"Untagged", false, 100, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // A new scene for each row keeps balances, play counts and the game-over flag from leaking
        // into the next.
        SmallGameScene run({.coins = 100});
        run.open();
        run.startDriving();
        SceneObject& thing = run.courseObject(c.tag);
        run.pickUps().onTriggerEnter(thing);
        EXPECT_EQ(thing.activeSelf(), !c.taken);
        EXPECT_EQ(run.store.getInt(keys::Coins, 0), c.coins);
        EXPECT_EQ(run.built.psCoins->playCount(), c.coinBursts);
        EXPECT_EQ(run.heard("coinPick"), c.coinBursts);
        // On the finish row this text still reads 100 although 600 is stored: the bonus reaches
        // the store and the end panel, not the driving display.
        EXPECT_EQ(run.built.coinsTextGameplay->text, c.coinBursts ? "150" : "100");
        EXPECT_EQ(run.built.psNitro->playCount(), c.nitroBursts);
        EXPECT_EQ(run.gm().isGameOver, c.finished || c.failed);
        EXPECT_EQ(run.built.coinsEarnedText->text, c.finished ? "Coins Earned: 500" : "");
        EXPECT_EQ(run.built.coinsTextEnd->text, c.failed ? "Total Coins: 100" : "");
        EXPECT_EQ(run.built.failTitle->text, "Mission Failed");
        EXPECT_TRUE(run.active(run.gm().vehicleObj)) << "no trigger takes the vehicle away at once";
    }
}

TEST(CarController, CoinsCountTowardsTheOutcomeAndABonusIsNeverLost) {
    SmallGameScene run({.coins = 100});
    run.open();
    run.startDriving();
    run.pickUps().onTriggerEnter(run.courseObject("Coin"));
    // The coin makes 150 and the finish adds 500, so the earned text counts both (50 + 500 = 550)
    // and the total is 650.
    run.pickUps().onTriggerEnter(run.courseObject("EndPoint"));
    EXPECT_EQ(run.built.coinsEarnedText->text, "Coins Earned: 550");
    EXPECT_EQ(run.built.coinsText->text, "Total Coins: 650");

    // In the second before the panel the vehicle still collects, on top of the bonus.
    run.runFor(0.5);
    run.pickUps().onTriggerEnter(run.courseObject("Coin"));
    EXPECT_EQ(run.store.getInt(keys::Coins, 0), 700);
    EXPECT_EQ(run.built.coinsTextGameplay->text, "700");
    // The run is already finished, so this contact must not change the outcome or write the fail
    // panel's text.
    run.pickUps().onTriggerEnter(run.courseObject("Fail"));
    // Together with the half second above this makes 1.5 s since the finish, past the delay of the
    // panel.
    run.runFor(1.0);
    EXPECT_TRUE(run.active(run.built.missionCompletePanel));
    EXPECT_FALSE(run.active(run.built.missionFailPanel));
    EXPECT_EQ(run.built.coinsTextEnd->text, "");
}

TEST(CarController, CoinsOfAFailedRunStayStoredAndShowOnTheFailPanel) {
    SmallGameScene run({.coins = 100});
    run.open();
    run.startDriving();
    run.pickUps().onTriggerEnter(run.courseObject("Coin"));
    run.pickUps().onTriggerEnter(run.courseObject("Coin"));
    run.pickUps().onTriggerEnter(run.courseObject("Fail"));
    EXPECT_EQ(run.built.coinsTextEnd->text, "Total Coins: 200");
    // The run has already failed, so no bonus is paid: 700 in the store would mean that it was.
    run.pickUps().onTriggerEnter(run.courseObject("EndPoint")); // the same step's second contact
    run.runFor(2.0);
    EXPECT_EQ(run.store.getInt(keys::Coins, 0), 200);
    EXPECT_TRUE(run.active(run.built.missionFailPanel));
    EXPECT_FALSE(run.active(run.built.missionCompletePanel));
    EXPECT_EQ(run.built.coinsEarnedText->text, "");
}

} // namespace
} // namespace stuntline::testing
