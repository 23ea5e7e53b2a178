/*
 * Ties a collider's enabled state to the physics world: enabling hands its ColliderState over,
 * disabling takes it out again, and shape or trigger changes ask the world to attend to it. The
 * state holds the world weakly, so disabling still works after the world is gone, with the
 * collider detaching itself.
 */
#include "platform/physics/physics_collider.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"
#include "platform/physics/detail/world_impl.h"
#include "platform/physics/physics_world.h"

namespace stuntline {

using namespace physics_detail;

PhysicsCollider::PhysicsCollider() : state_(std::make_unique<ColliderState>(*this)) {}

PhysicsCollider::~PhysicsCollider() = default;

void PhysicsCollider::onEnable() {
    PhysicsWorld* world = engine().service<PhysicsWorld>();
    if (!world) {
        engine().log().error("collider on \"" + object().path() +
                             "\" is not simulated: no PhysicsWorld on the engine");
        return;
    }
    world->impl()->registerCollider(*state_);
}

void PhysicsCollider::onDisable() {
    if (!state_->registered) return;
    if (auto w = state_->world.lock()) w->unregisterCollider(*state_);
    else detachLocally(*state_);
}

bool PhysicsCollider::simulated() const { return state_->placed && !state_->inert; }

void PhysicsCollider::shapeChanged() {
    state_->shapeDirty = true;
    // A refusal belongs to the old shape, so a changed one gets a new try.
    state_->refused = false;
    if (auto w = state_->world.lock(); w && state_->registered) w->attend(*state_);
}

void PhysicsCollider::triggerSwitched() {
    if (auto w = state_->world.lock(); w && state_->registered) w->attend(*state_);
}

} // namespace stuntline
