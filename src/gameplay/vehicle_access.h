#pragma once
// What the run uses of the player's vehicle, in one place: its body's velocity, a push on a
// body, the vehicle package's respawn and the chase camera. Objects without the part asked for
// read as at rest and ignore the call.

#include "platform/core/ref.h"

#include <glm/vec3.hpp>

namespace stuntline {

class ChaseCamera;
class SceneObject;

glm::vec3 bodyVelocity(const SceneObject& object);
void setBodyVelocity(SceneObject& object, const glm::vec3& velocity);
// An upward force for the next fixed step (a force, not an impulse).
void pushUp(SceneObject& object, float force);
void respawnVehicle(SceneObject& object);

void setChaseTarget(const Ref<ChaseCamera>& camera, SceneObject& target);
void setChaseEnabled(const Ref<ChaseCamera>& camera, bool enabled);

} // namespace stuntline
