/*
 * Switches a vehicle's exhaust flame and tyre smoke on and off from its driving state, and throws
 * up a splash when the vehicle enters a trigger whose object name begins with "water". The
 * emitters arrive through refs set from outside; here they are only started and stopped, through
 * one helper that accepts a missing one. A splash is built on the spot from the effect tuning and
 * handed to the engine to destroy later.
 */
#include "art/vehicle_effects.h"

#include "art/effect_tuning.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particle_effect.h"
#include "platform/time/clock.h"
#include "platform/vehicle/vehicle.h"

#include <algorithm>
#include <cmath>

#include <string>

namespace stuntline {

namespace {

// Acts only on a change of state: onUpdate asks again on each call, and an effect already playing
// must not be started anew.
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
        // Speed along the car's own right axis, taken without its sign: drifting left at 5 m/s
        // gives -5, which still passes 4.5.
        smoke = smoke || std::fabs(glm::dot(body->linearVelocity(), right)) > kSlideSpeed;
    }
    run(smokeLeft.get(), smoke);
    run(smokeRight.get(), smoke);
}

void VehicleEffects::onDisable() {
    run(flame.get(), false);
    run(smokeLeft.get(), false);
    run(smokeRight.get(), false);
}

void VehicleEffects::onTriggerEnter(SceneObject& other) {
    if (other.name().rfind("water", 0) != 0) return;
    const EffectsSettings::Splash tuning = effectTuning(engine()).splash;
    if (!tuning.on) return;
    // Made in the scene and not under the car, so the splash stays where the car went in while the
    // car moves on.
    SceneObject& splash = object().scene().createObject("splash");
    splash.transform().localPosition = object().transform().position();
    // The plume: tall and narrow, thrown well above the car.
    if (tuning.droplets > 0) {
        auto& plume = splash.addComponent<ParticleEffect>(
            ParticleStyle::Splash, makeMaterial("splash", {0.8f, 0.92f, 1.0f, 0.95f}, 1.0f), tuning.droplets, 1.6f);
        plume.scale = 1.8f;
        plume.spread = {0.7f, 1.8f, 0.7f};
        plume.play();
    }
    // Ripples: rings of foam spreading flat on the surface, one after the other.
    if (tuning.ripples) {
        for (int ring = 0; ring < 3; ++ring) {
            SceneObject& o = object().scene().createObject("ripple" + std::to_string(ring), &splash);
            auto& ripple = o.addComponent<ParticleEffect>(
                ParticleStyle::Sparkle, makeMaterial("ripple", {0.85f, 0.95f, 1.0f, 0.5f}, 0.5f), 40, 1.2f + 0.5f * float(ring));
            ripple.scale = 2.5f + 1.5f * float(ring);
            ripple.spread = {1.0f, 0.02f, 1.0f};
            ripple.play();
        }
    }
    engine().destroy(splash, 3.0f);
}

} // namespace stuntline
