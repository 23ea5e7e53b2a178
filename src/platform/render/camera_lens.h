#pragma once
// The lens of the camera object it sits on: how wide the world renderer's view is. A camera
// without one sees 60 degrees from the bottom of the picture to the top.

#include "platform/core/component.h"

namespace stuntline {

class CameraLens : public Component {
public:
    static constexpr float kDefaultFieldOfView = 60.0f;
    float fieldOfView = kDefaultFieldOfView; // degrees, vertical; the renderer keeps it within 20..120
};

} // namespace stuntline
