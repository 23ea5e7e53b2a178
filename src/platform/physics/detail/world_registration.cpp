// Registration: bodies and colliders enabled or disabled, and bringing the Bullet world up to
// date with them before a step (shapes built, colliders placed on their bodies or on their own).

#include "platform/physics/detail/world_impl.h"

#include "platform/core/component.h"
#include "platform/log/log.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/detail/broadphase_order.h"
#include "platform/physics/detail/placement.h"
#include "platform/physics/physics_collider.h"
#include "platform/physics/rigid_body.h"

#include <algorithm>
#include <exception>

namespace stuntline::physics_detail {

using namespace bullet;

// Lists the body and sets it at rest; its btRigidBody enters the world only at the end of the next
// sync, in addBody. Colliders at or below its object are queued too, since findOwner may now give
// them this body instead of an outer one or none.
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
    attendAround(b);
}

// Takes the body out of Bullet, then detaches its colliders and queues them, so the next sync
// finds each a new owner or makes it static. The loops walk copies because unplace erases from the
// body's own lists.
void WorldImpl::unregisterBody(BodyState& b, bool leaving) {
    if (!b.registered) return;
    removeBody(b);
    auto solids = b.solids;
    for (ColliderState* c : solids) {
        unplace(*c);
        attend(*c);
    }
    auto triggers = b.triggers;
    for (ColliderState* c : triggers) {
        unplace(*c);
        attend(*c);
    }
    b.registered = false;
    std::erase(bodies, &b);
    dirty = true;
    // Colliders the body had refused sit in neither list. The walk finds them, and a mesh turned
    // away by a dynamic body can then stand as a static one.
    if (!leaving) attendAround(b);
}

void WorldImpl::registerCollider(ColliderState& c) {
    if (c.registered) return;
    c.registered = true;
    c.world = weak_from_this();
    // Enabling again is a fresh try: without this reset sync would pass the collider over.
    if (c.refused) {
        c.refused = false;
        c.shapeDirty = true;
    }
    c.slot = colliders.size();
    colliders.push_back(&c);
    attend(c);
}

void WorldImpl::unregisterCollider(ColliderState& c) {
    if (!c.registered) return;
    unplace(c);
    if (c.attentionSlot != ColliderState::kNoSlot) {
        attention[c.attentionSlot] = nullptr;
        c.attentionSlot = ColliderState::kNoSlot;
    }
    c.registered = false;
    // A hole, not an erase: a whole course leaving one collider at a time stays linear.
    colliders[c.slot] = nullptr;
    ++colliderHoles;
}

void WorldImpl::attend(ColliderState& c) {
    if (!c.registered || c.attentionSlot != ColliderState::kNoSlot) return;
    c.attentionSlot = attention.size();
    attention.push_back(&c);
}

// Breadth first, with subtree as its own work queue; it grows inside the loop, hence the index
// instead of an iterator. Colliders of a nested body are queued as well, and sync skips those with
// nothing changed.
void WorldImpl::attendAround(BodyState& b) {
    std::vector<const SceneObject*> subtree{&b.component.object()};
    for (size_t i = 0; i < subtree.size(); ++i) {
        for (const auto& component : subtree[i]->components())
            if (auto* collider = dynamic_cast<PhysicsCollider*>(component.get())) {
                ColliderState& c = collider->state();
                if (c.registered && c.world.lock().get() == this) attend(c);
            }
        for (const SceneObject* child : subtree[i]->children()) subtree.push_back(child);
    }
}

void WorldImpl::addMover(ColliderState& c) {
    if (c.moverSlot != ColliderState::kNoSlot) return;
    c.moverSlot = movers.size();
    movers.push_back(&c);
}

void WorldImpl::removeMover(ColliderState& c) {
    if (c.moverSlot == ColliderState::kNoSlot) return;
    movers[c.moverSlot] = nullptr;
    c.moverSlot = ColliderState::kNoSlot;
    // Nulls are squeezed out once they outnumber the live entries: with 4 movers the third removal
    // gives 3 * 2 > 4. Slots index into the list, so they are rewritten with it.
    if (++moverHoles * 2 > movers.size()) {
        std::erase(movers, nullptr);
        for (size_t i = 0; i < movers.size(); ++i) movers[i]->moverSlot = i;
        moverHoles = 0;
    }
}

// Bullet takes group and mask on entry, which is why a kinematic switch goes out through
// removeBody and back in here. The kinematic flag is set before the mass is applied.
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
    // The flag has to be set before addRigidBody, which otherwise gives a dynamic body the world's
    // gravity. The setGravity below then clears what the body may have kept from an earlier entry.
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
    // purge finds pairs by id, so it runs before the id is zeroed.
    purge(b.side.id);
    b.side.id = 0;
    b.inWorld = false;
    --bodiesInWorld;
}

// The nearest registered body wins, starting at the collider's own object. A disabled body is
// stepped over, so its colliders join an enabled body further up, or get null and become static.
BodyState* WorldImpl::findOwner(const ColliderState& c) const {
    for (SceneObject* o = &c.component.object(); o; o = o->parent()) {
        if (auto* rb = o->getComponent<RigidBody>()) {
            BodyState& s = rb->state();
            if (s.registered && s.world.lock().get() == this) return &s;
        }
    }
    return nullptr;
}

// The collider must be unplaced first: replacing built frees the shape that a compound or a
// collision object would still point to. A std::exception counts as a refusal, like a false return
// or a missing shape.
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

// The caller has checked the scale, and refreshes the broadphase box if the object is already in
// the world. Keeping m in placedMatrix lets prepare skip the collider until its matrix changes.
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

// A solid with an owner joins the compound, a trigger with an owner gets an object that prepare
// moves with the body, and the rest get a static object. A collider refused here still counts as
// placed, but inert, so sync does not retry and log again until its shape, trigger setting or
// owner changes.
void WorldImpl::place(ColliderState& c, BodyState* owner, bool trigger) {
    c.placed = true;
    c.owner = owner;
    c.placedTrigger = trigger;
    c.placedKinematicOwner = owner && owner->kinematic;
    c.inert = false;
    const SceneObject& obj = c.component.object();
    glm::mat4 m = obj.transform().worldMatrix();
    Placement whole = decompose(m);
    // Written as a negated test so that a NaN scale, which fails the comparisons, is refused along
    // with zero.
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
        // The frame holds no scale, so the body's own scale ends up in the child shape. Without
        // rotation, a body at x = 10 with its centre of mass at 0.5 and a collider at x = 12 give
        // a relative x of 12 - 10.5 = 1.5.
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
        // Bullet skips pairs in which neither side is active, so a trigger that fell asleep would
        // miss a static or sleeping object it moves into.
        c.object->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        flags =
            btCollisionObject::CF_STATIC_OBJECT | (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
        group = trigger ? kTriggerGroup : kStaticGroup;
        mask = trigger ? (kDynamicGroup | kKinematicGroup | kBodyTriggerGroup)
                       : (kDynamicGroup | kBodyTriggerGroup);
        placeStatic(c, m);
        // The object may have served as a body trigger before. Plain setActivationState would not
        // take it out of DISABLE_DEACTIVATION; the forced call does.
        c.object->forceActivationState(ISLAND_SLEEPING);
    }
    c.object->setCollisionFlags(flags);
    c.side.id = nextId++;
    c.side.body = owner;
    // A trigger on a body reports to the components of the body's object, while the other side is
    // told it touched the collider's object.
    c.side.receiver = Ref<SceneObject>(owner ? &owner->component.object() : &c.component.object());
    c.side.identity = Ref<SceneObject>(&c.component.object());
    c.side.trigger = trigger;
    pendingObjects.push_back(PendingObject{&c, group, mask, owner == nullptr});
}

void WorldImpl::addPendingObjects() {
    std::vector<PendingObject> batch = std::move(pendingObjects);
    pendingObjects.clear();
    auto add = [&](const PendingObject& p) {
        world->addCollisionObject(p.collider->object.get(), p.group, p.mask);
        p.collider->objectInWorld = true;
        // Course pieces placed once stay out of every step from here on.
        if (p.collider->owner || p.collider->component.followsTransform) addMover(*p.collider);
    };
    std::vector<size_t> statics;
    for (size_t i = 0; i < batch.size(); ++i)
        if (batch[i].isStatic) statics.push_back(i);
    if (statics.size() <= kArrivalOrderUpTo) {
        for (const PendingObject& p : batch) add(p);
        return;
    }
    for (const PendingObject& p : batch)
        if (!p.isStatic) add(p);
    std::vector<btVector3> centres;
    centres.reserve(statics.size());
    for (size_t i : statics) {
        const btCollisionObject& o = *batch[i].collider->object;
        btVector3 lo, hi;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
        centres.push_back((lo + hi) * btScalar(0.5));
    }
    // broadphaseOrder gives positions in centres, and statics maps them back to the batch: if
    // statics begins 0, 2, 5, then k = 1 adds batch[2].
    for (size_t k : broadphaseOrder(centres)) add(batch[statics[k]]);
}

// Undoes place by the route recorded in owner and placedTrigger, not by the component's present
// settings, which may already differ. The shape and the object stay in the record for the next
// placement.
void WorldImpl::unplace(ColliderState& c) {
    if (!c.placed) return;
    if (!c.inert) {
        if (c.owner && !c.placedTrigger) {
            BodyState& b = *c.owner;
            if (b.inWorld) wakeTouching(*b.body);
            b.compound->removeChildShape(c.built.shape.get());
            std::erase(b.solids, &c);
            b.massDirty = true;
            if (b.inWorld) updateAabb(*b.body);
        } else if (c.objectInWorld) {
            // Removing the object drops its manifolds, and wakeTouching finds the neighbours
            // through them, so waking comes first.
            if (!c.placedTrigger) wakeTouching(*c.object);
            world->removeCollisionObject(c.object.get());
            removeMover(c);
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

void WorldImpl::wakeTouching(const btCollisionObject& object) {
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == &object   ? m->getBody1()
                                         : m->getBody1() == &object ? m->getBody0()
                                                                    : nullptr;
        if (other) const_cast<btCollisionObject*>(other)->activate(true);
    }
}

void WorldImpl::compactColliders() {
    std::erase(colliders, nullptr);
    for (size_t i = 0; i < colliders.size(); ++i) colliders[i]->slot = i;
    colliderHoles = 0;
}

// The order matters: bodies with a switched kinematic flag leave, queued colliders are placed
// again, their objects enter, and only then are masses applied and bodies added, with their
// compounds complete. Switched bodies and moved centres of mass first queue the colliders around
// them.
void WorldImpl::sync() {
    if (colliderHoles * 2 > colliders.size()) compactColliders();
    if (dirty) {
        looks += bodies.size();
        for (BodyState* b : bodies)
            if (b->flagsDirty || b->framesDirty) attendAround(*b);
    }
    if (!dirty && attention.empty()) return;
    dirty = false;

    for (BodyState* b : bodies)
        if (b->flagsDirty) removeBody(*b);

    // In registration order, as a scan of every collider would meet them.
    std::vector<ColliderState*> list = std::move(attention);
    attention.clear();
    std::erase(list, nullptr);
    looks += list.size();
    // From here a collider can be queued again for the next sync, and one that unregisters
    // meanwhile does not write into the new queue through an old slot.
    for (ColliderState* c : list) c->attentionSlot = ColliderState::kNoSlot;
    std::sort(list.begin(), list.end(),
              [](const ColliderState* a, const ColliderState* b) { return a->slot < b->slot; });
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
    addPendingObjects();
    for (BodyState* b : bodies) {
        // Cleared only now, because the collider loop above reads it to decide what has moved.
        b->framesDirty = false;
        if (b->massDirty) b->applyMassProps();
        if (!b->inWorld) addBody(*b);
    }
    // Placing and unplacing mark the world dirty as they go; all of it is applied now.
    dirty = false;
}

} // namespace stuntline::physics_detail
