// The shapes' triangles: a face wound the wrong way is culled and leaves a hole in the world, so
// every shape must be closed, wound outwards and of unit extents.

#include "platform/render/gl/shape_mesh.h"

#include <gtest/gtest.h>

#include <string>

#include <glm/geometric.hpp>

namespace stuntline::gl {
namespace {

class ShapeMeshTest : public ::testing::TestWithParam<MeshShape> {};

TEST_P(ShapeMeshTest, IsClosedWoundOutwardsAndUnitSized) {
    const ShapeMesh mesh = buildShapeMesh(GetParam());
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);

    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const ShapeVertex& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(lo[axis], -0.5f, 1e-4f);
        EXPECT_NEAR(hi[axis], 0.5f, 1e-4f);
    }

    // All four shapes are convex, so every outward face looks away from a point inside (the
    // mean of the corners), and its corners' normals agree with the winding.
    glm::vec3 inside(0.0f);
    for (const ShapeVertex& v : mesh.vertices) inside += v.position / float(mesh.vertices.size());
    glm::vec3 areaSum(0.0f);
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const ShapeVertex& a = mesh.vertices[mesh.indices[i]];
        const ShapeVertex& b = mesh.vertices[mesh.indices[i + 1]];
        const ShapeVertex& c = mesh.vertices[mesh.indices[i + 2]];
        glm::vec3 cross = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(cross) < 1e-7f) continue; // a sliver at a pole
        glm::vec3 centroid = (a.position + b.position + c.position) / 3.0f;
        EXPECT_GT(glm::dot(cross, centroid - inside), 0.0f) << "triangle " << i / 3 << " faces inwards";
        for (const ShapeVertex* v : {&a, &b, &c})
            EXPECT_GT(glm::dot(cross, v->normal), 0.0f) << "triangle " << i / 3 << " disagrees with its normals";
        areaSum += cross;
    }
    // A closed surface's area vectors cancel out.
    EXPECT_LT(glm::length(areaSum), 1e-3f);
}

std::string shapeName(const ::testing::TestParamInfo<MeshShape>& info) {
    static const char* const names[] = {"Box", "Cylinder", "Sphere", "Wedge"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeMeshTest,
                         ::testing::Values(MeshShape::Box, MeshShape::Cylinder, MeshShape::Sphere, MeshShape::Wedge),
                         shapeName);

TEST(ShapeMesh, WedgeRisesAlongForward) {
    const ShapeMesh mesh = buildShapeMesh(MeshShape::Wedge);
    for (const ShapeVertex& v : mesh.vertices) {
        if (v.position.y > 0.0f) {
            EXPECT_NEAR(v.position.z, 0.5f, 1e-5f) << "the top edge is at +z";
        }
    }
}

} // namespace
} // namespace stuntline::gl
