/*
 * Adds a curve-driven step to an object's heading each frame. onUpdate advances its own time,
 * samples the curve there, reads the current heading back through yawDegrees and writes a rotation
 * made from the new yaw.
 */
#include "gameplay/rotator.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"

#include <cmath>

namespace stuntline {

float yawDegrees(const glm::quat& q) {
    glm::vec3 forward = q * glm::vec3(0.0f, 0.0f, 1.0f);
    if (std::abs(forward.x) > 1e-6f || std::abs(forward.z) > 1e-6f)
        return glm::degrees(std::atan2(forward.x, forward.z));
    glm::vec3 right = q * glm::vec3(1.0f, 0.0f, 0.0f);
    // For a plain yaw the right axis is (cos, 0, -sin), hence the minus: at 90 degrees it is (0,
    // 0, -1) and atan2(1, 0) gives 90.
    return glm::degrees(std::atan2(-right.z, right.x));
}

void Rotator::onUpdate() {
    time += engine().clock().deltaTime();
    float step = curve.evaluate(time) * speed;
    if (!std::isfinite(step)) {
        // A non-finite speed would poison the rotation for good: keep the last sound one.
        if (!reportedBadStep_)
            engine().log().error("Rotator on \"" + object().name() + "\": speed is not a finite number, not turning");
        reportedBadStep_ = true;
        return;
    }
    // Wrapping keeps the angle small: a yaw of 170 and a step of 200 make 370, stored as 10.
    float yaw = std::fmod(yawDegrees(transform().rotation()) + step, 360.0f);
    transform().setRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f)));
}

} // namespace stuntline
