/*
 * Drives a four-wheeled car built on Bullet's raycast vehicle. The car is built on the first fixed
 * update that finds a RigidBody; from then on each fixed update turns the controls into engine
 * force, brake and steering, lets Bullet update the wheels, and then adds nitro, anti-roll,
 * downforce and air damping to the body. The frame update shows or hides the steering controls and
 * poses the wheel visuals. What the steps share lives in State, and ensureBuilt() must have
 * succeeded before drive(), which uses the body and the car unchecked.
 */
#include "platform/vehicle/vehicle.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/bullet_access.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/rigid_body.h"
#include "platform/time/clock.h"
#include "platform/vehicle/detail/ground_raycaster.h"
#include "platform/vehicle/steering_settings.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace stuntline {

using bullet::toBt;
using bullet::toGlm;
using vehicle_detail::GroundRaycaster;

namespace {

constexpr float kGravity = 9.81f;
constexpr float kDegrees = 3.14159265358979f / 180.0f;
// In the axes we give Bullet's car (right x, up y, forward z) a positive engine force pushes it
// forward and a positive steering value turns it right, as ours do.
constexpr float kRollOutBrake = 0.1f;        // share of the brakes that slows a car left to roll
constexpr float kAirSpinDamping = 2.0f;      // 1/s of roll and pitch spin lost while airborne
constexpr float kSuspensionLoadLimit = 3.0f; // a wheel carries at most this many times the car's weight

// Force left of an engine as speed nears its top: full at rest, none at the top.
float fade(float shareOfTop) {
    // Moving against the push gives a negative share and still gets full force. At half the top
    // speed 1 - 0.25 leaves 0.75, and past the top the result stays 0 instead of turning into a
    // brake.
    if (shareOfTop <= 0.0f) return 1.0f;
    return std::max(0.0f, 1.0f - shareOfTop * shareOfTop);
}

bool held(const Ref<Button>& button) { return button && button->pressed; }

} // namespace

struct Vehicle::State {
    VehicleTuning spec;
    bool settingsChecked = false;
    NitroReserve nitro;
    Ref<RigidBody> body;
    Ref<BoxCollider> chassis; // made by addTo: follows the half extents
    std::unique_ptr<GroundRaycaster> raycaster;
    // Keeps a plain pointer to the raycaster, so it is declared after it: members are destroyed in
    // reverse order and the car goes first.
    std::unique_ptr<btRaycastVehicle> car;
    bool warnedNoBody = false;
    float throttle = 0.0f;
    float brake = 0.0f;
    float steerInput = 0.0f;
    float steer = 0.0f;
    // Far enough in the past that the first respawn is not held up by the cooldown.
    double lastRespawn = -1e9;
    // Matches no mode, so the first update applies the visibility whatever the settings are.
    int visibilityMode = -1;
};

Vehicle::Vehicle() : state_(std::make_unique<State>()) {}

// Takes the spec unchecked; ensureBuilt() checks it before the first build.
Vehicle::Vehicle(const VehicleTuning& spec) : Vehicle() { state_->spec = spec; }

// Defined here because the unique_ptr needs the complete State to delete it.
Vehicle::~Vehicle() = default;

Vehicle& Vehicle::addTo(SceneObject& object, const VehicleTuning& spec) {
    object.addComponent<RigidBody>();
    BoxCollider& box = object.addComponent<BoxCollider>(spec.halfExtents);
    Vehicle& vehicle = object.addComponent<Vehicle>(spec);
    // With this link a later change of the half extents resizes the box. A Vehicle added by hand
    // has no link, and its collider is left alone.
    vehicle.state_->chassis = Ref<BoxCollider>(box);
    return vehicle;
}

const VehicleTuning& Vehicle::tuning() const { return state_->spec; }

// A refused spec changes nothing. An accepted one rebuilds an existing car at once; with no car
// yet, it waits for the first fixed update to build one.
bool Vehicle::setTuning(const VehicleTuning& spec) {
    std::string problem = vehicleTuningProblem(spec);
    if (!problem.empty()) {
        engine().log().error("vehicle \"" + object().path() + "\": settings refused: " + problem);
        return false;
    }
    State& s = *state_;
    s.spec = spec;
    s.settingsChecked = true;
    if (s.car) {
        s.car.reset();
        s.raycaster.reset();
        ensureBuilt();
    }
    return true;
}

NitroReserve& Vehicle::nitro() { return state_->nitro; }
const NitroReserve& Vehicle::nitro() const { return state_->nitro; }

// Counts movement in every direction, falling included: 10 m/s reads as 36 km/h.
float Vehicle::speedKmh() const {
    return state_->body ? glm::length(state_->body->linearVelocity()) * 3.6f : 0.0f;
}

float Vehicle::forwardSpeed() const {
    return state_->body ? glm::dot(state_->body->linearVelocity(), transform().forward()) : 0.0f;
}

float Vehicle::throttleInput() const { return state_->throttle; }
float Vehicle::brakeInput() const { return state_->brake; }
float Vehicle::steerInput() const { return state_->steerInput; }
float Vehicle::steeringAngle() const { return state_->steer; }

bool Vehicle::wheelOnGround(int wheel) const {
    if (!state_->car || wheel < 0 || wheel >= state_->car->getNumWheels()) return false;
    return state_->car->getWheelInfo(wheel).m_raycastInfo.m_isInContact;
}

int Vehicle::wheelsOnGround() const {
    int n = 0;
    for (int i = 0; i < kWheels; ++i) n += wheelOnGround(i);
    return n;
}

// Cheap to call on every step: it returns at once when the car stands. It returns false only while
// the object has no RigidBody, and tries again on the next call, so a body added later is picked
// up.
bool Vehicle::ensureBuilt() {
    State& s = *state_;
    if (s.car && !s.body) {
        // The body went first; its Bullet body is gone with it.
        s.car.reset();
        s.raycaster.reset();
    }
    if (s.car) return true;
    if (!s.settingsChecked) {
        // Set before the check, so a bad spec is reported once and the defaults that replace it
        // are not checked again.
        s.settingsChecked = true;
        std::string problem = vehicleTuningProblem(s.spec);
        if (!problem.empty()) {
            engine().log().error("vehicle \"" + object().path() +
                                 "\": settings refused, using the defaults: " + problem);
            s.spec = VehicleTuning{};
        }
    }
    RigidBody* rb = object().getComponent<RigidBody>();
    if (!rb) {
        if (!s.warnedNoBody)
            engine().log().error("vehicle \"" + object().path() +
                                 "\" cannot drive: no RigidBody on its object");
        // Keeps the error from being logged again on every fixed step.
        s.warnedNoBody = true;
        return false;
    }
    const VehicleTuning& spec = s.spec;
    s.body = Ref<RigidBody>(rb);
    rb->setMass(spec.mass);
    rb->setCenterOfMass(spec.centerOfMass);
    // A sleeping body would not answer the pushes of its wheels, and a parked car could fail to
    // pull away.
    rb->setSleepingAllowed(false);
    rb->setDamping(0.0f, 0.05f);
    if (s.chassis) s.chassis->setHalfExtents(spec.halfExtents);

    btRigidBody* chassis = &bullet::rigidBodyOf(*rb);
    s.raycaster = std::make_unique<GroundRaycaster>(chassis);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = spec.suspensionStiffness;
    // Bullet scales spring and damper by the car's mass; on four wheels the bounce's damping
    // ratio is then damping / sqrt(stiffness).
    tuning.m_suspensionCompression = spec.suspensionDamping * std::sqrt(spec.suspensionStiffness);
    // One value serves both directions: a suspensionDamping of 0.5 with stiffness 25 gives 2.5,
    // and 2.5 / sqrt(25) is 0.5 again, so the setting is the damping ratio itself.
    tuning.m_suspensionDamping = tuning.m_suspensionCompression;
    tuning.m_maxSuspensionTravelCm = spec.suspensionTravel * 100.0f;
    tuning.m_frictionSlip = spec.wheelFriction;
    // For a car of 1000 kg this is 1000 * 9.81 * 3 = 29430 N per wheel, which caps the kick of a
    // hard landing.
    tuning.m_maxSuspensionForce = spec.mass * kGravity * kSuspensionLoadLimit;
    s.car = std::make_unique<btRaycastVehicle>(tuning, chassis, s.raycaster.get());
    // Axis indices for right, up and forward: x, y and z. They must agree with the wheel
    // directions and axles given below.
    s.car->setCoordinateSystem(0, 1, 2);
    for (int i = 0; i < kWheels; ++i) {
        bool front = i < 2;
        // Order of the wheels: 0 front left, 1 front right, 2 rear left, 3 rear right. drive()
        // relies on it when it steers 0 and 1 and pairs axle * 2 with axle * 2 + 1, and
        // wheelVisuals follows the same order.
        float side = (i % 2 == 0) ? -1.0f : 1.0f;
        glm::vec3 top(side * spec.wheelOffset.x, spec.wheelOffset.y,
                      front ? spec.wheelOffset.z : -spec.wheelOffset.z);
        // Wheel mounts are given in the body frame, which sits at the centre of mass.
        btWheelInfo& wheel =
            s.car->addWheel(toBt(top - spec.centerOfMass), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                            spec.suspensionRestLength, spec.wheelRadius, tuning, front);
        wheel.m_rollInfluence = spec.rollInfluence;
    }
    s.steer = 0.0f;
    return true;
}

void Vehicle::onEnable() {
    State& s = *state_;
    // Nothing to reset before the first build; ensureBuilt() starts from centred steering itself.
    if (!s.car || !s.body) return;
    // The suspension state dates from before the component was switched off and may not fit where
    // the car stands now.
    s.car->resetSuspension();
    s.steer = 0.0f;
}

void Vehicle::onFixedUpdate() {
    // A body can exist without being in a world; there is nothing to cast the wheel rays in then,
    // so the step is skipped.
    if (!ensureBuilt() || !bullet::worldOf(*state_->body)) return;
    drive(Clock::kFixedDeltaTime);
}

// One physics step. Inputs come first, then wheel forces and steering, then Bullet's wheel update
// that uses them. The anti-roll and air code reads the contacts that update has just found, so it
// has to stay after it. The nitro reserve is updated on every step, also when the tuning gives no
// boost, so that it drains, refills and reports all the same.
void Vehicle::drive(float dt) {
    State& s = *state_;
    const VehicleTuning& spec = s.spec;
    RigidBody& rb = *s.body;
    btRaycastVehicle& car = *s.car;
    btDynamicsWorld* world = bullet::worldOf(rb);
    if (!world) return;

    // Inputs.
    s.throttle = held(controls.throttle) ? 1.0f : 0.0f;
    s.brake = held(controls.brake) ? 1.0f : 0.0f;
    // Left and right held together cancel out to 0.
    float steer = (held(controls.right) ? 1.0f : 0.0f) - (held(controls.left) ? 1.0f : 0.0f);
    if (const auto* settings = engine().service<SteeringSettings>()) {
        if (settings->steeringWheelSteering) {
            if (controls.wheel) steer += controls.wheel->steer();
        } else if (settings->accelerometerSteering) {
            float tilt = engine().input().acceleration().x;
            // The floor keeps the division below sound when full lock and dead zone are equal or
            // swapped.
            float span = std::max(1e-3f, settings->tiltFullLock - settings->tiltDeadZone);
            // With a dead zone of 0.05 and full lock at 0.5, a tilt of 0.275 gives 0.225 / 0.45 =
            // 0.5, half lock. Tilts inside the dead zone come out negative and are clamped to 0.
            float amount = std::clamp((std::fabs(tilt) - settings->tiltDeadZone) / span, 0.0f, 1.0f);
            // A NaN tilt passes through the clamp and is dropped here, before it can reach the
            // steering angle, which carries over between steps.
            if (std::isfinite(amount)) steer += tilt < 0.0f ? -amount : amount;
        }
    }
    // Buttons add to the wheel or tilt, so the sum can pass 1 and is cut back to full lock.
    s.steerInput = std::clamp(steer, -1.0f, 1.0f);

    glm::vec3 velocity = rb.linearVelocity();
    glm::vec3 forward = transform().forward();
    glm::vec3 up = transform().up();
    float along = glm::dot(velocity, forward);
    float speed = glm::length(velocity);
    float top = spec.topSpeedKmh / 3.6f;

    // Engine and brakes.
    float push = 0.0f;
    float brake = 0.0f;
    bool throttle = s.throttle > 0.0f;
    bool braking = s.brake > 0.0f;
    if (throttle && !braking) {
        // Rolling backwards faster than kReverseSpeed, the throttle brakes first; the engine
        // pushes only once the car has nearly stopped. The brake pedal mirrors this: it stops a
        // car rolling forward, then drives it in reverse.
        if (along < -kReverseSpeed) brake = spec.brakeForce;
        else push = spec.engineForce * fade(along / top);
    } else if (braking && !throttle) {
        if (along > kReverseSpeed) brake = spec.brakeForce;
        else push = -spec.reverseForce * fade(-along / (spec.reverseTopSpeedKmh / 3.6f));
    } else if (throttle && braking) {
        brake = spec.brakeForce;
    } else {
        // With no pedal held, a nearly stopped car gets the full brakes, so it stays put on a
        // slope, while a faster one rolls out gently.
        brake = std::fabs(along) < kReverseSpeed ? spec.brakeForce : spec.brakeForce * kRollOutBrake;
    }
    for (int i = 0; i < kWheels; ++i) {
        car.applyEngineForce(push / kWheels, i);
        // Bullet's brake is the most impulse a wheel may take out per step.
        car.setBrake(brake / kWheels * dt, i);
    }

    // Steering narrows with speed and moves at a limited rate; back to centre twice as fast.
    float share = std::clamp(speed / top, 0.0f, 1.0f);
    // The lock shrinks linearly with speed: with 30 degrees at rest and highSpeedSteer 0.4, half
    // the top speed gives 30 * (1 - 0.6 * 0.5) = 21 degrees.
    float lock = spec.maxSteerDegrees * kDegrees * (1.0f + (spec.highSpeedSteer - 1.0f) * share);
    float target = s.steerInput * lock;
    float rate = spec.steerSpeedDegrees * kDegrees * dt;
    // At 90 degrees per second and a step of 1/60 s the wheels turn by at most 1.5 degrees, or 3
    // when the target is nearer the centre than the present angle.
    if (std::fabs(target) < std::fabs(s.steer)) rate *= 2.0f;
    s.steer += std::clamp(target - s.steer, -rate, rate);
    car.setSteeringValue(s.steer, 0);
    car.setSteeringValue(s.steer, 1);

    // Wheels now, before the world steps: their impulses and gravity meet in the same step, so a
    // car at rest reads as at rest between steps.
    s.raycaster->beginUpdate(world);
    // Calls castRay() for each wheel, so beginUpdate() has to come first: it sets the world and
    // drops the proxies gathered in the last step.
    car.updateVehicle(dt);

    // Nitro.
    if (s.nitro.update(dt, held(controls.nitro), s.throttle) && spec.nitroBoost > 0.0f)
        rb.addForce(forward * (spec.nitroBoost * fade(along / (spec.nitroTopSpeedKmh / 3.6f))));

    // Stability: anti-roll bars on both axles, downforce on the ground, calmer spins in the air.
    int grounded = 0;
    for (int axle = 0; axle < 2; ++axle) {
        const btWheelInfo& left = car.getWheelInfo(axle * 2);
        const btWheelInfo& right = car.getWheelInfo(axle * 2 + 1);
        bool l = left.m_raycastInfo.m_isInContact;
        bool r = right.m_raycastInfo.m_isInContact;
        grounded += int(l) + int(r);
        // An axle with both wheels in the air has nothing to push against.
        if (!l && !r) continue;
        // A lifted wheel counts as hanging at full travel: with the left spring pressed in by 0.08
        // m and the right wheel up at a travel of 0.2 m, the difference is 0.28 m.
        auto compression = [&](const btWheelInfo& w, bool contact) {
            return contact ? w.getSuspensionRestLength() - w.m_raycastInfo.m_suspensionLength
                           : -spec.suspensionTravel;
        };
        // Positive when the left spring is pressed in more. The left side is then pushed up and
        // the right side down by the same force, so the pair rolls the body level without lifting
        // it. The mass factor lets one antiRoll value act alike on light and heavy cars.
        float force = (compression(left, l) - compression(right, r)) * spec.antiRoll * spec.mass;
        if (force == 0.0f) continue;
        rb.addForceAtPosition(up * force, toGlm(left.m_raycastInfo.m_hardPointWS));
        rb.addForceAtPosition(-up * force, toGlm(right.m_raycastInfo.m_hardPointWS));
    }
    if (grounded > 0) {
        if (spec.downforce > 0.0f) rb.addForce(-up * (spec.downforce * speed * speed));
    } else {
        glm::vec3 spin = rb.angularVelocity();
        glm::vec3 yaw = up * glm::dot(spin, up);
        // Only the spin about the car's own up axis is kept whole; the rest loses 2 / 60, about
        // 3%, in a step of 1/60 s. The max stops a long step from reversing the spin.
        rb.setAngularVelocity(yaw + (spin - yaw) * std::max(0.0f, 1.0f - kAirSpinDamping * dt));
    }
}

// Sets the car upright where it is, facing the way it was heading. It refuses, changing nothing,
// when the vehicle is inactive, its body is not simulated, it moves faster than kRespawnMaxSpeed,
// or the last respawn is too recent.
bool Vehicle::respawn() {
    State& s = *state_;
    if (!isActiveAndEnabled() || !s.body || !s.body->simulated()) return false;
    if (glm::length(s.body->linearVelocity()) > kRespawnMaxSpeed) return false;
    double now = engine().clock().time();
    if (now - s.lastRespawn < kRespawnCooldown) return false;

    const Transform& t = transform();
    glm::vec3 forward = t.forward();
    glm::vec3 heading(forward.x, 0.0f, forward.z);
    if (glm::length(heading) < 1e-3f) {
        // On its nose or tail: the roof points where the car was going.
        glm::vec3 up = t.up();
        // Nose down, the roof points along the old heading; nose up, it points the opposite way,
        // hence the -1.
        heading = glm::vec3(up.x, 0.0f, up.z) * (forward.y < 0.0f ? 1.0f : -1.0f);
    }
    if (glm::length(heading) < 1e-3f) heading = glm::vec3(0.0f, 0.0f, 1.0f);
    glm::quat upright = glm::quatLookAtLH(glm::normalize(heading), glm::vec3(0.0f, 1.0f, 0.0f));
    s.body->teleport(t.position() + glm::vec3(0.0f, kRespawnLift, 0.0f), upright, true);
    // The wheels' spring state belongs to the pose before the teleport and would otherwise act on
    // the new one.
    if (s.car) s.car->resetSuspension();
    s.steer = 0.0f;
    // Stored only on success, so refused tries do not prolong the cooldown.
    s.lastRespawn = now;
    return true;
}

void Vehicle::applyControlVisibility() {
    if (!manageControlVisibility) return;
    const auto* settings = engine().service<SteeringSettings>();
    // 0 is buttons, 1 tilt, 2 the on-screen wheel, which wins when both flags are set. No settings
    // means buttons.
    int mode = !settings ? 0 : settings->steeringWheelSteering ? 2 : settings->accelerometerSteering ? 1 : 0;
    // Objects are touched only when the mode changes, so whatever else shows or hides them in
    // between is not overruled each frame.
    if (mode == state_->visibilityMode) return;
    state_->visibilityMode = mode;
    if (controls.left) controls.left->object().setActive(mode == 0);
    if (controls.right) controls.right->object().setActive(mode == 0);
    if (controls.wheel) controls.wheel->object().setActive(mode == 2);
}

void Vehicle::poseWheels() {
    State& s = *state_;
    if (!s.car) return;
    for (int i = 0; i < kWheels; ++i) {
        SceneObject* visual = wheelVisuals[size_t(i)].get();
        if (!visual) continue;
        // False takes the chassis pose as the physics last left it, not the interpolated one of
        // the motion state. The transform read on the next line is only as fresh as this call.
        s.car->updateWheelTransform(i, false);
        const btTransform& t = s.car->getWheelTransformWS(i);
        visual->transform().setPosition(toGlm(t.getOrigin()));
        visual->transform().setRotation(toGlm(t.getRotation()));
    }
}

void Vehicle::onUpdate() {
    applyControlVisibility();
    poseWheels();
}

} // namespace stuntline
