/*
 * Creates and owns the GL objects behind the offscreen colour target and the shadow map. ensure()
 * returns early while the stored size and settings still fit; otherwise it releases the old
 * objects, attaches new ones, checks completeness and records the size only on success. After a
 * refusal the handles are back at 0, so the next call tries again. A rebuild leaves framebuffer 0
 * bound, so callers bind the target afterwards, and both building and releasing need the GL
 * context current.
 */
#include "platform/render/gl/render_targets.h"

#include "platform/render/gl/gl_api.h"

namespace stuntline::gl {

ColorTarget::~ColorTarget() { release(); }

void ColorTarget::release() {
    if (fbo_) DeleteFramebuffers(1, &fbo_);
    if (colorIsTexture_ && color_) DeleteTextures(1, &color_);
    if (!colorIsTexture_ && color_) DeleteRenderbuffers(1, &color_);
    if (depth_) DeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    size_ = {0, 0};
    samples_ = 0;
}

bool ColorTarget::ensure(glm::ivec2 size, int samples) {
    // One sample is kept as 0, so a request for 1 after one for 0 matches and rebuilds nothing.
    if (samples < 2) samples = 0;
    if (fbo_ && size == size_ && samples == samples_) return true;
    release();
    if (size.x <= 0 || size.y <= 0) return false;
    GenFramebuffers(1, &fbo_);
    BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // Set only after release(), which needs the old value to delete the old colour object as the
    // right kind.
    colorIsTexture_ = samples == 0;
    if (colorIsTexture_) {
        GenTextures(1, &color_);
        BindTexture(GL_TEXTURE_2D, color_);
        TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The texture has a single level; GL's default minifying filter expects mipmaps and would
        // leave it incomplete for sampling.
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    } else {
        GenRenderbuffers(1, &color_);
        BindRenderbuffer(GL_RENDERBUFFER, color_);
        RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
        FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    }
    GenRenderbuffers(1, &depth_);
    BindRenderbuffer(GL_RENDERBUFFER, depth_);
    // Depth must have the colour's sample count, or the framebuffer is incomplete.
    if (samples)
        RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
    else
        RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    bool ok = CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        release();
        return false;
    }
    size_ = size;
    samples_ = samples;
    return true;
}

ShadowTarget::~ShadowTarget() { release(); }

void ShadowTarget::release() {
    if (fbo_) DeleteFramebuffers(1, &fbo_);
    if (depth_) DeleteTextures(1, &depth_);
    fbo_ = depth_ = 0;
    size_ = 0;
}

bool ShadowTarget::ensure(int size, bool filtered) {
    // Only a new size rebuilds; a change of `filtered` is set on the existing texture further
    // down.
    if (!fbo_ || size != size_) {
        release();
        if (size <= 0) return false;
        GenTextures(1, &depth_);
        BindTexture(GL_TEXTURE_2D, depth_);
        // 16 bits: 8 mm steps over the light's 500 m of depth, well inside the lookup's 7 cm allowance,
        // at half the memory (8 MiB less at 2048).
        TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A sampler2DShadow lookup needs this mode: it yields 1 (lit) where the reference depth is
        // at or below the stored one.
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        GenFramebuffers(1, &fbo_);
        BindFramebuffer(GL_FRAMEBUFFER, fbo_);
        FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
        // There is no colour attachment, and desktop GL can call the framebuffer incomplete while
        // a draw or read buffer names one.
        const GLenum none = GL_NONE;
        DrawBuffers(1, &none);
        ReadBuffer(GL_NONE);
        bool ok = CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        BindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            release();
            return false;
        }
        size_ = size;
        filtered_ = !filtered; // a new texture takes its filter below
    }
    // After a rebuild with `filtered` true, filtered_ holds false, so this branch runs and
    // replaces the mipmapped default filter.
    if (filtered != filtered_) {
        BindTexture(GL_TEXTURE_2D, depth_);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filtered ? GL_LINEAR : GL_NEAREST);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filtered ? GL_LINEAR : GL_NEAREST);
        filtered_ = filtered;
    }
    return true;
}

} // namespace stuntline::gl
