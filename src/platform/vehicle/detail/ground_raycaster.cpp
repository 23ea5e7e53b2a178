/*
 * Answers the wheel rays of Bullet's raycast vehicle with the nearest solid ground. The first ray
 * after beginUpdate() gathers the broadphase proxies around the car, and the rays that stay inside
 * that box are tested against the list; the others walk the broadphase. Either way each candidate
 * passes through GroundRay::process, which filters it, unpacks its shape and keeps the closest
 * hit. The gathered list holds plain pointers, so it is good for one update only and beginUpdate()
 * must come before the rays of each.
 */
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
            // The broadphase walk multiplies by the inverse direction, so an axis the ray does not
            // move along gets a huge number instead of a division by zero.
            m_rayDirectionInverse[i] =
                dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        // dir has length 1, so this is the ray's length; the broadphase walk goes no further.
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // True asks for the next proxy even after a hit, as proxies do not come in order of
        // distance.
        if (!solidGround(o, proxy)) return true;
        test(o, o->getCollisionShape(), o->getWorldTransform());
        return true;
    }

    bool hit() const { return nearest_.hasHit(); }
    const btCollisionWorld::ClosestRayResultCallback& nearest() const { return nearest_; }

  private:
    bool solidGround(const btCollisionObject* o, const btBroadphaseProxy* proxy) const {
        // Triggers have no contact response, which is how they are left out.
        if (!o || o == chassis_ || !o->hasContactResponse()) return false;
        if (!nearest_.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return false;
        return !bullet::sameBody(*o, *chassis_);
    }

    void test(const btCollisionObject* o, const btCollisionShape* shape, const btTransform& at) {
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            testBox(o, static_cast<const btBoxShape*>(shape), at);
        } else if (shape->isCompound()) {
            // Compounds are opened here, not handed whole to Bullet, so that a box inside one
            // still gets the exact test. Nested compounds work too, each child's transform being
            // applied on top of its parent's.
            auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                test(o, compound->getChildShape(i), at * compound->getChildTransform(i));
        } else {
            btTransform from(btQuaternion::getIdentity(), from_);
            btTransform to(btQuaternion::getIdentity(), to_);
            // Other shapes go through Bullet's own test, which writes into the same nearest_ and
            // so competes with the box hits.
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
        // Lowers the closest fraction, so a later shape must be nearer to count: after a hit at
        // 0.6, one at 0.7 is dropped. The true says the normal is already in world space.
        nearest_.addSingleResult(result, true);
    }

    btVector3 from_;
    btVector3 to_;
    const btCollisionObject* chassis_;
    btCollisionWorld::ClosestRayResultCallback nearest_;
};

class Gather : public btBroadphaseAabbCallback {
  public:
    explicit Gather(std::vector<btBroadphaseProxy*>& out) : out_(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        out_.push_back(const_cast<btBroadphaseProxy*>(proxy));
        return true;
    }

  private:
    std::vector<btBroadphaseProxy*>& out_;
};

bool inside(const btVector3& p, const btVector3& lo, const btVector3& hi) {
    return p.x() >= lo.x() && p.y() >= lo.y() && p.z() >= lo.z() && p.x() <= hi.x() && p.y() <= hi.y() &&
           p.z() <= hi.z();
}

} // namespace

void GroundRaycaster::beginUpdate(btCollisionWorld* world) {
    world_ = world;
    // Only marks the list as stale; the search waits for the first ray, which supplies the length
    // to grow the box by.
    gathered_ = false;
    near_.clear();
}

void GroundRaycaster::gatherAround(const btVector3& from, const btVector3& to) {
    // The chassis's box with this wheel's ray, grown by the ray's length: the other wheels' rays
    // start on the chassis and are as long, so they fall inside it.
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    // A chassis without a broadphase handle has no box yet, and the ray alone then sets the
    // bounds.
    if (const btBroadphaseProxy* own = chassis_->getBroadphaseHandle()) {
        lo.setMin(own->m_aabbMin);
        hi.setMax(own->m_aabbMax);
    }
    // A ray of 0.8 m widens the box by 0.8 m on every side.
    const btScalar reach = (to - from).length();
    nearMin_ = lo - btVector3(reach, reach, reach);
    nearMax_ = hi + btVector3(reach, reach, reach);
    Gather gather(near_);
    world_->getBroadphase()->aabbTest(nearMin_, nearMax_, gather);
    gathered_ = true;
}

void* GroundRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    if (!world_) return nullptr;
    GroundRay ray(from, to, chassis_);
    if (!gathered_) gatherAround(from, to);
    // Within the box the ray meets only what the box overlaps: those are tested, each exactly, as
    // the broadphase's own walk would test the ones along the ray.
    if (inside(from, nearMin_, nearMax_) && inside(to, nearMin_, nearMax_)) {
        for (btBroadphaseProxy* proxy : near_) ray.process(proxy);
    } else {
        world_->getBroadphase()->rayTest(from, to, ray);
    }
    // Null tells the vehicle that this wheel found no ground; result is then left as it came.
    if (!ray.hit()) return nullptr;
    const auto& hit = ray.nearest();
    result.m_hitPointInWorld = hit.m_hitPointWorld;
    result.m_hitNormalInWorld = hit.m_hitNormalWorld.normalized();
    // Share of the ray from its start to the hit, 0 to 1; Bullet works out the suspension's length
    // from it.
    result.m_distFraction = hit.m_closestHitFraction;
    return const_cast<btCollisionObject*>(hit.m_collisionObject);
}

} // namespace stuntline::vehicle_detail
