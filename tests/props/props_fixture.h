#pragma once
// A headless engine with one scene made by the case, and rotation comparisons in degrees.

#include "platform/core/scene_object.h"
#include "support/engine_fixture.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace stuntline::testing {

// The angle of the rotation that takes `a` to `b`, in degrees (0 to 180).
inline float degreesBetween(const glm::quat& a, const glm::quat& b) {
    glm::quat d = glm::inverse(glm::normalize(a)) * glm::normalize(b);
    float v = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return glm::degrees(2.0f * std::atan2(v, std::abs(d.w)));
}

inline glm::quat about(float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), axis); }
inline const glm::vec3 kX{1.0f, 0.0f, 0.0f}, kY{0.0f, 1.0f, 0.0f}, kZ{0.0f, 0.0f, 1.0f};

#define EXPECT_ROTATION(actual, expected) EXPECT_LT(::stuntline::testing::degreesBetween(actual, expected), 0.02f)

class PropsFixture : public EngineFixture {
protected:
    // A frame in which `key` went down, then one in which it went up.
    void press(Key key) {
        engine.input().queueKey(key, true);
        engine.step();
        engine.input().queueKey(key, false);
        engine.step();
    }
};

} // namespace stuntline::testing
