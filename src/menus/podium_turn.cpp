/*
 * Adds each frame's share of the turn to a kept yaw and sets the rotation from that total,
 * replacing whatever rotation the object had.
 */
#include "menus/podium_turn.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/renderer.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace stuntline::menus {

void PodiumTurn::onUpdate() {
    if (!turnsAtLowQuality)
        if (const Renderer* renderer = engine().service<Renderer>(); renderer && renderer->quality() == 0) return;
    float step = degreesPerSecond * engine().clock().deltaTime();
    if (!std::isfinite(step) || step == 0.0f) return;
    yaw_ = std::fmod(yaw_ + step, 360.0f);
    // fmod keeps the sign, so a negative rate can give -10, which becomes 350.
    if (yaw_ < 0.0f) yaw_ += 360.0f;
    transform().setRotation(glm::angleAxis(glm::radians(yaw_), glm::vec3(0.0f, 1.0f, 0.0f)));
}

} // namespace stuntline::menus
