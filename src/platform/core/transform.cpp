/*
 * Derives world values by recursing through the owner's parents on each call; nothing is cached,
 * so a changed local value shows at once.
 */
#include "platform/core/transform.h"

#include "platform/core/scene_object.h"

#include <glm/gtc/matrix_transform.hpp>

namespace stuntline {

glm::mat4 Transform::localMatrix() const {
    // Applied to a point, this scales first, then rotates, then translates.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

glm::mat4 Transform::worldMatrix() const {
    const SceneObject* parent = owner_.parent();
    return parent ? parent->transform().worldMatrix() * localMatrix() : localMatrix();
}

glm::vec3 Transform::position() const { return glm::vec3(worldMatrix()[3]); }

glm::quat Transform::rotation() const {
    const SceneObject* parent = owner_.parent();
    return parent ? parent->transform().rotation() * localRotation : localRotation;
}

void Transform::setPosition(const glm::vec3& world) {
    const SceneObject* parent = owner_.parent();
    if (!parent) {
        localPosition = world;
        return;
    }
    // The w of 1 makes the parent's translation count. With an unrotated, unscaled parent at x =
    // 10, world x = 12 becomes local x = 2.
    localPosition = glm::vec3(glm::inverse(parent->transform().worldMatrix()) * glm::vec4(world, 1.0f));
}

void Transform::setRotation(const glm::quat& world) {
    const SceneObject* parent = owner_.parent();
    // Undoes rotation()'s product: parent * (inverse(parent) * world) gives world.
    localRotation = parent ? glm::inverse(parent->transform().rotation()) * world : world;
}

} // namespace stuntline
