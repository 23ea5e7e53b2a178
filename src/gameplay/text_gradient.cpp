/*
 * Recolours vertices by their place along one axis. modifyMesh measures the extent over the
 * expanded triangle list, then rewrites the set's own vertices, asking colorAt for each colour.
 */
#include "gameplay/text_gradient.h"

#include <cmath>

namespace stuntline {

glm::u8vec4 TextGradient::colorAt(float t) const {
    // NaN (a non-finite Offset or position) must not reach the integer conversion.
    if (!(t > 0.0f)) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    glm::u8vec4 out;
    for (int ch = 0; ch < 4; ++ch) {
        float end = float(EndColor[ch]);
        float start = float(StartColor[ch]);
        // With the default colours, t = 0.5 gives 0 + 255 * 0.5 = 127.5, stored as 127.
        out[ch] = uint8_t(int(end + (start - end) * t)); // truncated toward zero
    }
    return out;
}

void TextGradient::modifyMesh(UiVertexSet& vertices) {
    if (!isActiveAndEnabled() || vertices.empty()) return;

    std::vector<UiVertex> list = vertices.triangleList();
    std::size_t count = list.size();
    int axis;
    switch (GradientType) {
    case Type::Vertical: axis = 1; break;
    case Type::Horizontal: axis = 0; break;
    default: return;
    }
    if (count == 0) return;

    float min = list[0].position[axis];
    float max = min;
    // The index is unsigned and starts at count - 1, which would wrap on an empty list; the return
    // above prevents that.
    for (std::size_t i = count - 1; i >= 1; --i) {
        float c = list[i].position[axis];
        if (c > max) max = c;
        else if (c < min) min = c;
    }
    float extent = max - min;
    float inv = extent > 0.0f ? 1.0f / extent : 0.0f; // zero extent: every vertex at the near edge

    for (std::size_t i = 0; i < vertices.count(); ++i) {
        UiVertex v = vertices.vertex(i);
        // With min 10, max 30 and Offset 0.25, a vertex at 20 gets 0.5 - 0.25 = 0.25.
        float t = (v.position[axis] - min) * inv - Offset;
        v.color = colorAt(t);
        vertices.setVertex(i, v);
    }
}

} // namespace stuntline
