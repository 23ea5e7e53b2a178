#pragma once
// The meshes of the course's pick-ups, crates and water, built once per launch: a coin (a thin disc
// with a raised rim and an embossed star on both faces, facing along its local z), a nitro canister
// (upright, with a lightning bolt on its sides), an explosive crate, and the water surface of one
// water plane (rippled by its material, lighter towards the shore).

#include "platform/render/material.h"
#include "platform/render/mesh_data.h"

#include <glm/vec3.hpp>

namespace stuntline {

struct WorldTextures;

MeshRef coinMesh();
MeshRef nitroMesh();
// What a coin and a canister are drawn as from afar: the same outline in a tenth of the triangles.
MeshRef farCoinMesh();
MeshRef farNitroMesh();
inline constexpr float kPickupFarDistance = 30.0f; // m
// A unit cube (-0.5..0.5) whose every face shows the crate texture whole and the right way round
// from outside: the sides upright, the top and bottom with the label's top towards +z.
MeshRef crateMesh();
MaterialRef coinMaterial();
MaterialRef nitroMaterial();
// The top face of a water box of half extents `half`, in the box's own frame.
MeshRef waterSurfaceMesh(glm::vec3 half);
MaterialRef waterMaterial(const WorldTextures& textures);

} // namespace stuntline
