/*
 * Reaches through a RigidBody's internal state to its Bullet objects. The body is returned
 * whatever its registration; the world needs a registered body and a weak reference that still
 * locks.
 */
#include "platform/physics/bullet_access.h"

#include "platform/physics/detail/world_impl.h"
#include "platform/physics/rigid_body.h"

namespace stuntline::bullet {

using physics_detail::BodyState;
using physics_detail::ContactSide;

btRigidBody& rigidBodyOf(const RigidBody& body) { return *body.state().body; }

btDynamicsWorld* worldOf(const RigidBody& body) {
    const BodyState& s = body.state();
    if (!s.registered) return nullptr;
    auto world = s.world.lock();
    return world ? world->world.get() : nullptr;
}

bool sameBody(const btCollisionObject& a, const btCollisionObject& b) {
    auto* sa = static_cast<const ContactSide*>(a.getUserPointer());
    auto* sb = static_cast<const ContactSide*>(b.getUserPointer());
    // The null test on `body` matters: two objects without a body would otherwise compare equal.
    return sa && sb && sa->body && sa->body == sb->body;
}

} // namespace stuntline::bullet
