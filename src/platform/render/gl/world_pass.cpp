#include "platform/render/gl/world_pass.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/gl/cloud_texture.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/gpu_geometry.h"
#include "platform/render/gl/mip_chain.h"
#include "platform/render/gl/particle_burst.h"
#include "platform/render/gl/program_cache.h"
#include "platform/render/gl/quad_batch.h"
#include "platform/render/gl/quality_profile.h"
#include "platform/render/gl/shader_sources.h"
#include "platform/render/gl/shape_mesh.h"
#include "platform/render/gl/sky_map.h"
#include "platform/render/camera_lens.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace stuntline::gl {

namespace {

constexpr float kFovY = 1.0471976f; // 60 degrees
constexpr float kNear = 0.1f;
constexpr float kWorldParticleUnit = 2.5f; // m per particle unit in the world
constexpr int kMeshesPerFlush = 24;
constexpr int kSkyMapSize = 512; // texels per face: about two and a half pixels a texel at 1280x720
constexpr float kLandmarkFog = 2.5f;        // landmarks' fog reaches this much further
constexpr float kFogStart = 0.4f;           // of the draw distance: where the fog sets in
constexpr float kPlainFromFog = kFogStart;  // textures read as their average colour from here
const glm::vec3 kSunColor{1.0f, 0.95f, 0.86f};
const glm::vec3 kSkyAmbient{0.50f, 0.56f, 0.66f};
const glm::vec3 kGroundAmbient{0.30f, 0.27f, 0.24f};
const glm::vec3 kZenith{0.20f, 0.42f, 0.80f};
const glm::vec3 kHorizon{0.72f, 0.83f, 0.93f};
const glm::vec3 kGround{0.38f, 0.40f, 0.38f};

// Static, because draw items keep a bare pointer to it.
const Material& defaultMaterial() {
    static const Material m{"default", glm::vec4(0.7f, 0.7f, 0.7f, 1.0f), 0.0f, 0.2f, nullptr, 0.0f};
    return m;
}

// One mesh to draw, rebuilt by each prepare(). material is borrowed from the renderer, so it has
// to stay alive until the frame is drawn; centre and radius form the world-space bounding sphere
// that culling, distance tests and sorting work with.
struct DrawItem {
    MeshShape shape;
    MeshRef mesh; // drawn instead of the shape when set
    const Material* material;
    bool castShadows;
    bool receiveShadows;
    bool background;
    bool landmark;
    float maxDistance;
    glm::mat4 model;
    glm::vec3 centre;
    float radius;
    float depth = 0.0f; // along the view, for sorting the see-through ones
};

struct WorldEffect {
    const ParticleEffect* effect;
    glm::vec3 origin;
    glm::mat3 axes; // the object's rotation: a flame streams along its -z
};

struct Frustum {
    glm::vec4 planes[6];
    static Frustum of(const glm::mat4& m) {
        Frustum f{};
        glm::vec4 row[4];
        // glm stores columns, so the rows are gathered by hand. A point is inside the clip volume
        // when -w <= x, y, z <= w, which makes each plane the last row plus or minus one of the
        // others.
        for (int i = 0; i < 4; ++i) row[i] = glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
        for (int i = 0; i < 3; ++i) {
            f.planes[i * 2] = row[3] + row[i];
            f.planes[i * 2 + 1] = row[3] - row[i];
        }
        // With unit normals, the plane equation in sees() gives a distance in world units that can
        // be compared with a radius. The lower bound avoids a division by zero.
        for (glm::vec4& p : f.planes) p /= std::max(glm::length(glm::vec3(p)), 1e-6f);
        return f;
    }
    bool sees(glm::vec3 centre, float radius) const {
        // Rejects a sphere only when it lies wholly behind one plane. One near a corner of the
        // volume may pass without being visible, which costs a draw but never loses a mesh.
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

// Filled by position in meshProgram(), so the order of these members must match the list of
// locations there.
struct MeshUniforms {
    int model, normalMatrix, viewProj, lightViewProj, color, emission, shininess, sunDirection, sunColor, skyAmbient,
        groundAmbient, cameraPosition, fogColor, fogRange, shadowMap, albedo, time, flow;
};

// A game-built mesh or texture on the GPU, kept while its source lives: a source freed and another
// made at the same address reads as expired, so the new one is uploaded afresh.
// Each upload takes the next serial, so a picture's key tells a new mesh or texture at an old
// address from the one before.
struct CachedMesh {
    std::weak_ptr<const MeshData> source;
    GpuMesh gpu;
    uint64_t serial = 0;
};
struct CachedTexture {
    std::weak_ptr<const TextureImage> source;
    unsigned id = 0;
    uint64_t serial = 0;
    glm::vec4 average{1.0f}; // what it reads as from afar, where its smallest mip levels are read
    CachedTexture() = default;
    CachedTexture(const CachedTexture&) = delete;
    CachedTexture& operator=(const CachedTexture&) = delete;
    ~CachedTexture() {
        if (id) DeleteTextures(1, &id);
    }
};
constexpr unsigned kPruneEveryFrames = 120;

glm::vec4 averageOf(const TextureImage& image) {
    double sum[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < image.rgba.size(); i += 4)
        for (int c = 0; c < 4; ++c) sum[c] += image.rgba[i + size_t(c)];
    // Averages the stored bytes and maps them to 0..1. Two texels with red 255 and 0 sum to 255,
    // and n is 510, so red becomes 0.5.
    const double n = 255.0 * double(image.rgba.size() / 4);
    return glm::vec4(float(sum[0] / n), float(sum[1] / n), float(sum[2] / n), float(sum[3] / n));
}

// Repeating and mipmapped, filtered within the nearest mip level.
unsigned uploadTexture(const TextureImage& image) {
    unsigned id = 0;
    GenTextures(1, &id);
    BindTexture(GL_TEXTURE_2D, id);
    uploadWithMips(image.rgba.data(), image.width, image.height, 4, GL_RGBA8, GL_RGBA);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST); // one mip level a pixel: half the texture reads
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return id;
}

// One compiled variant of the mesh shader. tried is set even when building fails, so a null
// program with tried set means the variant is not attempted again.
struct MeshProgram {
    const ShaderProgram* program = nullptr;
    bool tried = false;
    MeshUniforms u{};
    unsigned frameSet = 0; // the frame whose view and light it was last given
};

SceneObject* findCamera(Engine& engine, const std::vector<Scene*>& scenes) {
    // The two known names win, in this order; only then is an active object with Camera anywhere
    // in its name accepted, the first one in scene order.
    for (const char* name : {"Main Camera", "Menu Camera"})
        if (SceneObject* camera = engine.findObject(name)) return camera;
    for (Scene* scene : scenes)
        for (SceneObject* o : scene->objects())
            if (!o->destroyRequested() && o->name().find("Camera") != std::string::npos && o->activeInHierarchy())
                return o;
    return nullptr;
}

} // namespace

// Unit vector pointing towards the sun, shared by the mesh lighting, the sky and the shadow view,
// so that they agree.
glm::vec3 sunDirection() { return glm::normalize(glm::vec3(-0.35f, 0.8f, -0.45f)); }

struct WorldPass::Impl {
    explicit Impl(ProgramCache& p) : programs(p) {}
    // Needs the GL context current, and for the members destroyed after this body as well: the
    // cached textures and the sky map delete their own GL names.
    ~Impl() {
        if (emptyVao) DeleteVertexArrays(1, &emptyVao);
        if (whiteTexture) DeleteTextures(1, &whiteTexture);
        if (cloudTexture) DeleteTextures(1, &cloudTexture);
    }

    ProgramCache& programs;
    const ShaderProgram* depth = nullptr;
    const ShaderProgram* sky = nullptr;     // the sky map's bake, or each frame's sky without one
    const ShaderProgram* skyView = nullptr; // each frame's sky from the map, once it is baked
    SkyMap skyMap;
    unsigned framesPrepared = 0;
    // [lit per pixel][shadow filtering, 0 for what receives none][textured][edge fringe], filled
    // on first use.
    MeshProgram meshPrograms[2][3][2][2];
    const MeshProgram* current = nullptr; // the mesh program in use
    const MeshUniforms* mu = nullptr;     // its uniforms
    unsigned frameNumber = 0;
    bool framePixelLighting = false;
    int frameShadowMode = 0;
    float frameTime = 0.0f;
    GpuMesh shapes[4];
    QuadStream particleStream;
    QuadBatch particleBatch;
    ShadowTarget shadow;
    unsigned emptyVao = 0;
    unsigned whiteTexture = 0; // unit 0's texture until a textured mesh binds its own
    unsigned cloudTexture = 0; // the sky's cloud cover
    unsigned boundTexture = 0;
    std::unordered_map<const MeshData*, std::unique_ptr<CachedMesh>> meshCache;
    std::unordered_map<const TextureImage*, std::unique_ptr<CachedTexture>> textureCache;
    unsigned framesSincePrune = 0;
    Counts counts;
    // The view of this frame, from prepare().
    glm::mat4 viewProj{1.0f}, lightViewProj{1.0f}, rotation{1.0f};
    glm::vec3 cameraPos{0.0f};
    float aspect = 1.0f;
    float fovY = kFovY;
    float drawDistance = 0.0f;
    bool edgeFringes = false; // this frame's quality draws them
    bool shadows = false;
    std::vector<DrawItem> items;
    std::vector<const DrawItem*> opaque, seeThrough;
    std::vector<WorldEffect> effects;
    std::vector<Particle> particles;
    std::vector<PixelBox> hidden; // see hideUnder()
    glm::vec2 hiddenSize{1.0f};
    PictureKey key;
    uint64_t uploads = 0; // meshes and textures uploaded so far

    MeshProgram& meshProgram(bool pixelLighting, int shadowMode, bool textured, bool fringe);
    bool useMeshProgram(const DrawItem& item, bool textured);
    void collect(SceneObject& object, const glm::mat4& parent);
    void drawShadows();
    bool seen(const DrawItem& item, const Frustum& view) const;
    bool underInterface(const DrawItem& item) const;
    void keyPicture(const QualityProfile& q, double now); // uploads what is new
    void setSkyUniforms(const ShaderProgram& program) const;
    void bakeSkyFace();
    void drawWorld(const QualityProfile& q, double now, unsigned quadTexture);
    void drawMesh(const DrawItem& item);
    const GpuMesh& gpuMesh(const DrawItem& item);
    uint64_t meshSerial(const DrawItem& item); // uploads it first when it has not been
    const CachedTexture* textureOf(const Material& material); // null: untextured
    void pruneCaches();
};

WorldPass::WorldPass(ProgramCache& programs) : impl_(std::make_unique<Impl>(programs)) {}
WorldPass::~WorldPass() = default;

const WorldPass::Counts& WorldPass::counts() const { return impl_->counts; }

bool WorldPass::build() {
    Impl& m = *impl_;
    m.depth = m.programs.get(shaders::kDepth);
    m.sky = m.programs.get(shaders::kSky);
    if (!m.depth || !m.sky) return false;
    for (MeshShape s : {MeshShape::Box, MeshShape::Cylinder, MeshShape::Sphere, MeshShape::Wedge})
        m.shapes[int(s)].upload(buildShapeMesh(s));
    GenVertexArrays(1, &m.emptyVao);
    const unsigned char white[4] = {255, 255, 255, 255};
    GenTextures(1, &m.whiteTexture);
    BindTexture(GL_TEXTURE_2D, m.whiteTexture);
    TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const int cloudSize = 128;
    const std::vector<uint8_t> cover = cloudCoverage(cloudSize);
    GenTextures(1, &m.cloudTexture);
    BindTexture(GL_TEXTURE_2D, m.cloudTexture);
    uploadWithMips(cover.data(), cloudSize, cloudSize, 1, GL_R8, GL_RED);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    BindTexture(GL_TEXTURE_2D, 0);
    return true;
}

void WorldPass::hideUnder(const std::vector<PixelBox>& boxes, glm::ivec2 size) {
    impl_->hidden = boxes;
    impl_->hiddenSize = glm::vec2(glm::max(size, glm::ivec2(1)));
}

void WorldPass::prepare(Engine& engine, const std::vector<Scene*>& scenes, const QualityProfile& q, float aspect) {
    Impl& m = *impl_;
    // The first picture goes out with the sky worked out live; the map is baked a face a frame after.
    if (m.framesPrepared++ > 0) m.bakeSkyFace();
    m.counts = Counts{};
    m.items.clear();
    m.effects.clear();
    m.viewProj = m.lightViewProj = m.rotation = glm::mat4(1.0f);
    m.cameraPos = glm::vec3(0.0f);
    m.aspect = aspect;
    m.key = PictureKey{};
    SceneObject* camera = findCamera(engine, scenes);
    m.counts.cameraFound = camera != nullptr;
    if (camera) {
        m.cameraPos = camera->transform().position();
        m.rotation = glm::mat4_cast(camera->transform().rotation());
        glm::mat4 cameraWorld = glm::translate(glm::mat4(1.0f), m.cameraPos) * m.rotation;
        // Camera space looks along +z with +x right; GL's looks along -z: mirror z.
        glm::mat4 view = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraWorld);
        m.fovY = kFovY;
        if (const auto* lens = camera->getComponent<CameraLens>())
            m.fovY = glm::radians(std::clamp(lens->fieldOfView, 20.0f, 120.0f));
        m.drawDistance = q.drawDistance;
        m.edgeFringes = q.edgeFringes;
        for (Scene* scene : scenes)
            for (SceneObject* root : scene->roots()) m.collect(*root, glm::mat4(1.0f));
        // The far plane reaches out to a landmark past the draw distance, where the quality allows.
        float far = q.drawDistance;
        for (const DrawItem& item : m.items)
            if (item.landmark)
                far = std::max(far, std::min(glm::length(item.centre - m.cameraPos) + item.radius, q.landmarkDistance));
        m.viewProj = glm::perspective(m.fovY, aspect, kNear, far) * view;
    }

    m.shadows = camera && q.shadowMapSize > 0 && m.shadow.ensure(q.shadowMapSize, true);
    if (!m.shadows) {
        m.keyPicture(q, engine.clock().time());
        return;
    }
    const glm::vec3 sun = sunDirection();
    glm::vec3 up = std::abs(sun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAt(sun, glm::vec3(0.0f), up);
    glm::vec3 forward(m.rotation[2]);
    glm::vec3 flat = glm::length(glm::vec2(forward.x, forward.z)) > 1e-3f
                         ? glm::normalize(glm::vec3(forward.x, 0.0f, forward.z))
                         : glm::vec3(0.0f);
    glm::vec3 focus = m.cameraPos + flat * (q.shadowRange * 0.5f);
    glm::vec3 lc(lightView * glm::vec4(focus, 1.0f));
    // Whole texels, so the map does not shimmer as the camera moves.
    float texel = 2.0f * q.shadowRange / float(q.shadowMapSize);
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    glm::mat4 lightProj = glm::ortho(lc.x - q.shadowRange, lc.x + q.shadowRange, lc.y - q.shadowRange,
                                     lc.y + q.shadowRange, -lc.z - 250.0f, -lc.z + 250.0f);
    m.lightViewProj = lightProj * lightView;
    m.keyPicture(q, engine.clock().time());
}

void WorldPass::drawShadowMap(const QualityProfile& q) {
    Impl& m = *impl_;
    if (!m.shadows) return;
    m.drawShadows();
    m.counts.shadowMapSize = q.shadowMapSize;
}

uint64_t WorldPass::stillKey() const { return impl_->key.value; }

MeshProgram& WorldPass::Impl::meshProgram(bool pixelLighting, int shadowMode, bool textured, bool fringe) {
    shadowMode = std::clamp(shadowMode, 0, 2);
    MeshProgram& slot = meshPrograms[pixelLighting ? 1 : 0][shadowMode][textured ? 1 : 0][fringe ? 1 : 0];
    if (slot.tried) return slot;
    slot.tried = true;
    std::string defines = "#define SHADOWS " + std::to_string(shadowMode) + "\n";
    if (pixelLighting) defines += "#define PIXEL_LIGHTING\n";
    if (textured) defines += "#define TEXTURED\n";
    if (fringe) defines += "#define EDGE_FRINGE\n";
    const ShaderProgram* m = programs.get(shaders::kMesh, defines);
    if (!m) return slot;
    slot.program = m;
    slot.u = MeshUniforms{m->location("uModel"),         m->location("uNormalMatrix"),  m->location("uViewProj"),
                          m->location("uLightViewProj"), m->location("uColor"),         m->location("uEmission"),
                          m->location("uShininess"),     m->location("uSunDirection"),  m->location("uSunColor"),
                          m->location("uSkyAmbient"),    m->location("uGroundAmbient"), m->location("uCameraPosition"),
                          m->location("uFogColor"),      m->location("uFogRange"),
                          m->location("uShadowMap"),     m->location("uAlbedo"),        m->location("uTime"),
                          m->location("uFlow")};
    return slot;
}

// Makes the variant `item` needs current, giving it this frame's view and light the first time;
// false when that variant does not build.
bool WorldPass::Impl::useMeshProgram(const DrawItem& item, bool textured) {
    MeshProgram& p =
        meshProgram(framePixelLighting, item.receiveShadows ? frameShadowMode : 0, textured, item.material->edgeFringe);
    if (!p.program) return false;
    if (&p == current) return true;
    current = &p;
    mu = &p.u;
    p.program->use();
    if (p.frameSet == frameNumber) return true;
    p.frameSet = frameNumber;
    const glm::vec3 sun = sunDirection();
    UniformMatrix4fv(mu->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    UniformMatrix4fv(mu->lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    Uniform3f(mu->sunDirection, sun.x, sun.y, sun.z);
    Uniform3f(mu->sunColor, kSunColor.r, kSunColor.g, kSunColor.b);
    Uniform3f(mu->skyAmbient, kSkyAmbient.r, kSkyAmbient.g, kSkyAmbient.b);
    Uniform3f(mu->groundAmbient, kGroundAmbient.r, kGroundAmbient.g, kGroundAmbient.b);
    Uniform3f(mu->cameraPosition, cameraPos.x, cameraPos.y, cameraPos.z);
    Uniform3f(mu->fogColor, kHorizon.r, kHorizon.g, kHorizon.b);
    Uniform1i(mu->shadowMap, 1);
    Uniform1i(mu->albedo, 0);
    Uniform1f(mu->time, frameTime);
    return true;
}

void WorldPass::Impl::collect(SceneObject& object, const glm::mat4& parent) {
    if (!object.activeSelf() || object.getComponent<Widget>()) return; // widgets: the canvas draws them
    const glm::mat4 world = parent * object.transform().localMatrix();
    for (const auto& c : object.components()) {
        if (!c->enabled()) continue;
        if (auto* r = dynamic_cast<const MeshRenderer*>(c.get())) {
            glm::mat4 model = glm::scale(world, r->size);
            glm::vec3 centre(model[3]);
            float radius = 0.5f * std::sqrt(glm::dot(glm::vec3(model[0]), glm::vec3(model[0])) +
                                            glm::dot(glm::vec3(model[1]), glm::vec3(model[1])) +
                                            glm::dot(glm::vec3(model[2]), glm::vec3(model[2])));
            MeshRef drawn = r->mesh;
            if (r->mesh) {
                if (r->mesh->indices.empty()) continue;
                const glm::vec3 half = 0.5f * (r->mesh->boundsMax - r->mesh->boundsMin);
                centre = glm::vec3(model * glm::vec4(0.5f * (r->mesh->boundsMax + r->mesh->boundsMin), 1.0f));
                float scale = std::sqrt(std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                                                  glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                                                  glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))}));
                radius = std::max(glm::length(half) * scale, 1e-3f);
                if (r->farMesh && !r->farMesh->indices.empty() && r->farDistance > 0.0f &&
                    glm::length(centre - cameraPos) > r->farDistance)
                    drawn = r->farMesh;
            }
            if (!(radius > 1e-6f) || !std::isfinite(radius)) continue;
            const Material* material = r->material ? r->material.get() : &defaultMaterial();
            if (material->edgeFringe && !edgeFringes) continue;
            items.push_back(DrawItem{r->shape, drawn, material, r->castShadows, r->receiveShadows, r->background, r->landmark,
                                   r->maxDistance, model,
                                   centre, radius});
        } else if (auto* e = dynamic_cast<const ParticleEffect*>(c.get())) {
            glm::mat3 axes(glm::normalize(glm::vec3(world[0])), glm::normalize(glm::vec3(world[1])),
                           glm::normalize(glm::vec3(world[2])));
            effects.push_back(WorldEffect{e, glm::vec3(world[3]), axes});
        }
    }
    for (SceneObject* child : object.children()) collect(*child, world);
}

uint64_t WorldPass::Impl::meshSerial(const DrawItem& item) {
    gpuMesh(item);
    return meshCache[item.mesh.get()]->serial;
}

const GpuMesh& WorldPass::Impl::gpuMesh(const DrawItem& item) {
    if (!item.mesh) return shapes[int(item.shape)];
    std::unique_ptr<CachedMesh>& slot = meshCache[item.mesh.get()];
    if (!slot || slot->source.lock() != item.mesh) {
        slot = std::make_unique<CachedMesh>();
        slot->source = item.mesh;
        slot->gpu.upload(*item.mesh);
        slot->serial = ++uploads;
    }
    return slot->gpu;
}

const CachedTexture* WorldPass::Impl::textureOf(const Material& material) {
    const TextureRef& image = material.texture;
    if (!image || !image->valid()) return nullptr;
    std::unique_ptr<CachedTexture>& slot = textureCache[image.get()];
    if (!slot || slot->source.lock() != image) {
        slot = std::make_unique<CachedTexture>();
        slot->source = image;
        slot->id = uploadTexture(*image);
        slot->serial = ++uploads;
        slot->average = averageOf(*image);
        boundTexture = slot->id;
    }
    return slot.get();
}

void WorldPass::Impl::pruneCaches() {
    // Counts drawn frames and sweeps on every 120th, so a dead entry keeps its GPU memory for up
    // to that long. Erasing an entry destroys its GPU copy.
    if (++framesSincePrune < kPruneEveryFrames) return;
    framesSincePrune = 0;
    std::erase_if(meshCache, [](const auto& e) { return e.second->source.expired(); });
    std::erase_if(textureCache, [](const auto& e) { return e.second->source.expired(); });
}

void WorldPass::Impl::drawMesh(const DrawItem& item) {
    const Material& m = *item.material;
    // Fetched even for a mesh that ends up in plain colour, since the average is worked out when
    // the texture is cached.
    const CachedTexture* texture = textureOf(m);
    glm::vec4 color = m.color;
    // Past where the fog sets in a texture is read at its smallest levels, which are its average:
    // drawn in that colour, the mesh is spared the lookup.
    if (texture && glm::length(item.centre - cameraPos) - item.radius > drawDistance * kPlainFromFog) {
        color *= texture->average;
        texture = nullptr;
    }
    // Has to come before the uniforms below, as it points mu at the locations of the variant now
    // in use. Without a program the mesh is skipped.
    if (!useMeshProgram(item, texture != nullptr)) return;
    // Under uneven scale the model matrix would tilt normals off their surface. Scaled by (2, 1,
    // 1), a normal along (1, 1, 0) has to become (0.5, 1, 0), which the inverse transpose gives.
    glm::mat3 normal = glm::inverseTranspose(glm::mat3(item.model));
    UniformMatrix4fv(mu->model, 1, GL_FALSE, glm::value_ptr(item.model));
    UniformMatrix3fv(mu->normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
    float reach = item.landmark ? kLandmarkFog : 1.0f;
    // Start and end of the fog. A draw distance of 400 gives 160 to 400, and for a landmark 400 to
    // 1000, so it still shows where ordinary meshes have faded out.
    Uniform2f(mu->fogRange, drawDistance * kFogStart * reach, drawDistance * reach);
    Uniform4f(mu->color, color.r, color.g, color.b, color.a);
    Uniform1f(mu->emission, m.emission);
    Uniform1f(mu->shininess, std::clamp(m.shininess, 0.0f, 1.0f));
    Uniform1f(mu->flow, m.flow);
    if (texture && texture->id != boundTexture) {
        BindTexture(GL_TEXTURE_2D, texture->id);
        boundTexture = texture->id;
    }
    const GpuMesh& gpu = gpuMesh(item);
    gpu.draw();
    counts.trianglesDrawn += gpu.triangles();
}

// All but the view; leaves the cloud cover bound on unit 0.
void WorldPass::Impl::setSkyUniforms(const ShaderProgram& program) const {
    // program must already be in use, because the uniform calls act on the current program.
    const glm::vec3 sun = sunDirection();
    Uniform3f(program.location("uSunDirection"), sun.x, sun.y, sun.z);
    Uniform3f(program.location("uZenith"), kZenith.r, kZenith.g, kZenith.b);
    Uniform3f(program.location("uHorizon"), kHorizon.r, kHorizon.g, kHorizon.b);
    Uniform3f(program.location("uGround"), kGround.r, kGround.g, kGround.b);
    Uniform1i(program.location("uClouds"), 0);
    ActiveTexture(GL_TEXTURE0);
    BindTexture(GL_TEXTURE_2D, cloudTexture);
}

void WorldPass::Impl::bakeSkyFace() {
    if (!skyMap.pending()) return;
    if (!skyView && !(skyView = programs.get(shaders::kSkyView))) return; // the sky stays live
    sky->use();
    setSkyUniforms(*sky);
    skyMap.bakeNextFace(*sky, kSkyMapSize);
}

// Whether the view draws `item`: in its frustum and within its reach.
bool WorldPass::Impl::seen(const DrawItem& item, const Frustum& view) const {
    if (!view.sees(item.centre, item.radius)) return false;
    float reach = item.maxDistance > 0.0f ? std::min(item.maxDistance, drawDistance) : drawDistance;
    return item.landmark || glm::length(item.centre - cameraPos) - item.radius <= reach;
}

// Whether all `item` can cover of the picture lies inside one box the interface hides: the corners
// of the cube around its bounding sphere, projected. Not when any corner is behind the eye.
bool WorldPass::Impl::underInterface(const DrawItem& item) const {
    if (hidden.empty()) return false;
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 offset((corner & 1) ? item.radius : -item.radius, (corner & 2) ? item.radius : -item.radius,
                               (corner & 4) ? item.radius : -item.radius);
        const glm::vec4 clip = viewProj * glm::vec4(item.centre + offset, 1.0f);
        if (!(clip.w > kNear)) return false;
        const glm::vec2 pixel = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * hiddenSize;
        lo = glm::min(lo, pixel);
        hi = glm::max(hi, pixel);
    }
    for (const PixelBox& box : hidden)
        if (lo.x >= float(box.x) && lo.y >= float(box.y) && hi.x <= float(box.x + box.z) && hi.y <= float(box.y + box.w))
            return true;
    return false;
}

// What is drawn counts, in the picture or in the shadow map: a coin turning out of sight, or
// behind a panel, does not change the picture.
void WorldPass::Impl::keyPicture(const QualityProfile& q, double now) {
    key.add(counts.cameraFound);
    key.add(viewProj);
    key.add(cameraPos);
    key.add(drawDistance);
    key.add(skyMap.ready());
    key.add(shadows);
    if (shadows) {
        key.add(lightViewProj);
        key.add(q.shadowMapSize);
    }
    const Frustum view = Frustum::of(viewProj);
    const Frustum light = Frustum::of(lightViewProj);
    bool moving = false; // with the game time, in place
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        const bool inShadowMap = shadows && item.castShadows && light.sees(item.centre, item.radius);
        if (!inShadowMap && (!seen(item, view) || underInterface(item))) continue;
        const Material& m = *item.material;
        key.add(i);
        key.add(item.shape);
        key.add(item.mesh ? meshSerial(item) : 0);
        key.add(item.material);
        key.add(m.color);
        key.add(m.emission);
        key.add(m.shininess);
        key.add(m.flow);
        const CachedTexture* texture = textureOf(m);
        key.add(texture ? texture->serial : 0);
        key.add(item.castShadows);
        key.add(item.receiveShadows);
        key.add(item.background);
        key.add(item.landmark);
        key.add(item.maxDistance);
        key.add(item.model);
        moving = moving || m.flow > 0.0f;
    }
    for (const WorldEffect& e : effects) {
        particles.clear();
        burstParticles(*e.effect, now, false, particles);
        moving = moving || !particles.empty();
    }
    if (moving) key.add(now);
}

void WorldPass::Impl::drawShadows() {
    const Frustum light = Frustum::of(lightViewProj);
    BindFramebuffer(GL_FRAMEBUFFER, shadow.framebuffer());
    Viewport(0, 0, shadow.size(), shadow.size());
    Enable(GL_DEPTH_TEST);
    DepthMask(GL_TRUE);
    Clear(GL_DEPTH_BUFFER_BIT);
    // Only the faces turned away from the sun: every shape is closed, so the far side gives the
    // same shadow for half the pixels, and lit faces cannot shadow themselves.
    Enable(GL_CULL_FACE);
    FrontFace(GL_CCW);
    CullFace(GL_FRONT);
    Enable(GL_POLYGON_OFFSET_FILL);
    PolygonOffset(1.5f, 2.0f);
    depth->use();
    UniformMatrix4fv(depth->location("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    const int model = depth->location("uModel");
    for (const DrawItem& item : items) {
        if (!item.castShadows || item.material->color.a < 0.999f || item.material->edgeFringe ||
            !light.sees(item.centre, item.radius))
            continue;
        UniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(item.model));
        const GpuMesh& gpu = gpuMesh(item);
        gpu.draw();
        counts.shadowTriangles += gpu.triangles();
    }
    Disable(GL_POLYGON_OFFSET_FILL);
    CullFace(GL_BACK);
}

void WorldPass::draw(const QualityProfile& q, double now, unsigned quadTexture) { impl_->drawWorld(q, now, quadTexture); }

void WorldPass::Impl::drawWorld(const QualityProfile& q, double now, unsigned quadTexture) {
    const glm::vec3 right(rotation[0]), up(rotation[1]), forward(rotation[2]);

    // Meshes: the view mirrors x, so outward faces wind clockwise on screen.
    Enable(GL_DEPTH_TEST);
    DepthFunc(GL_LEQUAL);
    DepthMask(GL_TRUE);
    Enable(GL_CULL_FACE);
    CullFace(GL_BACK);
    FrontFace(GL_CW);
    // A mesh program that does not build is reported once; what it would draw is left out and
    // the rest, the sky and the particles still draw.
    ++frameNumber;
    current = nullptr;
    framePixelLighting = q.pixelLighting;
    frameShadowMode = shadows ? (q.softShadows ? 2 : 1) : 0;
    frameTime = float(std::fmod(now, 3600.0));
    ActiveTexture(GL_TEXTURE1);
    BindTexture(GL_TEXTURE_2D, shadows ? shadow.texture() : 0);
    ActiveTexture(GL_TEXTURE0);
    BindTexture(GL_TEXTURE_2D, whiteTexture);
    boundTexture = whiteTexture;
    pruneCaches();

    const Frustum view = Frustum::of(viewProj);
    const Frustum shadowed = Frustum::of(lightViewProj);
    opaque.clear();
    seeThrough.clear();
    for (DrawItem& item : items) {
        if (!view.sees(item.centre, item.radius)) continue;
        // Wholly outside the box the shadow map covers: no pixel of it can be shadowed, so it is
        // spared the lookup (most of what is seen lies past the shadows' reach).
        if (item.receiveShadows && shadows && !shadowed.sees(item.centre, item.radius)) item.receiveShadows = false;
        if (!seen(item, view)) continue;
        item.depth = glm::dot(item.centre - cameraPos, forward);
        // A fringe blends over what is behind it, the sky included.
        (item.material->color.a < 0.999f || item.material->edgeFringe ? seeThrough : opaque).push_back(&item);
    }
    // Nearest first: the depth test then spares the shading of whatever they hide.
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem* a, const DrawItem* b) {
        if (a->background != b->background) return b->background;
        return a->depth - a->radius < b->depth - b->radius;
    });
    for (const DrawItem* item : opaque) {
        drawMesh(*item);
        // Hand the rasteriser what it has every few meshes, so it draws while the rest is sent
        // (a software rasteriser otherwise waits for the whole pass).
        if (++counts.meshesDrawn % kMeshesPerFlush == 0) Flush();
    }
    // The sky where no mesh is: drawn at the far plane after the opaque meshes, so the depth test
    // spares every covered pixel.
    DepthMask(GL_FALSE);
    Disable(GL_CULL_FACE);
    const bool baked = skyView && skyMap.ready();
    counts.skyFromMap = baked;
    const ShaderProgram& skyNow = baked ? *skyView : *sky;
    skyNow.use();
    const float tanHalf = std::tan(fovY * 0.5f);
    Uniform3f(skyNow.location("uRight"), right.x, right.y, right.z);
    Uniform3f(skyNow.location("uUp"), up.x, up.y, up.z);
    Uniform3f(skyNow.location("uForward"), forward.x, forward.y, forward.z);
    Uniform2f(skyNow.location("uTanHalfFov"), tanHalf * aspect, tanHalf);
    if (baked) {
        ActiveTexture(GL_TEXTURE2);
        BindTexture(GL_TEXTURE_CUBE_MAP, skyMap.texture());
        Uniform1i(skyView->location("uSky"), 2);
        ActiveTexture(GL_TEXTURE0);
    } else {
        setSkyUniforms(*sky);
        boundTexture = cloudTexture;
    }
    BindVertexArray(emptyVao);
    DrawArrays(GL_TRIANGLES, 0, 3);

    current = nullptr;
    Enable(GL_CULL_FACE);
    std::sort(seeThrough.begin(), seeThrough.end(),
              [](const DrawItem* a, const DrawItem* b) { return a->depth > b->depth; });
    Enable(GL_BLEND);
    BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DepthMask(GL_FALSE);
    for (const DrawItem* item : seeThrough) {
        drawMesh(*item);
        ++counts.meshesDrawn;
    }

    // Particles: quads facing the camera, unlit, over the meshes.
    particleBatch.clear();
    for (const WorldEffect& e : effects) {
        particles.clear();
        burstParticles(*e.effect, now, false, particles);
        for (const Particle& p : particles) {
            float half = p.size * kWorldParticleUnit * 0.5f;
            if (half <= 0.0f || p.color.a <= 0.0f) continue;
            glm::vec3 offset = e.effect->style == ParticleStyle::Flame ? e.axes * p.offset : p.offset;
            glm::vec3 centre = e.origin + offset * kWorldParticleUnit;
            if (!view.sees(centre, half * 1.5f)) continue;
            float c = std::cos(p.spin), s = std::sin(p.spin);
            glm::vec3 ax = (right * c + up * s) * half;
            glm::vec3 ay = (up * c - right * s) * half;
            QuadShape shape{QuadMode::SoftDot, {half, half}, 0.0f, 0.0f};
            if (p.shape == ParticleShape::Star) shape.mode = QuadMode::Star;
            if (p.shape == ParticleShape::Flake) {
                shape.mode = QuadMode::RoundedRect;
                shape.half.y *= 0.6f;
                ay *= 0.6f;
            }
            particleBatch.addOriented(centre, ax, ay, p.color, shape);
            ++counts.particlesDrawn;
        }
    }
    if (!particleBatch.empty()) {
        Disable(GL_CULL_FACE);
        BindTexture(GL_TEXTURE_2D, quadTexture);
        particleStream.draw(particleBatch, [&](const QuadRun& run) {
            const ShaderProgram* p = programs.get(shaders::kParticleQuad, quadModeDefines(run.mode));
            if (!p) return false;
            p->use();
            UniformMatrix4fv(p->location("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
            Uniform1i(p->location("uFont"), 0);
            return true;
        });
    }
    DepthMask(GL_TRUE);
    Disable(GL_BLEND);
    Disable(GL_CULL_FACE);
    Disable(GL_DEPTH_TEST);
}

} // namespace stuntline::gl
