#include "platform/vehicle/detail/ground_raycaster.h"

#include "platform/physics/bullet_access.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>


namespace stuntline::vehicle_detail {

namespace {

// The nearest solid hit along one ray. Boxes are tested exactly: Bullet's convex ray tests lose
// the ground under a wheel on boxes a few hundred metres across, and level floors are such boxes.
class GroundRay : public btBroadphaseRayCallback {
  public:
    GroundRay(const btVector3& from, const btVector3& to, const btCollisionObject* chassis)
        : from_(from), to_(to), chassis_(chassis), nearest_(from, to) {
        nearest_.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] =
                dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!solidGround(o, proxy)) return true;
        test(o, o->getCollisionShape(), o->getWorldTransform());
        return true;
    }

    bool hit() const { return nearest_.hasHit(); }
    const btCollisionWorld::ClosestRayResultCallback& nearest() const { return nearest_; }

  private:
    bool solidGround(const btCollisionObject* o, const btBroadphaseProxy* proxy) const {
        if (!o || o == chassis_ || !o->hasContactResponse()) return false;
        if (!nearest_.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return false;
        return !bullet::sameBody(*o, *chassis_);
    }

    void test(const btCollisionObject* o, const btCollisionShape* shape, const btTransform& at) {
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            testBox(o, static_cast<const btBoxShape*>(shape), at);
        } else if (shape->isCompound()) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                test(o, compound->getChildShape(i), at * compound->getChildTransform(i));
        } else {
            btTransform from(btQuaternion::getIdentity(), from_);
            btTransform to(btQuaternion::getIdentity(), to_);
            btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(o), shape, at, nearest_);
        }
    }

    void testBox(const btCollisionObject* o, const btBoxShape* box, const btTransform& at) {
        btScalar fraction = 1.0f;
        btVector3 normal;
        if (!bullet::rayEntersBox(from_, to_, *box, at, 0.0f, fraction, normal) ||
            fraction >= nearest_.m_closestHitFraction)
            return;
        btCollisionWorld::LocalRayResult result(o, nullptr, normal, fraction);
        nearest_.addSingleResult(result, true);
    }

    btVector3 from_;
    btVector3 to_;
    const btCollisionObject* chassis_;
    btCollisionWorld::ClosestRayResultCallback nearest_;
};

} // namespace

void* GroundRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    if (!world) return nullptr;
    GroundRay ray(from, to, chassis_);
    world->getBroadphase()->rayTest(from, to, ray);
    if (!ray.hit()) return nullptr;
    const auto& hit = ray.nearest();
    result.m_hitPointInWorld = hit.m_hitPointWorld;
    result.m_hitNormalInWorld = hit.m_hitNormalWorld.normalized();
    result.m_distFraction = hit.m_closestHitFraction;
    return const_cast<btCollisionObject*>(hit.m_collisionObject);
}

} // namespace stuntline::vehicle_detail
