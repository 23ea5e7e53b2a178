/*
 * Moves the rig toward the pivot before it turns the pivot, so a drag or idle turn reaches the rig
 * from the next frame on.
 */
#include "gameplay/cam_rotate.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

#include <algorithm>

namespace stuntline {

namespace {

// Multiplying on the right turns in the object's own frame, so a tilted object spins about its
// tilted axis.
void turnAboutOwnY(SceneObject& o, float degrees) {
    o.transform().localRotation =
        o.transform().localRotation * glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

} // namespace

void CamRotate::onUpdate() {
    float dt = engine().clock().deltaTime();
    if (camObj && target) {
        // Without the clamp, a frame longer than 0.1 s would swing past the pivot.
        float t = std::clamp(kFollowRate * dt, 0.0f, 1.0f);
        camObj->transform().setRotation(glm::slerp(camObj->transform().rotation(), target->transform().rotation(), t));
    }

    const Input& input = engine().input();
    bool held = input.pointerHeld;
    bool wentDown = held && !wasHeld_;
    wasHeld_ = held;
    glm::vec3 pointer(input.pointer, 0.0f);

    if (wentDown) {
        prevPos = pointer;
    } else if (held) {
        if (target) turnAboutOwnY(*target, (pointer.x - prevPos.x) / kPixelsPerDegree);
        prevPos = pointer;
    } else if (target) {
        turnAboutOwnY(*target, speed * dt);
    }
}

} // namespace stuntline
