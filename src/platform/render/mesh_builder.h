#pragma once
// Builds a MeshData from pieces: quads, boxes, surfaces of revolution, prisms and lofted bodies,
// each placed by the builder's current transform and painted with its current colour. Every piece
// winds its triangles so that (b - a) x (c - a) points out of it, as the renderer's culling expects.

#include "platform/render/mesh_data.h"

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include <string>
#include <vector>

namespace stuntline {

class MeshBuilder {
public:
    // What the next pieces are placed by (their own coordinates to the mesh's) and painted with.
    void setTransform(const glm::mat4& transform);
    void setColor(glm::vec4 color) { color_ = color; }
    glm::vec4 color() const { return color_; }

    // A flat quad: corners counter-clockwise seen from the side it faces.
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uva = {0, 0}, glm::vec2 uvb = {1, 0},
              glm::vec2 uvc = {1, 1}, glm::vec2 uvd = {0, 1});
    // An edge fringe (Material::edgeFringe) along the edge a-b: a strip out to a + out, b + out,
    // lit as facing `normal` and textured with the edge's own coordinates on its outer side too,
    // so it reads as the face it borders. Its corners on the edge take the current colour, the
    // outer ones that colour with alpha 0. Two-sided: a quad each way.
    void edgeFringe(glm::vec3 a, glm::vec3 b, glm::vec3 out, glm::vec3 normal, glm::vec2 uva, glm::vec2 uvb);
    // A box; each face's texture coordinates are its own coordinates in metres times `uvPerMetre`.
    void box(glm::vec3 centre, glm::vec3 half, float uvPerMetre = 1.0f);
    // A surface of revolution about y: `profile` is (radius, height) from the bottom up; each of its
    // steps is shaded on its own (hard edges between steps, smooth around). A step to radius 0
    // closes the end with a disc.
    void lathe(const std::vector<glm::vec2>& profile, int segments);
    // A prism: `outline` in the xy plane, counter-clockwise and star-shaped about its centroid,
    // from z0 to z1 with both ends capped.
    void prism(const std::vector<glm::vec2>& outline, float z0, float z1);
    // A smooth body lofted through cross-sections along z (ascending): each a rounded rectangle
    // (`roundness` 2 an ellipse, larger values squarer) spanning `halfWidth` to either side and
    // `bottom` to `top`, with both ends capped.
    struct Section {
        float z;
        float halfWidth;
        float bottom;
        float top;
    };
    void loft(const std::vector<Section>& sections, int ringPoints, float roundness);

    // Copies another mesh in, through the current transform; its colours are multiplied by the
    // current colour.
    void append(const MeshData& mesh);

    size_t vertexCount() const { return mesh_.vertices.size(); }
    bool empty() const { return mesh_.indices.empty(); }
    // The mesh so far, with its bounds; the builder is left empty.
    MeshRef finish(std::string name);

private:
    uint32_t vertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv);
    void triangle(uint32_t a, uint32_t b, uint32_t c);

    MeshData mesh_;
    glm::mat4 transform_{1.0f};
    glm::mat3 normalTransform_{1.0f};
    glm::vec4 color_{1.0f};
};

} // namespace stuntline
