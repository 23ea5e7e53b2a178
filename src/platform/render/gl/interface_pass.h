#pragma once
// The interface of a frame: the canvas trees of the loaded scenes (see canvas_batch.h) drawn over
// whatever the framebuffer holds, at its full resolution, blended; pictures from the texture
// cache, scrolling lists' contents clipped by scissor. Needs the GL context current for its whole
// life.

#include "platform/render/gl/gpu_geometry.h"
#include "platform/render/gl/quad_batch.h"
#include "platform/render/gl/texture_cache.h"

#include <cstddef>

#include <vector>

#include <glm/vec2.hpp>

namespace stuntline {
class AdStage;
class Scene;
}

namespace stuntline::gl {

class FontAtlas;
class ProgramCache;

class InterfacePass {
public:
    // Shaders come from (and are reported through) `programs`, which must outlive the pass.
    explicit InterfacePass(ProgramCache& programs) : programs_(programs) {}

    // Lays out the frame's quads for a target of `window` pixels, with glyphs from `font`, then
    // `ads`'s banners and full-screen advertisement over them when given; draws nothing yet.
    void build(const std::vector<Scene*>& scenes, glm::ivec2 window, const FontAtlas& font, double now,
               const AdStage* ads = nullptr);
    // Where the built quads hide whatever is under them (see interface_cover.h).
    const std::vector<PixelBox>& cover() const { return cover_; }
    // Draws what was built into the framebuffer bound, whose size is `window`, with the glyphs
    // uploaded to `fontTexture`. Leaves depth test, culling, blending and scissor off.
    void draw(glm::ivec2 window, unsigned fontTexture);
    // Pictures with a GPU copy (or known to have no pixels), as of the last draw.
    std::size_t texturesHeld() const { return textures_.size(); }

private:
    ProgramCache& programs_;
    TextureCache textures_;
    QuadStream stream_;
    QuadBatch batch_;
    std::vector<PixelBox> cover_;
};

} // namespace stuntline::gl
