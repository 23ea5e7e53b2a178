/*
 * Reaches the Bullet objects behind a RigidBody's state, and answers where a segment enters a box
 * and whether two collision objects belong to one body.
 */
#include "platform/physics/bullet_access.h"

#include "platform/physics/detail/world_impl.h"
#include "platform/physics/rigid_body.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace stuntline::bullet {

using physics_detail::BodyState;
using physics_detail::ContactSide;

btRigidBody& rigidBodyOf(const RigidBody& body) { return *body.state().body; }

btDynamicsWorld* worldOf(const RigidBody& body) {
    const BodyState& s = body.state();
    if (!s.registered) return nullptr;
    // The lock lasts only for this call, so the returned pointer does not keep the world alive.
    auto world = s.world.lock();
    return world ? world->world.get() : nullptr;
}

// Slab test in the box's own frame.
bool rayEntersBox(const btVector3& from, const btVector3& to, const btBoxShape& box, const btTransform& at,
                  btScalar grow, btScalar& fraction, btVector3& normal) {
    btTransform inv = at.inverse();
    btVector3 a = inv * from;
    // Rotated but not normalised, so every t below is a fraction of the segment.
    btVector3 d = inv.getBasis() * (to - from);
    btVector3 half = box.getHalfExtentsWithMargin() + btVector3(grow, grow, grow);
    btScalar enter = -btScalar(BT_LARGE_FLOAT);
    btScalar leave = btScalar(BT_LARGE_FLOAT);
    int axis = -1;
    btScalar sign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < btScalar(1e-12)) {
            if (a[i] < -half[i] || a[i] > half[i]) return false;
            continue;
        }
        // Entering through the face that looks back along the ray.
        btScalar t0 = (-half[i] - a[i]) / d[i];
        btScalar t1 = (half[i] - a[i]) / d[i];
        // With a = -5, half = 1 and d = 10, t0 is 0.4 and t1 is 0.6, entering by the negative
        // face. A negative d swaps them and picks the positive face.
        btScalar s = -1.0f;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1.0f;
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
            sign = s;
        }
        leave = std::min(leave, t1);
    }
    // No axis means a segment of almost no length; enter beyond leave means it is never within all
    // three slabs at once.
    if (axis < 0 || enter > leave || enter <= 0.0f || enter > 1.0f) return false;
    btVector3 local(0, 0, 0);
    local[axis] = sign;
    fraction = enter;
    normal = at.getBasis() * local;
    return true;
}

bool sameBody(const btCollisionObject& a, const btCollisionObject& b) {
    auto* sa = static_cast<const ContactSide*>(a.getUserPointer());
    auto* sb = static_cast<const ContactSide*>(b.getUserPointer());
    return sa && sb && sa->body && sa->body == sb->body;
}

} // namespace stuntline::bullet
