#include "platform/render/gl_renderer.h"

#include "platform/ads/ad_stage.h"
#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/log/log.h"
#include "platform/render/gl/font_atlas.h"
#include "platform/render/gl/frame_capture.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/interface_pass.h"
#include "platform/render/gl/program_cache.h"
#include "platform/render/gl/quality_profile.h"
#include "platform/render/gl/render_targets.h"
#include "platform/render/gl/shader_sources.h"
#include "platform/render/gl/world_pass.h"

#include <algorithm>
#include <chrono>
#include <future>

#include <glm/common.hpp>

namespace stuntline {

// The font bake runs on a thread of its own from construction; every member it writes is
// constructed before the thread starts, and `baked_` goes first at destruction, waiting for it.
// The renderer never waits for it: a browser's main thread cannot block, so it asks each frame.
class GlRenderer::PendingFont {
public:
    PendingFont(std::string path, std::filesystem::path cache) {
        baked_ = std::async(std::launch::async, [this, path = std::move(path), cache = std::move(cache)] {
            loaded = cache.empty() ? atlas.load(path, error) : atlas.load(path, cache, error, &cacheNote);
        });
    }
    // True once the bake is over; the fields below are the bake's to write until then.
    bool baked() const { return baked_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

    gl::FontAtlas atlas;
    std::string error;
    std::string cacheNote;
    bool loaded = false;

private:
    std::future<void> baked_;
};

struct GlRenderer::Impl {
    explicit Impl(Log& l)
        : log(l), programs([this](const std::string& e) { log.error("renderer: " + e); }), world(programs),
          interface(programs), captures(l) {}
    ~Impl() {
        if (fontTexture) gl::DeleteTextures(1, &fontTexture);
        if (presentVao) gl::DeleteVertexArrays(1, &presentVao);
    }

    Log& log;
    gl::ProgramCache programs;
    gl::WorldPass world;
    gl::InterfacePass interface;
    gl::FrameCapture captures;
    gl::FontAtlas font;
    unsigned fontTexture = 0;
    unsigned presentVao = 0;
    const gl::ShaderProgram* present = nullptr;
    int maxSamples = 0;
    bool es = false;
    gl::ColorTarget sceneTarget, msaaTarget;
    gl::ColorTarget stillTarget; // the world's picture kept while it stays the same
    uint64_t lastKey = 0;        // the shown world's picture key, last frame
    bool stillKept = false;
    std::vector<gl::PixelBox> cover; // the interface's opaque boxes this frame, in the world's pixels
    bool offscreenFailed = false;
    bool glErrorLogged = false;
    std::shared_ptr<PendingFont> pendingFont; // until its bake is over and taken
    FrameStats stats;

    bool build(std::shared_ptr<PendingFont> pending);
    bool takeBakedFont();
    void uploadFont();
    void presentScene(unsigned frameBuffer, glm::ivec2 window);
    void drawFrame(Engine& engine, const gl::QualityProfile& q, unsigned frameBuffer, glm::ivec2 window,
                   float renderScale, bool shown);
    void drawWorld(Engine& engine, const gl::QualityProfile& q, unsigned frameBuffer, glm::ivec2 window,
                   glm::ivec2 sceneSize, bool offscreen, bool msaa);
};

std::shared_ptr<GlRenderer::PendingFont> GlRenderer::startFont(const std::string& fontPath,
                                                               const std::filesystem::path& cache) {
    return std::make_shared<PendingFont>(fontPath, cache);
}

bool GlRenderer::Impl::build(std::shared_ptr<PendingFont> pending) {
    if (!world.build()) return false;
    gl::GenVertexArrays(1, &presentVao);
    pendingFont = std::move(pending);
    uploadFont(); // blank until the bake is taken
    takeBakedFont();
    gl::GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    es = gl::isEs();
    GLint renderbuffer = 0, texture = 0;
    gl::GetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    gl::GetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    captures.setMaxTargetSize(std::min(renderbuffer, texture));
    return true;
}

bool GlRenderer::Impl::takeBakedFont() {
    if (!pendingFont) return true;
    if (!pendingFont->baked()) return false;
    PendingFont& pending = *pendingFont;
    font = std::move(pending.atlas);
    if (!pending.loaded) log.error("renderer: " + pending.error + "; texts are not drawn");
    if (!pending.cacheNote.empty()) log.error("renderer: " + pending.cacheNote);
    pendingFont.reset();
    uploadFont();
    return true;
}

void GlRenderer::Impl::uploadFont() {
    if (fontTexture) gl::DeleteTextures(1, &fontTexture);
    gl::GenTextures(1, &fontTexture);
    gl::BindTexture(GL_TEXTURE_2D, fontTexture);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const uint8_t blank = 0;
    if (font.loaded())
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.width(), font.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                       font.pixels().data());
    else
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &blank);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

std::unique_ptr<GlRenderer> GlRenderer::create(Log& log, ProcLoader loader, const std::string& fontPath) {
    return create(log, loader, startFont(fontPath));
}

std::unique_ptr<GlRenderer> GlRenderer::create(Log& log, ProcLoader loader, std::shared_ptr<PendingFont> pending) {
    std::string missing;
    if (!gl::load(loader, missing)) {
        log.error("renderer: OpenGL functions missing: " + missing);
        return nullptr;
    }
    GLint major = 0, minor = 0;
    gl::GetIntegerv(GL_MAJOR_VERSION, &major);
    gl::GetIntegerv(GL_MINOR_VERSION, &minor);
    bool es = gl::isEs();
    if (major < 3 || (!es && major == 3 && minor < 3)) {
        const char* version = reinterpret_cast<const char*>(gl::GetString(GL_VERSION));
        log.error(std::string("renderer: needs OpenGL 3.3 or OpenGL ES 3.0, the context has ") +
                  (version ? version : "no version"));
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(log);
    if (!pending) pending = startFont(kDefaultFont);
    if (!impl->build(std::move(pending))) return nullptr;
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlRenderer::~GlRenderer() = default;

const GlRenderer::FrameStats& GlRenderer::lastFrame() const { return impl_->stats; }
bool GlRenderer::hasFont() const { return impl_->font.loaded(); }

glm::vec3 GlRenderer::sunDirection() { return gl::sunDirection(); }

void GlRenderer::requestScreenshot(std::string path) { impl_->captures.requestShown(std::move(path)); }

bool GlRenderer::capture(const std::filesystem::path& file, int scale) {
    return impl_->captures.request(file.string(), scale, glm::ivec2(Screen::width(), Screen::height()));
}

bool GlRenderer::screenshot(const std::string& path) { return impl_->captures.writeShown(path, impl_->stats.windowSize); }

// The world at the render scale (offscreen and scaled up when that is not the window's size;
// multisampled offscreen and resolved), then the interface at the window's full resolution. In
// the window, a world that drew the same picture two frames running (a paused run under its
// panel) is kept in a picture of its own and copied out while nothing behind the interface moves.
void GlRenderer::Impl::drawFrame(Engine& engine, const gl::QualityProfile& q, unsigned frameBuffer, glm::ivec2 window,
                                 float renderScale, bool shown) {
    const FrameStats before = stats;
    stats = FrameStats{};
    stats.windowSize = window;
    if (window.x <= 0 || window.y <= 0) return;
    const std::vector<Scene*> scenes = engine.loadedScenes();

    glm::ivec2 sceneSize = glm::max(glm::ivec2(1), glm::ivec2(glm::round(glm::vec2(window) * renderScale)));
    int samples = std::min(q.msaaSamples, maxSamples);
    // OpenGL ES resolves multisampling only into a buffer of the same format, which the window's
    // need not be: there the resolve goes through the offscreen target.
    const bool resolveOffscreen = es && samples > 1;
    bool offscreen = (sceneSize != window || resolveOffscreen) && sceneTarget.ensure(sceneSize, 0);
    if (!offscreen && sceneSize != window) {
        if (!offscreenFailed) log.error("renderer: no offscreen framebuffer; drawing at the window's size");
        offscreenFailed = true;
        sceneSize = window;
    }
    bool msaa = samples > 1 && (offscreen || !resolveOffscreen) && msaaTarget.ensure(sceneSize, samples);
    // A quality left behind gives its targets back (a multisampled one at high is tens of MiB).
    if (shown && !msaa) msaaTarget.release();
    if (shown && !offscreen) sceneTarget.release();
    stats.sceneSize = sceneSize;
    stats.msaaSamples = msaa ? samples : 0;

    // The interface first, for where it hides the world; drawn over it last.
    interface.build(scenes, window, font, engine.clock().time(), engine.service<AdStage>());
    cover.clear();
    for (const gl::PixelBox& box : interface.cover()) {
        // In the world's pixels, rounded inwards.
        const glm::vec2 scale = glm::vec2(sceneSize) / glm::vec2(window);
        const glm::ivec2 lo(glm::ceil(glm::vec2(box.x, box.y) * scale));
        const glm::ivec2 hi(glm::floor(glm::vec2(box.x + box.z, box.y + box.w) * scale));
        if (hi.x > lo.x && hi.y > lo.y) cover.push_back(gl::PixelBox(lo, hi - lo));
    }
    world.hideUnder(cover, sceneSize);
    world.prepare(engine, scenes, q, float(window.x) / float(window.y));
    gl::PictureKey key;
    key.add(world.stillKey());
    for (const gl::PixelBox& box : cover) key.add(box);
    key.add(window);
    key.add(sceneSize);
    key.add(stats.msaaSamples);
    key.add(q.pixelLighting);
    key.add(q.softShadows);
    const bool same = shown && key.value == lastKey;
    if (shown) {
        lastKey = key.value;
        if (!same && stillKept) {
            stillKept = false;
            stillTarget.release();
        }
    }
    if (shown && stillKept) {
        // The picture kept is this frame's world: its counts are the frame's.
        stats = before;
        stats.worldKept = true;
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, stillTarget.framebuffer());
        gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, frameBuffer);
        gl::BlitFramebuffer(0, 0, window.x, window.y, 0, 0, window.x, window.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else {
        drawWorld(engine, q, frameBuffer, window, sceneSize, offscreen, msaa);
        // The second frame alike keeps its picture for the frames after it.
        if (same && stillTarget.ensure(window, 0)) {
            gl::BindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer);
            gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, stillTarget.framebuffer());
            gl::BlitFramebuffer(0, 0, window.x, window.y, 0, 0, window.x, window.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            stillKept = true;
        }
    }

    // The rasteriser starts on the world while the interface is sent.
    gl::Flush();
    gl::BindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    interface.draw(window, fontTexture);
    stats.texturesHeld = int(interface.texturesHeld());
    gl::BindVertexArray(0);

    if (GLenum error = gl::GetError(); error != GL_NO_ERROR && !glErrorLogged) {
        glErrorLogged = true;
        log.error("renderer: OpenGL error " + std::to_string(error) + " in a frame");
    }
}

void GlRenderer::Impl::drawWorld(Engine& engine, const gl::QualityProfile& q, unsigned frameBuffer, glm::ivec2 window,
                                 glm::ivec2 sceneSize, bool offscreen, bool msaa) {
    world.drawShadowMap(q);
    unsigned target = msaa ? msaaTarget.framebuffer() : offscreen ? sceneTarget.framebuffer() : frameBuffer;
    gl::BindFramebuffer(GL_FRAMEBUFFER, target);
    gl::Viewport(0, 0, sceneSize.x, sceneSize.y);
    gl::DepthMask(GL_TRUE);
    // Depth only: the sky covers every pixel no mesh does.
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    // Under the interface's opaque boxes the depth is closed off: nothing of the world passes its
    // test there, so none of it is shaded (those pixels keep whatever they held, unseen).
    if (!cover.empty()) {
        const float nearest = 0.0f;
        gl::Enable(GL_SCISSOR_TEST);
        for (const gl::PixelBox& box : cover) {
            gl::Scissor(box.x, box.y, box.z, box.w);
            gl::ClearBufferfv(GL_DEPTH, 0, &nearest);
        }
        gl::Disable(GL_SCISSOR_TEST);
    }
    stats.worldCovered = 0;
    for (const gl::PixelBox& box : cover) stats.worldCovered += box.z * box.w;
    world.draw(q, engine.clock().time(), fontTexture);
    const gl::WorldPass::Counts& drawn = world.counts();
    stats.cameraFound = drawn.cameraFound;
    stats.shadowMapSize = drawn.shadowMapSize;
    stats.meshesDrawn = drawn.meshesDrawn;
    stats.trianglesDrawn = drawn.trianglesDrawn;
    stats.shadowTriangles = drawn.shadowTriangles;
    stats.particlesDrawn = drawn.particlesDrawn;
    stats.skyFromMap = drawn.skyFromMap;

    if (msaa) {
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, msaaTarget.framebuffer());
        gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, offscreen ? sceneTarget.framebuffer() : frameBuffer);
        gl::BlitFramebuffer(0, 0, sceneSize.x, sceneSize.y, 0, 0, sceneSize.x, sceneSize.y, GL_COLOR_BUFFER_BIT,
                            GL_NEAREST);
    }
    if (offscreen) presentScene(frameBuffer, window);
}

// The scene target scaled up over `frameBuffer`: drawn as a textured rectangle, which a software
// rasteriser does faster than a scaling blit; the blit stays for when the program does not build.
void GlRenderer::Impl::presentScene(unsigned frameBuffer, glm::ivec2 window) {
    if (!present) present = programs.get(gl::shaders::kPresent);
    if (!present) {
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget.framebuffer());
        gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, frameBuffer);
        const glm::ivec2 scene = sceneTarget.size();
        gl::BlitFramebuffer(0, 0, scene.x, scene.y, 0, 0, window.x, window.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        return;
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    gl::Viewport(0, 0, window.x, window.y);
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    present->use();
    gl::Uniform1i(present->location("uPicture"), 0);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, sceneTarget.texture());
    gl::BindVertexArray(presentVao);
    gl::DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

bool GlRenderer::takeBakedFont() { return impl_->takeBakedFont(); }

void GlRenderer::serve(Engine& engine) {
    if (Renderer* previous = engine.service<Renderer>(); previous && previous != this) setQuality(previous->quality());
    engine.provide<Renderer>(this);
    engine.provide<ScreenCapture>(this);
    engine.setRenderHook([&engine, this] { render(engine); });
}

void GlRenderer::render(Engine& engine) {
    Impl& m = *impl_;
    m.takeBakedFont();
    const glm::ivec2 window{Screen::width(), Screen::height()};
    const gl::QualityProfile q = gl::qualityProfile(quality());
    m.drawFrame(engine, q, 0, window, q.renderScale, true);
    if (!m.captures.pending()) return;
    // A capture above scale 1 draws the frame again; what the window showed stays in the stats.
    const FrameStats shown = m.stats;
    m.captures.takeQueued(window, [&](unsigned frameBuffer, glm::ivec2 size) {
        m.drawFrame(engine, q, frameBuffer, size, 1.0f, false);
    });
    m.stats = shown;
}

} // namespace stuntline
