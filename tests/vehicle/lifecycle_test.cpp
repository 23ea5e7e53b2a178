// The car over ramps, switched off and on, fed bad settings, and run twice for the same result.

#include "vehicle_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace stuntline::testing {
namespace {

// Drives a complete car in a flat world one frame at a time and judges it by what shows from
// outside: pose, speed, wheel contacts, logged errors and the number of bodies in the world. Each
// scene has already run 90 frames when its constructor returns, so a test starts from a car
// settled on its springs. Input is button state set before a step and read back after it. The ramp
// courses come from a table, while the repeatability test folds the pose of each frame into a hash
// and compares whole runs.
struct Course {
    const char* name;
    float kmh;
    float x, width, length, height; // the wedge, at z = 60
};

class OverRamps : public ::testing::TestWithParam<Course> {};

TEST_P(OverRamps, StaysUprightAtSpeed) {
    const Course& c = GetParam();
    VehicleScene s;
    s.wedge("Ramp", c.x, c.width, 60.0f, c.length, c.height);
    // Read after the scene has settled, so this is the height on the springs and not the spawn
    // height of 1.
    float rest = s.position().y;
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        // Works as a simple speed governor: the throttle is let go at the target and pressed again
        // below it, also in the air and after landing.
        s.throttle.pressed = s.vehicle.speedKmh() < c.kmh;
        s.run(1);
        // Sampled each frame, because a car that nearly rolls and recovers would look fine at the
        // end.
        lowest = std::min(lowest, s.uprightness());
        highest = std::max(highest, s.position().y);
    }
    // Half the ramp height is enough to rule out a car that missed the wedge; the 3 m ramp asks
    // for a rise of 1.5 m.
    EXPECT_GT(highest, rest + c.height * 0.5f) << "it did go over";
    EXPECT_GT(s.position().z, 120.0f);
    // An up component of 0.7 allows a tilt of about 45 degrees on the way; the 0.99 below leaves
    // about 8 degrees at the end.
    EXPECT_GT(lowest, 0.7f);
    EXPECT_GT(s.uprightness(), 0.99f);
    EXPECT_EQ(s.vehicle.wheelsOnGround(), 4);
}

// The kicker is 1 wide and centred on -0.8, so it spans x from -1.3 to -0.3 and lifts one side of
// the car.
INSTANTIATE_TEST_SUITE_P(Courses, OverRamps,
                         ::testing::Values(Course{"long_ramp_fast", 120.0f, 0.0f, 6.0f, 12.0f, 3.0f},
                                           Course{"steep_ramp", 80.0f, 0.0f, 6.0f, 6.0f, 2.5f},
                                           Course{"kicker_under_the_left_wheels", 100.0f, -0.8f, 1.0f, 2.0f,
                                                  0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Lifecycle, DeactivatedCarLeavesTheWorldAndDrivesOnWhenBack) {
    VehicleScene s;
    ASSERT_TRUE(s.reach(60.0f));
    glm::vec3 at = s.position();
    s.car.setActive(false);
    EXPECT_EQ(s.world->bodyCount(), 0u);
    // Stays pressed through the reactivation, so the car must pull away without a new press.
    s.throttle.pressed = true;
    s.run(60);
    // Exact equality is meant: with its body out of the world, nothing may move the car at all.
    EXPECT_EQ(s.position(), at);

    s.car.setActive(true);
    EXPECT_EQ(s.body.linearVelocity(), glm::vec3(0.0f)) << "back at rest";
    s.run(60);
    EXPECT_EQ(s.world->bodyCount(), 1u);
    EXPECT_GT(s.vehicle.forwardSpeed(), 3.0f);
    EXPECT_EQ(s.vehicle.wheelsOnGround(), 4);
    EXPECT_NEAR(s.position().x, at.x, 0.5f);
}

TEST(Lifecycle, PauseKeepsTheVelocityTheGameRestores) {
    VehicleScene s;
    ASSERT_TRUE(s.reach(50.0f));
    // What the game does around a pause.
    glm::vec3 velocity = s.body.linearVelocity();
    s.engine.setTimeScale(0.0f);
    s.car.setActive(false);
    s.run(30);
    s.engine.setTimeScale(1.0f);
    s.car.setActive(true);
    // Has to follow the activation, which leaves the body at rest and would wipe a velocity set
    // earlier.
    s.body.setLinearVelocity(velocity);
    s.run(1);
    EXPECT_NEAR(s.vehicle.speedKmh(), 50.0f, 2.0f);
}

TEST(Lifecycle, BadSettingsAreRefused) {
    VehicleScene s;
    VehicleTuning bad;
    bad.mass = 0.0f;
    EXPECT_FALSE(s.vehicle.setTuning(bad));
    EXPECT_TRUE(s.logged(LogLevel::Error, "mass"));
    // A refused tuning leaves the previous one in force, here the defaults.
    EXPECT_FLOAT_EQ(s.vehicle.tuning().mass, 1200.0f);

    VehicleTuning heavy;
    heavy.mass = 2000.0f;
    heavy.halfExtents = glm::vec3(1.0f, 0.5f, 2.2f);
    EXPECT_TRUE(s.vehicle.setTuning(heavy));
    // An accepted tuning must reach the existing body and collider too, not just the stored
    // settings.
    EXPECT_FLOAT_EQ(s.body.mass(), 2000.0f);
    EXPECT_EQ(s.car.getComponent<BoxCollider>()->halfExtents(), heavy.halfExtents);
    s.run(60);
    EXPECT_EQ(s.vehicle.wheelsOnGround(), 4);
}

// Values the physics cannot take (a force that flings the car to infinity, a spring that never
// settles) are refused by name before the car is built.
TEST(Lifecycle, ValuesOutsideTheirRangesAreRefusedByName) {
    struct Case {
        const char* field;
        void (*spoil)(VehicleTuning&);
    };
    const Case cases[] = {
        {"engineForce", [](VehicleTuning& t) { t.engineForce = 1e38f; }},
        {"suspensionDamping", [](VehicleTuning& t) { t.suspensionDamping = INFINITY; }},
        {"wheelFriction", [](VehicleTuning& t) { t.wheelFriction = 1e30f; }},
        {"brakeForce", [](VehicleTuning& t) { t.brakeForce = -1.0f; }},
        {"topSpeedKmh", [](VehicleTuning& t) { t.topSpeedKmh = NAN; }},
        {"halfExtents.y", [](VehicleTuning& t) { t.halfExtents.y = 1e9f; }},
        {"downforce", [](VehicleTuning& t) { t.downforce = 1e6f; }},
        {"maxSteerDegrees", [](VehicleTuning& t) { t.maxSteerDegrees = 90.0f; }},
    };
    EXPECT_EQ(vehicleTuningProblem(VehicleTuning{}), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        VehicleTuning t;
        // Spoils one field of a fresh default tuning, so the reported problem cannot stem from an
        // earlier case.
        c.spoil(t);
        std::string problem = vehicleTuningProblem(t);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. The added space stops a longer field name from passing.
        EXPECT_EQ(problem.rfind(std::string(c.field) + " ", 0), 0u) << problem;
    }
}

TEST(Lifecycle, BadSettingsAtCreationFallBackToTheDefaults) {
    VehicleTuning bad;
    bad.wheelRadius = std::nanf("");
    // The settling run happens inside this constructor, so the fallback must already yield a
    // drivable car there.
    VehicleScene s(bad);
    EXPECT_TRUE(s.logged(LogLevel::Error, "wheel"));
    EXPECT_EQ(s.vehicle.wheelsOnGround(), 4);
}

TEST(Lifecycle, WithoutABodyItSaysSoOnce) {
    // Uses the plain physics scene because VehicleScene always gives its car a body.
    PhysicsScene s;
    s.make("Car").addComponent<Vehicle>();
    s.run(30);
    EXPECT_EQ(s.count(LogLevel::Error), 1);
    EXPECT_TRUE(s.logged(LogLevel::Error, "no RigidBody"));
}

TEST(Lifecycle, RemovingTheBodyLeavesTheCarHarmless) {
    VehicleScene s;
    s.throttle.pressed = true;
    s.run(10);
    s.engine.destroy(s.body);
    s.run(10);
    EXPECT_FALSE(s.vehicle.respawn());
    EXPECT_EQ(s.vehicle.wheelsOnGround(), 0);
}

// Throttle, steering, nitro and brakes on a script; a hash of the car's pose every frame.
uint64_t scriptedRun(int steerFrom) {
    VehicleScene s;
    s.wedge("Ramp", 0.0f, 6.0f, 80.0f, 10.0f, 2.0f);
    uint64_t h = 1469598103934665603ull;
    for (int frame = 0; frame < 60 * 15; ++frame) {
        s.throttle.pressed = frame < 600;
        s.nitroButton.pressed = frame > 120 && frame < 240;
        // Both bounds are exclusive: with steerFrom at 300 the button is down for frames 301 to
        // 339.
        s.right.pressed = frame > steerFrom && frame < steerFrom + 40;
        s.left.pressed = frame > 450 && frame < 500;
        // The throttle ends at frame 600 and the brake starts at 701, so the script also covers
        // coasting.
        s.brake.pressed = frame > 700;
        s.run(1);
        hashPose(h, s.position(), s.car.transform().rotation());
    }
    return h;
}

TEST(Lifecycle, TheSameScriptTwiceDrivesTheSameRun) {
    uint64_t first = scriptedRun(300);
    EXPECT_EQ(first, scriptedRun(300));
    // Steering one frame later must change the hash; otherwise a hash blind to the pose would pass
    // the check above.
    EXPECT_NE(first, scriptedRun(301));
}

} // namespace
} // namespace stuntline::testing
