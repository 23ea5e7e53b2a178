#pragma once
// The world of a frame: every active MeshRenderer of the loaded scenes and the survivors, seen
// from the camera (see gl_renderer.h for how it is found), lit by the sun with a shadow map and
// fog, the sky where no mesh is, and the world's particle effects as quads facing the camera.
// Without a camera only the sky is drawn. Needs the GL context current for its whole life.

#include "platform/render/gl/quad_batch.h"
#include "platform/render/gl/render_targets.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace stuntline {
class Engine;
class Scene;
} // namespace stuntline

namespace stuntline::gl {

class ProgramCache;
struct QualityProfile;

// FNV-1a over the values that make a picture.
struct PictureKey {
    uint64_t value = 1469598103934665603ull;
    void add(const void* bytes, size_t size) {
        const auto* b = static_cast<const unsigned char*>(bytes);
        for (size_t i = 0; i < size; ++i) value = (value ^ b[i]) * 1099511628211ull;
    }
    template <class T> void add(const T& v) { add(&v, sizeof v); }
};

// Towards the sun, in the world.
glm::vec3 sunDirection();

class WorldPass {
public:
    // Shaders come from (and are reported through) `programs`, which must outlive the pass.
    explicit WorldPass(ProgramCache& programs);
    ~WorldPass();
    WorldPass(const WorldPass&) = delete;
    WorldPass& operator=(const WorldPass&) = delete;

    // Builds the programs every frame needs and uploads the shapes; false when one does not build.
    bool build();

    // What the pass drew in its last frame.
    struct Counts {
        bool cameraFound = false;
        int shadowMapSize = 0; // 0 when no shadows were drawn
        int meshesDrawn = 0;
        int trianglesDrawn = 0; // in the picture, then in the shadow map
        int shadowTriangles = 0;
        int particlesDrawn = 0;
        bool skyFromMap = false; // the sky read from its baked map, not worked out live
    };

    // Where the interface hides the picture (boxes in the pixels of a picture of `size`), its depth
    // closed off there: a mesh wholly inside one box draws nothing, so what it does leaves the
    // picture's key alone unless it also shadows. Before prepare(); kept until set again.
    void hideUnder(const std::vector<PixelBox>& boxes, glm::ivec2 size);
    // Finds the camera and gathers what it sees. `aspect` is the width over the height of the
    // picture.
    void prepare(Engine& engine, const std::vector<Scene*>& scenes, const QualityProfile& q, float aspect);
    // What decides the gathered world's picture: the view, every mesh's place, shape and material,
    // the sky map's state, and the game time while anything shown moves with it (water, particles).
    // Equal keys draw equal pictures, so a picture of the world may be kept while its key holds.
    uint64_t stillKey() const;
    // Draws the sun's shadow map of the gathered world into its own target, when the quality has
    // shadows, leaving that framebuffer bound. Before draw().
    void drawShadowMap(const QualityProfile& q);
    // Draws the gathered world into the framebuffer bound and its viewport, over a cleared depth
    // buffer; the particles sample `quadTexture`. Leaves depth test, culling and blending off.
    void draw(const QualityProfile& q, double now, unsigned quadTexture);
    const Counts& counts() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace stuntline::gl
