// Rotator, CoinsRotator and ObjRotate on a headless engine stepped frame by frame.

#include "gameplay/coins_rotator.h"
#include "gameplay/obj_rotate.h"
#include "gameplay/rotator.h"
#include "props_fixture.h"

#include <algorithm>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace stuntline::testing {
namespace {

// ---- Rotator ------------------------------------------------------------------------------------

class RotatorTest : public PropsFixture {
protected:
    // Builds the scene for one case and returns its Rotator. The table hangs under a parent so
    // that cases can tell world rotation from local rotation; both default to no rotation.
    Rotator& place(AnimationCurve curve, float speed, const glm::quat& start = glm::quat(1, 0, 0, 0),
                   const glm::quat& parentRotation = glm::quat(1, 0, 0, 0)) {
        open([&](Scene& s) {
            SceneObject& parent = s.createObject("Stand");
            parent.transform().localRotation = parentRotation;
            SceneObject& table = s.createObject("Turntable", &parent);
            // `start` is a world rotation, so the parent's rotation has to be set before this
            // line. Swapped, the parent would turn the table away from `start`.
            table.transform().setRotation(start);
            rotator = &table.addComponent<Rotator>();
            rotator->curve = std::move(curve);
            rotator->speed = speed;
        });
        return *rotator;
    }
    glm::quat world() const { return rotator->transform().rotation(); }
    Rotator* rotator = nullptr;
};

TEST(RotatorYaw, IsTheTurnAboutWorldUp) {
    // The angles stay inside -180 to 180, since 180 and -180 are the same rotation and either
    // could come back.
    for (float yaw : {0.0f, 45.0f, 90.0f, 135.0f, 179.0f, -90.0f, -170.0f})
        EXPECT_NEAR(yawDegrees(about(yaw, kY)), yaw, 1e-3f) << yaw;
    // Pitch and roll do not change the yaw, up to straight up (gimbal lock: roll taken as 0).
    for (float pitch : {25.0f, -60.0f, 89.0f, 90.0f})
        EXPECT_NEAR(yawDegrees(about(40.0f, kY) * about(pitch, kX) * about(-15.0f, kZ)), pitch == 90.0f ? 55.0f : 40.0f,
                    0.05f)
            << pitch;
    // Without roll, straight up keeps the plain yaw. In the loop above the roll of -15 turns about
    // the same vertical line as the yaw, so there the result is 40 + 15 = 55.
    EXPECT_NEAR(yawDegrees(about(30.0f, kY) * about(90.0f, kX)), 30.0f, 1e-3f);
}

TEST_F(RotatorTest, TurnsByCurveTimesSpeedEveryFrameWhateverTheFrameTime) {
    // A constant curve takes the clock out of the result, leaving 1 * 2 = 2 degrees a frame.
    place(AnimationCurve::constant(1.0f), 2.0f);
    float expected = 0.0f;
    // The zero-length frame is included because the turn is counted per frame and not per second.
    for (float frame : {1.0f / 60.0f, 1.0f / 30.0f, 0.2f, 1.0f / 144.0f, 0.0f}) {
        engine.step(frame);
        expected += 2.0f;
        EXPECT_NEAR(yawDegrees(world()), expected, 1e-3f) << "frame of " << frame << " s";
        EXPECT_ROTATION(world(), about(expected, kY));
    }
    // Past 180 it goes on round.
    frames(100);
    // Five frames gave 10 degrees, and 100 more make 210. That is compared as a rotation because a
    // yaw would read -150.
    EXPECT_ROTATION(world(), about(expected + 200.0f, kY));
}

// `start` is the table's world rotation and `parent` the stand's; the name becomes the suffix of
// the test's name.
struct TiltCase {
    const char* name;
    glm::quat start;
    glm::quat parent;
};
void PrintTo(const TiltCase& c, std::ostream* os) { *os << c.name; }

class RotatorTilt : public RotatorTest, public ::testing::WithParamInterface<TiltCase> {};

TEST_P(RotatorTilt, StandsUprightAfterTheFirstFrameKeepingItsYaw) {
    const TiltCase& c = GetParam();
    place(AnimationCurve::constant(1.0f), 2.0f, c.start, c.parent);
    // Read before the first frame, because that frame drops pitch and roll and adds its 2 degrees
    // at once.
    float yaw = yawDegrees(world());
    frames(1);
    EXPECT_ROTATION(world(), about(yaw + 2.0f, kY));
    // Checks uprightness through the up vector, apart from the yaw that both sides of the
    // comparison above depend on.
    EXPECT_NEAR(glm::dot(rotator->transform().up(), kY), 1.0f, 1e-5f);
}

// The second case shows that upright means upright in the world: standing straight relative to a
// tilted parent would fail it.
INSTANTIATE_TEST_SUITE_P(Cases, RotatorTilt,
                         ::testing::Values(TiltCase{"Root", about(40.0f, kY) * about(25.0f, kX) * about(-15.0f, kZ),
                                                    glm::quat(1, 0, 0, 0)},
                                           TiltCase{"UnderTiltedParent", about(-120.0f, kY) * about(10.0f, kZ),
                                                    about(30.0f, kX) * about(70.0f, kY)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RotatorTest, CurveRunsOnGameTimeAndFreezesInAPause) {
    // This curve returns its own time, so a frame turns the table by 4 times the clock's reading.
    place(AnimationCurve::linear(0.0f, 0.0f, 1.0f, 1.0f), 4.0f);
    for (int i = 0; i < 2; ++i) engine.step(0.25f); // curve at 0.25, then 0.5
    EXPECT_FLOAT_EQ(rotator->time, 0.5f);
    // The two frames add 4 * 0.25 = 1 and 4 * 0.5 = 2 degrees.
    EXPECT_NEAR(yawDegrees(world()), 4.0f * (0.25f + 0.5f), 1e-3f);

    // A zero scale stops the clock the curve is read at, not the turning, which does not depend on
    // frame time.
    engine.setTimeScale(0.0f);
    for (int i = 0; i < 3; ++i) engine.step(0.25f); // frozen at 0.5: still 2 degrees a frame
    EXPECT_FLOAT_EQ(rotator->time, 0.5f);
    // 3 degrees from before the pause plus three frames of 4 * 0.5.
    EXPECT_NEAR(yawDegrees(world()), 3.0f + 3 * 2.0f, 1e-3f);
}

TEST_F(RotatorTest, NonFiniteSpeedLeavesTheRotationSound) {
    place(AnimationCurve::constant(1.0f), std::numeric_limits<float>::infinity(), about(30.0f, kY));
    frames(3);
    // Had the infinite angle reached the quaternion, the difference would not be a number and this
    // comparison would fail, so the old rotation must have been kept.
    EXPECT_ROTATION(world(), about(30.0f, kY));
    EXPECT_TRUE(logged(LogLevel::Error, "Rotator"));
}

// ---- CoinsRotator -------------------------------------------------------------------------------

class CoinsRotatorTest : public PropsFixture {
protected:
    void SetUp() override {
        open([this](Scene& s) {
            SceneObject& row = s.createObject("Coins");
            // With the row on its side, the coins' own Y, the row's Y and the world's Y all point
            // different ways, so a turn about the wrong one shows.
            row.transform().localRotation = about(90.0f, kZ); // the row lies on its side
            for (int i = 0; i < 3; ++i) {
                coins.push_back(&s.createObject("Coin" + std::to_string(i), &row));
                // Must match start(), which the cases use as the rotation before any turning. The
                // extra 10 degrees per coin keep the three apart.
                coins.back()->transform().localRotation = about(90.0f, kX) * about(float(i) * 10.0f, kY);
            }
            spinner = &row.addComponent<CoinsRotator>();
        });
    }
    glm::quat start(int i) const { return about(90.0f, kX) * about(float(i) * 10.0f, kY); }
    std::vector<SceneObject*> coins;
    CoinsRotator* spinner = nullptr;
};

TEST_F(CoinsRotatorTest, TurnsEachChildAboutItsOwnYAt100DegreesPerSecond) {
    // Three frames of 0.1 s at 100 degrees per second make 30 degrees. Multiplying it on the right
    // of start(i) below makes it a turn about the coin's own Y.
    for (int i = 0; i < 3; ++i) engine.step(0.1f);
    ASSERT_EQ(spinner->coins.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(spinner->coins[size_t(i)].get(), coins[size_t(i)]) << "child order";
        EXPECT_ROTATION(coins[size_t(i)]->transform().localRotation, start(i) * about(30.0f, kY)) << i;
    }
}

TEST_F(CoinsRotatorTest, TheListIsFixedAtStartAndACollectedCoinKeepsTurning) {
    // This frame lets the component take its list of children, so what follows happens to a list
    // already fixed.
    engine.step(0.1f);
    coins[1]->setActive(false); // collected
    // A child of the same row, but made after the list was taken; it has to stay unturned.
    SceneObject& late = engine.createObject("LateCoin", &spinner->object());
    engine.destroy(*coins[2]);
    for (int i = 0; i < 2; ++i) engine.step(0.1f);

    // The destroyed coin keeps its slot, so the size stays 3 and the other indexes do not shift.
    EXPECT_EQ(spinner->coins.size(), 3u);
    // One frame before it was switched off and two after make 30 degrees, so being inactive did
    // not stop it.
    EXPECT_ROTATION(coins[1]->transform().localRotation, start(1) * about(30.0f, kY));
    EXPECT_ROTATION(late.transform().localRotation, glm::quat(1, 0, 0, 0));
    EXPECT_FALSE(spinner->coins[2]) << "a destroyed coin reads as empty and is passed over";
}

// ---- ObjRotate ----------------------------------------------------------------------------------

class ObjRotateTest : public PropsFixture {
protected:
    // Four checkpoints under a moved and turned parent; the player somewhere else.
    void build(bool withPlayer = true, int checkPointCount = 4) {
        open([=, this](Scene& s) {
            SceneObject& points = s.createObject("CheckPoints");
            // Moving and turning the parent makes local and world values differ. CP1 sits at (10,
            // 1, 0) locally but at (100, 6, -30) in the world.
            points.transform().localPosition = {100.0f, 5.0f, -20.0f};
            points.transform().localRotation = about(90.0f, kY);
            for (int i = 0; i < checkPointCount; ++i) {
                SceneObject& p = s.createObject("CP" + std::to_string(i), &points);
                p.transform().localPosition = {float(i) * 10.0f, float(i), 0.0f};
                p.transform().localRotation = about(float(i) * 30.0f, kY) * about(5.0f, kX);
                checkPoints.push_back(&p);
            }
            SceneObject& decoy = s.createObject("OldCar");
            // Made before the real player, so a search that took the first tagged object without
            // checking that it is active would pick this one.
            decoy.setTag("Player");
            decoy.setActive(false); // the first tagged object, but not active
            if (withPlayer) {
                player = &s.createObject("Car");
                player->setTag("Player");
                player->transform().localPosition = {-7.0f, 0.5f, 3.0f};
            }
            // The last prop goes into both the X and the Y list, to show how two turns in one
            // frame combine.
            for (const char* name : {"X", "Y", "Z", "XY"}) props.push_back(&s.createObject(name));
            rotate = &s.createObject("Props").addComponent<ObjRotate>();
            rotate->xRotate = {props[0], props[3]};
            rotate->yRotate = {props[1], props[3]};
            rotate->zRotate = {props[2]};
            rotate->checkPoints = &points;
        });
        // ObjRotate looks for its player in this frame, so cases can check the result as soon as
        // build returns.
        frames(1);
    }
    // Requires a player. It compares in world space: the player belongs 3 units above the
    // checkpoint along world up, with the checkpoint's rotation. For CP1 that is (100, 9, -30).
    void expectOn(int checkPoint) {
        const Transform& p = checkPoints[size_t(checkPoint)]->transform();
        glm::vec3 at = player->transform().position();
        glm::vec3 want = p.position() + glm::vec3(0.0f, 3.0f, 0.0f);
        EXPECT_NEAR(glm::distance(at, want), 0.0f, 1e-4f) << "checkpoint " << checkPoint;
        EXPECT_ROTATION(player->transform().rotation(), p.rotation()) << "checkpoint " << checkPoint;
    }

    std::vector<SceneObject*> checkPoints, props;
    SceneObject* player = nullptr;
    ObjRotate* rotate = nullptr;
};

TEST_F(ObjRotateTest, TurnsListedObjectsAboutTheirOwnAxesAt20DegreesPerSecond) {
    build();
    glm::quat tilt = about(35.0f, kZ) * about(-20.0f, kX);
    // Set after build, so whatever its frame turned is overwritten and the count starts from
    // `tilt`.
    for (SceneObject* p : props) p->transform().localRotation = tilt;
    // Four frames of 0.25 s at 20 degrees per second make 5 degrees a frame and 20 in all.
    for (int i = 0; i < 4; ++i) engine.step(0.25f);

    EXPECT_ROTATION(props[0]->transform().localRotation, tilt * about(20.0f, kX));
    EXPECT_ROTATION(props[1]->transform().localRotation, tilt * about(20.0f, kY));
    EXPECT_ROTATION(props[2]->transform().localRotation, tilt * about(20.0f, kZ));
    // In both lists: each frame 5 degrees about its own X, then 5 about its own Y.
    glm::quat both = tilt;
    // Turns about different axes do not commute, so this repeats the frames one by one; a single
    // 20 about X followed by 20 about Y would be another rotation.
    for (int i = 0; i < 4; ++i) both = both * about(5.0f, kX) * about(5.0f, kY);
    EXPECT_ROTATION(props[3]->transform().localRotation, both);
}

TEST_F(ObjRotateTest, PMovesThePlayerThroughTheCheckpointsAndBackToTheFirst) {
    build();
    EXPECT_EQ(rotate->player.get(), player) << "the active object tagged \"Player\"";
    // currentCheckPoint holds the checkpoint the next press will use, so it runs one ahead of the
    // player and returns to 0 after the fourth press.
    const int expectedNext[] = {1, 2, 3, 0, 1};
    for (int press = 0; press < 5; ++press) {
        // The loop variable hides the fixture's method, hence `this->`.
        this->press(Key::P);
        expectOn(press % 4);
        EXPECT_EQ(rotate->currentCheckPoint, expectedNext[press]) << "after press " << press + 1;
    }
}

TEST_F(ObjRotateTest, ACheckpointIndexOutsideTheChildrenStartsOverAtTheFirst) {
    build();
    // Four children allow 0 to 3. The press must log the bad index, use checkpoint 0 and leave 1
    // as the next.
    rotate->currentCheckPoint = 7;
    press(Key::P);
    expectOn(0);
    EXPECT_EQ(rotate->currentCheckPoint, 1);
    EXPECT_TRUE(logged(LogLevel::Error, "checkpoint 7"));
}

TEST_F(ObjRotateTest, APlayerMadeAfterStartIsFoundAtThePress) {
    // Only the inactive decoy carries the tag now, so the lookup at the start finds nobody.
    build(false);
    EXPECT_FALSE(rotate->player);
    player = &engine.createObject("Car");
    player->setTag("Player");
    // The lookup is repeated at the press; relying on the one made at the start would leave this
    // new object unmoved.
    press(Key::P);
    expectOn(0);
}

// `line` is a fragment expected in the error log.
struct MissingCase {
    const char* name;
    bool withPlayer;
    int checkPoints; // -1: field not set
    const char* line;
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class ObjRotateMissing : public ObjRotateTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(ObjRotateMissing, PressWritesAnErrorLineAndMovesNothing) {
    const MissingCase& c = GetParam();
    // A count of -1 also builds an empty parent; the next line then clears the field, which
    // separates "not set" from "no children".
    build(c.withPlayer, std::max(c.checkPoints, 0));
    if (c.checkPoints < 0) rotate->checkPoints.reset();
    // The case without a player leaves the pointer null, so it must not be read there.
    glm::vec3 before = player ? player->transform().position() : glm::vec3(0.0f);
    press(Key::P);
    // A second press shows that failed presses do not move the index on either.
    press(Key::P);
    EXPECT_TRUE(logged(LogLevel::Error, c.line));
    EXPECT_EQ(rotate->currentCheckPoint, 0);
    if (player) {
        EXPECT_EQ(player->transform().position(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ObjRotateMissing,
                         ::testing::Values(MissingCase{"NoPlayer", false, 4, "Player"},
                                           MissingCase{"NoCheckPointChildren", true, 0, "no checkpoints"},
                                           MissingCase{"CheckPointsNotSet", true, -1, "no checkpoints"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a zero time scale ----------------------------------------------------------------------------

TEST_F(ObjRotateTest, ZeroTimeScaleStopsTheTimedSpinsButNotTheCheckpointShortcut) {
    build();
    SceneObject& row = engine.createObject("Coins");
    SceneObject& coin = engine.createObject("Coin", &row);
    row.addComponent<CoinsRotator>();
    // The CoinsRotator needs a frame to pick up its coin before time stops; otherwise the coin
    // could stand still merely for not being listed.
    frames(1);
    engine.setTimeScale(0.0f);
    glm::quat coinBefore = coin.transform().localRotation;
    std::vector<glm::quat> propsBefore;
    for (SceneObject* p : props) propsBefore.push_back(p->transform().localRotation);

    frames(10);
    // The press steps two more frames, so the spins below are checked over 12 frames at zero
    // scale.
    press(Key::P);
    EXPECT_ROTATION(coin.transform().localRotation, coinBefore);
    for (size_t i = 0; i < props.size(); ++i) EXPECT_ROTATION(props[i]->transform().localRotation, propsBefore[i]);
    expectOn(0);
}

} // namespace
} // namespace stuntline::testing
