/*
 * Turns shape descriptions into one triangle list. The piece methods work out corners and normals
 * in their own coordinates and pass them through vertex(), which applies the transform and colour
 * current at that moment, so changing either affects only later corners. Indices count from the
 * start of the whole mesh, so pieces take them from vertex() or from the vertex count noted before
 * they add their own. finish() measures the bounds and hands the mesh out, while the transform and
 * colour carry over to the next one.
 */
#include "platform/render/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>

namespace stuntline {

namespace {
constexpr float kTau = 6.28318530718f;

// A degenerate piece, such as a quad whose corners coincide, gives a zero vector, and dividing by
// its length would put NaN in the mesh.
glm::vec3 safeNormal(glm::vec3 n, glm::vec3 fallback) {
    float l = glm::length(n);
    return l > 1e-8f ? n / l : fallback;
}
} // namespace

void MeshBuilder::setTransform(const glm::mat4& transform) {
    transform_ = transform;
    // The inverse transpose keeps normals perpendicular under uneven scale: with scale (2, 1, 1),
    // normal (1, 1, 0) becomes (0.5, 1, 0) before vertex() normalises it.
    normalTransform_ = glm::inverseTranspose(glm::mat3(transform));
}

uint32_t MeshBuilder::vertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
    MeshVertex v;
    v.position = glm::vec3(transform_ * glm::vec4(position, 1.0f));
    v.normal = safeNormal(normalTransform_ * normal, glm::vec3(0, 1, 0));
    v.uv = uv;
    v.color = color_;
    mesh_.vertices.push_back(v);
    return uint32_t(mesh_.vertices.size() - 1);
}

void MeshBuilder::triangle(uint32_t a, uint32_t b, uint32_t c) {
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

void MeshBuilder::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uva, glm::vec2 uvb, glm::vec2 uvc,
                       glm::vec2 uvd) {
    // Each cross product is as long as twice its triangle's area, so a bent quad is shaded by the
    // area-weighted mean, and a quad with one collapsed triangle still gets the other's normal.
    glm::vec3 n = safeNormal(glm::cross(b - a, c - a) + glm::cross(c - a, d - a), glm::vec3(0, 1, 0));
    uint32_t i = vertex(a, n, uva), j = vertex(b, n, uvb), k = vertex(c, n, uvc), l = vertex(d, n, uvd);
    triangle(i, j, k);
    triangle(i, k, l);
}

void MeshBuilder::edgeFringe(glm::vec3 a, glm::vec3 b, glm::vec3 out, glm::vec3 normal, glm::vec2 uva, glm::vec2 uvb) {
    const glm::vec4 onEdge = color_;
    glm::vec4 outside = color_;
    outside.a = 0.0f;
    uint32_t i = vertex(a, normal, uva), j = vertex(b, normal, uvb);
    // vertex() paints with color_, so it is swapped for the two outer corners and put back
    // afterwards; left in place, it would make later pieces transparent.
    color_ = outside;
    uint32_t k = vertex(b + out, normal, uvb), l = vertex(a + out, normal, uva);
    color_ = onEdge;
    triangle(i, j, k);
    triangle(i, k, l);
    // The same two triangles in reverse order, so one pair survives culling from either side.
    triangle(i, k, j);
    triangle(i, l, k);
}

void MeshBuilder::box(glm::vec3 centre, glm::vec3 half, float uvPerMetre) {
    const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    // Each face: its normal and two edges whose cross product is the normal.
    const glm::vec3 faces[6][3] = {{x, y, z}, {-x, z, y}, {y, z, x}, {-y, x, z}, {z, x, y}, {-z, y, x}};
    for (const auto& f : faces) {
        const glm::vec3 n = f[0], u = f[1], v = f[2];
        // The axes are signed unit vectors, so each dot product picks one half extent. With half
        // (0.5, 1, 2), the +x face has hn 0.5, hu 1 and hv 2, and at uvPerMetre 1 its texture runs
        // to (2, 4).
        float hn = glm::dot(glm::abs(n), half), hu = glm::dot(glm::abs(u), half), hv = glm::dot(glm::abs(v), half);
        glm::vec3 c = centre + n * hn;
        glm::vec3 a = c - u * hu - v * hv, b = c + u * hu - v * hv, cc = c + u * hu + v * hv, d = c - u * hu + v * hv;
        float su = 2.0f * hu * uvPerMetre, sv = 2.0f * hv * uvPerMetre;
        quad(a, b, cc, d, {0, 0}, {su, 0}, {su, sv}, {0, sv});
    }
}

void MeshBuilder::lathe(const std::vector<glm::vec2>& profile, int segments) {
    segments = std::max(segments, 3);
    float v = 0.0f;
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        glm::vec2 p0 = profile[i], p1 = profile[i + 1];
        glm::vec2 t = p1 - p0;
        float len = glm::length(t);
        // A repeated profile point has no direction to take a normal from, and its length would be
        // a zero divisor below.
        if (len < 1e-6f) continue;
        // A wall from (1, 0) to (1, 2) gives (1, 0), facing away from the axis; a closing step
        // from (1, 2) to (0, 2) gives (0, 1), facing up. A profile listed from the top down would
        // face inward.
        glm::vec2 n2 = glm::vec2(t.y, -t.x) / len; // outward in the (radius, height) plane
        uint32_t first = uint32_t(mesh_.vertices.size());
        // The last column repeats the first one's position but has u = 1, so the texture does not
        // run backwards across the seam.
        for (int k = 0; k <= segments; ++k) {
            float a = kTau * float(k) / float(segments);
            float s = std::sin(a), c = std::cos(a);
            glm::vec3 n(n2.x * s, n2.y, n2.x * c);
            float u = float(k) / float(segments);
            vertex({p0.x * s, p0.y, p0.x * c}, n, {u, v});
            vertex({p1.x * s, p1.y, p1.x * c}, n, {u, v + len});
        }
        for (int k = 0; k < segments; ++k) {
            uint32_t a = first + uint32_t(k) * 2, b = a + 2, c = a + 3, d = a + 1;
            triangle(a, b, c);
            triangle(a, c, d);
        }
        // Adding up the step lengths lets the texture continue from one step to the next in
        // profile units.
        v += len;
    }
}

void MeshBuilder::prism(const std::vector<glm::vec2>& outline, float z0, float z1) {
    if (outline.size() < 3) return;
    glm::vec2 centre(0.0f);
    // The mean of the corners is the hub of both end fans, so the outline has to be star-shaped
    // about this point for the triangles not to overlap.
    for (glm::vec2 p : outline) centre += p / float(outline.size());
    const size_t n = outline.size();
    uint32_t front = vertex({centre, z1}, {0, 0, 1}, centre);
    uint32_t back = vertex({centre, z0}, {0, 0, -1}, centre);
    uint32_t firstFront = uint32_t(mesh_.vertices.size());
    for (glm::vec2 p : outline) vertex({p, z1}, {0, 0, 1}, p);
    uint32_t firstBack = uint32_t(mesh_.vertices.size());
    for (glm::vec2 p : outline) vertex({p, z0}, {0, 0, -1}, p);
    for (size_t i = 0; i < n; ++i) {
        uint32_t j = uint32_t((i + 1) % n);
        triangle(front, firstFront + uint32_t(i), firstFront + j);
        // The back cap faces -z, so its fan runs the other way round from the front one.
        triangle(back, firstBack + j, firstBack + uint32_t(i));
        glm::vec2 a = outline[i], b = outline[j];
        float len = glm::length(b - a);
        // Each side has its own four vertices, which keeps the edges hard. The corner order faces
        // outward only when z1 is greater than z0.
        quad({a, z1}, {a, z0}, {b, z0}, {b, z1}, {0, 0}, {0, z1 - z0}, {len, z1 - z0}, {len, 0});
    }
}

void MeshBuilder::loft(const std::vector<Section>& sections, int ringPoints, float roundness) {
    if (sections.size() < 2) return;
    ringPoints = std::max(ringPoints, 4);
    // Exponent of a superellipse. Roundness 2 gives 1, a plain ellipse; roundness 4 gives 0.5,
    // which moves the 45 degree point from 0.71 to 0.84 of the half width, nearer the corner.
    // copysign below restores the sign that fabs drops for pow.
    const float e = 2.0f / std::max(roundness, 0.5f);
    auto ring = [&](const Section& s, int k) {
        float a = kTau * float(k) / float(ringPoints);
        float c = std::cos(a), sn = std::sin(a);
        float x = std::copysign(std::pow(std::fabs(c), e), c) * s.halfWidth;
        float y = 0.5f * (s.top + s.bottom) + std::copysign(std::pow(std::fabs(sn), e), sn) * 0.5f * (s.top - s.bottom);
        return glm::vec3(x, y, s.z);
    };
    // Normals from the neighbouring points around the ring and along the body.
    const size_t rows = sections.size();
    std::vector<glm::vec3> points(rows * size_t(ringPoints));
    for (size_t r = 0; r < rows; ++r)
        for (int k = 0; k < ringPoints; ++k) points[r * size_t(ringPoints) + size_t(k)] = ring(sections[r], k);
    // Adding ringPoints before the modulo keeps k = -1 valid, and k = ringPoints wraps to the
    // first point.
    auto at = [&](size_t r, int k) { return points[r * size_t(ringPoints) + size_t((k + ringPoints) % ringPoints)]; };
    uint32_t first = uint32_t(mesh_.vertices.size());
    for (size_t r = 0; r < rows; ++r) {
        // The end rows have a neighbour on one side only, so their slope is taken between
        // themselves and that neighbour.
        size_t r0 = r > 0 ? r - 1 : r, r1 = r + 1 < rows ? r + 1 : r;
        for (int k = 0; k <= ringPoints; ++k) {
            glm::vec3 around = at(r, k + 1) - at(r, k - 1);
            glm::vec3 along = at(r1, k) - at(r0, k);
            // The ring runs from +x towards +y, so around x along points outward as long as the
            // sections ascend in z.
            glm::vec3 n = safeNormal(glm::cross(around, along), glm::vec3(0, 1, 0));
            glm::vec3 p = at(r, k);
            vertex(p, n, {float(k) / float(ringPoints), p.z});
        }
    }
    const uint32_t stride = uint32_t(ringPoints + 1);
    for (size_t r = 0; r + 1 < rows; ++r)
        for (int k = 0; k < ringPoints; ++k) {
            uint32_t a = first + uint32_t(r) * stride + uint32_t(k);
            uint32_t b = a + 1, c = a + stride + 1, d = a + stride;
            triangle(a, b, c);
            triangle(a, c, d);
        }
    // The caps repeat the ring's points with flat normals, so the smooth body shading does not
    // bleed over the rim.
    for (size_t end : {size_t(0), rows - 1}) {
        bool front = end == rows - 1;
        glm::vec3 n(0, 0, front ? 1.0f : -1.0f);
        glm::vec3 centre(0.0f);
        for (int k = 0; k < ringPoints; ++k) centre += at(end, k) / float(ringPoints);
        uint32_t c = vertex(centre, n, {0.5f, 0.5f});
        uint32_t ringStart = uint32_t(mesh_.vertices.size());
        for (int k = 0; k < ringPoints; ++k) vertex(at(end, k), n, {0.5f, 0.5f});
        for (int k = 0; k < ringPoints; ++k) {
            uint32_t i = ringStart + uint32_t(k), j = ringStart + uint32_t((k + 1) % ringPoints);
            if (front) triangle(c, i, j);
            else triangle(c, j, i);
        }
    }
}

void MeshBuilder::append(const MeshData& mesh) {
    // Taken before copying, since the other mesh's indices start at 0 and must be shifted past the
    // vertices already here.
    const uint32_t base = uint32_t(mesh_.vertices.size());
    const glm::vec4 tint = color_;
    for (const MeshVertex& v : mesh.vertices) {
        color_ = v.color * tint;
        vertex(v.position, v.normal, v.uv);
    }
    color_ = tint;
    for (uint32_t i : mesh.indices) mesh_.indices.push_back(base + i);
}

MeshRef MeshBuilder::finish(std::string name) {
    auto out = std::make_shared<MeshData>(std::move(mesh_));
    out->name = std::move(name);
    // The limits start inverted so the first vertex replaces both; an empty mesh would keep them,
    // hence the zero bounds below.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const MeshVertex& v : out->vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    if (out->vertices.empty()) lo = hi = glm::vec3(0.0f);
    out->boundsMin = lo;
    out->boundsMax = hi;
    mesh_ = MeshData{};
    return out;
}

} // namespace stuntline
