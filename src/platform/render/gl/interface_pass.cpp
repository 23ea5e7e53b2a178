/*
 * Gathers the frame's canvas trees and any advertisement into one batch of quads, then draws that
 * batch over the bound framebuffer one run at a time. The build step fills the batch and works out
 * the covered boxes from the same quads; the draw step uses the batch up and empties it, so each
 * draw needs a build before it. The covered boxes outlive the draw and stay readable until the
 * next build. A run whose picture or shader cannot be had is left out and the others are still
 * drawn.
 */
#include "platform/render/gl/interface_pass.h"

#include "platform/render/gl/ad_overlay.h"
#include "platform/render/gl/canvas_batch.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/interface_cover.h"
#include "platform/render/gl/program_cache.h"
#include "platform/render/gl/shader_sources.h"

namespace stuntline::gl {

// The size given here and the one given to draw must agree: the quads are laid out in pixels of
// this one, and the shader is told the other as uViewport.
void InterfacePass::build(const std::vector<Scene*>& scenes, glm::ivec2 window, const FontAtlas& font, double now,
                          const AdStage* ads) {
    batch_.clear();
    buildCanvas(scenes, glm::vec2(window), font, now, batch_);
    // The advertisement on screen covers everything, the interface included.
    if (ads) buildAdOverlay(*ads, glm::vec2(window), font, batch_);
    // Taken last, so that an advertisement's opaque quads count as cover too.
    cover_ = opaqueCover(batch_);
}

void InterfacePass::draw(glm::ivec2 window, unsigned fontTexture) {
    Viewport(0, 0, window.x, window.y);
    // Comes before the empty check, so the texture cache gets its turn even in frames without an
    // interface.
    textures_.collect();
    if (batch_.empty()) return;
    Disable(GL_DEPTH_TEST);
    Disable(GL_CULL_FACE);
    Enable(GL_BLEND);
    // Alpha has its own factors so that the target's coverage adds up properly. A quad of alpha
    // 0.5 over an opaque pixel gives 0.5 + 1 * 0.5 = 1; with GL_SRC_ALPHA for alpha as well it
    // would give 0.25 + 0.5 = 0.75 and leave the target partly transparent.
    BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ActiveTexture(GL_TEXTURE0);
    BindTexture(GL_TEXTURE_2D, fontTexture);
    stream_.draw(batch_, [&](const QuadRun& run) {
        unsigned texture = fontTexture;
        // The assignment inside the condition is meant: a picture run takes its own texture, and 0
        // from the cache skips the run. Runs of other modes keep the font texture.
        if (run.mode == QuadMode::Texture && !(texture = textures_.get(run.texture))) return false;
        const ShaderProgram* p = programs_.get(shaders::kInterfaceQuad, quadModeDefines(run.mode));
        if (!p) return false;
        p->use();
        Uniform2f(p->location("uViewport"), float(window.x), float(window.y));
        Uniform1i(p->location("uFont"), 0);
        BindTexture(GL_TEXTURE_2D, texture);
        if (run.clip) {
            Enable(GL_SCISSOR_TEST);
            Scissor(run.clip->x, run.clip->y, run.clip->z, run.clip->w);
        } else {
            // Scissor state carries over from run to run, so an unclipped run has to switch off
            // what a clipped one before it left on.
            Disable(GL_SCISSOR_TEST);
        }
        return true;
    });
    // The last run may have been a clipped one, and a scissor left on would also cut later clears.
    Disable(GL_SCISSOR_TEST);
    Disable(GL_BLEND);
    // The runs hold the pictures they showed: let them go with the frame.
    batch_.clear();
}

} // namespace stuntline::gl
