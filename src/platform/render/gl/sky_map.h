#pragma once
// The sky baked into a cube map: the sky program (gradient, sun, clouds, far ranges) drawn into
// each face, so a frame reads one texel per sky pixel instead of working the sky out again (the
// sky does not change while the game runs). The bake is spread over frames, one face a frame and
// none in the first, so the first picture is not held for it; until it is done the sky is worked
// out live.

namespace stuntline::gl {

class ShaderProgram;

class SkyMap {
public:
    SkyMap() = default;
    ~SkyMap();
    SkyMap(const SkyMap&) = delete;
    SkyMap& operator=(const SkyMap&) = delete;

    // Draws `bake`, current with its uniforms other than the view set, into the next of the six
    // faces of `size` texels. Leaves framebuffer 0 bound and depth test, culling and blending
    // off. False (and no texture, and no further faces) when the driver refuses the target.
    bool bakeNextFace(const ShaderProgram& bake, int size);
    // All six faces drawn.
    bool ready() const { return texture_ && facesDone_ == 6; }
    // Whether a bake is still to come (not done, not refused).
    bool pending() const { return !failed_ && facesDone_ < 6; }
    // The cube map; 0 before a bake that worked.
    unsigned texture() const { return ready() ? texture_ : 0; }

private:
    void release();
    unsigned texture_ = 0;
    int size_ = 0;
    int facesDone_ = 0;
    bool failed_ = false;
};

} // namespace stuntline::gl
