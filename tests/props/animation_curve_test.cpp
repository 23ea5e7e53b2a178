// The curve Rotator evaluates: through its keys, Hermite in between, clamped or looped outside.

#include "platform/core/animation_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace stuntline {
namespace {

using Wrap = AnimationCurve::WrapMode;

TEST(AnimationCurve, PassesThroughEveryKeyAndIsHermiteBetween) {
    AnimationCurve curve;
    // Added out of order: the curve keeps them in time order.
    ASSERT_TRUE(curve.addKey(3.0f, 4.0f));
    ASSERT_TRUE(curve.addKey(0.0f, 0.0f));
    ASSERT_TRUE(curve.addKey(1.0f, 10.0f));
    EXPECT_FLOAT_EQ(curve.evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve.evaluate(1.0f), 10.0f);
    EXPECT_FLOAT_EQ(curve.evaluate(3.0f), 4.0f);
    // Flat tangents: an ease in and out, symmetric about the segment's middle.
    EXPECT_FLOAT_EQ(curve.evaluate(0.5f), 5.0f);
    EXPECT_FLOAT_EQ(curve.evaluate(0.25f), 10.0f * (3.0f / 16.0f - 2.0f / 64.0f));
    EXPECT_FLOAT_EQ(curve.evaluate(2.0f), 7.0f);

    // Tangents shape the segment: a slope out of the first key lifts its start.
    AnimationCurve sloped;
    sloped.addKey(0.0f, 0.0f, 0.0f, 8.0f);
    sloped.addKey(1.0f, 0.0f);
    EXPECT_FLOAT_EQ(sloped.evaluate(0.5f), 8.0f * (0.125f - 0.5f + 0.5f)); // h10 x dt x tangent
}

TEST(AnimationCurve, SlopeTangentsGiveAStraightLine) {
    AnimationCurve line = AnimationCurve::linear(0.0f, 0.0f, 2.0f, 4.0f);
    for (float t : {0.0f, 0.3f, 1.0f, 1.7f, 2.0f}) EXPECT_NEAR(line.evaluate(t), 2.0f * t, 1e-5f) << t;
}

struct WrapCase {
    Wrap before, after;
    float time, expected;
};

class AnimationCurveWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(AnimationCurveWrap, OutsideTheKeys) {
    const WrapCase& c = GetParam();
    AnimationCurve curve = AnimationCurve::linear(1.0f, 0.0f, 3.0f, 4.0f); // keyed span 1..3
    curve.before = c.before;
    curve.after = c.after;
    EXPECT_NEAR(curve.evaluate(c.time), c.expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimationCurveWrap,
    ::testing::Values(WrapCase{Wrap::Clamp, Wrap::Clamp, -5.0f, 0.0f},   // holds the first key
                      WrapCase{Wrap::Clamp, Wrap::Clamp, 9.0f, 4.0f},    // holds the last key
                      WrapCase{Wrap::Clamp, Wrap::Loop, 4.0f, 2.0f},     // one span on: as at 2
                      WrapCase{Wrap::Clamp, Wrap::Loop, 10.5f, 3.0f},    // many spans on: as at 2.5
                      WrapCase{Wrap::Clamp, Wrap::Loop, -1.0f, 0.0f},    // before stays clamped
                      WrapCase{Wrap::Loop, Wrap::Clamp, 0.0f, 2.0f},     // one span back: as at 2
                      WrapCase{Wrap::Loop, Wrap::Clamp, -2.5f, 1.0f},    // as at 1.5
                      WrapCase{Wrap::Loop, Wrap::Clamp, 7.0f, 4.0f},     // after stays clamped
                      WrapCase{Wrap::Loop, Wrap::Loop, 3.0f, 4.0f}));    // the last key itself

TEST(AnimationCurve, DegenerateCurvesReadSoundValues) {
    AnimationCurve empty;
    EXPECT_EQ(empty.evaluate(1.0f), 0.0f);

    AnimationCurve one = AnimationCurve::constant(1.0f);
    one.after = Wrap::Loop; // a zero-length span has nothing to loop over
    for (float t : {-3.0f, 0.0f, 1e9f}) EXPECT_EQ(one.evaluate(t), 1.0f) << t;

    AnimationCurve curve = AnimationCurve::linear(0.0f, 0.0f, 1.0f, 1.0f);
    curve.after = Wrap::Loop;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(curve.addKey(nan, 1.0f));
    EXPECT_FALSE(curve.addKey(0.5f, inf));
    EXPECT_FALSE(curve.addKey(0.5f, 1.0f, nan, 0.0f));
    EXPECT_EQ(curve.keyCount(), 2u);
    EXPECT_EQ(curve.evaluate(nan), 0.0f); // read at the first key
    EXPECT_EQ(curve.evaluate(inf), 0.0f);
    float far = curve.evaluate(1e30f);
    EXPECT_TRUE(far >= 0.0f && far <= 1.0f) << far;

    // A key at an existing time replaces it.
    curve.addKey(1.0f, 5.0f);
    EXPECT_EQ(curve.keyCount(), 2u);
    EXPECT_FLOAT_EQ(curve.evaluate(1.0f), 5.0f);
}

} // namespace
} // namespace stuntline
