/*
 * Builds the vertices and indices of the four unit shapes on the CPU. buildShapeMesh() picks a
 * builder: box and wedge are put together face by face through addFace(), while cylinder and
 * sphere lay out rows of vertices and stitch neighbouring rows by index. A vertex is shared only
 * where its normal is shared too, so positions repeat along hard edges.
 */
#include "platform/render/gl/shape_mesh.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace stuntline::gl {

namespace {

constexpr float kPi = 3.14159265358979f;

// A flat polygon (convex, corners in order) with one normal; wound to face along the normal.
void addFace(ShapeMesh& mesh, std::initializer_list<glm::vec3> corners, glm::vec3 normal) {
    auto base = uint16_t(mesh.vertices.size());
    for (const glm::vec3& c : corners) mesh.vertices.push_back({c, normal});
    std::vector<glm::vec3> pts(corners);
    // Corners may be listed either way round: where their cross product opposes the normal, the
    // last two indices of each triangle are swapped. The box's +x and -x faces both give (1, 0, 0)
    // here, so only the -x face is flipped.
    bool flip = glm::dot(glm::cross(pts[1] - pts[0], pts[2] - pts[0]), normal) < 0.0f;
    // A fan from the first corner: four corners give (0, 1, 2) and (0, 2, 3).
    for (uint16_t i = 1; i + 1 < uint16_t(pts.size()); ++i) {
        mesh.indices.push_back(base);
        mesh.indices.push_back(uint16_t(base + (flip ? i + 1 : i)));
        mesh.indices.push_back(uint16_t(base + (flip ? i : i + 1)));
    }
}

ShapeMesh box() {
    ShapeMesh m;
    const float h = 0.5f;
    addFace(m, {{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}}, {1, 0, 0});
    addFace(m, {{-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-h, -h, h}}, {-1, 0, 0});
    addFace(m, {{-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}}, {0, 1, 0});
    addFace(m, {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, {0, -1, 0});
    addFace(m, {{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}}, {0, 0, 1});
    addFace(m, {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}}, {0, 0, -1});
    return m;
}

ShapeMesh wedge() {
    ShapeMesh m;
    const float h = 0.5f;
    addFace(m, {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, {0, -1, 0});
    addFace(m, {{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}}, {0, 0, 1});
    addFace(m, {{-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}}, glm::normalize(glm::vec3(0, 1, -1)));
    addFace(m, {{h, -h, -h}, {h, -h, h}, {h, h, h}}, {1, 0, 0});
    addFace(m, {{-h, -h, -h}, {-h, -h, h}, {-h, h, h}}, {-1, 0, 0});
    return m;
}

ShapeMesh cylinder() {
    ShapeMesh m;
    const int segments = 28;
    const float r = 0.5f, h = 0.5f;
    // Side: two rings with radial normals.
    for (int i = 0; i <= segments; ++i) {
        // i includes segments, so the last pair repeats the first position and the index loop need
        // not wrap: 29 pairs, 58 vertices.
        float a = 2.0f * kPi * float(i) / float(segments);
        glm::vec3 n{std::cos(a), 0.0f, std::sin(a)};
        m.vertices.push_back({{n.x * r, -h, n.z * r}, n});
        m.vertices.push_back({{n.x * r, h, n.z * r}, n});
    }
    for (int i = 0; i < segments; ++i) {
        auto b = uint16_t(i * 2);
        // Angle grows from +x towards +z, so (bottom, top, next bottom) faces outwards.
        m.indices.insert(m.indices.end(), {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1),
                                           uint16_t(b + 3)});
    }
    for (float y : {-h, h}) {
        glm::vec3 n{0.0f, y > 0.0f ? 1.0f : -1.0f, 0.0f};
        auto centre = uint16_t(m.vertices.size());
        // The caps need vertices of their own, as their normals point along y: a centre, then 29
        // rim points from centre + 1 on.
        m.vertices.push_back({{0.0f, y, 0.0f}, n});
        for (int i = 0; i <= segments; ++i) {
            float a = 2.0f * kPi * float(i) / float(segments);
            m.vertices.push_back({{std::cos(a) * r, y, std::sin(a) * r}, n});
        }
        for (int i = 0; i < segments; ++i) {
            auto a = uint16_t(centre + 1 + i), b = uint16_t(centre + 2 + i);
            if (y > 0.0f)
                m.indices.insert(m.indices.end(), {centre, b, a});
            else
                m.indices.insert(m.indices.end(), {centre, a, b});
        }
    }
    return m;
}

ShapeMesh sphere() {
    ShapeMesh m;
    const int rings = 14, segments = 24;
    for (int j = 0; j <= rings; ++j) {
        float v = kPi * float(j) / float(rings); // 0 at the top
        for (int i = 0; i <= segments; ++i) {
            float u = 2.0f * kPi * float(i) / float(segments);
            glm::vec3 n{std::sin(v) * std::cos(u), std::cos(v), std::sin(v) * std::sin(u)};
            m.vertices.push_back({n * 0.5f, n});
        }
    }
    const int row = segments + 1;
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < segments; ++i) {
            // a and b lie on row j, c and d below them. With 25 vertices a row, j = 1 and i = 2
            // give 27, 28, 52 and 53.
            auto a = uint16_t(j * row + i), b = uint16_t(a + 1), c = uint16_t(a + row), d = uint16_t(c + 1);
            // Going down (c) and round (b): (a, b, c) faces outwards.
            if (j != 0) m.indices.insert(m.indices.end(), {a, b, c});
            // In the last band c and d both sit on the bottom pole, so this triangle would have no
            // area; the one above is left out at the top, where a and b meet.
            if (j != rings - 1) m.indices.insert(m.indices.end(), {b, d, c});
        }
    }
    return m;
}

} // namespace

ShapeMesh buildShapeMesh(MeshShape shape) {
    switch (shape) {
    case MeshShape::Box: return box();
    case MeshShape::Cylinder: return cylinder();
    case MeshShape::Sphere: return sphere();
    case MeshShape::Wedge: return wedge();
    }
    // Reached only by a value outside the cases above.
    return box();
}

} // namespace stuntline::gl
