#pragma once
// A triangle mesh for level geometry (roads, ramps, bridges), in the object's local space:
// vertices and three indices per triangle. Meshes are for static colliders and kinematic bodies
// only; under a dynamic body the collider is refused with an error line. Indices out of range,
// non-finite vertices or a mesh without one proper triangle are refused the same way.

#include "platform/physics/physics_collider.h"

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace stuntline {

class MeshCollider : public PhysicsCollider {
  public:
    MeshCollider() = default;
    MeshCollider(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices);

    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    void setMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices);

    bool buildShape(physics_detail::BuiltShape& out, std::string& error) const override;

  private:
    std::vector<glm::vec3> vertices_;
    std::vector<uint32_t> indices_;
};

} // namespace stuntline
