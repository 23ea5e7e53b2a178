#pragma once
// A rigid body: makes its object and the colliders under it (down to the next body) move as one
// in the PhysicsWorld provided on the engine.
//
// Contract:
//   - Dynamic bodies are simulated and write their pose back to the object's Transform after
//     every fixed step. Game code that moves a dynamic body's object (its local position or
//     rotation) between steps teleports the body there before the next step, keeping velocity.
//   - Kinematic bodies are not simulated: they follow their object's Transform every step and push
//     dynamic bodies out of the way.
//   - The body enters the world at the start of the next fixed step after it is enabled and leaves
//     it at once when it is disabled or its object deactivated. When it comes back it starts where
//     its Transform is, at rest: velocities and pending forces are reset on every enable.
//   - A body has one centre of mass (centerOfMass, in the object's local space, unscaled);
//     colliders are placed relative to the object, not to the centre of mass.
//   - Bad values (non-finite numbers, mass <= 0) are refused with an error line in the engine
//     log and the previous value is kept.
//   - A body with no solid collider still moves (gravity, forces) but touches nothing.

#include "platform/core/component.h"

#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace stuntline {

namespace physics_detail {
struct BodyState;
}

enum class ForceMode {
    Force,          // newtons; accumulates until the next fixed step, then cleared
    Impulse,        // newton-seconds; changes the velocity at once
    Acceleration,   // like Force, scaled by the mass
    VelocityChange, // like Impulse, scaled by the mass
};

class RigidBody : public Component {
  public:
    RigidBody();
    ~RigidBody() override;

    float mass() const;
    void setMass(float kilograms);
    bool isKinematic() const;
    void setKinematic(bool kinematic);
    bool useGravity() const;
    void setUseGravity(bool use);
    // Bullet-style damping, 0 (none) to 1: the share of velocity lost per second, roughly.
    void setDamping(float linear, float angular);
    glm::vec3 centerOfMass() const;
    void setCenterOfMass(const glm::vec3& local);
    // Sleeping lets a body at rest drop out of the simulation until something touches it.
    void setSleepingAllowed(bool allowed);

    glm::vec3 linearVelocity() const;
    void setLinearVelocity(const glm::vec3& velocity);
    glm::vec3 angularVelocity() const; // radians per second, world axes
    void setAngularVelocity(const glm::vec3& velocity);
    // At the centre of mass.
    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    // Move the body and its object at once; velocity is kept.
    void setPosition(const glm::vec3& world);
    void setRotation(const glm::quat& world);
    // Both at once, optionally stopping the body.
    void teleport(const glm::vec3& position, const glm::quat& rotation, bool stop = false);

    // True while the body takes part in the simulation.
    bool simulated() const;

    void onEnable() override;
    void onDisable() override;

    // For the physics package only; other packages go through bullet_access.h.
    physics_detail::BodyState& state() const { return *state_; }

  private:
    std::unique_ptr<physics_detail::BodyState> state_;
};

} // namespace stuntline
