#pragma once
// The physics service of one engine: a Bullet world that simulates the RigidBody and collider
// components of the loaded scenes and tells components about contacts.
//
//   PhysicsWorld physics(engine);   // provides itself and adds its fixed-step hook
//
// Each fixed step (1/60 s of scaled time; none while the time scale is 0):
//   1. bodies and colliders enabled since the last step join the world; kinematic bodies and
//      static colliders follow their Transforms; dynamic bodies moved by game code are teleported;
//   2. the world advances one step;
//   3. dynamic bodies write their pose to their Transforms;
//   4. contacts are collected, then delivered: onTriggerEnter once per new overlap with a trigger,
//      onCollisionEnter once per new solid contact, to every active and enabled component of the
//      object that owns each side (the body's object, or the collider's object when static). The
//      `other` argument is the object that owns the other side's body, or for a trigger or a
//      static collider its own object. Both sides are checked alive and active before every
//      call, so a component may deactivate or destroy objects while contacts are delivered.
//      A pair that separates (or leaves the world) and touches again is new again.
// Nothing is delivered from inside Bullet. Same inputs and the same binary give the same run,
// step for step, in a fresh engine and world.
//
// Lifetime: make it after the engine and destroy it before (declare it later). Once it is gone
// its hook does nothing and components drop their Bullet objects without it.

#include <cstddef>
#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

namespace stuntline {

class Engine;

namespace physics_detail {
struct WorldImpl;
}

class PhysicsWorld {
  public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    glm::vec3 gravity() const;
    // Non-finite values are refused with an error line.
    void setGravity(const glm::vec3& gravity);

    // One fixed step of `seconds`; the engine's hook calls it. Not for use inside a contact hook.
    void step(float seconds);

    int64_t stepCount() const;
    // Bodies and Bullet collision objects currently in the world.
    size_t bodyCount() const;
    size_t objectCount() const;
    // Bodies and colliders the last step looked at to bring Bullet up to date: those that
    // changed and those that move, never the whole of a still course.
    size_t lastStepLooks() const;

    // For the physics package only.
    const std::shared_ptr<physics_detail::WorldImpl>& impl() const { return impl_; }

  private:
    Engine& engine_;
    std::shared_ptr<physics_detail::WorldImpl> impl_;
};

} // namespace stuntline
