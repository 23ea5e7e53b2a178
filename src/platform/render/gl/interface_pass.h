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

    // Draws into the framebuffer bound, whose size is `window`, with glyphs from `font` as
    // uploaded to `fontTexture`, then `ads`'s banners and full-screen advertisement over it when
    // given. Leaves depth test, culling, blending and scissor off.
    void draw(const std::vector<Scene*>& scenes, glm::ivec2 window, const FontAtlas& font, unsigned fontTexture,
              double now, const AdStage* ads = nullptr);
    // Pictures with a GPU copy (or known to have no pixels), as of the last draw.
    std::size_t texturesHeld() const { return textures_.size(); }

private:
    ProgramCache& programs_;
    TextureCache textures_;
    QuadStream stream_;
    QuadBatch batch_;
};

} // namespace stuntline::gl
