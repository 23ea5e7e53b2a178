#pragma once
// How a collider's world matrix becomes a Bullet pose: translation, rotation and per-axis scale.
// Internal to the physics package.

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace stuntline::physics_detail {

// A scale this small on any axis cannot be placed.
inline constexpr float kMinScale = 1e-6f;

struct Placement {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
};

// Splits a matrix into translation, rotation and per-axis scale (no shear expected).
inline Placement decompose(const glm::mat4& m) {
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

inline glm::mat4 poseMatrix(const glm::vec3& position, const glm::quat& rotation) {
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
}

} // namespace stuntline::physics_detail
