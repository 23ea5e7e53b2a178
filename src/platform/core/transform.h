#pragma once
// Position, rotation and scale of a scene object relative to its parent. The hierarchy itself
// (parent and children) lives on SceneObject; world values are computed through it.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace stuntline {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    glm::mat4 localMatrix() const;
    glm::mat4 worldMatrix() const;

    glm::vec3 position() const;
    glm::quat rotation() const;
    // Set the world values; the local ones are derived through the parent.
    void setPosition(const glm::vec3& world);
    void setRotation(const glm::quat& world);

    glm::vec3 forward() const { return rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }
    glm::vec3 up() const { return rotation() * glm::vec3(0.0f, 1.0f, 0.0f); }
    glm::vec3 right() const { return rotation() * glm::vec3(1.0f, 0.0f, 0.0f); }

private:
    SceneObject& owner_;
};

} // namespace stuntline
