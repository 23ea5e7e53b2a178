#include "platform/render/gl/interface_cover.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

namespace stuntline::gl {

namespace {

// Along one axis: the pixel span [lo, hi) whose every pixel centre lies inside the shape's opaque
// part, from the quad's edges and their local places; empty when none does.
void opaqueSpan(float edge0, float edge1, float local0, float local1, float inner, float& lo, float& hi) {
    lo = hi = 0.0f;
    if (!(std::abs(local1 - local0) > 1e-6f) || !(std::abs(edge1 - edge0) > 1e-6f)) return;
    const float perLocal = (edge1 - edge0) / (local1 - local0);
    const float a = edge0 + (std::max(std::min(local0, local1), -inner) - local0) * perLocal;
    const float b = edge0 + (std::min(std::max(local0, local1), inner) - local0) * perLocal;
    // A pixel of soft edge stays out.
    lo = std::ceil(std::min(a, b) + 1.0f);
    hi = std::floor(std::max(a, b) - 1.0f);
}

} // namespace

std::vector<PixelBox> opaqueCover(const QuadBatch& batch, int minSide) {
    std::vector<PixelBox> cover;
    const std::vector<QuadVertex>& v = batch.vertices();
    const std::vector<uint32_t>& idx = batch.indices();
    for (const QuadRun& run : batch.runs()) {
        if (run.mode != QuadMode::RoundedRect && run.mode != QuadMode::Flat) continue;
        for (uint32_t i = run.firstIndex; i + 5 < run.firstIndex + run.indexCount; i += 6) {
            // addCorners: bottom left, bottom right, top right, top left.
            const QuadVertex* c[4] = {&v[idx[i]], &v[idx[i + 1]], &v[idx[i + 2]], &v[idx[i + 5]]};
            bool opaque = true;
            for (const QuadVertex* q : c) opaque = opaque && q->color.a >= 0.999f;
            const bool aligned = c[0]->position.y == c[1]->position.y && c[2]->position.y == c[3]->position.y &&
                                 c[0]->position.x == c[3]->position.x && c[1]->position.x == c[2]->position.x;
            if (!opaque || !aligned) continue;
            const glm::vec4 shape = c[0]->shape;
            float x0, x1, y0, y1;
            if (run.mode == QuadMode::Flat) {
                x0 = std::ceil(std::min(c[0]->position.x, c[1]->position.x));
                x1 = std::floor(std::max(c[0]->position.x, c[1]->position.x));
                y0 = std::ceil(std::min(c[0]->position.y, c[3]->position.y));
                y1 = std::floor(std::max(c[0]->position.y, c[3]->position.y));
            } else {
                // Inside the rectangle less its corner radius on each side, the shape is solid.
                const float radius = std::max(shape.z, 0.0f);
                opaqueSpan(c[0]->position.x, c[1]->position.x, c[0]->local.x, c[1]->local.x, shape.x - radius, x0, x1);
                opaqueSpan(c[0]->position.y, c[3]->position.y, c[0]->local.y, c[3]->local.y, shape.y - radius, y0, y1);
            }
            if (run.clip) {
                const PixelBox& k = *run.clip;
                x0 = std::max(x0, float(k.x));
                y0 = std::max(y0, float(k.y));
                x1 = std::min(x1, float(k.x + k.z));
                y1 = std::min(y1, float(k.y + k.w));
            }
            if (x1 - x0 < float(minSide) || y1 - y0 < float(minSide)) continue;
            cover.push_back(PixelBox(int(x0), int(y0), int(x1 - x0), int(y1 - y0)));
        }
    }
    return cover;
}

} // namespace stuntline::gl
