/*
 * Shakes the camera by adding an offset late in the frame and removing it before the next one.
 * kick only sets strength, length and age; onLateUpdate does the moving, and applied_ remembers
 * exactly what takeBack must subtract.
 */
#include "art/camera_shake.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

#include <algorithm>
#include <cmath>

namespace stuntline {

void CameraShake::kick(float strength, float seconds) {
    if (!on || strength <= 0.0f || seconds <= 0.0f) return;
    // Strength left, falling linearly: a kick of 1 over 0.5 s has 0.5 left after 0.25 s, so a new
    // 0.4 is ignored and a 0.6 restarts the shake. The age test also avoids dividing by zero
    // before the first kick.
    const float left = age_ < seconds_ ? strength_ * (1.0f - age_ / seconds_) : 0.0f;
    if (left >= strength) return;
    strength_ = strength;
    seconds_ = seconds;
    age_ = 0.0f;
}

void CameraShake::kickMainCamera(Component& from, float strength, float seconds) {
    if (SceneObject* camera = from.engine().findObject("Main Camera"))
        if (auto* shake = camera->getComponent<CameraShake>()) shake->kick(strength, seconds);
}

void CameraShake::takeBack() {
    if (applied_ == glm::vec3(0.0f)) return;
    transform().setPosition(transform().position() - applied_);
    applied_ = glm::vec3(0.0f);
}

void CameraShake::onUpdate() { takeBack(); }

void CameraShake::onDisable() { takeBack(); }

void CameraShake::onLateUpdate() {
    // Keeps offsets from adding up if no update ran since the last one.
    takeBack();
    if (age_ >= seconds_) return;
    age_ += engine().clock().deltaTime();
    // Without the floor at 0, an age past the end would give a negative value whose square shakes
    // again.
    const float left = std::max(0.0f, 1.0f - age_ / seconds_);
    // Squared, so halfway through only a quarter of the strength remains.
    const float a = strength_ * left * left, t = age_;
    applied_ = glm::vec3(std::sin(t * 47.0f) + 0.5f * std::sin(t * 83.0f), std::sin(t * 59.0f + 1.3f),
                         0.6f * std::sin(t * 71.0f + 2.1f)) * a;
    transform().setPosition(transform().position() + applied_);
}

} // namespace stuntline
