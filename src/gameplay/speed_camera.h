#pragma once
// The chase camera's feel of speed: the view widens and drops back as the run's vehicle goes
// faster, a little more while nitro burns, with a short push back when a burst starts. Sits on
// the camera object beside its ChaseCamera and CameraLens and sets their distance and field of
// view each update (before the chase camera's late update), eased in game time so it holds still
// while paused. The vehicle is the game manager's; without one the view rests at its base.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace stuntline {

class CameraLens;
class ChaseCamera;

class SpeedCamera : public Component {
public:
    Ref<ChaseCamera> chase;
    Ref<CameraLens> lens;
    bool followSpeed = true;
    float topSpeed = 40.0f;     // m/s at which the view is widest and farthest
    float fovGain = 14.0f;      // degrees at topSpeed
    float distanceGain = 2.5f;  // m at topSpeed
    float smoothing = 3.0f;     // 1/s
    bool nitroKick = true;
    float nitroFov = 8.0f;      // degrees while nitro burns
    float nitroPush = 1.5f;     // m at a burst's start, dying away over half a second

    void onStart() override;
    void onUpdate() override;

    float speedShare() const { return share_; }

private:
    float baseDistance_ = 0.0f, baseFov_ = 60.0f;
    float share_ = 0.0f; // eased speed / topSpeed, 0..1
    float boost_ = 0.0f; // eased 0..1 while nitro burns
    float push_ = 0.0f;
    bool wasBurning_ = false;
};

} // namespace stuntline
