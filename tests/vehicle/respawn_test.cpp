// Respawn: a slow car goes back on its wheels a little above where it stands; calls while it moves
// fast or too soon after the last one are ignored.

#include "vehicle_fixture.h"

#include <gtest/gtest.h>

namespace stuntline::testing {
namespace {

// Puts the car into a bad pose, calls respawn and checks that it stands upright, lifted and at
// rest with its old heading, and can drive off again. The remaining tests pin down when respawn
// returns false and leaves the car alone: too fast, too soon after the last accepted call, or
// inactive. Headings are compared through flat, which drops the height and rescales to length one,
// so it needs a vector that is not vertical.
glm::vec3 flat(const glm::vec3& v) { return glm::normalize(glm::vec3(v.x, 0.0f, v.z)); }

struct Wreck {
    const char* name;
    glm::quat pose; // how it lies
    int settle;     // frames it lies there first
};

class RespawnFrom : public ::testing::TestWithParam<Wreck> {};

TEST_P(RespawnFrom, PutsTheCarUprightALittleAbove) {
    VehicleScene s;
    glm::quat heading = glm::angleAxis(0.7f, glm::vec3(0, 1, 0));
    // The right-hand rotation applies first: the car is tipped over, then turned by 0.7 radians,
    // so a respawn that simply reset the heading would fail.
    s.body.teleport(glm::vec3(5.0f, 2.0f, 3.0f), heading * GetParam().pose, true);
    s.run(GetParam().settle);
    // The limit is in metres per second, and 3.6 turns it into km/h. Above it the call would be
    // refused.
    ASSERT_LT(s.vehicle.speedKmh(), Vehicle::kRespawnMaxSpeed * 3.6f);
    // Taken where the wreck came to lie, which need not be the teleport position.
    glm::vec3 was = s.position();

    ASSERT_TRUE(s.vehicle.respawn());
    EXPECT_NEAR(s.position().y, was.y + Vehicle::kRespawnLift, 1e-4f);
    EXPECT_NEAR(s.position().x, was.x, 1e-4f);
    EXPECT_GT(s.uprightness(), 0.9999f);
    EXPECT_EQ(s.body.linearVelocity(), glm::vec3(0.0f));
    // Facing the way it was going.
    EXPECT_GT(glm::dot(flat(s.car.transform().forward()), flat(heading * glm::vec3(0, 0, 1))), 0.999f);

    // Two seconds to drop from the lifted position and settle on the springs.
    s.run(120);
    EXPECT_EQ(s.vehicle.wheelsOnGround(), 4);
    s.throttle.pressed = true;
    s.run(60);
    EXPECT_GT(s.vehicle.forwardSpeed(), 3.0f);
}

// A quarter turn about x sends forward straight down and up to the old forward, so the nose case
// has no heading left in its forward vector.
INSTANTIATE_TEST_SUITE_P(Poses, RespawnFrom,
                         ::testing::Values(Wreck{"roof", glm::angleAxis(3.14159f, glm::vec3(0, 0, 1)), 180},
                                           Wreck{"side", glm::angleAxis(1.5708f, glm::vec3(0, 0, 1)), 180},
                                           // Caught the moment it stands on its nose: the roof shows the way.
                                           Wreck{"nose", glm::angleAxis(1.5708f, glm::vec3(1, 0, 0)), 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Respawn, IgnoredWhileFast) {
    VehicleScene s;
    // Aims 2 km/h over the limit, as reach releases the throttle once it gets there.
    ASSERT_TRUE(s.reach(Vehicle::kRespawnMaxSpeed * 3.6f + 2.0f));
    glm::vec3 was = s.position();
    EXPECT_FALSE(s.vehicle.respawn());
    EXPECT_NEAR(s.position().y, was.y, 1e-4f);
}

struct CooldownCase {
    int framesAfter;
    bool accepted;
};

class RespawnCooldown : public ::testing::TestWithParam<CooldownCase> {};

TEST_P(RespawnCooldown, SecondCallNeedsTheCooldownToPass) {
    VehicleScene s;
    ASSERT_TRUE(s.vehicle.respawn());
    s.run(GetParam().framesAfter);
    ASSERT_LT(s.vehicle.speedKmh(), Vehicle::kRespawnMaxSpeed * 3.6f);
    float y = s.position().y;
    EXPECT_EQ(s.vehicle.respawn(), GetParam().accepted);
    // Ties the movement to the return value: an accepted call lifts the car by more than 0.5, a
    // refused one must not.
    EXPECT_EQ(s.position().y > y + 0.5f, GetParam().accepted);
}

// At 60 frames a second, 118 frames are just under two seconds and 121 just over, which brackets
// the cooldown without testing its exact edge.
INSTANTIATE_TEST_SUITE_P(Delays, RespawnCooldown,
                         ::testing::Values(CooldownCase{1, false}, CooldownCase{60, false},
                                           CooldownCase{118, false}, CooldownCase{121, true},
                                           CooldownCase{300, true}));

TEST(Respawn, CooldownCountsGameTime) {
    VehicleScene s;
    ASSERT_TRUE(s.vehicle.respawn());
    s.engine.setTimeScale(0.0f);
    // Would be ample at normal speed, where 121 frames are enough.
    s.run(300);
    EXPECT_FALSE(s.vehicle.respawn());
}

TEST(Respawn, IgnoredWhileTheCarIsInactive) {
    VehicleScene s;
    s.car.setActive(false);
    EXPECT_FALSE(s.vehicle.respawn());
    s.car.setActive(true);
    s.run(1);
    // Accepted one frame later, so the refused call must not have started the cooldown.
    EXPECT_TRUE(s.vehicle.respawn());
}

} // namespace
} // namespace stuntline::testing
