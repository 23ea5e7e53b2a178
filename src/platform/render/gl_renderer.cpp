#include "platform/render/gl_renderer.h"

#include "platform/ads/ad_stage.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/screen.h"
#include "platform/log/log.h"
#include "platform/render/gl/ad_overlay.h"
#include "platform/render/gl/canvas_batch.h"
#include "platform/render/gl/font_atlas.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/gpu_geometry.h"
#include "platform/render/gl/particle_burst.h"
#include "platform/render/gl/png_file.h"
#include "platform/render/gl/program_cache.h"
#include "platform/render/gl/quad_batch.h"
#include "platform/render/gl/quality_profile.h"
#include "platform/render/gl/render_targets.h"
#include "platform/render/gl/shader.h"
#include "platform/render/gl/shader_sources.h"
#include "platform/render/gl/shape_mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <future>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace stuntline {

namespace {

constexpr float kFovY = 1.0471976f; // 60 degrees
constexpr float kNear = 0.1f;
constexpr float kWorldParticleUnit = 2.5f; // m per particle unit in the world
constexpr int kMeshesPerFlush = 24;
const glm::vec3 kSunColor{1.0f, 0.95f, 0.86f};
const glm::vec3 kSkyAmbient{0.50f, 0.56f, 0.66f};
const glm::vec3 kGroundAmbient{0.30f, 0.27f, 0.24f};
const glm::vec3 kZenith{0.20f, 0.42f, 0.80f};
const glm::vec3 kHorizon{0.72f, 0.83f, 0.93f};
const glm::vec3 kGround{0.38f, 0.40f, 0.38f};

const Material& defaultMaterial() {
    static const Material m{"default", glm::vec4(0.7f, 0.7f, 0.7f, 1.0f), 0.0f, 0.2f};
    return m;
}

struct DrawItem {
    MeshShape shape;
    const Material* material;
    bool castShadows;
    glm::mat4 model;
    glm::vec3 centre;
    float radius;
    float depth = 0.0f; // along the view, for sorting the see-through ones
};

struct WorldEffect {
    const ParticleEffect* effect;
    glm::vec3 origin;
};

struct Frustum {
    glm::vec4 planes[6];
    static Frustum of(const glm::mat4& m) {
        Frustum f{};
        glm::vec4 row[4];
        for (int i = 0; i < 4; ++i) row[i] = glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
        for (int i = 0; i < 3; ++i) {
            f.planes[i * 2] = row[3] + row[i];
            f.planes[i * 2 + 1] = row[3] - row[i];
        }
        for (glm::vec4& p : f.planes) p /= std::max(glm::length(glm::vec3(p)), 1e-6f);
        return f;
    }
    bool sees(glm::vec3 centre, float radius) const {
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

struct MeshUniforms {
    int model, normalMatrix, viewProj, lightViewProj, color, emission, shininess, sunDirection, sunColor, skyAmbient,
        groundAmbient, cameraPosition, fogColor, fogRange, shadowTexel, shadowMap;
};

} // namespace

struct GlRenderer::Impl {
    explicit Impl(Log& l) : log(l), programs([this](const std::string& e) { log.error("renderer: " + e); }) {}

    struct MeshProgram {
        const gl::ShaderProgram* program = nullptr;
        MeshUniforms u{};
    };

    Log& log;
    gl::ProgramCache programs;
    gl::ShaderProgram depth, sky;
    MeshProgram meshPrograms[2][3]; // [lit per pixel][shadow filtering], filled on first use
    const MeshUniforms* mu = nullptr; // of the mesh program this frame draws with
    gl::GpuMesh shapes[4];
    gl::QuadStream uiStream, particleStream;
    gl::QuadBatch uiBatch, particleBatch;
    gl::FontAtlas font;
    unsigned fontTexture = 0;
    unsigned emptyVao = 0;
    int maxSamples = 0;
    gl::ColorTarget sceneTarget, msaaTarget;
    gl::ShadowTarget shadow;
    bool offscreenFailed = false;
    bool glErrorLogged = false;
    FrameStats stats;
    struct Capture {
        std::string path;
        int scale;
    };
    std::vector<Capture> captures; // taken at the end of the next render
    gl::ColorTarget captureTarget;
    int maxTargetSize = 0;
    std::vector<DrawItem> items;
    std::vector<const DrawItem*> opaque, seeThrough;
    std::vector<WorldEffect> effects;
    std::vector<gl::Particle> particles;

    ~Impl() {
        if (fontTexture) gl::DeleteTextures(1, &fontTexture);
        if (emptyVao) gl::DeleteVertexArrays(1, &emptyVao);
    }

    bool build(PendingFont& pending);
    const MeshProgram& meshProgram(bool pixelLighting, int shadowMode);
    bool useQuadProgram(bool world, gl::QuadMode mode, const glm::mat4& viewProj, glm::vec2 viewport);
    SceneObject* findCamera(Engine& engine, const std::vector<Scene*>& scenes) const;
    void collect(SceneObject& object, const glm::mat4& parent);
    void drawShadows(const glm::mat4& lightViewProj);
    void drawWorld(const glm::mat4& viewProj, const glm::mat4& lightViewProj, glm::vec3 cameraPos,
                   const glm::mat4& cameraRotation, float aspect, const gl::QualityProfile& q, bool shadows,
                   double now);
    void drawMesh(const DrawItem& item);
    void drawFrame(Engine& engine, const gl::QualityProfile& q, unsigned frameBuffer, glm::ivec2 window,
                   float renderScale);
    void takeCaptures(Engine& engine, const gl::QualityProfile& q, glm::ivec2 window);
    bool readFrame(unsigned frameBuffer, glm::ivec2 size, std::vector<uint8_t>& rgba);
};

class GlRenderer::PendingFont {
public:
    PendingFont(std::string path, std::filesystem::path cache)
        : baked(std::async(std::launch::async, [this, path, cache] {
              loaded = cache.empty() ? atlas.load(path, error) : atlas.load(path, cache, error);
          })) {}
    std::future<void> baked;
    gl::FontAtlas atlas;
    std::string error;
    bool loaded = false;
};

std::shared_ptr<GlRenderer::PendingFont> GlRenderer::startFont(const std::string& fontPath,
                                                               const std::filesystem::path& cache) {
    return std::make_shared<PendingFont>(fontPath, cache);
}

bool GlRenderer::Impl::build(PendingFont& pending) {
    std::string error;
    struct Program {
        gl::ShaderProgram& program;
        const char* vertex;
        const char* fragment;
        const char* name;
    };
    Program programs[] = {{depth, gl::shaders::kDepthVertex, gl::shaders::kDepthFragment, "depth"},
                          {sky, gl::shaders::kSkyVertex, gl::shaders::kSkyFragment, "sky"}};
    for (Program& p : programs) {
        if (!p.program.build(p.vertex, p.fragment, error)) {
            log.error(std::string("renderer: the ") + p.name + " shader does not build: " + error);
            return false;
        }
    }

    for (MeshShape s : {MeshShape::Box, MeshShape::Cylinder, MeshShape::Sphere, MeshShape::Wedge})
        shapes[int(s)].upload(gl::buildShapeMesh(s));
    gl::GenVertexArrays(1, &emptyVao);

    pending.baked.wait();
    font = std::move(pending.atlas);
    if (!pending.loaded) log.error("renderer: " + pending.error + "; texts are not drawn");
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
    gl::GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    GLint renderbuffer = 0, texture = 0;
    gl::GetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    gl::GetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    maxTargetSize = std::min(renderbuffer, texture);
    return true;
}

const GlRenderer::Impl::MeshProgram& GlRenderer::Impl::meshProgram(bool pixelLighting, int shadowMode) {
    shadowMode = std::clamp(shadowMode, 0, 2);
    MeshProgram& slot = meshPrograms[pixelLighting ? 1 : 0][shadowMode];
    if (slot.program) return slot;
    std::string defines = "#define SHADOWS " + std::to_string(shadowMode) + "\n";
    if (pixelLighting) defines += "#define PIXEL_LIGHTING\n";
    const gl::ShaderProgram* m = programs.get("mesh", gl::shaders::kMeshVertex, gl::shaders::kMeshFragment, defines);
    if (!m) return slot;
    slot.program = m;
    slot.u = MeshUniforms{m->location("uModel"),         m->location("uNormalMatrix"),  m->location("uViewProj"),
                          m->location("uLightViewProj"), m->location("uColor"),         m->location("uEmission"),
                          m->location("uShininess"),     m->location("uSunDirection"),  m->location("uSunColor"),
                          m->location("uSkyAmbient"),    m->location("uGroundAmbient"), m->location("uCameraPosition"),
                          m->location("uFogColor"),      m->location("uFogRange"),      m->location("uShadowTexel"),
                          m->location("uShadowMap")};
    return slot;
}

bool GlRenderer::Impl::useQuadProgram(bool world, gl::QuadMode mode, const glm::mat4& viewProj, glm::vec2 viewport) {
    const std::string defines = "#define QUAD_MODE " + std::to_string(int(mode)) + "\n";
    const gl::ShaderProgram* p =
        world ? programs.get("particle", gl::shaders::kQuadWorldVertex, gl::shaders::kQuadFragment, defines)
              : programs.get("interface", gl::shaders::kQuadScreenVertex, gl::shaders::kQuadFragment, defines);
    if (!p) return false;
    p->use();
    if (world) gl::UniformMatrix4fv(p->location("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    else gl::Uniform2f(p->location("uViewport"), viewport.x, viewport.y);
    gl::Uniform1i(p->location("uFont"), 0);
    return true;
}

SceneObject* GlRenderer::Impl::findCamera(Engine& engine, const std::vector<Scene*>& scenes) const {
    for (const char* name : {"Main Camera", "Menu Camera"})
        if (SceneObject* camera = engine.findObject(name)) return camera;
    for (Scene* scene : scenes)
        for (SceneObject* o : scene->objects())
            if (!o->destroyRequested() && o->name().find("Camera") != std::string::npos && o->activeInHierarchy())
                return o;
    return nullptr;
}

void GlRenderer::Impl::collect(SceneObject& object, const glm::mat4& parent) {
    if (!object.activeSelf() || object.getComponent<Widget>()) return; // widgets: the canvas draws them
    const glm::mat4 world = parent * object.transform().localMatrix();
    for (const auto& c : object.components()) {
        if (!c->enabled()) continue;
        if (auto* r = dynamic_cast<const MeshRenderer*>(c.get())) {
            glm::mat4 model = glm::scale(world, r->size);
            float radius = 0.5f * std::sqrt(glm::dot(glm::vec3(model[0]), glm::vec3(model[0])) +
                                            glm::dot(glm::vec3(model[1]), glm::vec3(model[1])) +
                                            glm::dot(glm::vec3(model[2]), glm::vec3(model[2])));
            if (!(radius > 1e-6f) || !std::isfinite(radius)) continue;
            const Material* material = r->material ? r->material.get() : &defaultMaterial();
            items.push_back(DrawItem{r->shape, material, r->castShadows, model, glm::vec3(model[3]), radius});
        } else if (auto* e = dynamic_cast<const ParticleEffect*>(c.get())) {
            effects.push_back(WorldEffect{e, glm::vec3(world[3])});
        }
    }
    for (SceneObject* child : object.children()) collect(*child, world);
}

void GlRenderer::Impl::drawMesh(const DrawItem& item) {
    glm::mat3 normal = glm::inverseTranspose(glm::mat3(item.model));
    gl::UniformMatrix4fv(mu->model, 1, GL_FALSE, glm::value_ptr(item.model));
    gl::UniformMatrix3fv(mu->normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
    const Material& m = *item.material;
    gl::Uniform4f(mu->color, m.color.r, m.color.g, m.color.b, m.color.a);
    gl::Uniform1f(mu->emission, m.emission);
    gl::Uniform1f(mu->shininess, std::clamp(m.shininess, 0.0f, 1.0f));
    shapes[int(item.shape)].draw();
}

void GlRenderer::Impl::drawShadows(const glm::mat4& lightViewProj) {
    const Frustum light = Frustum::of(lightViewProj);
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadow.framebuffer());
    gl::Viewport(0, 0, shadow.size(), shadow.size());
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    // Only the faces turned away from the sun: every shape is closed, so the far side gives the
    // same shadow for half the pixels, and lit faces cannot shadow themselves.
    gl::Enable(GL_CULL_FACE);
    gl::FrontFace(GL_CCW);
    gl::CullFace(GL_FRONT);
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    gl::PolygonOffset(2.0f, 4.0f);
    depth.use();
    gl::UniformMatrix4fv(depth.location("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    const int model = depth.location("uModel");
    for (const DrawItem& item : items) {
        if (!item.castShadows || item.material->color.a < 0.999f || !light.sees(item.centre, item.radius)) continue;
        gl::UniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(item.model));
        shapes[int(item.shape)].draw();
    }
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    gl::CullFace(GL_BACK);
}

void GlRenderer::Impl::drawWorld(const glm::mat4& viewProj, const glm::mat4& lightViewProj, glm::vec3 cameraPos,
                                 const glm::mat4& cameraRotation, float aspect, const gl::QualityProfile& q,
                                 bool shadows, double now) {
    const glm::vec3 right(cameraRotation[0]), up(cameraRotation[1]), forward(cameraRotation[2]);
    const glm::vec3 sun = sunDirection();

    // Meshes: the view mirrors x, so outward faces wind clockwise on screen.
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_TRUE);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    gl::FrontFace(GL_CW);
    const MeshProgram& mesh = meshProgram(q.pixelLighting, shadows ? (q.softShadows ? 2 : 1) : 0);
    mu = &mesh.u;
    if (mesh.program) {
        mesh.program->use();
        gl::UniformMatrix4fv(mu->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        gl::UniformMatrix4fv(mu->lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
        gl::Uniform3f(mu->sunDirection, sun.x, sun.y, sun.z);
        gl::Uniform3f(mu->sunColor, kSunColor.r, kSunColor.g, kSunColor.b);
        gl::Uniform3f(mu->skyAmbient, kSkyAmbient.r, kSkyAmbient.g, kSkyAmbient.b);
        gl::Uniform3f(mu->groundAmbient, kGroundAmbient.r, kGroundAmbient.g, kGroundAmbient.b);
        gl::Uniform3f(mu->cameraPosition, cameraPos.x, cameraPos.y, cameraPos.z);
        gl::Uniform3f(mu->fogColor, kHorizon.r, kHorizon.g, kHorizon.b);
        gl::Uniform2f(mu->fogRange, q.drawDistance * 0.4f, q.drawDistance);
        gl::Uniform1f(mu->shadowTexel, shadows ? 1.0f / float(shadow.size()) : 0.0f);
        gl::Uniform1i(mu->shadowMap, 1);
    } else {
        items.clear(); // reported once; the sky and the particles still draw
    }
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, shadows ? shadow.texture() : 0);
    gl::ActiveTexture(GL_TEXTURE0);

    const Frustum view = Frustum::of(viewProj);
    opaque.clear();
    seeThrough.clear();
    for (DrawItem& item : items) {
        if (!view.sees(item.centre, item.radius)) continue;
        item.depth = glm::dot(item.centre - cameraPos, forward);
        (item.material->color.a < 0.999f ? seeThrough : opaque).push_back(&item);
    }
    // Nearest first: the depth test then spares the shading of whatever they hide.
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem* a, const DrawItem* b) {
        return a->depth - a->radius < b->depth - b->radius;
    });
    for (const DrawItem* item : opaque) {
        drawMesh(*item);
        // Hand the rasteriser what it has every few meshes, so it draws while the rest is sent
        // (a software rasteriser otherwise waits for the whole pass).
        if (++stats.meshesDrawn % kMeshesPerFlush == 0) gl::Flush();
    }
    // The sky where no mesh is: drawn at the far plane after the opaque meshes, so the depth test
    // spares every covered pixel.
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_CULL_FACE);
    sky.use();
    const float tanHalf = std::tan(kFovY * 0.5f);
    gl::Uniform3f(sky.location("uRight"), right.x, right.y, right.z);
    gl::Uniform3f(sky.location("uUp"), up.x, up.y, up.z);
    gl::Uniform3f(sky.location("uForward"), forward.x, forward.y, forward.z);
    gl::Uniform2f(sky.location("uTanHalfFov"), tanHalf * aspect, tanHalf);
    gl::Uniform3f(sky.location("uSunDirection"), sun.x, sun.y, sun.z);
    gl::Uniform3f(sky.location("uZenith"), kZenith.r, kZenith.g, kZenith.b);
    gl::Uniform3f(sky.location("uHorizon"), kHorizon.r, kHorizon.g, kHorizon.b);
    gl::Uniform3f(sky.location("uGround"), kGround.r, kGround.g, kGround.b);
    gl::BindVertexArray(emptyVao);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);

    if (mesh.program) mesh.program->use();
    gl::Enable(GL_CULL_FACE);
    std::sort(seeThrough.begin(), seeThrough.end(),
              [](const DrawItem* a, const DrawItem* b) { return a->depth > b->depth; });
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    for (const DrawItem* item : seeThrough) {
        drawMesh(*item);
        ++stats.meshesDrawn;
    }

    // Particles: quads facing the camera, unlit, over the meshes.
    particleBatch.clear();
    for (const WorldEffect& e : effects) {
        particles.clear();
        gl::burstParticles(*e.effect, now, false, particles);
        for (const gl::Particle& p : particles) {
            float half = p.size * kWorldParticleUnit * 0.5f;
            if (half <= 0.0f || p.color.a <= 0.0f) continue;
            glm::vec3 centre = e.origin + p.offset * kWorldParticleUnit;
            if (!view.sees(centre, half * 1.5f)) continue;
            float c = std::cos(p.spin), s = std::sin(p.spin);
            glm::vec3 ax = (right * c + up * s) * half;
            glm::vec3 ay = (up * c - right * s) * half;
            gl::QuadShape shape{gl::QuadMode::SoftDot, {half, half}, 0.0f, 0.0f};
            if (p.shape == gl::ParticleShape::Star) shape.mode = gl::QuadMode::Star;
            if (p.shape == gl::ParticleShape::Flake) {
                shape.mode = gl::QuadMode::RoundedRect;
                shape.half.y *= 0.6f;
                ay *= 0.6f;
            }
            particleBatch.addOriented(centre, ax, ay, p.color, shape);
            ++stats.particlesDrawn;
        }
    }
    if (!particleBatch.empty()) {
        gl::Disable(GL_CULL_FACE);
        gl::BindTexture(GL_TEXTURE_2D, fontTexture);
        particleStream.draw(particleBatch,
                            [&](gl::QuadMode mode) { return useQuadProgram(true, mode, viewProj, glm::vec2(0.0f)); });
    }
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_DEPTH_TEST);
}

bool GlRenderer::Impl::readFrame(unsigned frameBuffer, glm::ivec2 size, std::vector<uint8_t>& rgba) {
    if (size.x <= 0 || size.y <= 0) return false;
    rgba.assign(size_t(size.x) * size_t(size.y) * 4, 0);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer);
    gl::ReadBuffer(frameBuffer ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl::ReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return true;
}

void GlRenderer::Impl::takeCaptures(Engine& engine, const gl::QualityProfile& q, glm::ivec2 window) {
    if (captures.empty()) return;
    std::vector<Capture> due;
    due.swap(captures);
    const FrameStats shown = stats;
    std::vector<uint8_t> rgba;
    for (const Capture& c : due) {
        std::string error;
        glm::ivec2 size = window * c.scale;
        bool read = false;
        if (c.scale == 1) {
            read = readFrame(0, window, rgba);
        } else if (captureTarget.ensure(size, 0)) {
            // The same frame again, larger, with the world at full scale.
            drawFrame(engine, q, captureTarget.framebuffer(), size, 1.0f);
            read = readFrame(captureTarget.framebuffer(), size, rgba);
        } else {
            error = "no " + std::to_string(size.x) + "x" + std::to_string(size.y) + " framebuffer for " + c.path;
        }
        if (read) gl::writePng(c.path, size.x, size.y, rgba, error);
        else if (error.empty()) error = "nothing drawn for " + c.path;
        if (!error.empty()) log.error("screenshot: " + error);
    }
    stats = shown;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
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
    if (!impl->build(*pending)) return nullptr;
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlRenderer::~GlRenderer() = default;

const GlRenderer::FrameStats& GlRenderer::lastFrame() const { return impl_->stats; }
bool GlRenderer::hasFont() const { return impl_->font.loaded(); }

glm::vec3 GlRenderer::sunDirection() { return glm::normalize(glm::vec3(-0.35f, 0.8f, -0.45f)); }

void GlRenderer::requestScreenshot(std::string path) { impl_->captures.push_back({std::move(path), 1}); }

bool GlRenderer::capture(const std::filesystem::path& file, int scale) {
    Impl& m = *impl_;
    glm::ivec2 size = glm::ivec2(Screen::width(), Screen::height()) * scale;
    if (scale < 1 || scale > 8 || size.x <= 0 || size.y <= 0 || size.x > m.maxTargetSize || size.y > m.maxTargetSize) {
        m.log.error("screenshot: cannot capture " + file.string() + " at " + std::to_string(scale) +
                    " times the screen");
        return false;
    }
    m.captures.push_back({file.string(), scale});
    return true;
}

bool GlRenderer::screenshot(const std::string& path) {
    Impl& m = *impl_;
    std::vector<uint8_t> rgba;
    std::string error;
    glm::ivec2 window = m.stats.windowSize;
    if (!m.readFrame(0, window, rgba)) error = "no frame has been drawn";
    if (error.empty() && gl::writePng(path, window.x, window.y, rgba, error)) return true;
    m.log.error("screenshot: " + error);
    return false;
}

void GlRenderer::Impl::drawFrame(Engine& engine, const gl::QualityProfile& q, unsigned frameBuffer, glm::ivec2 window,
                                 float renderScale) {
    Impl& m = *this;
    m.stats = FrameStats{};
    m.stats.windowSize = window;
    if (window.x <= 0 || window.y <= 0) return;
    const std::vector<Scene*> scenes = engine.loadedScenes();

    // Where the world is drawn: offscreen at the render scale when it is not the window's size
    // (and scaled up after), else straight into the target; multisampled offscreen and resolved.
    glm::ivec2 sceneSize = glm::max(glm::ivec2(1), glm::ivec2(glm::round(glm::vec2(window) * renderScale)));
    bool offscreen = sceneSize != window && m.sceneTarget.ensure(sceneSize, 0);
    if (!offscreen && sceneSize != window) {
        if (!m.offscreenFailed) m.log.error("renderer: no offscreen framebuffer; drawing at the window's size");
        m.offscreenFailed = true;
        sceneSize = window;
    }
    int samples = std::min(q.msaaSamples, m.maxSamples);
    bool msaa = samples > 1 && m.msaaTarget.ensure(sceneSize, samples);
    m.stats.sceneSize = sceneSize;
    m.stats.msaaSamples = msaa ? samples : 0;

    SceneObject* camera = m.findCamera(engine, scenes);
    m.stats.cameraFound = camera != nullptr;
    m.items.clear();
    m.effects.clear();
    glm::mat4 viewProj(1.0f), lightViewProj(1.0f), rotation(1.0f);
    glm::vec3 cameraPos(0.0f);
    const float aspect = float(window.x) / float(window.y);
    if (camera) {
        cameraPos = camera->transform().position();
        rotation = glm::mat4_cast(camera->transform().rotation());
        glm::mat4 cameraWorld = glm::translate(glm::mat4(1.0f), cameraPos) * rotation;
        // Camera space looks along +z with +x right; GL's looks along -z: mirror z.
        glm::mat4 view = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraWorld);
        viewProj = glm::perspective(kFovY, aspect, kNear, q.drawDistance) * view;
        for (Scene* scene : scenes)
            for (SceneObject* root : scene->roots()) m.collect(*root, glm::mat4(1.0f));
    }

    bool shadows = camera && q.shadowMapSize > 0 && m.shadow.ensure(q.shadowMapSize, q.softShadows);
    if (shadows) {
        const glm::vec3 sun = sunDirection();
        glm::vec3 up = std::abs(sun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        glm::mat4 lightView = glm::lookAt(sun, glm::vec3(0.0f), up);
        glm::vec3 forward(rotation[2]);
        glm::vec3 flat = glm::length(glm::vec2(forward.x, forward.z)) > 1e-3f
                             ? glm::normalize(glm::vec3(forward.x, 0.0f, forward.z))
                             : glm::vec3(0.0f);
        glm::vec3 focus = cameraPos + flat * (q.shadowRange * 0.5f);
        glm::vec3 lc(lightView * glm::vec4(focus, 1.0f));
        // Whole texels, so the map does not shimmer as the camera moves.
        float texel = 2.0f * q.shadowRange / float(q.shadowMapSize);
        lc.x = std::floor(lc.x / texel) * texel;
        lc.y = std::floor(lc.y / texel) * texel;
        glm::mat4 lightProj = glm::ortho(lc.x - q.shadowRange, lc.x + q.shadowRange, lc.y - q.shadowRange,
                                         lc.y + q.shadowRange, -lc.z - 250.0f, -lc.z + 250.0f);
        lightViewProj = lightProj * lightView;
        m.drawShadows(lightViewProj);
        m.stats.shadowMapSize = q.shadowMapSize;
    }

    unsigned target = msaa ? m.msaaTarget.framebuffer() : offscreen ? m.sceneTarget.framebuffer() : frameBuffer;
    gl::BindFramebuffer(GL_FRAMEBUFFER, target);
    gl::Viewport(0, 0, sceneSize.x, sceneSize.y);
    gl::DepthMask(GL_TRUE);
    // Depth only: the sky covers every pixel no mesh does.
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    m.drawWorld(viewProj, lightViewProj, cameraPos, rotation, aspect, q, shadows, engine.clock().time());

    if (msaa) {
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, m.msaaTarget.framebuffer());
        gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, offscreen ? m.sceneTarget.framebuffer() : frameBuffer);
        gl::BlitFramebuffer(0, 0, sceneSize.x, sceneSize.y, 0, 0, sceneSize.x, sceneSize.y, GL_COLOR_BUFFER_BIT,
                            GL_NEAREST);
    }
    if (offscreen) {
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, m.sceneTarget.framebuffer());
        gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, frameBuffer);
        gl::BlitFramebuffer(0, 0, sceneSize.x, sceneSize.y, 0, 0, window.x, window.y, GL_COLOR_BUFFER_BIT,
                            GL_LINEAR);
    }

    // The interface, at the window's full resolution; the world is rasterised while it is built.
    gl::Flush();
    gl::BindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    gl::Viewport(0, 0, window.x, window.y);
    m.uiBatch.clear();
    gl::buildCanvas(scenes, glm::vec2(window), m.font, engine.clock().time(), m.uiBatch);
    // The advertisement on screen covers everything, the interface included.
    if (const AdStage* ads = engine.service<AdStage>()) gl::buildAdOverlay(*ads, glm::vec2(window), m.font, m.uiBatch);
    if (!m.uiBatch.empty()) {
        gl::Disable(GL_DEPTH_TEST);
        gl::Disable(GL_CULL_FACE);
        gl::Enable(GL_BLEND);
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl::ActiveTexture(GL_TEXTURE0);
        gl::BindTexture(GL_TEXTURE_2D, m.fontTexture);
        m.uiStream.draw(m.uiBatch, [&](gl::QuadMode mode) {
            return m.useQuadProgram(false, mode, glm::mat4(1.0f), glm::vec2(window));
        });
        gl::Disable(GL_BLEND);
    }
    gl::BindVertexArray(0);

    if (GLenum error = gl::GetError(); error != GL_NO_ERROR && !m.glErrorLogged) {
        m.glErrorLogged = true;
        m.log.error("renderer: OpenGL error " + std::to_string(error) + " in a frame");
    }
}


void GlRenderer::render(Engine& engine) {
    Impl& m = *impl_;
    const glm::ivec2 window{Screen::width(), Screen::height()};
    const gl::QualityProfile q = gl::qualityProfile(quality());
    m.drawFrame(engine, q, 0, window, q.renderScale);
    m.takeCaptures(engine, q, window);
}

} // namespace stuntline
