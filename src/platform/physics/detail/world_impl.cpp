// The world and its records: construction, teardown and the pieces both registration and the
// step use. Registration is in world_registration.cpp, the step and contacts in world_step.cpp.

#include "platform/physics/detail/world_impl.h"

#include "platform/core/component.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/detail/moving_bodies_world.h"
#include "platform/physics/rigid_body.h"

#include <algorithm>
#include <cmath>

namespace stuntline::physics_detail {

using namespace bullet;

std::string describe(const Component& c) {
    // Appended, not a + chain: GCC 12 at -O3 warns falsely (-Wrestrict) on "\"" + path.
    std::string out = "\"";
    out += c.object().path();
    out += '"';
    return out;
}

// ---- records ------------------------------------------------------------------------------------

ColliderState::~ColliderState() {
    // Unregistering takes the Bullet object out of the world before the members that hold it and
    // its shape are freed. With the world gone, only the link to the body is undone.
    if (registered) {
        if (auto w = world.lock()) w->unregisterCollider(*this);
        else detachLocally(*this);
    }
}

BodyState::BodyState(RigidBody& owner) : component(owner) {
    // The body keeps this one compound for life, and solid colliders come and go as its children.
    // It starts empty, so the inertia passed below only serves until applyMassProps replaces it.
    compound = std::make_unique<btCompoundShape>(true, 0);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), btVector3(1, 1, 1));
    body = std::make_unique<btRigidBody>(info);
    // PairFilter casts this pointer back to a ContactSide, so nothing else may be stored there.
    body->setUserPointer(&side);
    body->setSleepingThresholds(0.1f, 0.1f);
    applyMassProps();
}

BodyState::~BodyState() {
    if (registered) {
        if (auto w = world.lock()) w->unregisterBody(*this, true);
    }
    for (ColliderState* c : solids) detachLocally(*c);
    for (ColliderState* c : triggers) detachLocally(*c);
}

// The offset is applied in the object's own axes: an unrotated object at (0, 1, 0) with its centre
// of mass at (0, -0.5, 0) gives a frame at (0, 0.5, 0).
btTransform BodyState::frameFor(const glm::vec3& position, const glm::quat& rotation) const {
    btTransform pose = makeTransform(position, rotation);
    return pose * btTransform(btQuaternion::getIdentity(), toBt(centerOfMass));
}

btTransform BodyState::frameFromObject() const {
    const Transform& t = component.transform();
    return frameFor(t.position(), t.rotation());
}

void BodyState::applyMassProps() {
    if (kinematic) {
        // Bullet reads zero mass as infinite, so contacts cannot push a kinematic body.
        body->setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        if (compound->getNumChildShapes() > 0) compound->calculateLocalInertia(mass, inertia);
        // Zero is refused too: Bullet gives a zero inertia a zero inverse, and the body could not
        // turn about that axis. For mass 1 the fallback is 0.4 * 1 * 0.25 = 0.1 on each axis.
        bool good = std::isfinite(inertia.x()) && std::isfinite(inertia.y()) && std::isfinite(inertia.z()) &&
                    inertia.x() > 0 && inertia.y() > 0 && inertia.z() > 0;
        // No solid shape (or a flat one): a half-metre ball's inertia keeps it turning sanely.
        if (!good) inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.25f);
        body->setMassProps(mass, inertia);
    }
    body->updateInertiaTensor();
    massDirty = false;
}

void BodyState::applyActivation() {
    // Forced, because Bullet's plain setter will not take a body out of DISABLE_DEACTIVATION, and
    // sleeping could then not be allowed again.
    if (kinematic || !sleepingAllowed) body->forceActivationState(DISABLE_DEACTIVATION);
    else body->forceActivationState(ACTIVE_TAG);
    body->activate(true);
}

void BodyState::placeAtObject() {
    btTransform frame = frameFromObject();
    body->setCenterOfMassTransform(frame);
    // Without this the interpolation pose would still be the one from before the move.
    body->setInterpolationWorldTransform(frame);
    const Transform& t = component.transform();
    writtenPosition = t.localPosition;
    writtenRotation = t.localRotation;
    followedPosition = t.position();
    followedRotation = t.rotation();
}

void detachLocally(ColliderState& c) {
    if (c.owner) {
        BodyState& b = *c.owner;
        // A body's trigger has its own object and is no child of the compound, so taking it off
        // leaves the mass alone.
        if (!c.placedTrigger && c.built.shape) {
            b.compound->removeChildShape(c.built.shape.get());
            b.massDirty = true;
        }
        std::erase(b.solids, &c);
        std::erase(b.triggers, &c);
    }
    c.owner = nullptr;
    c.placed = false;
    c.objectInWorld = false;
    c.registered = false;
}

// ---- filter -------------------------------------------------------------------------------------

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    // Both sides must accept each other. A static solid (group 2, mask 1 | 32) meets a dynamic
    // body (group 1, mask -1), but not a kinematic one, since 4 & 33 is 0.
    if (!(proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask)) return false;
    if (!(proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask)) return false;
    auto* o0 = static_cast<btCollisionObject*>(proxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(proxy1->m_clientObject);
    auto* s0 = o0 ? static_cast<const ContactSide*>(o0->getUserPointer()) : nullptr;
    auto* s1 = o1 ? static_cast<const ContactSide*>(o1->getUserPointer()) : nullptr;
    // Keeps a body's triggers from reporting the body itself. Static objects have a null body,
    // which must not count as a shared one.
    if (s0 && s1 && s0->body && s0->body == s1->body) return false;
    return true;
}

// ---- world --------------------------------------------------------------------------------------

WorldImpl::WorldImpl(Log& lg) : log(lg) {
    // Bullet's pools hold 4,096 contacts and pair algorithms by default, a few megabytes written
    // through at every launch; a run touches a few dozen, and past the pools Bullet allocates.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 512;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    configuration = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    // Still objects enter in an order that builds a balanced tree (broadphase_order.h). Bullet
    // would also rebalance that part after it settles, 1 % of it a step for 100 steps: a few
    // milliseconds a frame on a long course, for a tree that is balanced already.
    broadphase->m_fupdates = 0;
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<MovingBodiesWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                configuration.get());
    world->setGravity(btVector3(0, -9.81f, 0));
    // Static objects are moved only by us, and we update their boxes then (moving_bodies_world.h).
    world->setForceUpdateAllAabbs(false);
    world->getPairCache()->setOverlapFilterCallback(&filter);
}

WorldImpl::~WorldImpl() {
    auto allBodies = bodies;
    for (BodyState* b : allBodies) unregisterBody(*b, true);
    auto allColliders = colliders;
    for (ColliderState* c : allColliders)
        if (c) unregisterCollider(*c);
}

void WorldImpl::updateAabb(btCollisionObject& object) {
    // An object that has not entered the broadphase has no handle and no box to update.
    if (object.getBroadphaseHandle()) world->updateSingleAabb(&object);
}

void WorldImpl::purge(uint64_t id) {
    // Zero is the id of a side that is not in the world, so it has no pairs.
    if (id == 0) return;
    std::erase_if(touching, [id](const PairKey& k) { return k.a == id || k.b == id; });
}

} // namespace stuntline::physics_detail
