/*
 * Puts a Bullet world behind the engine's service lookup and steps it from a fixed-step hook. The
 * simulation lives in a shared WorldImpl that can be held weakly elsewhere; the queries here read
 * it directly.
 */
#include "platform/physics/physics_world.h"

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/detail/world_impl.h"

namespace stuntline {

using physics_detail::WorldImpl;

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), impl_(std::make_shared<WorldImpl>(engine.log())) {
    engine.provide<PhysicsWorld>(this);
    // The hook stays with the engine after this object is gone, so it must not keep the world
    // alive or touch it once expired.
    std::weak_ptr<WorldImpl> weak = impl_;
    engine.addFixedStepHook([weak](float seconds) {
        if (auto impl = weak.lock()) impl->step(seconds);
    });
}

PhysicsWorld::~PhysicsWorld() {
    // Another world may have been provided since, and its entry must stay.
    if (engine_.service<PhysicsWorld>() == this) engine_.provide<PhysicsWorld>(nullptr);
}

glm::vec3 PhysicsWorld::gravity() const { return bullet::toGlm(impl_->world->getGravity()); }

void PhysicsWorld::setGravity(const glm::vec3& gravity) {
    if (!bullet::finite(gravity)) {
        impl_->log.error("physics: non-finite gravity refused");
        return;
    }
    impl_->world->setGravity(bullet::toBt(gravity));
    // Bodies without gravity keep none.
    for (physics_detail::BodyState* b : impl_->bodies)
        if (!b->gravity) b->body->setGravity(btVector3(0, 0, 0));
}

void PhysicsWorld::step(float seconds) { impl_->step(seconds); }

int64_t PhysicsWorld::stepCount() const { return impl_->steps; }
size_t PhysicsWorld::bodyCount() const { return impl_->bodiesInWorld; }
size_t PhysicsWorld::objectCount() const { return size_t(impl_->world->getNumCollisionObjects()); }
size_t PhysicsWorld::lastStepLooks() const { return impl_->looks; }

} // namespace stuntline
