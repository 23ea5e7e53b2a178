#pragma once
// The camera at the finish: the chase camera stops following there, and this keeps the car in
// the picture while it rolls on — the camera turns after it and, once it is farther than
// `keepWithin`, is drawn after it at its height. Switched on by the game manager at the finish
// (off until then); it holds still once the vehicle is hidden or gone. Runs in the late update.
// As it is switched on it plays `shower` (a confetti burst carried before the camera, so the
// celebration stays in the picture while the camera leaves the line behind).

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace stuntline {

class ParticleEffect;

class FinishLook : public Component {
public:
    float keepWithin = 12.0f; // m
    float lookHeight = 1.0f;  // m above the car's origin
    float sharpness = 3.0f;   // 1/s
    Ref<ParticleEffect> shower;

    void onEnable() override;
    void onLateUpdate() override;
};

} // namespace stuntline
