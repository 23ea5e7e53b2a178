#pragma once
// A turntable: every frame it turns its object about the world vertical axis by
// curve(time) x speed degrees, where time is the game time since the component started. The
// step is per frame, not per second: the turning rate follows the frame rate; only the curve's
// time base is in seconds (so a pause freezes the curve value, not the turning). Each frame the
// world rotation is rebuilt from its yaw alone, so a tilted object stands upright after the
// first frame.

#include "platform/core/animation_curve.h"
#include "platform/core/component.h"

#include <glm/gtc/quaternion.hpp>

namespace stuntline {

class Rotator : public Component {
public:
    AnimationCurve curve;
    float speed = 0.0f; // degrees per frame per curve unit
    float time = 0.0f;  // accumulated game seconds

    void onUpdate() override;

private:
    bool reportedBadStep_ = false;
};

// The yaw of a rotation in degrees, (-180, 180]: the rotation taken as yaw about world +y, then
// pitch about x, then roll about z (R = Ry * Rx * Rz, the world's Y-up convention). Yaw 0 faces
// +z; a positive yaw turns +z toward +x, as glm::angleAxis about +y does. Facing straight up or
// down, the roll is taken as 0 and the yaw read from the right-hand axis.
float yawDegrees(const glm::quat& rotation);

} // namespace stuntline
