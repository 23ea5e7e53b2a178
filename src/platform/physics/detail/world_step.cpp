// One step: components' poses into Bullet, the simulation, poses back to the Transforms, then
// the contacts collected and delivered once Bullet is done.

#include "platform/physics/detail/world_impl.h"

#include "platform/core/component.h"
#include "platform/log/log.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/detail/placement.h"
#include "platform/physics/physics_collider.h"
#include "platform/physics/rigid_body.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace stuntline::physics_detail {

using namespace bullet;

namespace {

// A new pair counts as touching from this separation down; once touching it stays so while Bullet
// keeps any contact point for it, so resting contacts never flicker in and out.
constexpr btScalar kTouchDistance = 0.005f;

// Gate for both ends of a contact; send asks again before each hook, since the previous one may
// have changed the answer.
bool usable(const SceneObject* o) { return o && !o->destroyRequested() && o->activeInHierarchy(); }

} // namespace

// Bodies go before movers, because a body's triggers are placed from the pose its btRigidBody has
// by then. A kinematic body compares world poses and so follows a moving parent; a dynamic one
// compares local values, so a parent's move alone is not taken for a teleport.
void WorldImpl::prepare() {
    looks += bodies.size() + movers.size();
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
                // Velocity is carried across the teleport: a body moving at 10 m/s and set 5 m
                // aside goes on at 10 m/s. A sleeping one is woken, or it could hang at its new
                // place.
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
    for (ColliderState* c : movers) {
        if (!c || !c->placed || c->inert || !c->objectInWorld) continue;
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
                    // The object keeps its last good pose. Noting the matrix spares a zero-scale
                    // one from being decomposed again until it changes.
                    c->placedMatrix = m;
                }
            }
        }
    }
}

// Sleeping bodies are passed over because Bullet is not moving them, and kinematic ones because
// their Transform is the source of the pose.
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
            // The Transform still holds a pose from before the failure, since bad values are
            // caught before they are written to it.
            b->placeAtObject();
            continue;
        }
        Transform& t = b->component.transform();
        // Bullet's origin is the centre of mass. With it at (0, 5, 0), a centerOfMass of (0, 1, 0)
        // and a 90 degree turn about z, the offset becomes (-1, 0, 0) and the object goes to (1,
        // 5, 0).
        glm::vec3 position = com - rot * b->centerOfMass;
        t.setPosition(position);
        t.setRotation(rot);
        // Read back from the Transform because prepare tests for exact equality, and the
        // conversion to the parent's space can round.
        b->writtenPosition = t.localPosition;
        b->writtenRotation = t.localRotation;
    }
}

// Works in two phases: the manifolds are read into plain records, then hooks run from those
// records alone. Hooks may remove objects and so change Bullet's manifold list, which must not
// happen while it is being walked.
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
        // A new pair 0.012 apart is passed over and enters at 0.003; if it then drifts back to
        // 0.012 it stays in touch and gets no second enter.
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
    // Stored before the first hook runs: a hook that disables a collider leads to purge, and send
    // then finds the pair gone from this list.
    touching = std::move(now);

    auto send = [&](const Delivery& d, const Ref<SceneObject>& receiver, const Ref<SceneObject>& other) {
        if (!usable(receiver.get()) || !usable(other.get())) return;
        // Gathered up front, so a hook that adds or removes components does not disturb the loop.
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
    // The negated test turns away NaN as well as zero and negative times; a refused call does not
    // count in steps.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) return;
    looks = 0;
    sync();
    prepare();
    // With zero substeps allowed, Bullet makes one step of the whole length: 0.02 gives a single
    // 0.02 s step, with no remainder carried over.
    world->stepSimulation(seconds, 0, seconds);
    writeBack();
    ++steps;
    collectAndDeliver();
}

} // namespace stuntline::physics_detail
