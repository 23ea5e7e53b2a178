#pragma once
// Follows a target from behind and above, smoothly, and looks at it. It only moves its own
// object's Transform (the renderer draws from there); its forward (+z) points at the target.
//
// Runs in the late update, after the frame's physics and updates. Switching the component off
// leaves the camera where it is. A new target (or the first frame) snaps it into place at once;
// after that it eases towards the place behind the target with followSharpness per second, in
// game time, so it holds still while the time scale is 0.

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

    // Puts the camera in its place behind the target now.
    void snap();

    void onLateUpdate() override;

  private:
    glm::vec3 desiredPosition();
    void lookAtTarget();

    Ref<SceneObject> lastTarget_;
    glm::vec3 heading_{0.0f, 0.0f, 1.0f};
};

} // namespace stuntline
