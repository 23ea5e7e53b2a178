/*
 * Walks the waypoints in pairs, carrying the speed reached at one into the next leg, and sums
 * distance over mean speed.
 */
#include "gameplay/course/drive_estimate.h"

#include <algorithm>
#include <cmath>

namespace stuntline {

float estimateDriveSeconds(const std::vector<Waypoint>& waypoints, const ReferenceDriver& driver) {
    constexpr float kGravity = 9.81f;
    constexpr float kLeastAcceleration = 0.5f;
    float seconds = 0.0f;
    float v = 0.0f;
    for (std::size_t i = 1; i < waypoints.size(); ++i) {
        const Waypoint& a = waypoints[i - 1];
        const Waypoint& b = waypoints[i];
        glm::vec3 step = b.position - a.position;
        float d = glm::length(step);
        if (d <= 0.0f) continue;
        float limit = std::min(driver.topSpeed, b.targetSpeed);
        float next = v;
        if (!b.overGap) {
            // Climbing eats into the engine's push; in the air the car just carries its speed.
            float accel = std::max(kLeastAcceleration, driver.acceleration - kGravity * step.y / d);
            // v² = v0² + 2ad: from rest over 6 m at 3 m/s² this gives 6 m/s, a mean of 3, so 2 s.
            next = std::sqrt(v * v + 2.0f * accel * d);
        }
        next = std::min(next, limit);
        float mean = 0.5f * (v + next);
        // The 0.5 m/s floor keeps the division finite when both speeds are zero.
        seconds += d / std::max(mean, 0.5f);
        v = next;
    }
    return seconds;
}

} // namespace stuntline
