// The game-built art without a display: meshes wound outward, the coin's shape, the generated
// textures' cache, the ground and scenery built around a shipped level, and the texts painted on
// it mapped to read the right way round; where nothing is drawn, the same objects without their look.

#include "support/engine_fixture.h"

#include "gameplay/course/level_layout.h"
#include "platform/core/prefab.h"
#include "platform/files/data_folder.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"
#include "scenes/level_templates.h"
#include "art/pickup_models.h"
#include "art/texture_cache.h"
#include "art/world_textures.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>

#include <unistd.h>

namespace stuntline::testing {
namespace {

// Every triangle's face normal agrees with its corners' normals and (for a convex piece, given
// `inside`) points away from that point.
void expectWoundOutward(const MeshData& mesh, std::optional<glm::vec3> inside, const std::string& what) {
    // The ASSERT lines leave only this helper, so a caller carries on with its own checks after an
    // empty mesh. The modulo check must come before the loop, which reads three indices at a time
    // and would run past the end on a partial triangle.
    ASSERT_FALSE(mesh.indices.empty()) << what;
    ASSERT_EQ(mesh.indices.size() % 3, 0u) << what;
    int wrong = 0, away = 0, faces = 0;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const MeshVertex &a = mesh.vertices[mesh.indices[i]], &b = mesh.vertices[mesh.indices[i + 1]],
                         &c = mesh.vertices[mesh.indices[i + 2]];
        glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        // Skipped before the normalize: a zero-length cross product would become NaN, which fails
        // both comparisons below, so the face would count in neither `wrong` nor `away` but still
        // raise `faces`.
        if (glm::length(n) < 1e-7f) continue; // a lathe's pole
        ++faces;
        n = glm::normalize(n);
        // Summing the corner normals allows for smooth shading, where no single corner matches the
        // face. A sum at right angles to the face, or of zero length, counts as wrong too.
        if (glm::dot(n, a.normal + b.normal + c.normal) <= 0.0f) ++wrong;
        glm::vec3 centre = (a.position + b.position + c.position) / 3.0f;
        // Without `inside` each counted face is taken as turned away, so the last check then asks
        // only that the mesh has some face of real area. The small negative bound admits faces
        // whose plane passes through the point itself.
        if (!inside || glm::dot(n, centre - *inside) > -1e-4f) ++away;
    }
    EXPECT_EQ(wrong, 0) << what << ": faces against their normals";
    // A share, not a full count, because a piece that is only nearly convex may have a few faces
    // turned toward the point. With 12 counted faces the bar is 11.64, so all 12 must pass; with
    // 50 it is 48.5, so one may miss. A mesh of nothing but degenerate triangles gives 0 > 0 and
    // fails.
    EXPECT_GT(float(away), 0.97f * float(faces)) << what << ": faces turned inward";
}

TEST(MeshBuilder, EveryPieceWindsOutward) {
    // `inside` has to lie within the piece that `build` makes, or properly wound faces between it
    // and the surface would be counted as turned inward.
    struct Case {
        const char* name;
        std::function<void(MeshBuilder&)> build;
        glm::vec3 inside;
    };
    const Case cases[] = {
        {"box", [](MeshBuilder& m) { m.box({1, 2, 3}, {0.5f, 1.0f, 2.0f}); }, {1, 2, 3}},
        {"lathe", [](MeshBuilder& m) { m.lathe({{0, 0}, {1, 0}, {1, 2}, {0.5f, 2.5f}, {0, 2.5f}}, 12); }, {0, 1, 0}},
        {"prism", [](MeshBuilder& m) { m.prism({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, -1.0f, 1.0f); }, {1, 0.5f, 0}},
        {"loft",
         [](MeshBuilder& m) { m.loft({{-2, 1, 0, 1}, {0, 1.2f, 0, 1.5f}, {2, 0.8f, 0, 0.8f}}, 16, 4.0f); },
         {0, 0.6f, 0}},
        {"turned box",
         [](MeshBuilder& m) {
             // Has to be set before the box is added, so that the box is built turned. The
             // rotation is about the origin, so the box's centre, and with it `inside`, stays at
             // (0, 0, 0). The axis is normalized because angleAxis yields a unit quaternion only
             // for a unit axis.
             m.setTransform(glm::mat4_cast(glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 3)))));
             m.box({0, 0, 0}, {1, 1, 1});
         },
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A fresh builder for each case keeps one case's geometry and transform out of the next.
        MeshBuilder mb;
        c.build(mb);
        MeshRef mesh = mb.finish(c.name);
        expectWoundOutward(*mesh, c.inside, c.name);
        EXPECT_TRUE(mb.empty()) << c.name << ": finish leaves the builder empty";
    }
}

TEST(CoinMesh, IsAThinDiscWithARaisedRimAndAnEmbossedMark) {
    MeshRef coin = coinMesh();
    // The coin lies in the xy plane with its faces along z, so x and y give the diameter and z the
    // thickness.
    glm::vec3 size = coin->boundsMax - coin->boundsMin;
    EXPECT_NEAR(size.x, size.y, 0.02f) << "round face on";
    EXPECT_LT(size.z, 0.15f * size.x) << "thin";
    // The rim stands proud of the face, and the mark (inside the rim) proud of the rim.
    // The face between the mark and the rim lies lower than both.
    float face = 0.0f, rim = 0.0f, mark = 0.0f, radius = 0.5f * size.x;
    // Vertices are sorted into bands by distance from the axis, as shares of the radius, and each
    // band keeps its greatest height. The stretches between the bands (0.2 to 0.57 and 0.68 to
    // 0.8) are left out, so that slopes and edges there do not blur the heights. fabs folds the
    // front and back of the coin together.
    for (const MeshVertex& v : coin->vertices) {
        float r = glm::length(glm::vec2(v.position.x, v.position.y)), z = std::fabs(v.position.z);
        if (r > 0.8f * radius) rim = std::max(rim, z);
        if (r > 0.57f * radius && r < 0.68f * radius) face = std::max(face, z);
        if (r < 0.2f * radius) mark = std::max(mark, z);
    }
    EXPECT_GT(rim, face + 0.02f);
    EXPECT_GT(mark, face + 0.02f);
    // No inner point is given because a raised rim makes the coin concave: the rim's inner wall
    // rightly faces the middle.
    expectWoundOutward(*coin, std::nullopt, "coin");
}

TEST(TextureCache, ReadsBackOnlyTheSameTextureWhole) {
    TextureImage image{"road", 4, 2, std::vector<uint8_t>(32)};
    for (size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = uint8_t(i * 7);
    const std::string bytes = encodeTextureCache(image, 3);
    TextureImage back;
    ASSERT_TRUE(decodeTextureCache(bytes, "road", 3, back));
    EXPECT_EQ(back.width, 4);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, image.rgba);
    struct Case {
        const char* what;
        std::string bytes;
        const char* name;
        int version;
    };
    // The sum reads whole words first and the last bytes one at a time: a change in either counts.
    std::string flipped = bytes;
    flipped[40] = char(flipped[40] ^ 0x10);
    std::string flippedEarly = bytes;
    flippedEarly[30] = char(flippedEarly[30] ^ 0x01);
    std::string huge = bytes;
    huge[12] = char(0xff), huge[13] = char(0xff); // a width far past the cap
    const Case refused[] = {
        {"another version", bytes, "road", 4},
        {"another texture", bytes, "rock", 3},
        {"a changed pixel", flipped, "road", 3},
        {"a changed pixel among the words", flippedEarly, "road", 3},
        {"cut short", bytes.substr(0, bytes.size() - 9), "road", 3},
        {"a bad size", huge, "road", 3},
        {"empty", std::string(), "road", 3},
        {"not a cache", std::string(200, 'x'), "road", 3},
    };
    for (const Case& c : refused) EXPECT_FALSE(decodeTextureCache(c.bytes, c.name, c.version, back)) << c.what;
}

class TextureCacheFolder : public EngineFixture {
protected:
    // The process id keeps test processes running at the same time out of each other's folder.
    std::filesystem::path root =
        std::filesystem::path(::testing::TempDir()) / ("stuntline-texture-cache-" + std::to_string(::getpid()));
    // Each test starts without cache files from the one before. remove_all treats a missing folder
    // as nothing to do.
    void TearDown() override { std::filesystem::remove_all(root); }
};

TEST_F(TextureCacheFolder, MakesOnceThenReadsBackAndRemakesADamagedFile) {
    DataFolder folder(root, log);
    int made = 0;
    // `made` is how the test tells a texture read from disk from one built again, since both have
    // the same pixels.
    auto make = [&] {
        ++made;
        return TextureImage{"", 2, 2, std::vector<uint8_t>(16, 200)};
    };
    TextureRef first = cachedTexture(&folder, &log, "grain", 1, make);
    TextureRef second = cachedTexture(&folder, &log, "grain", 1, make);
    EXPECT_EQ(made, 1) << "the second launch reads the file";
    EXPECT_EQ(second->rgba, first->rgba);
    EXPECT_EQ(errors(), 0);
    // A damaged file of this version is made again, with a line; an older version quietly.
    auto bytes = folder.read("texture_grain.cache");
    // The next line dereferences the result, so the test has to stop here if the file was not
    // written.
    ASSERT_TRUE(bytes);
    (*bytes)[bytes->size() - 20] ^= 0x01;
    // Written back at its old length with one bit flipped, so a check of the size alone would let
    // it through.
    ASSERT_TRUE(folder.write("texture_grain.cache", *bytes));
    TextureRef third = cachedTexture(&folder, &log, "grain", 1, make);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(third->rgba, first->rgba);
    EXPECT_TRUE(logged(LogLevel::Error, "texture_grain.cache is damaged"));
    // The damaged file has already logged an error, so the count is compared with itself rather
    // than with 0.
    const int before = errors();
    // The file on disk holds version 1 and version 2 is asked for, so the texture is made a third
    // time.
    cachedTexture(&folder, &log, "grain", 2, make);
    EXPECT_EQ(made, 3);
    EXPECT_EQ(errors(), before);
}

// What the look asks of a window's renderer: it keeps pixels, so the world is made to be drawn.
class DrawingRenderer final : public Renderer {
public:
    void render(Engine&) override {}
    PixelKeeping pixelKeeping() const override { return PixelKeeping::UntilUploaded; }
};

// A shipped level built into a scene for a renderer that draws, with its drawn objects gathered
// by name.
class LevelArt : public EngineFixture {
protected:
    LevelArt() { engine.provide<Renderer>(&drawing); }
    void build(int index) {
        auto loaded = loadLevelLayout(std::filesystem::path(STUNTLINE_DATA_DIR) / "levels" / levelFileName(index), log);
        ASSERT_TRUE(loaded);
        layout = *loaded;
        if (root) {
            engine.destroy(*root);
            frames(1);
        } else {
            open([](Scene&) {});
        }
        root = &instantiate(engine, levelTemplate(layout), glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    }
    std::vector<const MeshData*> meshesOf(const std::string& name) const {
        std::vector<const MeshData*> out;
        for (SceneObject* child : root->children())
            if (child->name() == name)
                if (auto* r = child->getComponent<MeshRenderer>(); r && r->mesh) out.push_back(r->mesh.get());
        return out;
    }
    LevelLayout layout;
    SceneObject* root = nullptr;
    DrawingRenderer drawing;
};

TEST_F(LevelArt, TheGroundLiesUnderTheWholeCourseAtTheDropVolumesTop) {
    for (int level : {0, 3, 12}) {
        SCOPED_TRACE("level " + std::to_string(level));
        build(level);
        // Starts at the lowest float, so a level without a drop volume fails the height check
        // below instead of passing on a default of 0.
        float dropTop = std::numeric_limits<float>::lowest();
        for (const Box& t : layout.triggers)
            if (t.kind == BoxKind::Drop) dropTop = t.centre.y + t.halfExtents.y;
        auto ground = meshesOf("ground");
        ASSERT_FALSE(ground.empty());
        for (const RoadPiece& p : layout.road) {
            // A gap has no road surface to measure the ground against.
            if (p.kind == SegmentKind::Gap) continue;
            // The nearest ground corner under the piece's middle.
            glm::vec3 at = 0.5f * (p.start + p.end);
            // Distance is measured in x and z only, and the height is taken from the nearest
            // vertex without interpolation. That is why the vertex may be up to 20 units away.
            float best = std::numeric_limits<float>::max(), height = 0.0f;
            for (const MeshData* m : ground)
                for (const MeshVertex& v : m->vertices) {
                    float d = glm::length(glm::vec2(v.position.x - at.x, v.position.z - at.z));
                    if (d < best) best = d, height = v.position.y;
                }
            ASSERT_LT(best, 20.0f) << "no ground under the road at " << at.x << ", " << at.z;
            EXPECT_LT(height, at.y - 1.0f) << "the ground stays below the road";
            // The box's own centre height is passed as y, so only the distance across the ground
            // decides. Within the 70 unit margin of water the ground need not match the drop
            // volume's top, though it must still lie below the road.
            bool nearWater = false;
            for (const Box& t : layout.triggers)
                if (t.kind == BoxKind::Water && t.contains(glm::vec3(at.x, t.centre.y, at.z), 70.0f)) nearWater = true;
            if (!nearWater) {
                EXPECT_NEAR(height, dropTop, 1.0f) << "a car leaving the road fails as it lands";
            }
        }
    }
}

TEST_F(LevelArt, SceneryNeverStandsOnTheRoadAndIsEachLevelsOwn) {
    // Reduces the scenery to a vertex count and a weighted sum of positions, and checks each
    // vertex against the road on the way. The weights differ by axis: one unit along x adds 0.37
    // but along z 0.11, so swapped coordinates show up as well.
    auto fingerprint = [&] {
        double sum = 0.0;
        size_t count = 0;
        for (const MeshData* m : meshesOf("scenery"))
            for (const MeshVertex& v : m->vertices) {
                sum += double(v.position.x) * 0.37 + double(v.position.z) * 0.11 + double(v.position.y);
                ++count;
                for (const Box& b : layout.solids)
                    if (b.kind == BoxKind::Road && b.contains(v.position, 0.3f))
                        ADD_FAILURE() << "scenery inside the road at " << v.position.x << ", " << v.position.z;
            }
        return std::make_pair(count, sum);
    };
    build(3);
    auto first = fingerprint();
    EXPECT_GT(first.first, 1000u) << "trees, rocks and the rest are there";
    // The sums are compared exactly, doubles included. That holds only if the rebuild yields the
    // same vertices in the same order, so the placement has to be repeatable.
    build(3);
    EXPECT_EQ(fingerprint(), first) << "the same level, the same place";
    build(4);
    EXPECT_NE(fingerprint(), first) << "another level, another place";
}

// Headless (the null renderer) the level is the same objects, in the same places, with the same
// materials, but nothing of the look is made: textures by name and size without pixels, the
// ground's chunks empty. The scenery, which stands on heights worked out one at a time there, is
// the same.
TEST_F(LevelArt, WhereNothingIsDrawnTheSameObjectsStandWithoutTheirLook) {
    struct Seen {
        std::string name;
        glm::vec3 position;
        std::string material;
        MeshRef mesh; // kept past the objects' end
    };
    auto look = [&] {
        std::vector<Seen> out;
        for (SceneObject* child : root->children()) {
            auto* r = child->getComponent<MeshRenderer>();
            out.push_back({child->name(), child->transform().localPosition,
                           r && r->material ? r->material->name : "", r ? r->mesh : nullptr});
        }
        return out;
    };
    const WorldTextures& made = worldTextures(nullptr, &log);
    NullRenderer headless;
    for (int level : {3, 7}) {
        SCOPED_TRACE("level " + std::to_string(level));
        engine.provide<Renderer>(&drawing);
        build(level);
        const std::vector<Seen> drawn = look();
        engine.provide<Renderer>(&headless);
        build(level);
        const std::vector<Seen> undrawn = look();
        ASSERT_EQ(undrawn.size(), drawn.size());
        int grounds = 0, textured = 0;
        for (size_t i = 0; i < drawn.size(); ++i) {
            const Seen &d = drawn[i], &u = undrawn[i];
            ASSERT_EQ(u.name, d.name) << "child " << i;
            EXPECT_EQ(u.position, d.position) << d.name;
            EXPECT_EQ(u.material, d.material) << d.name;
            ASSERT_EQ(u.mesh == nullptr, d.mesh == nullptr) << d.name;
            if (d.name == "ground") {
                ++grounds;
                EXPECT_TRUE(u.mesh->vertices.empty() && u.mesh->indices.empty()) << "an undrawn ground is not built";
                EXPECT_FALSE(d.mesh->indices.empty());
            } else if (d.name == "scenery") {
                EXPECT_EQ(u.mesh->vertices.size(), d.mesh->vertices.size());
                for (size_t k = 0; k < d.mesh->vertices.size() && k < u.mesh->vertices.size(); ++k)
                    ASSERT_EQ(u.mesh->vertices[k].position, d.mesh->vertices[k].position) << "vertex " << k;
            }
        }
        EXPECT_GT(grounds, 0);
        for (SceneObject* child : root->children()) {
            auto* r = child->getComponent<MeshRenderer>();
            if (!r || !r->material || !r->material->texture) continue;
            const TextureImage& t = *r->material->texture;
            ++textured;
            EXPECT_TRUE(t.rgba.empty()) << child->name() << ": " << t.name << " holds pixels";
            const TextureRef WorldTextures::*fields[] = {&WorldTextures::road,    &WorldTextures::concrete,
                                                         &WorldTextures::chevrons, &WorldTextures::barrier,
                                                         &WorldTextures::checker,  &WorldTextures::banner,
                                                         &WorldTextures::crate,    &WorldTextures::ground,
                                                         &WorldTextures::water,    &WorldTextures::metal};
            bool known = false;
            for (auto field : fields)
                if (const TextureImage& m = *(made.*field); m.name == t.name) {
                    known = true;
                    EXPECT_EQ(std::make_pair(t.width, t.height), std::make_pair(m.width, m.height)) << t.name;
                }
            EXPECT_TRUE(known) << t.name;
        }
        EXPECT_GT(textured, 0);
    }
}

// Each wall's two long top edges carry edge fringes in the wall's look, which cast no shadow and
// take none: every corner of theirs that lies on an edge lies on a wall's top edge.
TEST_F(LevelArt, WallsCarryEdgeFringesAlongTheirLongTopEdges) {
    build(0);
    std::vector<const MeshVertex*> onEdge;
    for (SceneObject* child : root->children()) {
        auto* r = child->getComponent<MeshRenderer>();
        if (!r || !r->material || !r->material->edgeFringe) continue;
        EXPECT_FALSE(r->castShadows);
        EXPECT_FALSE(r->receiveShadows);
        EXPECT_GT(r->maxDistance, 0.0f) << "left out where they would be narrower than a pixel";
        EXPECT_NE(r->material->texture, nullptr) << "in the barrier's own look";
        for (const MeshVertex& v : r->mesh->vertices)
            if (v.color.a > 0.5f) onEdge.push_back(&v);
    }
    ASSERT_FALSE(onEdge.empty());
    int walls = 0;
    std::vector<bool> placed(onEdge.size(), false);
    for (const Box& b : layout.solids) {
        if (b.kind != BoxKind::Wall) continue;
        ++walls;
        const glm::vec3 h = b.halfExtents;
        const bool alongZ = h.z >= h.x;
        int ends = 0;
        for (size_t i = 0; i < onEdge.size(); ++i) {
            glm::vec3 p = glm::inverse(b.rotation) * (onEdge[i]->position - b.centre);
            const float across = alongZ ? p.x : p.z, along = alongZ ? p.z : p.x;
            const float halfAcross = alongZ ? h.x : h.z, halfAlong = alongZ ? h.z : h.x;
            if (std::fabs(p.y - h.y) < 0.01f && std::fabs(std::fabs(across) - halfAcross) < 0.01f &&
                std::fabs(std::fabs(along) - halfAlong) < 0.01f)
                placed[i] = true, ++ends;
        }
        EXPECT_GE(ends, 4) << "both long top edges";
    }
    EXPECT_GT(walls, 0);
    EXPECT_EQ(std::count(placed.begin(), placed.end(), false), 0) << "a fringe off every wall's top";
}

// How a triangle's texture runs over it, in the world: `right` the way u grows, `down` the way v
// grows (texture rows run from the top), `out` its outward normal.
struct TexelFrame {
    glm::vec3 right, down, out;
};

TexelFrame texelFrame(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 ta, glm::vec2 tb, glm::vec2 tc) {
    glm::vec3 e1 = b - a, e2 = c - a;
    glm::vec2 d1 = tb - ta, d2 = tc - ta;
    float det = d1.x * d2.y - d1.y * d2.x;
    return {(e1 * d2.y - e2 * d1.y) / det, (e2 * d1.x - e1 * d2.x) / det, glm::normalize(glm::cross(e1, e2))};
}

// Every face painted with the banner or the crate texture reads from outside as the texture does
// on its own: not mirrored (in this world of x right, y up, z ahead, the text's right crossed with
// its down points out of the face), and upright on a standing face.
TEST_F(LevelArt, PaintedTextsReadTheRightWayRoundFromOutside) {
    const WorldTextures& textures = worldTextures(nullptr, &log);
    for (int level : {1, 5}) {
        SCOPED_TRACE("level " + std::to_string(level));
        build(level);
        int banners = 0, crates = 0;
        for (SceneObject* child : root->children()) {
            auto* r = child->getComponent<MeshRenderer>();
            if (!r || !r->material) continue;
            const TextureRef& texture = r->material->texture;
            const bool banner = texture == textures.banner, crate = texture == textures.crate;
            if (!banner && !crate) continue;
            (banner ? banners : crates)++;
            if (!r->mesh) {
                ADD_FAILURE() << child->name() << ": drawn as a plain shape, its texture laid flat across every face";
                continue;
            }
            const glm::mat4 toWorld = child->transform().worldMatrix() * glm::scale(glm::mat4(1.0f), r->size);
            const MeshData& mesh = *r->mesh;
            int mirrored = 0, upsideDown = 0, faces = 0;
            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                const MeshVertex &a = mesh.vertices[mesh.indices[i]], &b = mesh.vertices[mesh.indices[i + 1]],
                                 &c = mesh.vertices[mesh.indices[i + 2]];
                // Only faces that can show the text, half the texture each way: the banner's rod
                // shows slivers of its edge.
                glm::vec2 lo = glm::min(glm::min(a.uv, b.uv), c.uv), hi = glm::max(glm::max(a.uv, b.uv), c.uv);
                if (hi.x - lo.x < 0.5f || hi.y - lo.y < 0.5f) continue;
                auto world = [&](const MeshVertex& v) { return glm::vec3(toWorld * glm::vec4(v.position, 1.0f)); };
                TexelFrame f = texelFrame(world(a), world(b), world(c), a.uv, b.uv, c.uv);
                ++faces;
                if (glm::dot(glm::cross(f.right, f.down), f.out) <= 0.0f) ++mirrored;
                if (std::fabs(f.out.y) < 0.5f && f.down.y >= 0.0f) ++upsideDown;
            }
            EXPECT_GT(faces, 0) << child->name();
            EXPECT_EQ(mirrored, 0) << child->name() << ": mirrored faces of " << faces;
            EXPECT_EQ(upsideDown, 0) << child->name() << ": upside-down faces of " << faces;
        }
        EXPECT_GT(banners, 0) << "the finish banner";
        EXPECT_GT(crates, 0) << "the crates";
    }
}

TEST(CrateMesh, ShowsTheWholeTextureOnEachOfItsSixFaces) {
    MeshRef crate = crateMesh();
    expectWoundOutward(*crate, glm::vec3(0.0f), "crate");
    EXPECT_EQ(crate->indices.size(), 6u * 6u);
    EXPECT_EQ(crate->boundsMin, glm::vec3(-0.5f));
    EXPECT_EQ(crate->boundsMax, glm::vec3(0.5f));
    for (const MeshVertex& v : crate->vertices) {
        EXPECT_TRUE(v.uv.x == 0.0f || v.uv.x == 1.0f);
        EXPECT_TRUE(v.uv.y == 0.0f || v.uv.y == 1.0f);
    }
}

} // namespace
} // namespace stuntline::testing
