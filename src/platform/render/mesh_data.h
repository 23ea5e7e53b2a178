#pragma once
// A mesh built by game code (course art, scenery, vehicles): triangles with normals, texture
// coordinates and a colour per corner. The colour multiplies the material's colour and texture,
// so one mesh can carry several paints under one material. Immutable once shared: the renderer
// uploads a mesh the first time it draws it and keeps that copy while the mesh lives.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace stuntline {

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

struct MeshData {
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices; // triangles, wound so that (b - a) x (c - a) points out
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
};

using MeshRef = std::shared_ptr<const MeshData>;

} // namespace stuntline
