#include "art/vehicle_effects.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera_lens.h"
#include "platform/render/particle_effect.h"
#include "platform/time/clock.h"
#include "platform/vehicle/vehicle.h"

#include <algorithm>
#include <cmath>


namespace stuntline {

namespace {

void run(ParticleEffect* effect, bool on) {
    if (!effect) return;
    if (on && !effect->isPlaying()) effect->play();
    if (!on && effect->isPlaying()) effect->stop();
}

} // namespace

void VehicleEffects::onUpdate() {
    Vehicle* vehicle = object().getComponent<Vehicle>();
    if (!vehicle) return;
    const bool nitro = vehicle->nitro().inUse();
    run(flame.get(), nitro);

    bool smoke = vehicle->brakeInput() > 0.5f && vehicle->forwardSpeed() > kSmokeSpeed;
    if (auto* body = object().getComponent<RigidBody>()) {
        glm::vec3 right = object().transform().rotation() * glm::vec3(1, 0, 0);
        smoke = smoke || std::fabs(glm::dot(body->linearVelocity(), right)) > kSlideSpeed;
    }
    run(smokeLeft.get(), smoke);
    run(smokeRight.get(), smoke);

    // The view widens as the boost builds and eases back after it.
    float target = nitro ? kNitroFieldOfView : CameraLens::kDefaultFieldOfView;
    float step = std::clamp(engine().clock().deltaTime() * 3.0f, 0.0f, 1.0f);
    fieldOfView_ += (target - fieldOfView_) * step;
    if (SceneObject* camera = engine().findObject("Main Camera"))
        if (auto* lens = camera->getComponent<CameraLens>()) lens->fieldOfView = fieldOfView_;
}

void VehicleEffects::onDisable() {
    run(flame.get(), false);
    run(smokeLeft.get(), false);
    run(smokeRight.get(), false);
}

void VehicleEffects::onTriggerEnter(SceneObject& other) {
    if (other.name().rfind("water", 0) != 0) return;
    SceneObject& splash = object().scene().createObject("splash");
    splash.transform().localPosition = object().transform().position();
    auto& fx = splash.addComponent<ParticleEffect>(ParticleStyle::Splash,
                                                   makeMaterial("splash", {0.75f, 0.9f, 1.0f, 0.9f}, 1.0f), 60, 1.4f);
    fx.play();
    engine().destroy(splash, 2.0f);
}

} // namespace stuntline
