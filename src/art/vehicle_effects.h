#pragma once
// What a driven vehicle shows besides its model: a flame from the exhaust while nitro burns,
// tyre smoke from the rear wheels on hard braking and in a slide, and a splash where it falls
// into water (a plume of droplets and rings of ripples on the surface, as the effects' tuning
// has them). Sits on the vehicle's root beside its Vehicle; the effect objects are its children,
// made by vehicle_model.cpp. The camera's feel of speed is the game's (speed_camera.h).

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace stuntline {

class ParticleEffect;
class SceneObject;

class VehicleEffects : public Component {
public:
    static constexpr float kSmokeSpeed = 8.0f;        // m/s: slower, brakes raise no smoke
    static constexpr float kSlideSpeed = 4.5f;        // m/s sideways that counts as a slide

    Ref<ParticleEffect> flame;
    Ref<ParticleEffect> smokeLeft, smokeRight;

    void onUpdate() override;
    void onDisable() override;
    void onTriggerEnter(SceneObject& other) override;
};

} // namespace stuntline
