/*
 * Forwards small requests to a component looked up on the object, or to the camera behind a
 * reference. Each function does its own lookup and null test on every call and keeps nothing
 * between calls.
 */
#include "gameplay/vehicle_access.h"

#include "platform/core/scene_object.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/vehicle.h"

namespace stuntline {

glm::vec3 bodyVelocity(const SceneObject& object) {
    const RigidBody* body = object.getComponent<RigidBody>();
    // Zero is also what a resting body returns, so a caller cannot tell a missing body from a
    // still one.
    return body ? body->linearVelocity() : glm::vec3(0.0f);
}

void setBodyVelocity(SceneObject& object, const glm::vec3& velocity) {
    if (RigidBody* body = object.getComponent<RigidBody>()) body->setLinearVelocity(velocity);
}

void pushUp(SceneObject& object, float force) {
    if (RigidBody* body = object.getComponent<RigidBody>()) body->addForce({0.0f, force, 0.0f}, ForceMode::Force);
}

void respawnVehicle(SceneObject& object) {
    if (Vehicle* vehicle = object.getComponent<Vehicle>()) vehicle->respawn();
}

void setChaseTarget(const Ref<ChaseCamera>& camera, SceneObject& target) {
    // Changes the target only; whether the camera runs is set separately through setChaseEnabled.
    if (ChaseCamera* cam = camera.get()) cam->target = target;
}

void setChaseEnabled(const Ref<ChaseCamera>& camera, bool enabled) {
    if (ChaseCamera* cam = camera.get()) cam->setEnabled(enabled);
}

} // namespace stuntline
