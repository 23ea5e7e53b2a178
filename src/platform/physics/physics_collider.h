#pragma once
// The base of every physics shape: a Collider that knows how to build its Bullet shape.
//
// Contract:
//   - A collider belongs to the nearest RigidBody on its object or an ancestor (active and
//     enabled); with none it is static and follows its object's Transform each step.
//   - Solid colliders make contacts (onCollisionEnter); triggers (isTrigger) only report overlaps
//     (onTriggerEnter) and never push. A trigger under a body moves with it.
//   - The shape is built in the object's local space and scaled by the object's world scale.
//   - Shape changes (set* on a subclass, isTrigger) and bodies enabled or disabled around it take
//     effect at the next fixed step. Its place on a body is fixed when it joins the body: moving a
//     collider's object within the body, or re-parenting it under another body, takes effect when
//     the collider is next enabled. A shape that cannot be built (degenerate, non-finite) is
//     refused with an error line and the collider takes no part until it is changed or enabled
//     again.
//   - Disabling the collider, or deactivating its object, takes it out of the world at once.
//   - Friction 0.5 and no bounce, for every shape.

#include "platform/core/collider.h"

#include <memory>
#include <string>

namespace stuntline {

namespace physics_detail {
struct ColliderState;
struct BuiltShape;
} // namespace physics_detail

class PhysicsCollider : public Collider {
  public:
    PhysicsCollider();
    ~PhysicsCollider() override;

    void onEnable() override;
    void onDisable() override;

    // A static collider re-reads its object's Transform every step so that moved scenery follows.
    // Course geometry that never moves turns this off and is placed once, when it enters the
    // world (and again whenever it is enabled); the world looks at it no more after that, so
    // turning this on later takes effect when the collider is next enabled.
    bool followsTransform = true;

    // True while the shape takes part in the simulation.
    bool simulated() const;

    // For the physics layer only: builds the shape, or explains in `error` why it cannot.
    virtual bool buildShape(physics_detail::BuiltShape& out, std::string& error) const = 0;
    physics_detail::ColliderState& state() const { return *state_; }

  protected:
    // Subclasses call this when their shape parameters change.
    void shapeChanged();
    void triggerSwitched() override;

  private:
    std::unique_ptr<physics_detail::ColliderState> state_;
};

} // namespace stuntline
