/*
 * Holds a triangle mesh and turns it into a static Bullet shape on request. setMesh only stores
 * the data and marks the shape as changed; the checks wait until buildShape, which either fills
 * the BuiltShape with its own copy of the mesh or returns false with a reason.
 */
#include "platform/physics/mesh_collider.h"

#include "platform/physics/bullet_math.h"
#include "platform/physics/detail/world_impl.h"

#include <glm/geometric.hpp>

namespace stuntline {

using namespace physics_detail;
using namespace bullet;

MeshCollider::MeshCollider(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices)
    : vertices_(std::move(vertices)), indices_(std::move(indices)) {}

void MeshCollider::setMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    shapeChanged();
}

bool MeshCollider::buildShape(BuiltShape& out, std::string& error) const {
    if (indices_.empty() || indices_.size() % 3 != 0) {
        error = "a mesh needs three indices per triangle, got " + std::to_string(indices_.size());
        return false;
    }
    for (const glm::vec3& v : vertices_)
        if (!finite(v)) {
            error = "non-finite mesh vertex";
            return false;
        }
    bool proper = false;
    // Indices are checked before the corners are read. This also catches an empty vertex list,
    // where even index 0 is out of range.
    for (size_t i = 0; i < indices_.size(); i += 3) {
        for (size_t k = 0; k < 3; ++k)
            if (indices_[i + k] >= vertices_.size()) {
                error = "mesh index " + std::to_string(indices_[i + k]) + " out of range (" +
                        std::to_string(vertices_.size()) + " vertices)";
                return false;
            }
        const glm::vec3& a = vertices_[indices_[i]];
        const glm::vec3& b = vertices_[indices_[i + 1]];
        const glm::vec3& c = vertices_[indices_[i + 2]];
        // The cross product's length is twice the area: corners at x = 0, 1 and 2 on one line give
        // 0. One proper triangle is enough, and flat ones beside it are kept.
        if (glm::length(glm::cross(b - a, c - a)) > 1e-8f) proper = true;
    }
    if (!proper) {
        error = "mesh has no triangle with an area";
        return false;
    }
    out.vertices.reserve(vertices_.size() * 3);
    for (const glm::vec3& v : vertices_) {
        out.vertices.push_back(v.x);
        out.vertices.push_back(v.y);
        out.vertices.push_back(v.z);
    }
    out.indices.assign(indices_.begin(), indices_.end());
    // Bullet keeps these pointers and copies nothing, so both arrays must be complete by now and
    // must outlive the shape without reallocating. Six indices make two triangles here.
    out.mesh = std::make_unique<btTriangleIndexVertexArray>(int(out.indices.size() / 3), out.indices.data(),
                                                            int(3 * sizeof(int)), int(vertices_.size()),
                                                            out.vertices.data(), int(3 * sizeof(btScalar)));
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.mesh.get(), true);
    out.staticOnly = true;
    return true;
}

} // namespace stuntline
