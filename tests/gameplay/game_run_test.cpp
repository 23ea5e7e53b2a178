// Whole runs: the game started as the binary starts it (headless, straight to the game scene),
// with real physics on the shipped courses. The car is driven through its on-screen controls
// or put in place by hand where a case needs it at a coin, a crate or the finish.

#include "gameplay/car_controller.h"
#include "gameplay/course_info.h"
#include "gameplay/game_manager.h"
#include "platform/ads/ad_networks.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera_lens.h"
#include "platform/render/particle_effect.h"
#include "platform/store/memory_store.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/vehicle.h"
#include "scenes/focus_pause.h"
#include "scenes/game_session.h"
#include "shell/player_keys.h"
#include "support/generated_level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace stuntline {
namespace {

// Owns a complete headless session with an in-memory store and steps it by hand. Call startRun, or
// start the session and step it, before using gm, car, body or vehicle, since these go through
// GameManager::instance without a check. They look it up on each call, so after a restart they
// give the new run's objects, while references taken earlier belong to the old one.
class WholeGame {
public:
    // `shippedSettings`: the shipped settings file, with its advertisements; else none. On the
    // shipped data, or on `data` driven by the autopilot.
    explicit WholeGame(int32_t level, std::optional<int32_t> coins = std::nullopt, bool shippedSettings = false,
                       const std::filesystem::path& data = {})
        : session(log, store, setup(log, shippedSettings, data)) {
        // Lets a test search the log's recent lines for a message, as the broken level file case
        // does.
        log.keepRecent(true);
        // Stored before the session is started, so the run finds the values when it is set up.
        // Without a coin count the key stays absent, and reads with a default of 0 give 0.
        store.setInt(keys::CurrentLevel, level);
        if (coins) store.setInt(keys::Coins, *coins);
    }

    // Through the start-up scene and the countdown, until the driving panel is up.
    GameManager& startRun() {
        session.start();
        // At most ten seconds of frames. The countdown takes four, so a run that has not reached
        // the driving panel by then is reported as a failure instead of being waited for without
        // end.
        for (int f = 0; f < 60 * 10; ++f) {
            engine().step();
            if (GameManager* gm = GameManager::instance.get(); gm && gm->gameplayPanel->activeInHierarchy()) break;
        }
        EXPECT_TRUE(GameManager::instance && gm().gameplayPanel->activeInHierarchy()) << "the run never started";
        return gm();
    }

    Engine& engine() { return session.engine(); }
    GameManager& gm() { return *GameManager::instance; }
    SceneObject& car() { return *gm().vehicleObj; }
    RigidBody& body() { return *car().getComponent<RigidBody>(); }
    Vehicle& vehicle() { return *car().getComponent<Vehicle>(); }
    // Finds the title by its place, the first child of the panel's first child. Reordering the
    // panel's children would make this return another object's text or fail.
    Text& failTitle() {
        return *gm().missionFailPanel->children().front()->children().front()->getComponent<Text>();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine().step();
    }
    void runFor(double seconds) {
        // Waits in game time, which stands still while the run is paused or an advertisement is
        // up. In those states use frames, which counts steps whatever the clock does.
        double until = engine().clock().time() + seconds;
        for (int guard = 0; engine().clock().time() < until; ++guard) {
            // 36,000 steps are ten minutes of frames. A clock that does not advance ends as a test
            // failure here and not as an endless loop.
            if (guard == 60 * 600) {
                ADD_FAILURE() << "the game clock stands at " << engine().clock().time() << " s";
                return;
            }
            engine().step();
        }
    }
    // The button stays down across frames until it is called again with false, which is how a case
    // keeps the throttle or nitro pressed while time runs.
    static void hold(const Ref<Button>& button, bool down) {
        if (down) button->pointerDown();
        else button->pointerUp(false);
    }

    // The course objects with this tag, nearest to the car first.
    std::vector<SceneObject*> course(std::string_view tag) {
        std::vector<SceneObject*> out;
        for (SceneObject* o : engine().scenes().active()->objects())
            if (o->compareTag(tag)) out.push_back(o);
        // Distances are measured from where the car is at this call. The order is not updated when
        // the car moves later, so a list taken at the start keeps meaning nearest to the start.
        glm::vec3 p = car().transform().position();
        std::sort(out.begin(), out.end(), [p](SceneObject* a, SceneObject* b) {
            return glm::length(a->transform().position() - p) < glm::length(b->transform().position() - p);
        });
        return out;
    }
    // Counts how often the clip has been started since the session began, so a case interested in
    // a later stretch takes the difference of two counts.
    int heard(std::string_view clip) {
        const auto& started = session.nullAudio()->started();
        return int(std::count(started.begin(), started.end(), clip));
    }

    // Lines the car up on the road `metres` short of a crate, heading for it at `speed`.
    void aimAt(const SceneObject& crate, float metres, float speed) {
        // Works in the crate's own axes, so it also holds on a sloping or turned road. The road
        // point lies half a crate below the crate's centre, and the car's origin goes rideHeight
        // above the road. The distance is counted from the crate's centre, not its face. Set
        // rideHeight first: left at 0, it would put the car's origin on the road surface.
        glm::quat along = crate.transform().rotation();
        glm::vec3 up = along * glm::vec3(0.0f, 1.0f, 0.0f);
        glm::vec3 forward = along * glm::vec3(0.0f, 0.0f, 1.0f);
        glm::vec3 road = crate.transform().position() - up * kCrateHalf;
        body().teleport(road - forward * metres + up * rideHeight, along, true);
        body().setLinearVelocity(forward * speed);
    }

    static constexpr float kCrateHalf = 0.75f;

    // The order of these members matters: the session is built from references to the log and the
    // store, so both must exist before it and outlive it.
    Log log;
    MemoryStore store;
    GameSession session;
    float rideHeight = 0.0f; // of the car's origin over the road, measured at the start

private:
    // Static because it runs while the members are still being initialised, before there is a
    // session. The log it is given is already built, being declared first.
    static SessionSetup setup(Log& log, bool shippedSettings, const std::filesystem::path& data) {
        SessionSetup s;
        // Without this the setup keeps its default settings, so timings such as the delay before
        // the finish panel differ between cases that ask for the shipped file and those that do
        // not.
        if (shippedSettings) s.settings = Settings::load(std::filesystem::path(STUNTLINE_DATA_DIR) / "settings.json", log);
        s.shippedData = data.empty() ? std::filesystem::path(STUNTLINE_DATA_DIR) : data;
        s.dataFolder = std::filesystem::path(::testing::TempDir()) / "stuntline-game-run";
        s.launch.straightToGame = true;
        // Passing a data folder also hands the car to the autopilot; the two cannot be chosen
        // separately here.
        s.launch.autopilot = !data.empty();
        return s;
    }
};

TEST(WholeRun, PauseFreezesTheTimerAndResumeGivesTheCarItsSpeedBack) {
    WholeGame game(0);
    GameManager& gm = game.startRun();
    WholeGame::hold(game.vehicle().controls.throttle, true);
    // Long enough to gather speed and to pass the first tick, which comes two seconds after
    // driving starts. The half second left over keeps the later two-second wait clear of a tick's
    // edge.
    game.runFor(2.5);
    const int32_t left = gm.timeLeft;
    const std::string shown = gm.timerText->text;

    gm.Pause();
    const glm::vec3 saved = gm.velocity;
    // A car at rest would come back with the right speed of zero even if nothing had been saved,
    // so the case insists on real movement.
    ASSERT_GT(glm::length(saved), 4.0f) << "the car was under way";
    EXPECT_FALSE(game.car().activeInHierarchy());
    // Released during the pause, so the frame stepped after Resume does not add acceleration to
    // the speed being compared.
    WholeGame::hold(game.vehicle().controls.throttle, false);
    const glm::vec3 at = game.car().transform().position();
    game.frames(240);
    EXPECT_EQ(gm.timeLeft, left);
    EXPECT_EQ(gm.timerText->text, shown);
    EXPECT_EQ(game.car().transform().position(), at);

    gm.Resume();
    game.frames(1);
    const glm::vec3 now = game.body().linearVelocity();
    // One physics step lies between Resume and this reading, so the speed may differ slightly from
    // the saved one.
    EXPECT_LT(glm::length(now - saved), 0.3f) << "saved " << glm::length(saved) << " m/s, now " << glm::length(now);
    game.runFor(2.0);
    EXPECT_EQ(gm.timeLeft, left - 2) << "the timer goes on from where it stood";
    EXPECT_FALSE(gm.isGameOver);
}

TEST(WholeRun, WithoutInputTheTimeRunsOut) {
    WholeGame game(0, 30);
    GameManager& gm = game.startRun();
    const int32_t limit = gm.levelTime[0];
    // startRun returns as the driving panel comes up, which is also when the timer starts, so this
    // is the zero point for the measurement below.
    const double timerStart = game.engine().clock().time();
    // The limit plus five seconds of frames is more than the limit plus one that the run needs,
    // and it stops the loop if the time never runs out.
    for (int f = 0; f < 60 * (limit + 5) && !gm.isGameOver; ++f) game.engine().step();
    ASSERT_TRUE(gm.isGameOver);
    EXPECT_NEAR(game.engine().clock().time() - timerStart, limit + 1.0, 0.1) << "the limit, then one second at 0 : 1";
    EXPECT_EQ(gm.timeLeft, 0);
    EXPECT_EQ(game.failTitle().text, "Time's Up");
    EXPECT_EQ(gm.failReasonText->text, "Out of time");
    EXPECT_EQ(gm.coinsTextEnd->text, "Total Coins: 30");
    EXPECT_FALSE(gm.gameplayPanel->activeInHierarchy());
    EXPECT_FALSE(gm.chaseCam->enabled());
    // The fail panel replaces the car a second after the failure; the extra tenth steps past that
    // edge.
    game.runFor(1.1);
    EXPECT_TRUE(gm.missionFailPanel->activeInHierarchy());
    EXPECT_FALSE(game.car().activeInHierarchy());
    EXPECT_EQ(game.store.getInt(keys::Coins, 0), 30);
    EXPECT_EQ(game.store.getInt(keys::LevelsUnlocked, 0), 0);
}

TEST(WholeRun, ThreeCoinsOnTopOfAHundredStoreAndShowTwoHundredFifty) {
    WholeGame game(0, 100);
    GameManager& gm = game.startRun();
    ASSERT_EQ(gm.coinsTextGameplay->text, "100");
    std::vector<SceneObject*> coins = game.course("Coin");
    // Three coins are taken and the fourth is the control that must still be there at the end.
    ASSERT_GE(coins.size(), 4u);
    const float y = game.car().transform().position().y;
    for (int i = 0; i < 3; ++i) {
        glm::vec3 c = coins[size_t(i)]->transform().position();
        // Moves the car over the coin but keeps the height it had at the start, since the coin's
        // own height is not that of the car's origin. The frames after it give the physics time to
        // report the contact.
        game.body().teleport({c.x, y, c.z}, game.car().transform().rotation(), true);
        game.frames(3);
        EXPECT_FALSE(coins[size_t(i)]->activeSelf()) << "coin " << i << " taken";
        const Text* gain = game.engine().findObject("coinGainText")->getComponent<Text>();
        EXPECT_EQ(gain->text, "+50") << "the coin's own value rises from the total";
        EXPECT_GT(gain->color.a, 0.5f);
    }
    game.runFor(1.0);
    EXPECT_EQ(game.engine().findObject("coinGainText")->getComponent<Text>()->color.a, 0.0f) << "and fades";
    // 100 + 3 x 50 = 250. The stored value and the text on the panel are checked separately, as
    // either could be updated without the other.
    EXPECT_EQ(game.store.getInt(keys::Coins, 0), 250);
    EXPECT_EQ(gm.coinsTextGameplay->text, "250");
    EXPECT_EQ(gm.psCoins->playCount(), 3);
    EXPECT_EQ(game.heard("coinPick"), 3);
    EXPECT_TRUE(coins[3]->activeSelf()) << "only the coins driven through";
    EXPECT_FALSE(gm.isGameOver);
}

TEST(WholeRun, ANitroPickUpLeavesTheReserveAndTheBarAsTheyWere) {
    WholeGame game(0);
    GameManager& gm = game.startRun();
    Vehicle& car = game.vehicle();
    WholeGame::hold(car.controls.throttle, true);
    WholeGame::hold(car.controls.nitro, true);
    // The full reserve lasts four seconds, so 1.5 s of nitro leaves roughly 62 of 100, well below
    // the 0.9 asked for below.
    game.runFor(1.5);
    WholeGame::hold(car.controls.nitro, false);
    // One frame with the button up lets the bar take over the final reserve before it is read.
    // From here on neither may change.
    game.frames(1);
    const float bar = gm.nitroBar->fillAmount;
    ASSERT_LT(bar, 0.9f) << "some nitro used, so a refill would show";
    EXPECT_FLOAT_EQ(bar, car.nitro().reserve() / 100.0f);

    SceneObject& pickUp = *game.course("Nitro").front();
    glm::vec3 p = pickUp.transform().position();
    game.body().teleport({p.x, game.car().transform().position().y, p.z}, game.car().transform().rotation());
    for (int f = 0; f < 3; ++f) {
        // Checked after each frame and not just at the end, so a refill that lasted a single frame
        // would be noticed too.
        game.frames(1);
        EXPECT_FLOAT_EQ(gm.nitroBar->fillAmount, bar) << "frame " << f;
    }
    EXPECT_FALSE(pickUp.activeSelf());
    EXPECT_EQ(gm.psNitro->playCount(), 1);
    EXPECT_EQ(gm.psNitro->object().parent(), &game.car());
    EXPECT_FLOAT_EQ(gm.nitroBar->fillAmount, bar);
    EXPECT_FLOAT_EQ(car.nitro().reserve(), bar * 100.0f);
}

// A stored level without an entry plays level 0, with level 0's nitro rule as well.
TEST(WholeRun, FromLevelTwentyOnHeldNitroKeepsTheBarFull) {
    struct Case {
        int32_t level;
        int32_t plays;
        bool drains;
        bool barShown;
    };
    // 19 and 20 are the two sides of the nitro rule. Level 25 keeps the reserve full as well but
    // hides the bar. 30 and -1 have no entry, and their drain shows that the rule follows the
    // level played: a test on the stored 30 would have kept the bar full.
    for (const Case& c : {Case{19, 19, true, true}, Case{20, 20, false, true}, Case{25, 25, false, false},
                          Case{30, 0, true, true}, Case{-1, 0, true, true}}) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level);
        WholeGame game(c.level);
        GameManager& gm = game.startRun();
        EXPECT_EQ(gm.currentLevel, c.plays);
        Vehicle& car = game.vehicle();
        WholeGame::hold(car.controls.throttle, true);
        WholeGame::hold(car.controls.nitro, true);
        game.runFor(2.0);
        EXPECT_TRUE(car.nitro().inUse()) << "the boost works either way";
        if (c.drains) {
            // Two of the reserve's four seconds are used, leaving about 0.5.
            EXPECT_LT(gm.nitroBar->fillAmount, 0.6f);
        } else {
            EXPECT_EQ(gm.nitroBar->fillAmount, 1.0f);
            EXPECT_EQ(car.nitro().reserve(), 100.0f);
        }
        EXPECT_EQ(gm.nitroBar->object().parent()->activeInHierarchy(), c.barShown);
    }
}

// The wreck of the run's car, if one was made: a root of the game scene.
SceneObject* wreckOf(WholeGame& game) {
    // Returns null when no root has that ending, and the first match otherwise. The cases use it
    // both to find the wreck and to show that one was made.
    for (SceneObject* o : game.engine().scenes().active()->roots())
        if (o->name().ends_with(" wreck")) return o;
    return nullptr;
}

TEST(WholeRun, ACrateHitWrecksTheCarAndFailsTheRun) {
    WholeGame game(1, 40);
    GameManager& gm = game.startRun();
    // Read while the car stands at the start, before aimAt needs it. It is a plain world height,
    // so it equals the height over the road only because the road there lies at zero.
    game.rideHeight = game.car().transform().position().y;
    SceneObject& crate = *game.course("TNT").front();
    // 5 m at 8 m/s take about 0.6 s, well inside the two seconds of frames allowed below. The car
    // being switched off is the sign that the crash has happened.
    game.aimAt(crate, 5.0f, 8.0f);
    for (int f = 0; f < 120 && game.car().activeInHierarchy(); ++f) game.engine().step();
    ASSERT_FALSE(game.car().activeInHierarchy()) << "the car never reached the crate";
    const glm::vec3 crashedAt = game.car().transform().position();

    SceneObject* wreck = wreckOf(game);
    ASSERT_NE(wreck, nullptr);
    ASSERT_FALSE(wreck->children().empty());
    RigidBody* shell = wreck->children().front()->getComponent<RigidBody>();
    ASSERT_NE(shell, nullptr);
    EXPECT_LT(glm::length(wreck->transform().position() - crashedAt), 0.01f);
    // One step of the blast's force against gravity, then gravity alone: a push, once.
    game.frames(1);
    const float lifted = shell->linearVelocity().y;
    // The speed after one step is the force over the mass, less gravity, times a sixtieth of a
    // second. A 20 kg shell would get (50 - 9.81) / 60, about 0.67 m/s. The next step must be
    // slower, which shows that the force is not applied again.
    EXPECT_NEAR(lifted, (1000.0f / shell->mass() - 9.81f) / 60.0f, 0.15f);
    game.frames(1);
    EXPECT_LT(shell->linearVelocity().y, lifted);

    EXPECT_EQ(game.heard("explosion"), 1);
    EXPECT_TRUE(gm.isGameOver);
    EXPECT_FALSE(gm.gameplayPanel->activeInHierarchy());
    EXPECT_EQ(game.failTitle().text, "Mission Failed") << "a crate leaves the title as built";
    EXPECT_EQ(gm.failReasonText->text, "Blown up by a crate");
    EXPECT_EQ(gm.coinsTextEnd->text, "Total Coins: 40");
    EXPECT_TRUE(crate.activeInHierarchy()) << "the crate itself is not changed";
    game.runFor(1.1);
    EXPECT_TRUE(gm.missionFailPanel->activeInHierarchy());
    EXPECT_FALSE(gm.missionCompletePanel->activeInHierarchy());
}

TEST(WholeRun, ACrateHitJustAfterTheFinishWrecksTheCarAndTheRunStaysFinished) {
    WholeGame game(1);
    GameManager& gm = game.startRun();
    // Has to be read before the car is moved to the finish, while its height is still that of a
    // car standing on the starting road.
    game.rideHeight = game.car().transform().position().y;
    SceneObject& finish = *game.course("EndPoint").front();
    game.body().teleport(finish.transform().position(), finish.transform().rotation(), true);
    game.frames(2);
    ASSERT_TRUE(gm.isGameOver);
    ASSERT_EQ(gm.coinsEarnedText->text, "Coins Earned: 500");
    const double finishedAt = game.engine().clock().time();

    // 3 m at 10 m/s take about 0.3 s, and the loop allows 40 frames, about 0.67 s. Both are under
    // the one second between the finish and the panel, the window in which a crash could still
    // spoil a finished run.
    game.aimAt(*game.course("TNT").front(), 3.0f, 10.0f);
    for (int f = 0; f < 40 && game.car().activeInHierarchy(); ++f) game.engine().step();
    ASSERT_LT(game.engine().clock().time() - finishedAt, 1.0) << "the hit came within the second before the panel";
    EXPECT_FALSE(game.car().activeInHierarchy());
    EXPECT_NE(wreckOf(game), nullptr);
    EXPECT_EQ(game.heard("explosion"), 1);

    game.runFor(1.5);
    EXPECT_TRUE(gm.missionCompletePanel->activeInHierarchy());
    EXPECT_FALSE(gm.missionFailPanel->activeInHierarchy());
    EXPECT_EQ(game.failTitle().text, "Mission Failed");
    // The fail sequence would have filled in this total, so an empty text shows that it did not
    // run. The payment and the unlocked level from the finish stand.
    EXPECT_EQ(gm.coinsTextEnd->text, "");
    EXPECT_EQ(game.store.getInt(keys::Coins, 0), 500);
    EXPECT_EQ(game.store.getInt(keys::LevelsUnlocked, 0), 1);
}

TEST(WholeRun, TheConfettiBurstsWhereTheCarCrossesTheLineInViewOfTheCamera) {
    WholeGame game(1);
    GameManager& gm = game.startRun();
    game.rideHeight = game.car().transform().position().y;
    SceneObject& finish = *game.course("EndPoint").front();
    const glm::vec3 ahead = finish.transform().rotation() * glm::vec3(0, 0, 1);
    const glm::vec3 up = finish.transform().rotation() * glm::vec3(0, 1, 0);
    // Brings the finish object's position down to the height of the car's origin. With the finish
    // at y = 3 and a ride height of 0.5 it moves 2.5 along up, ending at 0.5.
    const glm::vec3 line = finish.transform().position() - up * (finish.transform().position().y - game.rideHeight);
    // 12 m at 12 m/s reach the line in about a second, and the loop allows three.
    game.body().teleport(line - ahead * 12.0f, finish.transform().rotation(), true);
    game.body().setLinearVelocity(ahead * 12.0f);
    glm::vec3 crossing(0.0f);
    for (int f = 0; f < 180 && !gm.isGameOver; ++f) {
        game.engine().step();
        // Overwritten after each step, so when the loop ends it holds the position from the step
        // in which the run finished.
        crossing = game.car().transform().position();
    }
    ASSERT_TRUE(gm.isGameOver) << "the car never reached the finish";
    ASSERT_EQ(gm.confettiPatricle->playCount(), 1);
    const glm::vec3 burst = gm.confettiPatricle->object().transform().position();
    EXPECT_LT(glm::length(burst - crossing), 0.01f) << "where the car was as it crossed";
    // The car's nose has just touched the finish volume: its middle is a few metres short of it.
    EXPECT_LT(std::fabs(glm::dot(burst - finish.transform().position(), ahead)), 5.0f) << "at the line";
    EXPECT_LT(glm::length(burst - line), 8.0f) << "on the road at the line, not at the scene's origin";
    const Transform& eye = gm.chaseCam->transform();
    // A cosine of 0.9 is an angle of about 26 degrees from the middle of the view.
    EXPECT_GT(glm::dot(glm::normalize(burst - eye.position()), eye.forward()), 0.9f) << "before the camera";
    game.runFor(2.0);
    EXPECT_EQ(gm.confettiPatricle->object().transform().position(), burst) << "it stays at the line";
}

// The course's boxes: its solids, or the triggers whose names start with `trigger`.
std::vector<const SceneObject*> courseBoxes(WholeGame& game, std::string_view trigger = {}) {
    std::vector<const SceneObject*> out;
    for (SceneObject* o : game.engine().scenes().active()->objects()) {
        const BoxCollider* box = o->getComponent<BoxCollider>();
        // Boxes with a rigid body, such as the car's own, are left out, so what remains belongs to
        // the fixed course.
        if (!box || o->getComponent<RigidBody>()) continue;
        // The conditional reads as two whole tests: without a prefix the box must be solid, and
        // with one it must be a trigger whose name starts with it.
        if (trigger.empty() ? !box->isTrigger : box->isTrigger && o->name().starts_with(trigger)) out.push_back(o);
    }
    return out;
}

// The box that holds `p` (grown by `grow` on every side), if any.
const SceneObject* boxAround(const std::vector<const SceneObject*>& boxes, glm::vec3 p, float grow = 0.0f) {
    for (const SceneObject* o : boxes) {
        const BoxCollider* box = o->getComponent<BoxCollider>();
        // Turns the point into the box's own axes, relative to the collider's centre, so that a
        // rotated box can be tested by comparing each coordinate with its half extent. A point
        // exactly on a face counts as outside. Half extents of (2, 1, 4) grown by 2.5 become (4.5,
        // 3.5, 6.5).
        glm::vec3 local = glm::inverse(o->transform().rotation()) * (p - o->transform().position()) - box->center();
        if (glm::all(glm::lessThan(glm::abs(local), box->halfExtents() + grow))) return o;
    }
    return nullptr;
}

// The box between `from` and `to`, if any, looked for every 10 cm.
const SceneObject* boxBetween(const std::vector<const SceneObject*>& boxes, glm::vec3 from, glm::vec3 to) {
    const glm::vec3 middle = 0.5f * (from + to);
    std::vector<const SceneObject*> near;
    // A coarse sieve before the sampling: a box is kept when a sphere around it could touch the
    // sphere around the whole segment, plus a metre. This matters because the search runs for each
    // frame of a long drive.
    for (const SceneObject* o : boxes)
        if (glm::length(o->transform().position() - middle) <
            0.5f * glm::length(to - from) + glm::length(o->getComponent<BoxCollider>()->halfExtents()) + 1.0f)
            near.push_back(o);
    // The added one keeps the spacing within 10 cm after rounding down, and keeps the division
    // below away from zero when both ends coincide. A segment of 2.55 m gives 26 steps of about
    // 9.8 cm.
    const int steps = int(glm::length(to - from) / 0.1f) + 1;
    for (int i = 0; i <= steps; ++i)
        if (const SceneObject* o = boxAround(near, glm::mix(from, to, float(i) / float(steps)))) return o;
    return nullptr;
}

// A run reads only the level it plays: another level's broken file says nothing until a copy of
// that level is made, which then reports it and gives the empty lot.
TEST(WholeRun, ARunReadsOnlyTheLevelItPlays) {
    std::ifstream in(std::filesystem::path(STUNTLINE_DATA_DIR) / "levels" / "level_00.json", std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of reading the file into a string.
    std::string level((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Deletes the temporary data folder when the test ends, also when an assertion returns early.
    // It is declared before the game, so the game is destroyed first and does not lose its files
    // while running.
    struct Folder {
        std::filesystem::path path;
        ~Folder() { std::filesystem::remove_all(path); }
    } data{testing::dataWithLevel0(STUNTLINE_DATA_DIR, "stuntline-one-level", level)};
    // The stream is a temporary and closes at the end of this statement, so the broken file is
    // complete on disk before the game starts.
    std::ofstream(data.path / "levels" / "level_03.json", std::ios::binary) << "{ not json";
    WholeGame game(0, std::nullopt, false, data.path);
    GameManager& gm = game.startRun();
    auto mentions = [&](const char* text) {
        return std::count_if(game.log.recent().begin(), game.log.recent().end(),
                             [&](const LogLine& line) { return line.text.find(text) != std::string::npos; });
    };
    EXPECT_EQ(mentions("level_03.json"), 0) << "level 3 is not played";
    ASSERT_EQ(gm.levelTime.size(), gm.levels.size());
    EXPECT_GT(gm.levelTime[0], 0);
    // Making the copy is what reads the level's file. Entry 3 was already in the list without
    // that, as the equal sizes checked above show.
    SceneObject& copy = instantiate(game.engine(), gm.levels[3], glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(mentions("levels/level_03.json: not valid JSON"), 1);
    ASSERT_NE(copy.getComponent<CourseInfo>(), nullptr);
    EXPECT_EQ(copy.getComponent<CourseInfo>()->levelName, "Empty lot");
}

// Level 5 driven too slowly over its ramp (the autopilot, told to keep to 6 m/s there): the car
// drops into the water of the gap after it. The chase camera, trailing behind and above, is never
// inside the ramp nor behind it, on the way down and where it stops.
TEST(WholeRun, AfterAFallIntoTheGapTheCameraIsNeitherInNorBehindTheRamp) {
    std::ifstream in(std::filesystem::path(STUNTLINE_DATA_DIR) / "levels" / "level_05.json", std::ios::binary);
    std::string level((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Must match the file character by character, with its line break and indentation. If the
    // level is edited, the assertion below stops the test instead of letting it run on an
    // unchanged, faster course.
    const std::string approach = R"({"kind": "road", "length": 50.0},
    {"kind": "ramp", "length": 12.0, "slope": 11.3},)";
    const size_t at = level.find(approach);
    ASSERT_NE(at, std::string::npos) << "level 5's ramp is not where it was";
    level.replace(at, approach.size(), R"({"kind": "road", "length": 50.0, "speed": 6.0},
    {"kind": "ramp", "length": 12.0, "slope": 11.3, "speed": 6.0},)");
    struct Folder {
        std::filesystem::path path;
        ~Folder() { std::filesystem::remove_all(path); }
    } data{testing::dataWithLevel0(STUNTLINE_DATA_DIR, "stuntline-timid-gap", level)};
    {
        WholeGame game(0, std::nullopt, false, data.path);
        GameManager& gm = game.startRun();
        // Collected once, which is enough because these boxes belong to the fixed course.
        // Searching the scene again each frame would add nothing.
        const auto solids = courseBoxes(game);
        int hidden = 0;
        for (int f = 0; f < 60 * 60 && !gm.isGameOver; ++f) {
            game.engine().step();
            const glm::vec3 eye = gm.chaseCam->transform().position();
            // The point the camera looks at, lookHeight above the car's origin. The segment from
            // the eye to it covers both faults at once, an eye inside a solid and a solid in the
            // line of sight.
            const glm::vec3 focus = game.car().transform().position() + glm::vec3(0.0f, gm.chaseCam->lookHeight, 0.0f);
            // Counts each bad frame but reports only the first with its name, so a long stretch
            // behind the ramp does not flood the output. The total is checked at the end.
            if (const SceneObject* o = boxBetween(solids, eye, focus); o && ++hidden == 1)
                ADD_FAILURE() << "frame " << f << ": " << o->name() << " stands between the camera and the car";
        }
        ASSERT_TRUE(gm.isGameOver) << "the car never fell";
        // Its body has just touched the water: its origin is a couple of metres above it.
        EXPECT_NE(boxAround(courseBoxes(game, "water_"), game.car().transform().position(), 2.5f), nullptr)
            << "the car fell into the water";
        EXPECT_EQ(gm.failReasonText->text, "Fell into the water");
        EXPECT_EQ(game.failTitle().text, "Mission Failed");
        EXPECT_FALSE(gm.chaseCam->enabled());
        // The chase has stopped with the failure, so this gives the camera's resting place after
        // the fail sequence, where it must not be left inside a solid.
        game.runFor(1.5);
        const SceneObject* around = boxAround(solids, gm.chaseCam->transform().position());
        EXPECT_EQ(around, nullptr) << "the camera stopped inside " << (around ? around->name() : "");
        EXPECT_EQ(hidden, 0) << "frames with the camera in or behind a solid";
    }
}

// The finish moment of the shipped settings (effects.finish.panelDelaySeconds 2.5): the banner
// at once, the panel only after the delay; the car rolls on meanwhile and the camera, no longer
// chasing, keeps it in the middle of the picture.
TEST(WholeRun, TheFinishMomentKeepsTheCarInViewUntilThePanelComesAfterTheSettingsDelay) {
    WholeGame game(1, std::nullopt, true);
    GameManager& gm = game.startRun();
    ASSERT_FLOAT_EQ(gm.finishPanelDelay, 2.5f);
    game.rideHeight = game.car().transform().position().y;
    SceneObject& finish = *game.course("EndPoint").front();
    const glm::vec3 ahead = finish.transform().rotation() * glm::vec3(0, 0, 1);
    // 6 m at 14 m/s take under half a second, and the speed left at the line is what lets the car
    // roll on afterwards.
    game.body().teleport(finish.transform().position() - ahead * 6.0f, finish.transform().rotation(), true);
    game.body().setLinearVelocity(ahead * 14.0f);
    for (int f = 0; f < 120 && !gm.isGameOver; ++f) game.engine().step();
    ASSERT_TRUE(gm.isGameOver) << "the car never reached the finish";
    const double finishedAt = game.engine().clock().time();
    const glm::vec3 crossing = game.car().transform().position();
    EXPECT_FALSE(gm.chaseCam->enabled());
    ASSERT_TRUE(gm.finishBanner);
    EXPECT_TRUE(gm.finishBanner->activeInHierarchy());
    SceneObject* shower = game.engine().findObject("finishShower");
    ASSERT_NE(shower, nullptr);
    EXPECT_EQ(shower->getComponent<ParticleEffect>()->playCount(), 1) << "confetti before the camera too";

    const Transform& eye = gm.chaseCam->transform();
    // Starts at 1, the largest cosine there is, and keeps the worst frame of the stretch. The 0.95
    // asked for below allows about 18 degrees off the middle.
    float minAim = 1.0f;
    // Stops at 2.4 s, just short of the 2.5 s delay, so the panel must still be down. The 0.2 s
    // run afterwards crosses it to about 2.6.
    while (game.engine().clock().time() - finishedAt < 2.4) {
        game.engine().step();
        const glm::vec3 to = game.car().transform().position() - eye.position();
        minAim = std::min(minAim, glm::dot(glm::normalize(to), eye.forward()));
    }
    EXPECT_GT(glm::length(game.car().transform().position() - crossing), 5.0f) << "the car rolled on";
    EXPECT_GT(minAim, 0.95f) << "the camera kept the car before it";
    EXPECT_FALSE(gm.missionCompletePanel->activeInHierarchy()) << "not before the delay";
    EXPECT_TRUE(gm.finishBanner->activeInHierarchy());
    game.runFor(0.2);
    EXPECT_TRUE(gm.missionCompletePanel->activeInHierarchy());
    EXPECT_FALSE(gm.finishBanner->activeInHierarchy());
    EXPECT_FALSE(game.car().activeInHierarchy());
    // The stars then come one by one as before, 0.7 s apart, a second after the panel.
    game.runFor(1.0);
    // At about 3.6 s after the finish the first star, due at 2.5 + 1.0 = 3.5, is up, and the
    // second, due at 4.2, is not. Another 0.7 s brings the run to about 4.3, just past the second.
    EXPECT_TRUE(gm.stars[0]->activeSelf());
    EXPECT_FALSE(gm.stars[1]->activeSelf());
    game.runFor(0.7);
    EXPECT_TRUE(gm.stars[1]->activeSelf());
}

// Speed widens and draws back the view, eased: the lens never jumps between frames, and it comes
// back to rest when the car stops.
TEST(WholeRun, TheViewWidensWithSpeedSmoothlyAndSettlesAtRest) {
    WholeGame game(0);
    GameManager& gm = game.startRun();
    SceneObject* camera = game.engine().findObject("Main Camera");
    ASSERT_NE(camera, nullptr);
    const CameraLens& lens = *camera->getComponent<CameraLens>();
    // Read before the throttle goes down, so the view is still at rest. The last two checks
    // compare with these values.
    const float restFov = lens.fieldOfView, restDistance = gm.chaseCam->distance;
    WholeGame::hold(game.vehicle().controls.throttle, true);
    WholeGame::hold(game.vehicle().controls.nitro, true);
    // Gathering speed under nitro (its reserve lasts four seconds): the view only widens.
    float last = lens.fieldOfView, widest = 0.0f, step = 0.0f, narrowed = 0.0f;
    // Three seconds stay inside the reserve's four, so the nitro does not run out and let the view
    // narrow during the measurement.
    for (int f = 0; f < 60 * 3; ++f) {
        game.engine().step();
        // Keeps the largest change in either direction, while narrowed below keeps only the
        // largest step back. Together they tell a sudden jump from a small flutter.
        step = std::max(step, std::fabs(lens.fieldOfView - last));
        narrowed = std::max(narrowed, last - lens.fieldOfView);
        last = lens.fieldOfView;
        widest = std::max(widest, lens.fieldOfView);
    }
    EXPECT_GT(widest, restFov + 5.0f);
    EXPECT_GT(gm.chaseCam->distance, restDistance + 0.3f);
    EXPECT_LT(step, 1.0f) << "degrees in one frame: the nitro's kick eases in";
    EXPECT_LT(narrowed, 0.02f) << "no jitter back and forth";
    WholeGame::hold(game.vehicle().controls.throttle, false);
    WholeGame::hold(game.vehicle().controls.nitro, false);
    // Stops the car at once, so the four seconds that follow are spent on the view easing back and
    // not on the car coasting.
    game.body().setLinearVelocity(glm::vec3(0.0f));
    game.runFor(4.0);
    EXPECT_NEAR(lens.fieldOfView, restFov, 0.5f);
    EXPECT_NEAR(gm.chaseCam->distance, restDistance, 0.1f);
}

// The last ten seconds: the timer reddens and ticks once a second; before them it keeps its look.
TEST(WholeRun, TheLastTenSecondsOfTheClockRedderTheTimerAndTick) {
    WholeGame game(0);
    GameManager& gm = game.startRun();
    const glm::vec4 plain = gm.timerText->color;
    const float size = gm.timerText->fontSize;
    // The warning ticks with the same clip as the buttons, so only the difference from this count
    // is used.
    const int before = game.heard("buttonClick");
    while (gm.timeLeft > 11) game.engine().step();
    // Stops at 11, the last value without a warning, and gives the text two frames to follow.
    game.frames(2);
    EXPECT_EQ(gm.timerText->color, plain);
    EXPECT_EQ(gm.timerText->fontSize, size);
    EXPECT_EQ(game.heard("buttonClick"), before);
    while (gm.timeLeft > 5) game.engine().step();
    game.frames(2);
    EXPECT_GT(gm.timerText->color.r, 0.9f);
    EXPECT_LT(gm.timerText->color.g, 0.7f) << "red";
    EXPECT_GT(gm.timerText->fontSize, size);
    // One tick each for 10, 9, 8, 7, 6 and 5 makes six. By the end of the run 4, 3, 2 and 1 have
    // brought it to ten, and reaching zero adds none.
    EXPECT_EQ(game.heard("buttonClick") - before, 6) << "10 down to 5";
    while (!gm.isGameOver) game.engine().step();
    game.frames(2);
    EXPECT_EQ(game.heard("buttonClick") - before, 10) << "10 down to 1";
    EXPECT_EQ(gm.timerText->color, plain) << "the warning ends with the run";
}

} // namespace
} // namespace stuntline

namespace stuntline {
namespace {

// A finished run left by Restart: the end-of-run interstitial is still up as the next run is
// built, and that run's countdown and clock wait for the player to close it.
TEST(WholeRun, TheNextRunWaitsBehindTheEndOfRunAdvertisement) {
    // The shipped settings are needed here because they bring the advertisements; without them
    // nothing would cover the next run.
    WholeGame game(0, std::nullopt, true);
    GameManager& first = game.startRun();
    first.MissionComplete();
    game.runFor(2.5);
    ASSERT_TRUE(first.missionCompletePanel->activeInHierarchy());
    first.Restart();
    // From the change of scene on, the first manager no longer exists, so it is used only for its
    // address. The loop allows two seconds of frames for the new one to appear.
    for (int f = 0; f < 120 && GameManager::instance.get() == &first; ++f) game.frames(1);
    ASSERT_TRUE(GameManager::instance && GameManager::instance.get() != &first) << "the run was not restarted";
    AdNetworks& ads = *game.engine().service<AdNetworks>();
    ASSERT_TRUE(ads.stage().showing()) << "the end-of-run interstitial";
    EXPECT_EQ(ads.stage().showing()->record.placement, "GameEnd");

    GameManager& next = game.gm();
    const int32_t limit = next.timeLeft;
    // Eight seconds of frames are twice the length of the countdown, so if it were running behind
    // the advertisement it would be long over.
    game.frames(60 * 8);
    EXPECT_EQ(next.startText->text, "3");
    EXPECT_TRUE(next.startText->object().activeInHierarchy());
    EXPECT_FALSE(next.gameplayPanel->activeInHierarchy());
    EXPECT_EQ(next.timeLeft, limit);

    ASSERT_TRUE(ads.close());
    // 270 frames are 4.5 s: the four of the countdown and half a second of driving. The first tick
    // comes two seconds into driving, so the whole limit must still be there.
    game.frames(60 * 4 + 30); // 3, 2, 1 and "Go", a second each
    EXPECT_TRUE(next.gameplayPanel->activeInHierarchy());
    EXPECT_EQ(next.timeLeft, limit) << "the whole limit is left as driving starts";
    EXPECT_EQ(game.engine().timeScale(), 1.0f);
}

// The return value tells whether the call paused the run. It must be true just once here: not
// during the countdown, not when the run is paused already.
TEST(FocusLoss, PausesADrivingRunOnlyAsItsPauseButtonWould) {
    WholeGame game(0);
    game.session.start();
    // A few frames bring up the game scene and its manager while the countdown has barely begun,
    // so the driving panel is not up yet.
    game.frames(3);
    ASSERT_TRUE(GameManager::instance);
    EXPECT_FALSE(pauseRunOnFocusLoss(game.engine())) << "no pause button during the countdown";
    GameManager& gm = game.gm();
    for (int f = 0; f < 600 && !gm.gameplayPanel->activeInHierarchy(); ++f) game.frames(1);
    EXPECT_TRUE(pauseRunOnFocusLoss(game.engine()));
    EXPECT_TRUE(gm.isPaused);
    EXPECT_EQ(game.engine().timeScale(), 0.0f);
    EXPECT_FALSE(pauseRunOnFocusLoss(game.engine())) << "already paused";
}

} // namespace
} // namespace stuntline
