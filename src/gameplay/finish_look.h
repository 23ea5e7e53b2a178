#pragma once
// The camera at the finish: the chase camera stops following there, and this keeps the car in
// the picture while it rolls on — the camera turns after it and, once it is farther than
// `keepWithin`, is drawn after it at its height. Switched on by the game manager at the finish
// (off until then); it holds still once the vehicle is hidden or gone. Runs in the late update.

#include "platform/core/component.h"

namespace stuntline {

class FinishLook : public Component {
public:
    float keepWithin = 12.0f; // m
    float lookHeight = 1.0f;  // m above the car's origin
    float sharpness = 3.0f;   // 1/s

    void onLateUpdate() override;
};

} // namespace stuntline
