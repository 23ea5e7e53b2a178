#pragma once
// The triangles of each MeshShape, built once on the CPU: unit extents (-0.5..0.5 on every axis,
// the MeshRenderer's size and the transform scale it), outward normals, and every triangle wound
// so that (b - a) x (c - a) points out of the shape.
//   Box       the unit cube
//   Cylinder  axis along local y: size.x and size.z are the diameters, size.y the height
//   Sphere    radius 0.5 (an ellipsoid when scaled unevenly)
//   Wedge     a ramp rising along +z: full bottom, full-height back face at +z, the slope from
//             the bottom edge at -z up to the top edge at +z

#include "platform/render/mesh_renderer.h"

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace stuntline::gl {

struct ShapeVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

struct ShapeMesh {
    std::vector<ShapeVertex> vertices;
    std::vector<uint16_t> indices; // triangles
};

ShapeMesh buildShapeMesh(MeshShape shape);

} // namespace stuntline::gl
