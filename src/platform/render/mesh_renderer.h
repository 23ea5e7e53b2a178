#pragma once
// Draws a simple shape, or a mesh built by game code, at its object's transform. Course pieces,
// vehicles and props are built from these; the shape or mesh is scaled by `size` and the transform.

#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh_data.h"

#include <glm/vec3.hpp>

namespace stuntline {

enum class MeshShape { Box, Cylinder, Sphere, Wedge };

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshShape shape, MaterialRef material, glm::vec3 size = glm::vec3(1.0f))
        : shape(shape), material(std::move(material)), size(size) {}
    MeshRenderer(MeshRef mesh, MaterialRef material) : material(std::move(material)), mesh(std::move(mesh)) {}

    MeshShape shape = MeshShape::Box; // drawn when there is no mesh
    MaterialRef material;
    glm::vec3 size{1.0f}; // full extents of a shape, or the scale of a mesh, before the transform's
    bool castShadows = true;
    bool receiveShadows = true; // false spares the shadow lookup where nothing falls (the ground)
    // Drawn after the other opaque meshes (the ground): what stands on it then hides it from
    // shading instead of being drawn over it.
    bool background = false;
    // Seen from afar (the finish gate): drawn past the quality's draw distance, with the fog only
    // veiling it, so the goal stays in view at every quality.
    bool landmark = false;
    // Not drawn farther than this from the camera (m; 0: the quality's draw distance): small
    // things the fog would all but hide.
    float maxDistance = 0.0f;
    MeshRef mesh; // when set, drawn instead of the shape
    // Farther than `farDistance` from the camera (m; 0: never), `farMesh` is drawn instead of
    // `mesh`: a simpler one for small things, whose many tiny triangles cost as much to set up as
    // large ones and show nothing more at a few pixels.
    MeshRef farMesh;
    float farDistance = 0.0f;
};

} // namespace stuntline
