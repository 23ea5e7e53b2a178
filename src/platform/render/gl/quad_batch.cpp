/*
 * Collects quads as vertices, indices and runs for one upload. Both convenience calls work out
 * four corners and pass them to addCorners, which extends the last run or opens a new one when
 * mode, texture or clip changes.
 */
#include "platform/render/gl/quad_batch.h"

namespace stuntline::gl {

std::string quadModeDefines(QuadMode mode) { return "#define QUAD_MODE " + std::to_string(int(mode)) + "\n"; }

void QuadBatch::addCorners(const glm::vec3 (&corner)[4], const glm::vec2 (&local)[4], const glm::vec4 (&color)[4],
                           const QuadShape& shape) {
    auto base = uint32_t(vertices_.size());
    glm::vec4 s{shape.half, shape.radius, shape.thickness};
    for (int i = 0; i < 4; ++i) vertices_.push_back({corner[i], local[i], color[i], s});
    // Other modes carry no texture, so a texture left set does not split their runs.
    std::shared_ptr<Texture> texture = shape.mode == QuadMode::Texture ? texture_ : nullptr;
    if (runs_.empty() || runs_.back().mode != shape.mode || runs_.back().texture != texture || runs_.back().clip != clip_)
        runs_.push_back({shape.mode, uint32_t(indices_.size()), 0, std::move(texture), clip_});
    // Runs cover consecutive indices, so lengthening the last one is enough to take in this quad.
    runs_.back().indexCount += 6;
    // Two triangles share the first and third corners: base 4 gives 4, 5, 6 and 4, 6, 7.
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void QuadBatch::addRect(glm::vec2 min, glm::vec2 max, glm::vec2 localMin, glm::vec2 localMax, glm::vec4 color,
                        const QuadShape& shape) {
    const glm::vec3 corner[4] = {{min.x, min.y, 0.0f}, {max.x, min.y, 0.0f}, {max.x, max.y, 0.0f}, {min.x, max.y, 0.0f}};
    const glm::vec2 local[4] = {localMin, {localMax.x, localMin.y}, localMax, {localMin.x, localMax.y}};
    addCorners(corner, local, {color, color, color, color}, shape);
}

void QuadBatch::addOriented(glm::vec3 centre, glm::vec3 axisX, glm::vec3 axisY, glm::vec4 color,
                            const QuadShape& shape) {
    // The axes are half extents: centre x 10 with axisX 3 spans 7 to 13.
    const glm::vec3 corner[4] = {centre - axisX - axisY, centre + axisX - axisY, centre + axisX + axisY,
                                 centre - axisX + axisY};
    const glm::vec2 h = shape.half;
    // Local corners depend on the half size alone, so the shape turns and stretches with the axes.
    const glm::vec2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    addCorners(corner, local, {color, color, color, color}, shape);
}

} // namespace stuntline::gl
