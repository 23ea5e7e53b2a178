#pragma once
// Quads for one draw: the interface (window pixels, z = 0) or the world's particles (world
// positions). Each vertex carries what the shared shape shader needs to cut the quad into its
// shape: the point's place on the shape (`local`, from its centre, in the shape's own units, or
// the atlas position for a glyph), the half size and corner radius in those units, and the mode.
// Vertices follow the order quads were added in: later quads draw on top. Consecutive quads of one
// mode, one texture and one clip form a run, drawn with that mode's shader.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace stuntline {
class Texture;
}

namespace stuntline::gl {

enum class QuadMode : int {
    RoundedRect = 0, // radius 0 is a plain rectangle
    Glyph = 1,       // distance-field text: local is the atlas position
    SoftDot = 2,     // a round glow fading to its edge
    Star = 3,        // a five-pointed star filling the half size
    Outline = 4,     // the edge of a rounded rectangle, `thickness` wide
    Arch = 5,        // the upper half of a ring of radius half.x, `thickness` wide
    Texture = 6,     // the run's texture tinted by the colour: local is the texture position
    Icon = 7,        // a vector icon (icon_shapes.h) numbered by `thickness`: local runs -1..1 over its square
    ButtonFace = 8,  // a rounded face over a darker lip `thickness` below it, with a sheen on its top;
                     // a negative thickness is a pressed face (a fainter sheen). Local in pixels.
    Flat = 9,        // the whole quad in its colour, no shape worked out: the cheapest a pixel can be
};

// The line that compiles a mode into the shared quad shader ("#define QUAD_MODE N\n").
std::string quadModeDefines(QuadMode mode);

struct QuadVertex {
    glm::vec3 position;
    glm::vec2 local;
    glm::vec4 color;
    glm::vec4 shape; // half size x, y, corner radius, thickness
};

// A scissor box in window pixels: x, y of the bottom left corner, width, height.
using PixelBox = glm::ivec4;

struct QuadRun {
    QuadMode mode;
    uint32_t firstIndex;
    uint32_t indexCount;
    std::shared_ptr<Texture> texture; // Texture mode only
    std::optional<PixelBox> clip;
};

struct QuadShape {
    QuadMode mode = QuadMode::RoundedRect;
    glm::vec2 half{0.5f};
    float radius = 0.0f;
    float thickness = 0.0f;
};

class QuadBatch {
public:
    void clear() {
        vertices_.clear();
        indices_.clear();
        runs_.clear();
        texture_.reset();
        clip_.reset();
    }
    // The texture of the Texture-mode quads added from here on, and the box quads added from here
    // on are clipped to (none: the whole target).
    void setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    void setClip(std::optional<PixelBox> clip) { clip_ = clip; }
    // An axis-aligned quad from `min` to `max` (window pixels) whose corners map to `localMin` and
    // `localMax`; a clipped bar passes the local place of its clipped edge.
    void addRect(glm::vec2 min, glm::vec2 max, glm::vec2 localMin, glm::vec2 localMax, glm::vec4 color,
                 const QuadShape& shape);
    // A quad centred at `centre` spanning `axisX` and `axisY` (half extents, in place) either way.
    void addOriented(glm::vec3 centre, glm::vec3 axisX, glm::vec3 axisY, glm::vec4 color, const QuadShape& shape);
    // Any four corners going round the quad (bottom left, bottom right, top right, top left), each
    // with its own colour.
    void addCorners(const glm::vec3 (&corner)[4], const glm::vec2 (&local)[4], const glm::vec4 (&color)[4],
                    const QuadShape& shape);

    const std::vector<QuadVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<QuadRun>& runs() const { return runs_; }
    bool empty() const { return indices_.empty(); }

private:
    std::vector<QuadVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<QuadRun> runs_;
    std::shared_ptr<Texture> texture_;
    std::optional<PixelBox> clip_;
};

} // namespace stuntline::gl
