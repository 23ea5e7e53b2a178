// Driving on flat ground with the control widgets: throttle, top speed, brakes, reverse,
// steering by buttons, tilt and wheel, and what the stats promise.

#include "vehicle_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace stuntline::testing {
namespace {

// Drives a car on flat ground by setting its control widgets' pressed flags, running frames of
// 1/60 s and reading speed, position and steering back from the vehicle and its body. The car
// starts at rest facing +z with +x to its right, so progress is read from z and turning from x.
// Tests that need a moving car first bring it to a speed with reach and give up if it fails.
// Expected values come from the vehicle's tuning where possible, so they follow changes to its
// defaults.
TEST(Drive, SettlesOnItsWheelsAndHoldsStill) {
    VehicleScene s;
    EXPECT_EQ(s.vehicle.wheelsOnGround(), 4);
    glm::vec3 at = s.position();
    s.run(120);
    EXPECT_LT(glm::length(s.position() - at), 0.01f);
    EXPECT_GT(s.uprightness(), 0.999f);
    // Chassis box bottom well clear of the floor.
    EXPECT_GT(at.y - s.vehicle.tuning().halfExtents.y, 0.2f);
}

// The parameter is the tuning's top speed in km/h.
class TopSpeed : public ::testing::TestWithParam<float> {};

TEST_P(TopSpeed, ThrottleDrivesForwardUpToTheTopSpeed) {
    VehicleTuning spec;
    spec.topSpeedKmh = GetParam();
    VehicleScene s(spec);
    s.throttle.pressed = true;
    s.run(60);
    EXPECT_GT(s.vehicle.forwardSpeed(), 3.0f) << "moving along its own forward";
    // The speed in km/h is the length of the body's velocity times 3.6, so it has no sign;
    // forwardSpeed is in m/s and does.
    EXPECT_NEAR(s.vehicle.speedKmh(), glm::length(s.body.linearVelocity()) * 3.6f, 1e-3f);
    // Another 40 seconds, since the last few km/h come slowly. The car may end up to 5 % below its
    // top speed but only 1 % above it.
    s.run(60 * 40);
    EXPECT_GT(s.vehicle.speedKmh(), 0.95f * GetParam());
    EXPECT_LT(s.vehicle.speedKmh(), 1.01f * GetParam());
    EXPECT_GT(s.position().z, 500.0f);
    // With no steering the car must hold its line: at most 1 m sideways over more than 500 m.
    EXPECT_NEAR(s.position().x, 0.0f, 1.0f);
    EXPECT_GT(s.uprightness(), 0.99f);
}

INSTANTIATE_TEST_SUITE_P(Cars, TopSpeed, ::testing::Values(100.0f, 160.0f));

TEST(Drive, BrakeStopsItAndThenReverses) {
    VehicleScene s;
    ASSERT_TRUE(s.reach(100.0f));
    float from = s.position().z;
    s.brake.pressed = true;
    int frames = 0;
    // Braking counts as finished when the forward speed has dropped to kReverseSpeed. The cap of
    // 600 frames ends the loop if the car never slows down.
    while (s.vehicle.forwardSpeed() > Vehicle::kReverseSpeed && frames < 600) {
        s.run(1);
        ++frames;
    }
    // 12 kN on 1200 kg: about 10 m/s^2, so 100 km/h stops in under 3 s and about 40 m.
    EXPECT_LT(frames, 200);
    // 100 km/h is 27.8 m/s, and 27.8 squared over 2 * 10 m/s^2 gives 38.6 m.
    EXPECT_NEAR(s.position().z - from, 38.6f, 8.0f);

    // The brake is still held, so the same button now drives the car backwards. The forward speed
    // turns negative while speedKmh stays positive.
    s.run(60 * 6);
    EXPECT_LT(s.vehicle.forwardSpeed(), -4.0f) << "brake at a standstill reverses";
    EXPECT_GT(s.vehicle.speedKmh(), 0.9f * s.vehicle.tuning().reverseTopSpeedKmh);
    EXPECT_LT(s.vehicle.speedKmh(), 1.01f * s.vehicle.tuning().reverseTopSpeedKmh);

    // Throttle while rolling backwards brakes first, then drives forward.
    s.brake.pressed = false;
    s.throttle.pressed = true;
    s.run(120);
    EXPECT_GT(s.vehicle.forwardSpeed(), 1.0f);
}

TEST(Drive, LeftAloneItRollsOutAndStops) {
    VehicleScene s;
    ASSERT_TRUE(s.reach(50.0f));
    // Nothing is pressed for 20 seconds, so the car has to lose its speed by itself. The check
    // after it makes sure that it then stands still and does not creep.
    s.run(60 * 20);
    EXPECT_LT(s.vehicle.speedKmh(), 0.5f);
    glm::vec3 at = s.position();
    s.run(60);
    EXPECT_LT(glm::length(s.position() - at), 0.01f);
}

struct TurnCase {
    const char* name;
    // Used as a factor on x and as the expected steer input, so one set of checks serves both
    // directions.
    float side; // +1 right
};

class Turn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(Turn, SteeringButtonsTurnTheCarToThatSide) {
    VehicleScene s;
    ASSERT_TRUE(s.reach(40.0f));
    s.throttle.pressed = true;
    (GetParam().side > 0 ? s.right : s.left).pressed = true;
    float z0 = s.position().z;
    s.run(60);
    // A sideways part above 0.5 means the car has turned by more than 30 degrees within the
    // second.
    glm::vec3 forward = s.car.transform().forward();
    // Turned towards its right (+x) or left, and kept its wheels.
    EXPECT_GT(forward.x * GetParam().side, 0.5f);
    EXPECT_GT(s.position().x * GetParam().side, 3.0f);
    EXPECT_GT(s.position().z, z0);
    EXPECT_EQ(s.vehicle.wheelsOnGround(), 4);
    EXPECT_FLOAT_EQ(s.vehicle.steerInput(), GetParam().side);
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Sides, Turn, ::testing::Values(TurnCase{"right", 1.0f}, TurnCase{"left", -1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Drive, SteeringNarrowsWithSpeed) {
    VehicleScene s;
    s.right.pressed = true;
    s.run(60);
    // The tuning holds degrees, steeringAngle gives radians.
    float lock = s.vehicle.tuning().maxSteerDegrees * 3.14159265f / 180.0f;
    EXPECT_NEAR(s.vehicle.steeringAngle(), lock, 0.01f * lock);
    s.right.pressed = false;
    s.run(60);
    EXPECT_FLOAT_EQ(s.vehicle.steeringAngle(), 0.0f);

    ASSERT_TRUE(s.reach(140.0f));
    s.throttle.pressed = true;
    s.right.pressed = true;
    s.run(30);
    // The lock shrinks in a straight line from full at standstill to the highSpeedSteer share at
    // top speed. At 140 of 160 km/h the share is 0.875, so a highSpeedSteer of 0.3 would leave 1 -
    // 0.7 * 0.875 = 0.39 of the lock. The speed is read after the 30 frames because it changes
    // while the car turns.
    float share = s.vehicle.speedKmh() / s.vehicle.tuning().topSpeedKmh;
    float expected = lock * (1.0f + (s.vehicle.tuning().highSpeedSteer - 1.0f) * share);
    EXPECT_NEAR(s.vehicle.steeringAngle(), expected, 0.1f * expected);
    EXPECT_LT(s.vehicle.steeringAngle(), 0.5f * lock);
    EXPECT_GT(s.uprightness(), 0.95f);
}

struct SteerCase {
    const char* name;
    bool tilt;
    bool wheelMode;
    float acceleration; // Input::acceleration.x, g
    float wheelAngle;   // degrees
    bool rightButton;
    float expected;
};

class SteeringModes : public ::testing::TestWithParam<SteerCase> {};

// Tilt, wheel and button are all set before a single frame, so the steer input must take its full
// value at once, without easing. The wheel is held because a released one would start turning back
// during that frame.
TEST_P(SteeringModes, SteerInputFollowsTheChosenMode) {
    const SteerCase& c = GetParam();
    VehicleScene s;
    s.steering.accelerometerSteering = c.tilt;
    s.steering.steeringWheelSteering = c.wheelMode;
    s.engine.input().queueTilt({c.acceleration, -1.0f, 0.0f});
    s.wheel.pressed = true; // held where the finger put it
    s.wheel.setAngle(c.wheelAngle);
    s.right.pressed = c.rightButton;
    s.run(1);
    EXPECT_NEAR(s.vehicle.steerInput(), c.expected, 1e-4f);
}

// Tilt has a dead zone of 0.05 g and reaches full steer at 0.5 g: 0.25 g gives (0.25 - 0.05) /
// 0.45 = 0.44. The wheel's full lock is 135 degrees, so 67.5 gives 0.5. With both modes on, the
// wheel is used and the tilt ignored. Buttons count in each mode and are added to the rest: a
// wheel at -0.5 plus the right button at +1 makes 0.5.
INSTANTIATE_TEST_SUITE_P(
    Modes, SteeringModes,
    ::testing::Values(SteerCase{"buttons_ignore_tilt", false, false, 0.5f, 0.0f, false, 0.0f},
                      SteerCase{"buttons_ignore_wheel", false, false, 0.0f, 90.0f, false, 0.0f},
                      SteerCase{"tilt_full", true, false, 0.5f, 0.0f, false, 1.0f},
                      SteerCase{"tilt_beyond_full", true, false, 0.9f, 0.0f, false, 1.0f},
                      SteerCase{"tilt_part_left", true, false, -0.25f, 0.0f, false, -(0.25f - 0.05f) / 0.45f},
                      SteerCase{"tilt_dead_zone", true, false, 0.04f, 0.0f, false, 0.0f},
                      SteerCase{"tilt_ignores_wheel", true, false, 0.0f, 90.0f, false, 0.0f},
                      SteerCase{"wheel_half", false, true, 0.0f, 67.5f, false, 0.5f},
                      SteerCase{"wheel_ignores_tilt", false, true, 0.5f, 0.0f, false, 0.0f},
                      SteerCase{"wheel_wins_over_tilt", true, true, 0.5f, -135.0f, false, -1.0f},
                      SteerCase{"buttons_steer_in_tilt_mode", true, false, 0.0f, 0.0f, true, 1.0f},
                      SteerCase{"buttons_add_to_the_wheel", false, true, 0.0f, -67.5f, true, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Drive, WithoutSteeringSettingsOnlyButtonsSteer) {
    VehicleScene s;
    // Takes the settings away from the engine. The tilt queued next would be full steer in tilt
    // mode, so a result of 0 shows that it is not used.
    s.engine.provide<SteeringSettings>(nullptr);
    s.engine.input().queueTilt({0.5f, -1.0f, 0.0f});
    s.run(1);
    EXPECT_FLOAT_EQ(s.vehicle.steerInput(), 0.0f);
    s.left.pressed = true;
    s.run(1);
    EXPECT_FLOAT_EQ(s.vehicle.steerInput(), -1.0f);
}

TEST(Drive, ControlsShownFollowTheSteeringMode) {
    VehicleScene s;
    // Reads the left button, right button and wheel in that order, afresh on each call. It looks
    // at each object's own active flag.
    auto shown = [&] {
        return std::array<bool, 3>{s.left.object().activeSelf(), s.right.object().activeSelf(),
                                   s.wheel.object().activeSelf()};
    };
    EXPECT_EQ(shown(), (std::array<bool, 3>{true, true, false}));
    s.steering.accelerometerSteering = true;
    // Visibility is brought up to date during a frame, so each change of the settings needs one
    // before it is checked.
    s.run(1);
    EXPECT_EQ(shown(), (std::array<bool, 3>{false, false, false}));
    s.steering.accelerometerSteering = false;
    s.steering.steeringWheelSteering = true;
    s.run(1);
    EXPECT_EQ(shown(), (std::array<bool, 3>{false, false, true}));
    // Left to the scene when asked.
    s.vehicle.manageControlVisibility = false;
    s.steering.steeringWheelSteering = false;
    s.run(1);
    // Button mode would show the two buttons and hide the wheel; with management off, the last
    // state stays.
    EXPECT_EQ(shown(), (std::array<bool, 3>{false, false, true}));
}

TEST(Drive, StatsMatchHowTheCarDrives) {
    VehicleScene s;
    VehicleStats stats = s.vehicle.stats();
    EXPECT_FLOAT_EQ(stats.maxSpeedKmh, 160.0f);
    s.throttle.pressed = true;
    s.run(30);
    // From standstill, the speed after half a second divided by 0.5 is the mean acceleration in
    // m/s^2.
    float measured = s.vehicle.forwardSpeed() / 0.5f;
    EXPECT_NEAR(measured, stats.acceleration, 0.15f * stats.acceleration);

    ASSERT_TRUE(s.reach(80.0f));
    float v0 = s.vehicle.forwardSpeed();
    s.brake.pressed = true;
    s.run(30);
    float braking = (v0 - s.vehicle.forwardSpeed()) / 0.5f;
    EXPECT_NEAR(braking, stats.braking, 0.15f * stats.braking);

    // Grip caps it; a car that can barely steer is below the cap.
    VehicleTuning stiff;
    stiff.maxSteerDegrees = 3.0f;
    EXPECT_LT(vehicleStats(stiff).handling, 0.5f * stats.handling);
    VehicleTuning slippery;
    slippery.wheelFriction = 0.3f;
    // Handling is a sideways acceleration that grip limits to friction times gravity, here 0.3 *
    // 9.81 = 2.94 m/s^2. The small margin is for rounding.
    EXPECT_LE(vehicleStats(slippery).handling, 0.3f * 9.81f + 1e-4f);
}

TEST(Drive, WheelModelsFollowTheWheels) {
    VehicleScene s;
    SceneObject& frontLeft = s.make("FrontLeft");
    s.vehicle.wheelVisuals[0] = Ref<SceneObject>(frontLeft);
    s.run(1);
    // The offset from the car with the car's rotation undone, so it can be compared with the
    // tuning's wheelOffset. Wheel 0 is at the front left: minus x, plus z.
    glm::vec3 local =
        glm::inverse(s.car.transform().rotation()) * (frontLeft.transform().position() - s.position());
    const VehicleTuning& spec = s.vehicle.tuning();
    EXPECT_NEAR(local.x, -spec.wheelOffset.x, 1e-3f);
    EXPECT_NEAR(local.z, spec.wheelOffset.z, 1e-3f);
    // Hanging below its mount, touching the floor.
    EXPECT_NEAR(frontLeft.transform().position().y, spec.wheelRadius, 0.02f);
}

} // namespace
} // namespace stuntline::testing
