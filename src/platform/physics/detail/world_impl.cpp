#include "platform/physics/detail/world_impl.h"

#include "platform/core/component.h"
#include "platform/log/log.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_collider.h"
#include "platform/physics/rigid_body.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <glm/gtc/matrix_transform.hpp>

namespace stuntline::physics_detail {

using namespace bullet;

namespace {

// A new pair counts as touching from this separation down; once touching it stays so while Bullet
// keeps any contact point for it, so resting contacts never flicker in and out.
constexpr btScalar kTouchDistance = 0.005f;
constexpr float kMinScale = 1e-6f;

struct Placement {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
};

// Splits a matrix into translation, rotation and per-axis scale (no shear expected).
Placement decompose(const glm::mat4& m) {
    Placement p;
    p.position = glm::vec3(m[3]);
    glm::vec3 c0(m[0]), c1(m[1]), c2(m[2]);
    p.scale = glm::vec3(glm::length(c0), glm::length(c1), glm::length(c2));
    if (p.scale.x > kMinScale && p.scale.y > kMinScale && p.scale.z > kMinScale) {
        glm::mat3 r(c0 / p.scale.x, c1 / p.scale.y, c2 / p.scale.z);
        p.rotation = glm::normalize(glm::quat_cast(r));
    } else {
        p.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    return p;
}

glm::mat4 poseMatrix(const glm::vec3& position, const glm::quat& rotation) {
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
}

bool usable(const SceneObject* o) { return o && !o->destroyRequested() && o->activeInHierarchy(); }

std::string describe(const Component& c) { return "\"" + c.object().path() + "\""; }

} // namespace

// ---- records ------------------------------------------------------------------------------------

ColliderState::~ColliderState() {
    if (registered) {
        if (auto w = world.lock()) w->unregisterCollider(*this);
        else detachLocally(*this);
    }
}

BodyState::BodyState(RigidBody& owner) : component(owner) {
    compound = std::make_unique<btCompoundShape>(true, 0);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), btVector3(1, 1, 1));
    body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&side);
    body->setSleepingThresholds(0.1f, 0.1f);
    applyMassProps();
}

BodyState::~BodyState() {
    if (registered) {
        if (auto w = world.lock()) w->unregisterBody(*this);
    }
    for (ColliderState* c : solids) detachLocally(*c);
    for (ColliderState* c : triggers) detachLocally(*c);
}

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
        body->setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        if (compound->getNumChildShapes() > 0) compound->calculateLocalInertia(mass, inertia);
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
    if (kinematic || !sleepingAllowed) body->forceActivationState(DISABLE_DEACTIVATION);
    else body->forceActivationState(ACTIVE_TAG);
    body->activate(true);
}

void BodyState::placeAtObject() {
    btTransform frame = frameFromObject();
    body->setCenterOfMassTransform(frame);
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
    if (!(proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask)) return false;
    if (!(proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask)) return false;
    auto* o0 = static_cast<btCollisionObject*>(proxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(proxy1->m_clientObject);
    auto* s0 = o0 ? static_cast<const ContactSide*>(o0->getUserPointer()) : nullptr;
    auto* s1 = o1 ? static_cast<const ContactSide*>(o1->getUserPointer()) : nullptr;
    if (s0 && s1 && s0->body && s0->body == s1->body) return false;
    return true;
}

// ---- world --------------------------------------------------------------------------------------

WorldImpl::WorldImpl(Log& lg) : log(lg) {
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      configuration.get());
    world->setGravity(btVector3(0, -9.81f, 0));
    // Static objects are moved only by us, and we update their boxes then.
    world->setForceUpdateAllAabbs(false);
    world->getPairCache()->setOverlapFilterCallback(&filter);
}

WorldImpl::~WorldImpl() {
    auto allBodies = bodies;
    for (BodyState* b : allBodies) unregisterBody(*b);
    auto allColliders = colliders;
    for (ColliderState* c : allColliders) unregisterCollider(*c);
}

void WorldImpl::updateAabb(btCollisionObject& object) {
    if (object.getBroadphaseHandle()) world->updateSingleAabb(&object);
}

void WorldImpl::purge(uint64_t id) {
    if (id == 0) return;
    std::erase_if(touching, [id](const PairKey& k) { return k.a == id || k.b == id; });
}

void WorldImpl::registerBody(BodyState& b) {
    if (b.registered) return;
    b.registered = true;
    b.world = weak_from_this();
    bodies.push_back(&b);
    // Every enable starts at rest where the Transform is.
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
    b.body->clearForces();
    b.placeAtObject();
    b.massDirty = true;
    dirty = true;
}

void WorldImpl::unregisterBody(BodyState& b) {
    if (!b.registered) return;
    removeBody(b);
    auto solids = b.solids;
    for (ColliderState* c : solids) unplace(*c);
    auto triggers = b.triggers;
    for (ColliderState* c : triggers) unplace(*c);
    b.registered = false;
    std::erase(bodies, &b);
    dirty = true;
}

void WorldImpl::registerCollider(ColliderState& c) {
    if (c.registered) return;
    c.registered = true;
    c.world = weak_from_this();
    if (c.refused) {
        c.refused = false;
        c.shapeDirty = true;
    }
    colliders.push_back(&c);
    dirty = true;
}

void WorldImpl::unregisterCollider(ColliderState& c) {
    if (!c.registered) return;
    unplace(c);
    c.registered = false;
    std::erase(colliders, &c);
    dirty = true;
}

void WorldImpl::addBody(BodyState& b) {
    if (b.inWorld) return;
    btRigidBody& body = *b.body;
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    if (b.massDirty) b.applyMassProps();
    b.applyActivation();
    b.side.id = nextId++;
    b.side.body = &b;
    b.side.receiver = Ref<SceneObject>(b.component.object());
    b.side.identity = b.side.receiver;
    b.side.trigger = false;
    int group = b.kinematic ? kKinematicGroup : kDynamicGroup;
    int mask = b.kinematic ? (kDynamicGroup | kTriggerGroup | kBodyTriggerGroup) : -1;
    body.setFlags(b.gravity ? (body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                            : (body.getFlags() | BT_DISABLE_WORLD_GRAVITY));
    world->addRigidBody(&body, group, mask);
    if (!b.gravity) body.setGravity(btVector3(0, 0, 0));
    b.inWorld = true;
    b.flagsDirty = false;
    ++bodiesInWorld;
}

void WorldImpl::removeBody(BodyState& b) {
    if (!b.inWorld) return;
    world->removeRigidBody(b.body.get());
    purge(b.side.id);
    b.side.id = 0;
    b.inWorld = false;
    --bodiesInWorld;
}

BodyState* WorldImpl::findOwner(const ColliderState& c) const {
    for (SceneObject* o = &c.component.object(); o; o = o->parent()) {
        if (auto* rb = o->getComponent<RigidBody>()) {
            BodyState& s = rb->state();
            if (s.registered && s.world.lock().get() == this) return &s;
        }
    }
    return nullptr;
}

void WorldImpl::rebuildShape(ColliderState& c) {
    BuiltShape out;
    std::string error;
    bool ok = false;
    try {
        ok = c.component.buildShape(out, error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    c.shapeDirty = false;
    if (!ok || !out.shape) {
        log.error("collider on " + describe(c.component) +
                  " refused: " + (error.empty() ? "no shape" : error));
        c.refused = true;
        c.built = BuiltShape{};
        return;
    }
    c.built = std::move(out);
    c.appliedScale = btVector3(1, 1, 1);
}

void WorldImpl::placeStatic(ColliderState& c, const glm::mat4& m) {
    Placement p = decompose(m);
    btVector3 scale = toBt(p.scale);
    if (scale != c.appliedScale) {
        c.built.shape->setLocalScaling(scale);
        c.appliedScale = scale;
    }
    glm::vec3 origin = glm::vec3(m * glm::vec4(c.built.center, 1.0f));
    c.object->setWorldTransform(makeTransform(origin, p.rotation));
    c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
    c.placedMatrix = m;
}

void WorldImpl::place(ColliderState& c, BodyState* owner, bool trigger) {
    c.placed = true;
    c.owner = owner;
    c.placedTrigger = trigger;
    c.placedKinematicOwner = owner && owner->kinematic;
    c.inert = false;
    const SceneObject& obj = c.component.object();
    glm::mat4 m = obj.transform().worldMatrix();
    Placement whole = decompose(m);
    if (!(whole.scale.x > kMinScale && whole.scale.y > kMinScale && whole.scale.z > kMinScale) ||
        !finite(whole.position) || !finite(whole.scale)) {
        log.error("collider on " + describe(c.component) + " refused: zero or non-finite scale or position");
        c.inert = true;
        return;
    }

    if (owner) {
        if (c.built.staticOnly && !owner->kinematic && !trigger) {
            log.error("collider on " + describe(c.component) +
                      " refused: a triangle mesh cannot be part of a dynamic body (make the body kinematic)");
            c.inert = true;
            return;
        }
        // Placement relative to the body frame (its centre of mass).
        const Transform& bt = owner->component.transform();
        glm::mat4 frame =
            poseMatrix(bt.position(), bt.rotation()) * glm::translate(glm::mat4(1.0f), owner->centerOfMass);
        glm::mat4 relative = glm::inverse(frame) * m;
        Placement p = decompose(relative);
        btVector3 scale = toBt(p.scale);
        if (scale != c.appliedScale) {
            c.built.shape->setLocalScaling(scale);
            c.appliedScale = scale;
        }
        glm::vec3 origin = glm::vec3(relative * glm::vec4(c.built.center, 1.0f));
        btTransform local = makeTransform(origin, p.rotation);
        if (!trigger) {
            owner->compound->addChildShape(local, c.built.shape.get());
            owner->solids.push_back(&c);
            owner->massDirty = true;
            if (owner->inWorld) updateAabb(*owner->body);
            return;
        }
        c.localToBody = local;
        owner->triggers.push_back(&c);
    }

    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserPointer(&c.side);
    }
    c.object->setCollisionShape(c.built.shape.get());
    int flags = 0;
    int group = 0;
    int mask = 0;
    if (owner) {
        flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
        group = kBodyTriggerGroup;
        mask = kDynamicGroup | kStaticGroup | kKinematicGroup | kTriggerGroup | kBodyTriggerGroup;
        c.object->setWorldTransform(owner->body->getWorldTransform() * c.localToBody);
        c.object->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        flags =
            btCollisionObject::CF_STATIC_OBJECT | (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
        group = trigger ? kTriggerGroup : kStaticGroup;
        mask = trigger ? (kDynamicGroup | kKinematicGroup | kBodyTriggerGroup)
                       : (kDynamicGroup | kBodyTriggerGroup);
        placeStatic(c, m);
        c.object->forceActivationState(ISLAND_SLEEPING);
    }
    c.object->setCollisionFlags(flags);
    c.side.id = nextId++;
    c.side.body = owner;
    c.side.receiver = Ref<SceneObject>(owner ? &owner->component.object() : &c.component.object());
    c.side.identity = Ref<SceneObject>(&c.component.object());
    c.side.trigger = trigger;
    world->addCollisionObject(c.object.get(), group, mask);
    c.objectInWorld = true;
}

void WorldImpl::unplace(ColliderState& c) {
    if (!c.placed) return;
    if (!c.inert) {
        if (c.owner && !c.placedTrigger) {
            BodyState& b = *c.owner;
            b.compound->removeChildShape(c.built.shape.get());
            std::erase(b.solids, &c);
            b.massDirty = true;
            if (b.inWorld) updateAabb(*b.body);
        } else if (c.objectInWorld) {
            world->removeCollisionObject(c.object.get());
            purge(c.side.id);
            c.side.id = 0;
            c.objectInWorld = false;
        }
    }
    if (c.owner) std::erase(c.owner->triggers, &c);
    c.owner = nullptr;
    c.placed = false;
    c.inert = false;
    dirty = true;
}

void WorldImpl::sync() {
    for (const ColliderState* c : colliders)
        if (c->shapeDirty || (c->placed && c->component.isTrigger != c->placedTrigger)) dirty = true;
    for (const BodyState* b : bodies)
        if (b->flagsDirty || b->framesDirty) dirty = true;
    if (!dirty) return;
    dirty = false;

    for (BodyState* b : bodies)
        if (b->flagsDirty) removeBody(*b);

    auto list = colliders;
    for (ColliderState* c : list) {
        if (!c->registered) continue;
        BodyState* want = findOwner(*c);
        bool trigger = c->component.isTrigger;
        bool moved = !c->placed || want != c->owner || trigger != c->placedTrigger ||
                     (want && (want->kinematic != c->placedKinematicOwner || want->framesDirty));
        if (!c->shapeDirty && !moved) continue;
        unplace(*c);
        if (c->shapeDirty) rebuildShape(*c);
        if (!c->refused && c->built.shape) place(*c, want, trigger);
    }
    for (BodyState* b : bodies) {
        b->framesDirty = false;
        if (b->massDirty) b->applyMassProps();
        if (!b->inWorld) addBody(*b);
    }
    // Placing and unplacing mark the world dirty as they go; all of it is applied now.
    dirty = false;
}

void WorldImpl::prepare() {
    for (BodyState* b : bodies) {
        if (!b->inWorld) continue;
        Transform& t = b->component.transform();
        if (b->kinematic) {
            glm::vec3 p = t.position();
            glm::quat r = t.rotation();
            if (p != b->followedPosition || r != b->followedRotation) {
                if (finite(p) && finite(r)) {
                    // Only the pose: Bullet derives the kinematic velocity from the move.
                    b->body->setWorldTransform(b->frameFor(p, r));
                    updateAabb(*b->body);
                }
                b->followedPosition = p;
                b->followedRotation = r;
            }
        } else if (t.localPosition != b->writtenPosition || t.localRotation != b->writtenRotation) {
            if (finite(t.position()) && finite(t.rotation())) {
                glm::vec3 v = toGlm(b->body->getLinearVelocity());
                glm::vec3 w = toGlm(b->body->getAngularVelocity());
                b->placeAtObject();
                b->body->setLinearVelocity(toBt(v));
                b->body->setAngularVelocity(toBt(w));
                b->body->activate(true);
                updateAabb(*b->body);
            } else {
                log.error("rigid body on " + describe(b->component) +
                          ": non-finite pose in its Transform ignored");
                b->writtenPosition = t.localPosition;
                b->writtenRotation = t.localRotation;
            }
        }
    }
    for (ColliderState* c : colliders) {
        if (!c->placed || c->inert || !c->objectInWorld) continue;
        if (c->owner) {
            c->object->setWorldTransform(c->owner->body->getWorldTransform() * c->localToBody);
            updateAabb(*c->object);
        } else if (c->component.followsTransform) {
            glm::mat4 m = c->component.object().transform().worldMatrix();
            if (m != c->placedMatrix) {
                Placement p = decompose(m);
                if (finite(p.position) && p.scale.x > kMinScale && p.scale.y > kMinScale &&
                    p.scale.z > kMinScale) {
                    placeStatic(*c, m);
                    updateAabb(*c->object);
                } else {
                    c->placedMatrix = m;
                }
            }
        }
    }
}

void WorldImpl::writeBack() {
    for (BodyState* b : bodies) {
        if (!b->inWorld || b->kinematic || !b->body->isActive()) continue;
        const btTransform& w = b->body->getWorldTransform();
        glm::vec3 com = toGlm(w.getOrigin());
        glm::quat rot = toGlm(w.getRotation());
        if (!finite(com) || !finite(rot)) {
            log.error("rigid body on " + describe(b->component) + " blew up: put back at rest");
            b->body->setLinearVelocity(btVector3(0, 0, 0));
            b->body->setAngularVelocity(btVector3(0, 0, 0));
            b->body->clearForces();
            b->placeAtObject();
            continue;
        }
        Transform& t = b->component.transform();
        glm::vec3 position = com - rot * b->centerOfMass;
        t.setPosition(position);
        t.setRotation(rot);
        b->writtenPosition = t.localPosition;
        b->writtenRotation = t.localRotation;
    }
}

void WorldImpl::collectAndDeliver() {
    struct Delivery {
        PairKey key;
        Ref<SceneObject> receiverA, identityA, receiverB, identityB;
        bool trigger;
    };
    std::vector<PairKey> now;
    std::vector<Delivery> entered;
    int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        int n = m->getNumContacts();
        if (n == 0) continue;
        auto* sa = static_cast<const ContactSide*>(m->getBody0()->getUserPointer());
        auto* sb = static_cast<const ContactSide*>(m->getBody1()->getUserPointer());
        if (!sa || !sb || sa->id == 0 || sb->id == 0) continue;
        PairKey key{std::min(sa->id, sb->id), std::max(sa->id, sb->id)};
        btScalar closest = m->getContactPoint(0).getDistance();
        for (int p = 1; p < n; ++p) closest = std::min(closest, m->getContactPoint(p).getDistance());
        bool was = std::binary_search(touching.begin(), touching.end(), key);
        if (!was && closest > kTouchDistance) continue;
        now.push_back(key);
        // A compound gives one manifold per child pair: one entry per pair of sides.
        if (!was &&
            std::none_of(entered.begin(), entered.end(), [&](const Delivery& d) { return d.key == key; }))
            entered.push_back(Delivery{key, sa->receiver, sa->identity, sb->receiver, sb->identity,
                                       sa->trigger || sb->trigger});
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    touching = std::move(now);

    auto send = [&](const Delivery& d, const Ref<SceneObject>& receiver, const Ref<SceneObject>& other) {
        if (!usable(receiver.get()) || !usable(other.get())) return;
        std::vector<Ref<Component>> targets;
        for (Component* c : receiver->getComponents<Component>()) targets.emplace_back(c);
        for (const Ref<Component>& target : targets) {
            // Earlier hooks may have switched either side off or taken the pair out of the world.
            if (!usable(receiver.get()) || !usable(other.get())) return;
            if (!std::binary_search(touching.begin(), touching.end(), d.key)) return;
            Component* c = target.get();
            if (!c || !c->isActiveAndEnabled()) continue;
            const char* hook = d.trigger ? "onTriggerEnter" : "onCollisionEnter";
            try {
                if (d.trigger) c->onTriggerEnter(*other);
                else c->onCollisionEnter(*other);
            } catch (const std::exception& e) {
                log.exception(std::string(hook) + " of \"" + receiver->name() + "\" threw: " + e.what());
            } catch (...) {
                log.exception(std::string(hook) + " of \"" + receiver->name() + "\" threw");
            }
        }
    };
    for (const Delivery& d : entered) {
        send(d, d.receiverA, d.identityB);
        send(d, d.receiverB, d.identityA);
    }
}

void WorldImpl::step(float seconds) {
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) return;
    sync();
    prepare();
    world->stepSimulation(seconds, 0, seconds);
    writeBack();
    ++steps;
    collectAndDeliver();
}

} // namespace stuntline::physics_detail
