#pragma once
// A showcase camera rig: the pivot (`target`) spins by itself and under the player's horizontal
// drag, and the rig (`camObj`) eases toward the pivot's world rotation. Every frame:
//   1. camObj's world rotation slerps toward target's by 10 x frame time (clamped to [0, 1]):
//      a lag of about 0.1 s, and no following at all while the time scale is 0.
//   2. The pointer went down this frame: prevPos = pointer; nothing turns this frame.
//   3. Else, the pointer is held: target turns about its own Y axis by (x - prevPos.x) / 5
//      degrees, then prevPos = pointer. Not scaled by time, so a drag turns it during a pause.
//   4. Else: target turns about its own Y axis by speed x frame time.
// Pointer positions are on the 1280x720 reference canvas (the input's coordinates), which are
// screen pixels at the reference size. "Went down" is a held pointer that was not held at this
// component's previous update (or the first update after it is enabled), so a press always
// refreshes prevPos before any drag is applied and a drag never jumps.

#include "platform/core/component.h"
#include "platform/core/ref.h"

#include <glm/vec3.hpp>

namespace stuntline {

class SceneObject;

class CamRotate : public Component {
public:
    static constexpr float kFollowRate = 10.0f;   // per second
    static constexpr float kPixelsPerDegree = 5.0f;

    Ref<SceneObject> camObj;
    Ref<SceneObject> target;
    float speed = 0.0f; // idle spin of the pivot, degrees per second
    glm::vec3 prevPos{0.0f};

    void onEnable() override { wasHeld_ = false; }
    void onUpdate() override;

private:
    bool wasHeld_ = false;
};

} // namespace stuntline
