/*
 * Finds how far a sphere gets along a segment before it meets a static or kinematic solid. The
 * entry function checks the input and sends a ray through the broadphase; the callback tests the
 * shape of each candidate, descending into compounds, and keeps the smallest fraction.
 */
#include "platform/physics/static_sweep.h"

#include "platform/physics/bullet_access.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/detail/world_impl.h"
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace stuntline {

namespace {

// Visits what the swept sphere's box meets in the broadphase and keeps the nearest touch.
class StaticSweep : public btBroadphaseRayCallback {
  public:
    StaticSweep(const btVector3& from, const btVector3& to, btScalar radius)
        : from_(from), to_(to), radius_(radius), sphere_(radius) {
        // The broadphase reads the inverse direction, its signs and the length from the base
        // class. The direction is normalised, so m_lambda_max is a plain distance: 10 for a path
        // from the origin to (0, 0, 10). A zero component gets a huge inverse in place of a
        // division by zero.
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Triggers have no contact response, so the last condition leaves them out.
        if (o && o->isStaticOrKinematicObject() && o->hasContactResponse())
            test(o, o->getCollisionShape(), o->getWorldTransform());
        // Candidates need not come nearest first, so the visit goes on after a touch.
        return true;
    }

    btScalar nearest() const { return nearest_; }

  private:
    void test(const btCollisionObject* o, const btCollisionShape* shape, const btTransform& at) {
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            btScalar fraction = 1.0f;
            btVector3 normal;
            if (bullet::rayEntersBox(from_, to_, *static_cast<const btBoxShape*>(shape), at, radius_, fraction, normal))
                nearest_ = std::min(nearest_, fraction);
        } else if (shape->isCompound()) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                test(o, compound->getChildShape(i), at * compound->getChildTransform(i));
        } else {
            btCollisionWorld::ClosestConvexResultCallback hit(from_, to_);
            // The wrapper pairs a shape with a transform, so a compound's child can be swept at
            // its own place.
            btCollisionObjectWrapper wrap(nullptr, shape, o, at, -1, -1);
            btCollisionWorld::objectQuerySingleInternal(&sphere_, btTransform(btQuaternion::getIdentity(), from_),
                                                        btTransform(btQuaternion::getIdentity(), to_), &wrap, hit,
                                                        btScalar(0));
            if (hit.hasHit()) nearest_ = std::min(nearest_, hit.m_closestHitFraction);
        }
    }

    btVector3 from_;
    btVector3 to_;
    btScalar radius_;
    btSphereShape sphere_;
    btScalar nearest_ = 1.0f;
};

} // namespace

float sweepSphereAgainstStatics(const PhysicsWorld& world, const glm::vec3& from, const glm::vec3& to, float radius) {
    btDynamicsWorld* bt = world.impl() ? world.impl()->world.get() : nullptr;
    // A path this short has no direction, and the StaticSweep constructor divides by its length.
    if (!bt || !bullet::finite(from) || !bullet::finite(to) || !(glm::length(to - from) > 1e-6f)) return 1.0f;
    radius = std::isfinite(radius) ? std::max(radius, 0.0f) : 0.0f;
    StaticSweep sweep(bullet::toBt(from), bullet::toBt(to), btScalar(radius));
    const btVector3 reach(radius, radius, radius);
    // The ray itself is thin, so the boxes are grown by the radius. Otherwise a wall 0.3 beside
    // the path would be missed by a sphere of radius 0.5.
    bt->getBroadphase()->rayTest(bullet::toBt(from), bullet::toBt(to), sweep, -reach, reach);
    return float(sweep.nearest());
}

} // namespace stuntline
