/*
 * Forwards a body's settings, velocities and forces to the btRigidBody in its BodyState, whether
 * or not the body is in a world yet. Setters that take numbers check them first and return before
 * changing anything when they refuse. A new kinematic flag or centre of mass also marks the body
 * and the world dirty, leaving the rest to the world. Forces and new velocities wake the body as
 * their last step.
 */
#include "platform/physics/rigid_body.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/detail/world_impl.h"
#include "platform/physics/physics_world.h"

#include <cmath>

namespace stuntline {

using namespace physics_detail;
using namespace bullet;

namespace {

bool refuse(const RigidBody& body, const char* what) {
    body.engine().log().error("rigid body on \"" + body.object().path() + "\": " + what + " refused");
    return false;
}

} // namespace

RigidBody::RigidBody() : state_(std::make_unique<BodyState>(*this)) {}

RigidBody::~RigidBody() = default;

void RigidBody::onEnable() {
    PhysicsWorld* world = engine().service<PhysicsWorld>();
    if (!world) {
        engine().log().error("rigid body on \"" + object().path() +
                             "\" is not simulated: no PhysicsWorld on the engine");
        return;
    }
    world->impl()->registerBody(*state_);
}

void RigidBody::onDisable() {
    if (!state_->registered) return;
    // A world that is already gone has no list to leave, so only the mark is cleared.
    if (auto w = state_->world.lock()) w->unregisterBody(*state_);
    else state_->registered = false;
}

bool RigidBody::simulated() const { return state_->inWorld; }

float RigidBody::mass() const { return state_->mass; }

void RigidBody::setMass(float kilograms) {
    // Zero is refused too, because Bullet takes a mass of 0 to mean a static body.
    if (!std::isfinite(kilograms) || kilograms <= 0.0f) {
        refuse(*this, ("mass " + std::to_string(kilograms)).c_str());
        return;
    }
    state_->mass = kilograms;
    state_->applyMassProps();
}

bool RigidBody::isKinematic() const { return state_->kinematic; }

void RigidBody::setKinematic(bool kinematic) {
    // A repeated value must stop here: going on with false would run placeAtObject on a body that
    // is already being simulated.
    if (state_->kinematic == kinematic) return;
    state_->kinematic = kinematic;
    state_->flagsDirty = true;
    if (auto w = state_->world.lock()) w->dirty = true;
    state_->applyMassProps();
    if (!kinematic) {
        // Back to simulation from wherever it was led.
        state_->placeAtObject();
    }
}

bool RigidBody::useGravity() const { return state_->gravity; }

void RigidBody::setUseGravity(bool use) {
    if (state_->gravity == use) return;
    state_->gravity = use;
    btRigidBody& b = *state_->body;
    if (use) {
        // While the flag is set, Bullet does not hand the world's gravity to this body. The body
        // also keeps a gravity of its own that is applied in each step, so flag and vector have to
        // change together.
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        auto w = state_->world.lock();
        // Before the body has a world there is no gravity to read, so 9.81 downwards stands in.
        b.setGravity(w ? w->world->getGravity() : btVector3(0, -9.81f, 0));
    } else {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
    // A sleeping body would otherwise stay as it is and not react to the change.
    b.activate(true);
}

void RigidBody::setDamping(float linear, float angular) {
    if (!std::isfinite(linear) || !std::isfinite(angular) || linear < 0 || linear > 1 || angular < 0 ||
        angular > 1) {
        refuse(*this, "damping outside 0..1");
        return;
    }
    state_->body->setDamping(linear, angular);
}

glm::vec3 RigidBody::centerOfMass() const { return state_->centerOfMass; }

void RigidBody::setCenterOfMass(const glm::vec3& local) {
    if (!finite(local)) {
        refuse(*this, "non-finite centre of mass");
        return;
    }
    if (local == state_->centerOfMass) return;
    // Keep the object where it is; only the frame inside it moves.
    btTransform frame = state_->body->getCenterOfMassTransform();
    // Bullet's frame sits at the centre of mass, so the object's pose is that frame moved back by
    // the old centre, and the new frame is the pose moved on by the new centre. Without rotation,
    // a frame at height 5 and a centre going from 1 to 0.5 give an object at 4 and a new frame at
    // 4.5.
    btTransform pose = frame * btTransform(btQuaternion::getIdentity(), toBt(-state_->centerOfMass));
    state_->centerOfMass = local;
    btTransform moved = pose * btTransform(btQuaternion::getIdentity(), toBt(local));
    state_->body->setCenterOfMassTransform(moved);
    // For a kinematic body Bullet derives velocity from the step between this transform and the
    // current one, so both must move together or the shift would count as motion.
    state_->body->setInterpolationWorldTransform(moved);
    // Each trigger's localToBody is measured from the frame that just moved.
    state_->framesDirty = true;
    if (auto w = state_->world.lock()) w->dirty = true;
}

void RigidBody::setSleepingAllowed(bool allowed) {
    state_->sleepingAllowed = allowed;
    if (state_->inWorld) state_->applyActivation();
}

glm::vec3 RigidBody::linearVelocity() const { return toGlm(state_->body->getLinearVelocity()); }

void RigidBody::setLinearVelocity(const glm::vec3& velocity) {
    if (!finite(velocity)) {
        refuse(*this, "non-finite velocity");
        return;
    }
    state_->body->setLinearVelocity(toBt(velocity));
    // Setting a velocity does not wake a body in Bullet, and a sleeping one is not moved.
    state_->body->activate(true);
}

glm::vec3 RigidBody::angularVelocity() const { return toGlm(state_->body->getAngularVelocity()); }

void RigidBody::setAngularVelocity(const glm::vec3& velocity) {
    if (!finite(velocity)) {
        refuse(*this, "non-finite angular velocity");
        return;
    }
    state_->body->setAngularVelocity(toBt(velocity));
    state_->body->activate(true);
}

void RigidBody::addForce(const glm::vec3& force, ForceMode mode) {
    if (!finite(force)) {
        refuse(*this, "non-finite force");
        return;
    }
    btRigidBody& b = *state_->body;
    btVector3 f = toBt(force);
    // Bullet divides by the mass, so multiplying by it first cancels it out: an Acceleration of 2
    // on a 1500 kg body goes in as 3000 newtons.
    switch (mode) {
    case ForceMode::Force:
        b.applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        b.applyCentralForce(f * state_->mass);
        break;
    case ForceMode::Impulse:
        b.applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        b.applyCentralImpulse(f * state_->mass);
        break;
    }
    b.activate(true);
}

void RigidBody::addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
    if (!finite(force) || !finite(worldPoint)) {
        refuse(*this, "non-finite force");
        return;
    }
    btRigidBody& b = *state_->body;
    btVector3 f = toBt(force);
    // Bullet wants the point as an offset from the centre of mass in world axes, not as a
    // position. An offset of zero gives no spin.
    btVector3 rel = toBt(worldPoint) - b.getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force:
        b.applyForce(f, rel);
        break;
    case ForceMode::Acceleration:
        b.applyForce(f * state_->mass, rel);
        break;
    case ForceMode::Impulse:
        b.applyImpulse(f, rel);
        break;
    case ForceMode::VelocityChange:
        b.applyImpulse(f * state_->mass, rel);
        break;
    }
    b.activate(true);
}

void RigidBody::addTorque(const glm::vec3& torque, ForceMode mode) {
    if (!finite(torque)) {
        refuse(*this, "non-finite torque");
        return;
    }
    btRigidBody& b = *state_->body;
    btVector3 t = toBt(torque);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // Scaled by the world inertia, so the change does not depend on the body's size.
        btMatrix3x3 inv = b.getInvInertiaTensorWorld();
        // Inverting the inverse tensor gives the inertia back, which Bullet's own multiplication
        // then cancels. A body that cannot turn has a zero tensor with no inverse, hence the
        // determinant test; its torque is passed on as given.
        if (std::fabs(inv.determinant()) > 1e-12f) t = inv.inverse() * t;
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) b.applyTorque(t);
    else b.applyTorqueImpulse(t);
    b.activate(true);
}

void RigidBody::teleport(const glm::vec3& position, const glm::quat& rotation, bool stop) {
    // A quaternion shorter than 1e-6 names no usable rotation, so it is refused before it is
    // normalised.
    if (!finite(position) || !finite(rotation) || glm::length(rotation) < 1e-6f) {
        refuse(*this, "non-finite pose");
        return;
    }
    Transform& t = transform();
    t.setPosition(position);
    t.setRotation(glm::normalize(rotation));
    btRigidBody& b = *state_->body;
    // Velocities are read before placeAtObject and put back after it, so the body keeps moving
    // whatever the placing does to them. The Transform has to be written before that call, since
    // the body is placed from it.
    btVector3 v = b.getLinearVelocity();
    btVector3 w = b.getAngularVelocity();
    state_->placeAtObject();
    if (stop) {
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.clearForces();
    } else {
        b.setLinearVelocity(v);
        b.setAngularVelocity(w);
    }
    b.activate(true);
    if (state_->inWorld)
        if (auto world = state_->world.lock()) {
            world->updateAabb(b);
            for (ColliderState* c : state_->triggers) {
                if (!c->objectInWorld) continue;
                // Triggers are collision objects of their own and do not move with the body by
                // themselves. The transform comes first because the bounds are computed from it.
                c->object->setWorldTransform(b.getWorldTransform() * c->localToBody);
                world->updateAabb(*c->object);
            }
        }
}

void RigidBody::setPosition(const glm::vec3& world) { teleport(world, transform().rotation(), false); }

void RigidBody::setRotation(const glm::quat& world) { teleport(transform().position(), world, false); }

} // namespace stuntline
