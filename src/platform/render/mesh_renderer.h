#pragma once
// Draws a simple shape at its object's transform. Course pieces, vehicles and props are built
// from these shapes; the shape is scaled by the transform.

#include "platform/core/component.h"
#include "platform/render/material.h"

#include <glm/vec3.hpp>

namespace stuntline {

enum class MeshShape { Box, Cylinder, Sphere, Wedge };

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshShape shape, MaterialRef material, glm::vec3 size = glm::vec3(1.0f))
        : shape(shape), material(std::move(material)), size(size) {}

    MeshShape shape = MeshShape::Box;
    MaterialRef material;
    glm::vec3 size{1.0f}; // full extents before the transform's scale
    bool castShadows = true;
};

} // namespace stuntline
