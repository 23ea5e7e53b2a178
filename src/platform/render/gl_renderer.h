#pragma once
// The OpenGL renderer of the windowed game. Each render() draws the active scene and the
// survivors from the first active camera ("Main Camera", "Menu Camera", else any object whose
// name has "Camera"; its +z looks into the screen, +x to the right): the sky, every active
// MeshRenderer lit by the sun with shadows and fog, world particle effects, then the interface of
// the canvas trees at the window's full resolution (see gl/canvas_batch.h), and last the engine's
// AdStage, when it has one, over everything (gl/ad_overlay.h). Without a camera the frame is sky
// and interface. The renderer composes the frame from gl/world_pass.h and gl/interface_pass.h;
// screenshots and captures are gl/frame_capture.h's. The interface is laid out first: the world is
// not shaded under its opaque panels (gl/interface_cover.h), and a world whose picture did not
// change from the frame before is copied from a kept picture instead of drawn again.
//
// Needs the window's GL 3.3 (or ES 3) context current on the calling thread for its whole life.
// Draws to the default framebuffer at Screen::width() x Screen::height(). The quality level
// (Renderer::setQuality) picks render scale, shadows, multisampling and draw distance
// (gl/quality_profile.h) and takes effect on the next frame.

#include "platform/render/renderer.h"
#include "platform/render/screen_capture.h"

#include <filesystem>
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace stuntline {

class Log;

class GlRenderer final : public Renderer, public ScreenCapture {
public:
    using ProcLoader = void* (*)(const char*);
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // Loads GL through `loader` (SDL_GL_GetProcAddress), builds shaders and meshes, and starts the
    // font's bake. nullptr, with an error line, when GL functions are missing or a shader does not
    // build. A font that cannot be read gives an error line, once its bake is over, and a renderer
    // that draws no text.
    static std::unique_ptr<GlRenderer> create(Log& log, ProcLoader loader, const std::string& fontPath = kDefaultFont);
    // The font baked on other threads, started before the window opens so the two overlap;
    // the renderer takes it at the first frame its bake is over and never waits for it (a
    // browser's main thread cannot), drawing no text until then. With a `cache` file, a font
    // baked before is read back instead (and a new bake is written there).
    class PendingFont;
    static std::shared_ptr<PendingFont> startFont(const std::string& fontPath = kDefaultFont,
                                                  const std::filesystem::path& cache = {});
    static std::unique_ptr<GlRenderer> create(Log& log, ProcLoader loader, std::shared_ptr<PendingFont> font);
    ~GlRenderer() override;

    void render(Engine& engine) override;
    // Becomes the engine's renderer, screen capture and frame drawer, keeping the quality of the
    // renderer it replaces (the headless stand-in of a run that opened a window).
    void serve(Engine& engine);
    PixelKeeping pixelKeeping() const override { return PixelKeeping::UntilUploaded; }

    // Saves the frame last drawn as a PNG. Call after render() and before the window swaps (the
    // back buffer is undefined after a swap); false, with an error line, when it cannot be written.
    bool screenshot(const std::string& path);
    // Saves the next frame as a PNG at the end of its render(): safe from anywhere in the loop.
    void requestScreenshot(std::string path);
    // ScreenCapture: the next frame, drawn again at `scale` (1 to 8) times the screen when above
    // 1. False, with an error line, for a scale or size the driver cannot draw; a file that cannot
    // be written gives an error line when the frame is taken.
    bool capture(const std::filesystem::path& file, int scale) override;

    // What the last frame cost, for tests and the state dump.
    struct FrameStats {
        glm::ivec2 windowSize{0};
        glm::ivec2 sceneSize{0}; // the world's pixels before scaling to the window
        int shadowMapSize = 0;    // 0 when no shadows were drawn
        int msaaSamples = 0;
        int meshesDrawn = 0;
        int trianglesDrawn = 0; // in the picture, then in the shadow map
        int shadowTriangles = 0;
        int particlesDrawn = 0;
        int texturesHeld = 0; // image widgets' pictures with a GPU copy
        bool skyFromMap = false; // the sky baked (over the frames after the first), else live
        int worldCovered = 0;    // the world's pixels hidden under the interface, left unshaded
        bool worldKept = false;  // the world's picture copied from the frames before, nothing in it having moved
        bool cameraFound = false;
    };
    const FrameStats& lastFrame() const;
    bool hasFont() const;
    // Takes the font if its bake is over, as each render() does first; true once it is taken
    // (whether or not it loaded). Never waits.
    bool takeBakedFont();

    // Towards the sun, in the world.
    static glm::vec3 sunDirection();

private:
    struct Impl;
    explicit GlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace stuntline
