#pragma once
// Follows a target from behind and above, smoothly, and looks at it. It only moves its own
// object's Transform (the renderer draws from there); its forward (+z) points at the target.
//
// Runs in the late update, after the frame's physics and updates. Switching the component off
// leaves the camera where it is. A new target (or the first frame) snaps it into place at once;
// after that it eases towards the place behind the target with followSharpness per second, in
// game time, so it holds still while the time scale is 0.
//
// It keeps clear of the course's solids (static_sweep.h): each frame one sphere of `clearance` is
// cast from the point it looks at to where it would go, and it stops short of what is hit. It
// comes in at once, so it is never inside a solid, and goes back out with the same easing.

#include "platform/core/component.h"
#include "platform/core/ref.h"

#include <glm/vec3.hpp>

namespace stuntline {

class SceneObject;

class ChaseCamera : public Component {
  public:
    Ref<SceneObject> target;
    float distance = 6.5f;        // m behind the target
    float height = 2.5f;          // m above it
    float lookHeight = 1.0f;      // the point looked at, above the target's origin
    float followSharpness = 5.0f; // 1/s: higher follows tighter
    float clearance = 0.3f;       // m kept between the camera and the course's solids

    // Puts the camera in its place behind the target now.
    void snap();

    void onLateUpdate() override;

  private:
    glm::vec3 desiredPosition();
    glm::vec3 focus() const;
    // `place`, or short of the first solid between the focus and it.
    glm::vec3 keptClear(const glm::vec3& place);
    void lookAtTarget();

    Ref<SceneObject> lastTarget_;
    glm::vec3 heading_{0.0f, 0.0f, 1.0f};
};

} // namespace stuntline
