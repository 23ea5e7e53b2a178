#pragma once
// A two-colour linear gradient over a whole text block (or any widget whose geometry it is on),
// vertical or horizontal. On each geometry rebuild it replaces every vertex colour, alpha
// included: t = (c - min) / (max - min) - Offset, where c is the vertex's y (Vertical) or x
// (Horizontal) and min / max span all vertices; the colour goes from EndColor at t = 0 (bottom or
// left) to StartColor at t = 1 (top or right), t clamped to [0, 1], each channel truncated.
// Positions and texture coordinates stay. Inactive, on an empty set, or with a GradientType that
// is neither member, it changes nothing.
//
// Zero extent (every vertex at one coordinate): each vertex is taken to lie at the bottom (or
// left) edge, t = -Offset, so it gets EndColor unless Offset shifts the gradient past it.

#include "platform/ui/mesh_effect.h"

#include <cstdint>

#include <glm/gtc/type_precision.hpp>

namespace stuntline {

class TextGradient : public MeshEffect {
public:
    enum class Type : int32_t { Vertical = 0, Horizontal = 1 };

    Type GradientType = Type::Vertical;
    float Offset = 0.0f; // in units of the text's extent along the axis
    glm::u8vec4 StartColor{255, 255, 255, 255};
    glm::u8vec4 EndColor{0, 0, 0, 255};

    void modifyMesh(UiVertexSet& vertices) override;

    // The colour at t, as the gradient computes it (t clamped; not a number reads as 0).
    glm::u8vec4 colorAt(float t) const;
};

} // namespace stuntline
