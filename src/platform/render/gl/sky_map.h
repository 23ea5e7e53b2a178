#pragma once
// The sky baked once into a cube map: the sky program (gradient, sun, clouds, far ranges) drawn
// into each face when the world pass is built, so a frame reads one texel per sky pixel instead of
// working the sky out again (the sky does not change while the game runs).

namespace stuntline::gl {

class ShaderProgram;

class SkyMap {
public:
    SkyMap() = default;
    ~SkyMap();
    SkyMap(const SkyMap&) = delete;
    SkyMap& operator=(const SkyMap&) = delete;

    // Draws `bake`, current with its uniforms other than the view set, into six faces of `size`
    // texels. Leaves framebuffer 0 bound and depth test, culling and blending off; false (and no
    // texture) when the driver refuses the target.
    bool bake(const ShaderProgram& bake, int size);
    // The cube map; 0 before a bake that worked.
    unsigned texture() const { return texture_; }

private:
    void release();
    unsigned texture_ = 0, fbo_ = 0, vao_ = 0;
    int size_ = 0;
};

} // namespace stuntline::gl
