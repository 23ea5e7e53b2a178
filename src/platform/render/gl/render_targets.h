#pragma once
// Offscreen framebuffers the renderer draws into. Each is (re)made only when its size or sample
// count changes; ensure() returns false when the driver refuses it, and the caller falls back.

#include <glm/vec2.hpp>

namespace stuntline::gl {

// Colour and depth at one size. With samples > 1 both are multisampled renderbuffers (resolve by
// blitting into a single-sampled target); otherwise colour is a texture.
class ColorTarget {
public:
    ColorTarget() = default;
    ~ColorTarget();
    ColorTarget(const ColorTarget&) = delete;
    ColorTarget& operator=(const ColorTarget&) = delete;

    bool ensure(glm::ivec2 size, int samples);
    // Gives the target's memory back until the next ensure().
    void release();
    unsigned framebuffer() const { return fbo_; }
    // The colour as a texture; 0 when multisampled.
    unsigned texture() const { return colorIsTexture_ ? color_ : 0; }
    glm::ivec2 size() const { return size_; }
    int samples() const { return samples_; }

private:
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    bool colorIsTexture_ = false;
    glm::ivec2 size_{0};
    int samples_ = 0;
};

// A square depth texture with comparison on, for the sun's shadow map; `filtered` blends the four
// nearest comparisons (soft edges, four times the lookups), else the nearest decides.
class ShadowTarget {
public:
    ShadowTarget() = default;
    ~ShadowTarget();
    ShadowTarget(const ShadowTarget&) = delete;
    ShadowTarget& operator=(const ShadowTarget&) = delete;

    bool ensure(int size, bool filtered);
    unsigned framebuffer() const { return fbo_; }
    unsigned texture() const { return depth_; }
    int size() const { return size_; }

private:
    void release();
    unsigned fbo_ = 0, depth_ = 0;
    int size_ = 0;
    bool filtered_ = false;
};

} // namespace stuntline::gl
