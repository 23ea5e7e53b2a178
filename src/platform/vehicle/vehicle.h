#pragma once
// The drivable vehicle: a raycast car on the RigidBody of its object (four wheels on springs,
// an engine that fades out towards top speed, brakes, steering that narrows with speed, anti-roll
// and a little downforce), driven by the on-screen controls and the steering settings.
//
// Wiring (Vehicle::addTo does the first three):
//   object: RigidBody, a chassis collider (BoxCollider of halfExtents), Vehicle, the game's own
//           components; vehicle.controls = {throttle, brake, left, right, nitro, wheel};
//   engine: a PhysicsWorld, and a SteeringSettings for tilt or wheel steering.
//
// Each physics step (onFixedUpdate, before the world steps) it reads the controls, casts its wheel
// rays and drives:
//   throttle   forward; while rolling backwards faster than 1 m/s it brakes instead
//   brake      brakes; below 1 m/s forward it reverses (up to reverseTopSpeedKmh)
//   both       brakes
//   neither    rolls out gently, and holds still below 1 m/s
//   nitro      the NitroReserve rules; a boost along the car's forward while in use
// While all four wheels are off the ground, roll and pitch spin is damped so jumps land upright.
//
// Deactivating the object takes the car out of the world (the body's rule: it comes back at
// rest); the nitro reserve is kept.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/vehicle/nitro_reserve.h"
#include "platform/vehicle/vehicle_controls.h"
#include "platform/vehicle/vehicle_tuning.h"

#include <array>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace stuntline {

class BoxCollider;
class RigidBody;
class SceneObject;

class Vehicle : public Component {
  public:
    // Respawn is refused while the car moves faster than this or sooner than the cooldown after
    // the previous one; it puts the car this far above where it stands, upright, heading kept.
    static constexpr float kRespawnMaxSpeed = 5.0f; // m/s
    static constexpr float kRespawnCooldown = 2.0f; // s of game time
    static constexpr float kRespawnLift = 1.0f;     // m
    static constexpr float kReverseSpeed = 1.0f;    // m/s: below it, brake means reverse

    // Wheels: 0 front left, 1 front right, 2 rear left, 3 rear right.
    static constexpr int kWheels = 4;

    Vehicle();
    explicit Vehicle(const VehicleTuning& spec);
    ~Vehicle() override;

    // Adds a RigidBody, a BoxCollider chassis and a Vehicle to the object.
    static Vehicle& addTo(SceneObject& object, const VehicleTuning& spec = {});

    VehicleControls controls;
    // Shows the left/right buttons only in button steering and the wheel only in wheel steering,
    // whenever the steering mode changes (and when the car first drives).
    bool manageControlVisibility = true;
    // Optional wheel models, posed after the physics of each frame.
    std::array<Ref<SceneObject>, kWheels> wheelVisuals;

    const VehicleTuning& tuning() const;
    // Refused (false, an error line, the old one kept) when vehicleTuningProblem finds a fault.
    bool setTuning(const VehicleTuning& spec);
    VehicleStats stats() const { return vehicleStats(tuning()); }

    NitroReserve& nitro();
    const NitroReserve& nitro() const;

    float speedKmh() const;      // how fast, any direction
    float forwardSpeed() const;  // m/s along the car's forward, negative when reversing
    float throttleInput() const; // 0 or 1, as last read
    float brakeInput() const;
    float steerInput() const;    // -1 (left) to 1 (right), as last read
    float steeringAngle() const; // radians of the front wheels, positive to the right
    bool wheelOnGround(int wheel) const;
    int wheelsOnGround() const;

    // Puts a slow car back on its wheels; false when refused (see the constants above) or when
    // the car is not driving (inactive, no body).
    bool respawn();

    void onEnable() override;
    void onFixedUpdate() override;
    void onUpdate() override;

  private:
    struct State;
    bool ensureBuilt();
    void drive(float seconds);
    void applyControlVisibility();
    void poseWheels();

    std::unique_ptr<State> state_;
};

} // namespace stuntline
