/*
 * Eases the vehicle's speed and nitro state into private values each update, then writes distance
 * and field of view as base plus offsets. The bases are taken once in onStart, so offsets never
 * pile up across frames.
 */
#include "gameplay/speed_camera.h"

#include "gameplay/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera_lens.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/vehicle.h"

#include <algorithm>
#include <cmath>

namespace stuntline {

void SpeedCamera::onStart() {
    if (chase) baseDistance_ = chase->distance;
    if (lens) baseFov_ = lens->fieldOfView;
}

void SpeedCamera::onUpdate() {
    const float dt = engine().clock().deltaTime();
    // Leaving before wasBurning_ changes lets a burst begun during a zero step still count as new
    // afterwards.
    if (dt <= 0.0f) return;
    float speed = 0.0f;
    bool burning = false;
    if (GameManager* gm = GameManager::instance.get(); gm && gm->vehicleObj && gm->vehicleObj->activeInHierarchy())
        if (auto* vehicle = gm->vehicleObj->getComponent<Vehicle>()) {
            speed = std::fabs(vehicle->forwardSpeed());
            burning = vehicle->nitro().inUse();
        }
    // The exponential keeps easing even across frame rates: smoothing 3 and dt 0.1 give about
    // 0.26.
    const float blend = 1.0f - std::exp(-smoothing * dt);
    const float want = followSpeed ? std::clamp(speed / topSpeed, 0.0f, 1.0f) : 0.0f;
    share_ += (want - share_) * blend;
    boost_ += ((nitroKick && burning ? 1.0f : 0.0f) - boost_) * std::min(1.0f, blend * 2.0f);
    // Set, not added, so quick repeated bursts cannot stack their pushes.
    if (nitroKick && burning && !wasBurning_) push_ = nitroPush;
    wasBurning_ = burning;
    push_ *= std::exp(-6.0f * dt);
    // Eased share squared: slow driving keeps the usual view, the kick comes with real speed.
    const float feel = share_ * share_ * (3.0f - 2.0f * share_);
    if (chase) chase->distance = baseDistance_ + distanceGain * feel + push_;
    if (lens) lens->fieldOfView = baseFov_ + fovGain * feel + nitroFov * boost_;
}

} // namespace stuntline
