// The nitro reserve: its rules on their own, then through the car and its button.

#include "vehicle_fixture.h"

#include "platform/vehicle/nitro_reserve.h"

#include <gtest/gtest.h>

#include <limits>

namespace stuntline::testing {
namespace {

// Feeds a bare NitroReserve fixed steps of a sixtieth of a second and compares what is left with
// sums worked out by hand, then repeats the main rules through a real car. A reserve starts at 100
// and drains 25 a second by default. Each update takes the button and throttle, changes the
// reserve, calls the hook and returns whether the boost is on. The order of the steps matters,
// since refilling depends on the time since the last use.
constexpr float kDt = 1.0f / 60.0f;

// Runs `steps` physics steps with the given controls.
void steps(NitroReserve& n, int count, bool held, float throttle) {
    for (int i = 0; i < count; ++i) n.update(kDt, held, throttle);
}

struct NitroCase {
    const char* name;
    float rate;
    bool held;
    float throttle;
    int count;
    float expected;
};

class NitroRules : public ::testing::TestWithParam<NitroCase> {};

TEST_P(NitroRules, FromFull) {
    const NitroCase& c = GetParam();
    NitroReserve n;
    // Asserted because a refused rate would leave the default of 25 in place and make the expected
    // value meaningless. Zero is a valid rate.
    ASSERT_TRUE(n.setConsumptionRate(c.rate));
    steps(n, c.count, c.held, c.throttle);
    // The tolerance absorbs the rounding of up to 600 small float subtractions.
    EXPECT_NEAR(n.reserve(), c.expected, 1e-3f);
}

// The expected values are 100 minus rate times seconds: 40 for 30 steps takes 20 and leaves 80. At
// 1000 a step takes about 16.7, so the reserve is empty after some six steps and must then hold at
// zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, NitroRules,
    ::testing::Values(NitroCase{"drains_a_second", 25.0f, true, 1.0f, 60, 75.0f},
                      NitroCase{"drains_at_throttle_0_8", 25.0f, true, 0.8f, 60, 75.0f},
                      NitroCase{"not_below_throttle_0_8", 25.0f, true, 0.79f, 60, 100.0f},
                      NitroCase{"not_without_the_button", 25.0f, false, 1.0f, 60, 100.0f},
                      NitroCase{"other_rate", 40.0f, true, 1.0f, 30, 80.0f},
                      NitroCase{"a_huge_rate_stops_at_zero", 1000.0f, true, 1.0f, 60, 0.0f},
                      NitroCase{"rate_zero_never_drains", 0.0f, true, 1.0f, 60 * 10, 100.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Nitro, InUseOnlyAboveOneSoTheLastStepMayEndBelowIt) {
    NitroReserve n;
    steps(n, 237, true, 1.0f); // 1.25 left
    float left = n.reserve();
    ASSERT_GT(left, 1.0f);
    EXPECT_TRUE(n.update(kDt, true, 1.0f)) << "above 1 when the step starts: in use";
    // A step takes 25 / 60, about 0.417, so 1.25 falls to about 0.833.
    EXPECT_NEAR(n.reserve(), left - 25.0f * kDt, 1e-5f) << "the whole step's share, not stopped at 1";
    EXPECT_LT(n.reserve(), 1.0f);
    float below = n.reserve();
    EXPECT_FALSE(n.update(kDt, true, 1.0f)) << "below 1 it is empty: no boost";
    // No refill either, as the last use was just one step ago.
    EXPECT_FLOAT_EQ(n.reserve(), below);
}

TEST(Nitro, RefillsOnlyMoreThanASecondAfterTheLastUseAndStopsAtFull) {
    NitroReserve n;
    steps(n, 60, true, 1.0f); // 75 left
    steps(n, 60, false, 0.0f);
    EXPECT_NEAR(n.reserve(), 75.0f, 1e-3f) << "a second of waiting: nothing yet";
    // The 61st idle step is the first past the one-second wait. Refilling runs at the drain rate
    // divided by 1.5, about 0.28 a step.
    steps(n, 1, false, 0.0f);
    EXPECT_NEAR(n.reserve(), 75.0f + 25.0f / 1.5f * kDt, 1e-3f);
    steps(n, 59, false, 0.0f);
    EXPECT_NEAR(n.reserve(), 75.0f + 25.0f / 1.5f, 1e-2f);
    // A short use restarts the wait.
    steps(n, 1, true, 1.0f);
    float after = n.reserve();
    steps(n, 60, false, 0.0f);
    EXPECT_FLOAT_EQ(n.reserve(), after);
    // Less than 9 is missing and ten seconds would bring about 167, so this shows the stop at
    // full.
    steps(n, 60 * 10, false, 0.0f);
    EXPECT_FLOAT_EQ(n.reserve(), 100.0f);
}

TEST(Nitro, RateZeroNeverRefillsEither) {
    NitroReserve n;
    steps(n, 60, true, 1.0f); // 75 left
    // Set after the draining, since a zero rate would have kept the reserve at 100. The refill
    // speed follows from this rate, so it becomes zero as well.
    n.setConsumptionRate(0.0f);
    steps(n, 60 * 5, false, 0.0f);
    EXPECT_NEAR(n.reserve(), 75.0f, 1e-3f);
}

TEST(Nitro, HookRunsAfterEveryUpdateWithTheReserve) {
    NitroReserve n;
    std::vector<float> seen;
    n.onUpdate = [&](float reserve) { seen.push_back(reserve); };
    n.update(kDt, true, 1.0f);
    n.update(kDt, false, 0.0f);
    n.update(kDt, false, 0.0f);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0], 100.0f - 25.0f * kDt, 1e-4f);
    // Exact, because the hook gets the value as it stands after the update, and nothing ran since.
    EXPECT_EQ(seen[2], n.reserve());
}

TEST(Nitro, BadRatesAreRefused) {
    NitroReserve n;
    EXPECT_FALSE(n.setConsumptionRate(-1.0f));
    EXPECT_FALSE(n.setConsumptionRate(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FLOAT_EQ(n.consumptionRate(), 25.0f);
}

TEST(Nitro, TheButtonBoostsTheCarAndDrainsPerPhysicsStep) {
    // Two equal scenes that differ in the nitro button alone, so the speed gap at the end comes
    // from the boost.
    VehicleScene plain;
    VehicleScene boosted;
    Image& bar = boosted.make("NitroBar").addComponent<Image>();
    int updates = 0;
    // Hooked up after the scene has settled, so those 90 frames are not counted.
    boosted.vehicle.nitro().onUpdate = [&](float reserve) {
        ++updates;
        bar.fillAmount = reserve / 100.0f;
    };
    plain.throttle.pressed = true;
    boosted.throttle.pressed = true;
    boosted.nitroButton.pressed = true;
    plain.run(60);
    boosted.run(60);
    EXPECT_EQ(updates, 60);
    // The tolerance is a little over one step's drain of 0.417.
    EXPECT_NEAR(boosted.vehicle.nitro().reserve(), 75.0f, 0.5f);
    EXPECT_NEAR(bar.fillAmount, 0.75f, 0.005f);
    EXPECT_GT(boosted.vehicle.speedKmh(), plain.vehicle.speedKmh() + 5.0f);

    // Paused: no physics step, no nitro update.
    boosted.engine.setTimeScale(0.0f);
    // Frames still pass at time scale zero, but the count must stay at 60.
    boosted.run(30);
    EXPECT_EQ(updates, 60);
}

TEST(Nitro, TheButtonWithoutThrottleLeavesTheReserve) {
    VehicleScene s;
    s.nitroButton.pressed = true;
    s.run(60);
    EXPECT_FLOAT_EQ(s.vehicle.nitro().reserve(), 100.0f);
    EXPECT_LT(s.vehicle.speedKmh(), 1.0f);
}

TEST(Nitro, ReserveSurvivesDeactivation) {
    VehicleScene s;
    s.throttle.pressed = true;
    s.nitroButton.pressed = true;
    s.run(60);
    float left = s.vehicle.nitro().reserve();
    s.car.setActive(false);
    // Twice the one-second wait, so a reserve that went on refilling while inactive would show
    // here.
    s.run(120);
    EXPECT_FLOAT_EQ(s.vehicle.nitro().reserve(), left);
    s.car.setActive(true);
    EXPECT_FLOAT_EQ(s.vehicle.nitro().reserve(), left);
}

} // namespace
} // namespace stuntline::testing
