/*
 * Keeps the wheel's angle and turns it into a steering share; drag ends in setAngle, so its limit
 * and finite check cover both ways of turning.
 */
#include "platform/vehicle/steering_wheel.h"

#include "platform/core/engine.h"

#include <algorithm>
#include <cmath>

namespace stuntline {

void SteeringWheel::setAngle(float degrees) {
    if (!std::isfinite(degrees)) return;
    float limit = std::max(0.0f, maxAngle);
    angle_ = std::clamp(degrees, -limit, limit);
}

void SteeringWheel::drag(const glm::vec2& centre, const glm::vec2& from, const glm::vec2& to) {
    glm::vec2 a = from - centre;
    glm::vec2 b = to - centre;
    // A point on the centre has no direction to measure a turn from.
    if (a == glm::vec2(0.0f) || b == glm::vec2(0.0f)) return;
    // Counter-clockwise is positive on a y-up canvas; the wheel counts clockwise.
    float turn = -std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y) * 180.0f / 3.14159265358979f;
    setAngle(angle_ + turn);
}

float SteeringWheel::steer() const {
    return maxAngle > 0.0f ? std::clamp(angle_ / maxAngle, -1.0f, 1.0f) : 0.0f;
}

void SteeringWheel::onUpdate() {
    if (pressed || angle_ == 0.0f) return;
    float step = returnSpeed * engine().clock().unscaledDeltaTime();
    // Stopping at zero prevents overshoot: at 540 degrees/s, a 0.1 s frame takes 30 to 0, not -24.
    angle_ = angle_ > 0.0f ? std::max(0.0f, angle_ - step) : std::min(0.0f, angle_ + step);
}

} // namespace stuntline
