/*
 * Builds the pick-up, crate and water geometry in code and pairs it with materials. Coins,
 * canisters and crates have fixed shapes, so each mesh is a function-local static made at the
 * first call and shared by every object that uses it, while sizes are applied by the caller. Water
 * depends on its box, so waterSurfaceMesh makes a new mesh at each call. Much of the colour lies
 * in the vertices, which lets one mesh with one material show several colours.
 */
#include "art/pickup_models.h"

#include "platform/render/mesh_builder.h"
#include "art/world_textures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace stuntline {

namespace {

// Outline of a star with its first tip straight up, alternating outer and inner corners
// counterclockwise. Five points give ten corners, 36 degrees apart.
std::vector<glm::vec2> star(float outer, float inner, int points) {
    std::vector<glm::vec2> out;
    for (int i = 0; i < points * 2; ++i) {
        float a = 3.14159265f * float(i) / float(points) + 1.5707963f;
        float r = i % 2 ? inner : outer;
        out.push_back({std::cos(a) * r, std::sin(a) * r});
    }
    return out;
}

} // namespace

MeshRef coinMesh() {
    static const MeshRef mesh = [] {
        MeshBuilder mb;
        // Faces along z: the lathe's axis y turned onto z.
        mb.setTransform(glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0)));
        mb.setColor({1.0f, 0.86f, 0.35f, 1.0f});
        // Each pair is a radius and a height along the axis. The faces lie at 0.05 and the rim
        // rises to 0.085 at radius 0.56, which makes the raised edge.
        mb.lathe({{0.0f, -0.05f}, {0.5f, -0.05f}, {0.56f, -0.085f}, {0.66f, -0.06f}, {0.66f, 0.06f}, {0.56f, 0.085f},
                  {0.5f, 0.05f}, {0.0f, 0.05f}},
                 16);
        // The stars are outlined in x and y and given depth along z, so they need no turn.
        mb.setTransform(glm::mat4(1.0f));
        mb.setColor({1.0f, 0.95f, 0.6f, 1.0f});
        // Starts at 0.03, inside the disc, so no gap shows beneath it, and ends at 0.08, above the
        // face at 0.05 but below the rim.
        mb.prism(star(0.34f, 0.15f, 5), 0.03f, 0.08f);
        mb.prism(star(0.34f, 0.15f, 5), -0.08f, -0.03f);
        return mb.finish("coin");
    }();
    return mesh;
}

MeshRef farCoinMesh() {
    static const MeshRef mesh = [] {
        MeshBuilder mb;
        mb.setTransform(glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0)));
        mb.setColor({1.0f, 0.88f, 0.42f, 1.0f});
        // Keeps the near coin's radius of 0.66, so the outline holds when the meshes swap; the
        // thickness of 0.07 lies between the near coin's face and rim.
        mb.lathe({{0.0f, -0.07f}, {0.66f, -0.07f}, {0.66f, 0.07f}, {0.0f, 0.07f}}, 10);
        return mb.finish("coin far");
    }();
    return mesh;
}

MeshRef farNitroMesh() {
    static const MeshRef mesh = [] {
        MeshBuilder mb;
        mb.setTransform(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -0.55f, 0.0f)));
        mb.setColor({0.15f, 0.45f, 1.0f, 1.0f});
        // Same base, radius and total height as nitroMesh, with the shoulder and valve reduced to
        // a cone.
        mb.lathe({{0.0f, 0.0f}, {0.34f, 0.0f}, {0.34f, 0.85f}, {0.14f, 0.98f}, {0.0f, 1.2f}}, 8);
        return mb.finish("nitro far");
    }();
    return mesh;
}

MeshRef nitroMesh() {
    static const MeshRef mesh = [] {
        MeshBuilder mb;
        // The profile starts at height 0; lowering it by 0.55 puts the origin near the middle,
        // with the canister from -0.55 to 0.65. The far mesh must use the same shift or it would
        // jump at the swap.
        mb.setTransform(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -0.55f, 0.0f)));
        mb.setColor({0.15f, 0.45f, 1.0f, 1.0f});
        mb.lathe({{0.0f, 0.0f}, {0.3f, 0.0f}, {0.34f, 0.05f}, {0.34f, 0.8f}, {0.28f, 0.92f}, {0.12f, 0.98f}}, 12);
        mb.setColor({0.85f, 0.87f, 0.9f, 1.0f});
        mb.lathe({{0.12f, 0.98f}, {0.12f, 1.1f}, {0.16f, 1.12f}, {0.16f, 1.2f}, {0.0f, 1.2f}}, 8);
        mb.setColor({0.95f, 0.95f, 0.97f, 1.0f});
        // The bands sit 0.005 outside the body's 0.34 radius, so they don't flicker against its
        // surface.
        mb.lathe({{0.345f, 0.14f}, {0.345f, 0.22f}}, 12);
        mb.lathe({{0.345f, 0.66f}, {0.345f, 0.74f}}, 12);
        // A lightning bolt on each side.
        mb.setColor({1.0f, 0.85f, 0.1f, 1.0f});
        const std::vector<glm::vec2> bolt = {{0.06f, 0.7f}, {-0.12f, 0.42f}, {0.0f, 0.42f},
                                             {-0.06f, 0.16f}, {0.12f, 0.48f}, {0.0f, 0.48f}};
        // The second pass turns the bolt half way round y. The shift down runs along that same
        // axis, so both bolts end at the same height.
        for (float side : {1.0f, -1.0f}) {
            mb.setTransform(glm::translate(glm::rotate(glm::mat4(1.0f), side > 0 ? 0.0f : 3.14159f, glm::vec3(0, 1, 0)),
                                           glm::vec3(0.0f, -0.55f, 0.0f)));
            // The bolt is not star-shaped: two convex halves.
            mb.prism({bolt[0], bolt[1], bolt[2], bolt[5]}, 0.32f, 0.38f);
            mb.prism({bolt[2], bolt[3], bolt[4], bolt[5]}, 0.32f, 0.38f);
        }
        return mb.finish("nitro");
    }();
    return mesh;
}

MeshRef crateMesh() {
    static const MeshRef mesh = [] {
        MeshBuilder mb;
        // Each face by its normal and the way its label's top points. The world is x right, y up,
        // z ahead, so to a viewer facing a face its label's right is normal x up.
        const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
        const glm::vec3 faces[6][2] = {{x, y}, {-x, y}, {z, y}, {-z, y}, {y, z}, {-y, z}};
        for (const auto& f : faces) {
            // For the +z face, z cross y is -x, which is on the right of a viewer looking back
            // along -z. Swapping the operands would mirror the label.
            const glm::vec3 n = f[0], up = f[1], right = glm::cross(n, up);
            const glm::vec3 c = 0.5f * n, r = 0.5f * right, u = 0.5f * up;
            // Texture rows run from the top: v 0 at the label's top.
            mb.quad(c - r + u, c + r + u, c + r - u, c - r - u, {0, 0}, {1, 0}, {1, 1}, {0, 1});
        }
        return mb.finish("crate");
    }();
    return mesh;
}

MaterialRef coinMaterial() {
    static const MaterialRef m = makeMaterial("coin", {1.0f, 0.82f, 0.2f, 1.0f}, 0.25f, 0.9f);
    return m;
}

MaterialRef nitroMaterial() {
    // White, because the canister's blue, silver and yellow are in its vertices.
    static const MaterialRef m = makeMaterial("nitro", {1.0f, 1.0f, 1.0f, 1.0f}, 0.3f, 0.8f);
    return m;
}

MeshRef waterSurfaceMesh(glm::vec3 half) {
    constexpr int kSteps = 14;
    MeshData mesh;
    for (int z = 0; z <= kSteps; ++z)
        for (int x = 0; x <= kSteps; ++x) {
            glm::vec2 t(float(x) / kSteps, float(z) / kSteps);
            glm::vec3 p((t.x * 2.0f - 1.0f) * half.x, half.y, (t.y * 2.0f - 1.0f) * half.z);
            // Metres to the nearest edge: foam and shallow colour within a few of it.
            float edge = std::min(std::min(p.x + half.x, half.x - p.x), std::min(p.z + half.z, half.z - p.z));
            // Is 1 at the edge and 0 from 6 m inward. At 3 m it is 0.5, and squaring it below
            // leaves a quarter of the shore colour, so the foam hugs the edge.
            float shore = 1.0f - std::clamp(edge / 6.0f, 0.0f, 1.0f);
            glm::vec4 c = glm::mix(glm::vec4(0.55f, 0.85f, 1.0f, 0.8f), glm::vec4(1.6f, 1.7f, 1.6f, 1.0f), shore * shore);
            // Texture coordinates come from metres, 12 to a unit, so the ripples keep their scale
            // whatever the size of the box.
            mesh.vertices.push_back(MeshVertex{p, {0, 1, 0}, glm::vec2(p.x, p.z) / 12.0f, c});
        }
    const uint32_t w = kSteps + 1;
    for (uint32_t z = 0; z < kSteps; ++z)
        for (uint32_t x = 0; x < kSteps; ++x) {
            // Corners of one cell: a at its origin, b one step along x, d one step along z, c
            // opposite a. The order a, d, c turns the triangle's front upward, like the vertex
            // normals.
            uint32_t a = z * w + x, b = a + 1, c = a + w + 1, d = a + w;
            mesh.indices.insert(mesh.indices.end(), {a, d, c, a, c, b});
        }
    // The sheet itself is flat; 0.2 m above and below leaves room in the bounds for its rippling.
    mesh.boundsMin = {-half.x, half.y - 0.2f, -half.z};
    mesh.boundsMax = {half.x, half.y + 0.2f, half.z};
    mesh.name = "water";
    return std::make_shared<const MeshData>(std::move(mesh));
}

MaterialRef waterMaterial(const WorldTextures& textures) {
    auto make = [&] {
        return makeTexturedMaterial("water", textures.water, {0.16f, 0.45f, 0.62f, 0.88f}, 0.0f, 0.95f, 1.0f);
    };
    // One for each set of textures: a process may hold sessions that draw and ones that do not.
    if (&textures == &worldTextureSizes()) {
        // Filled by the first call for this set; later calls return the same material.
        static const MaterialRef undrawn = make();
        return undrawn;
    }
    static const MaterialRef drawn = make();
    return drawn;
}

} // namespace stuntline
