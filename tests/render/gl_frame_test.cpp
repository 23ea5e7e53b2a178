// Frames drawn by the OpenGL renderer, read back through PNG screenshots: the world from the
// camera, lit and shadowed, particles, and the interface on top. Needs a display (xvfb-run).

#include "gl_fixture.h"

#include "gameplay/course/level_layout.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/image/sprite.h"
#include "platform/image/texture.h"
#include "platform/render/gl/quality_profile.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/mesh_effect.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/widgets.h"
#include "scenes/ui_builders.h"
#include "scenes/level_templates.h"
#include "art/pickup_models.h"

#include <chrono>
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <thread>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace stuntline::testing {
namespace {

// Red whether the sun lights the face or not.
bool reddish(glm::vec3 c) { return c.r > 0.3f && c.r > 2.5f * c.g && c.r > 2.5f * c.b; }
// Fits the blue box's {0.1, 0.2, 0.9}; the caps on red and green turn away white or pale blue,
// whose blue alone would pass.
bool bluish(glm::vec3 c) { return c.b > 0.4f && c.r < 0.3f && c.g < 0.35f; }
// A blue box pixel such as (0.1, 0.2, 0.9) passes this too, so it is applied to the top rows of
// the picture, where the tests put no box.
bool skyLike(glm::vec3 c) { return c.b > 0.6f && c.b > c.r + 0.1f; }
// A plain mean, not weighted for the eye: pure blue and pure green both give a third. Thresholds
// in the tests are set against this scale.
float brightness(glm::vec3 c) { return (c.r + c.g + c.b) / 3.0f; }

// Starts each test with an empty open scene, which the test fills through camera() and box() and
// then photographs with shoot(). World +z runs away from an unturned camera and +x to its right,
// so a camera at z = -5 looks at the origin.
class GlFrame : public GlFixture {
protected:
    // The object comes back so that a test can move the eye between two shots. glm::quat takes w
    // first, so the default (1, 0, 0, 0) is no rotation at all. The name matters: the renderer
    // finds its camera by it.
    SceneObject& camera(glm::vec3 at, glm::quat rotation = glm::quat(1, 0, 0, 0), const char* name = "Main Camera") {
        SceneObject& c = scene().createObject(name);
        c.transform().localPosition = at;
        c.transform().localRotation = rotation;
        return c;
    }
    // The object's scale is left alone and the size goes to the renderer instead, in metres along
    // each axis. The position is the box's centre, so a floor of height 1 needs y = -0.5 to have
    // its top at 0.
    MeshRenderer& box(const char* name, glm::vec3 at, glm::vec3 size, glm::vec4 color, MeshShape shape = MeshShape::Box) {
        SceneObject& o = scene().createObject(name);
        o.transform().localPosition = at;
        return o.addComponent<MeshRenderer>(shape, makeMaterial(name, color), size);
    }
    void SetUp() override {
        GlFixture::SetUp();
        // A skip or a fatal failure inside the base SetUp returns from that function alone, and
        // control still comes back here. Without this check the scene would be opened on a fixture
        // that has no window or renderer.
        if (!IsSkipped() && !HasFatalFailure()) open([](Scene&) {});
    }
};

TEST_F(GlFrame, TheCameraSeesABoxInFrontOfItWithSkyAboveAndWorldRightOnScreenRight) {
    camera({0, 1, -5});
    box("red", {0, 1, 0}, glm::vec3(1.6f), {0.9f, 0.1f, 0.1f, 1});
    // 1.5 m to the right at 5 m: about 190 pixels right of the centre.
    box("blue", {1.5f, 1, 0}, glm::vec3(0.6f), {0.1f, 0.2f, 0.9f, 1});
    // At distance d a metre covers about 623 / d pixels. The red box's front face is 4.2 m away,
    // so it reaches 119 pixels from the centre and the 40 tested lie well inside. The blue box's
    // front is 4.7 m away and spans about x 799 to 879, which holds the strip from 810 to 850; a
    // mirrored picture would put it at 401 to 481.
    Picture p = shoot("box_and_sky");
    EXPECT_TRUE(reddish(p.at(640, 360)));
    EXPECT_GT(p.share(600, 320, 680, 400, reddish), 0.95f);
    EXPECT_GT(p.share(810, 340, 850, 380, bluish), 0.9f) << "the box at +x is on the right";
    EXPECT_EQ(p.share(430, 340, 470, 380, bluish), 0.0f) << "and not mirrored to the left";
    EXPECT_GT(p.share(0, 0, 1279, 40, skyLike), 0.95f) << "sky along the top";
    EXPECT_GT(brightness(p.at(640, 5)), 0.3f);
    EXPECT_NE(p.at(640, 5), p.at(640, 300)) << "the sky is a gradient, not one colour";
    // The sky is not counted as a mesh: the two boxes are the whole sum.
    EXPECT_EQ(renderer->lastFrame().meshesDrawn, 2);
    EXPECT_TRUE(renderer->lastFrame().cameraFound);
}

// The sky is not baked before the first picture: that frame works it out live, the frames after
// bake it a face at a time, and the baked sky looks as the live one did.
TEST_F(GlFrame, TheFirstFrameDrawsTheSkyLiveAndTheBakedSkyThatFollowsMatchesIt) {
    std::unique_ptr<GlRenderer> fresh = GlRenderer::create(suiteLog, Window::procLoader());
    ASSERT_TRUE(fresh);
    std::swap(renderer, fresh);
    camera({0, 1, -5}, glm::angleAxis(glm::radians(-20.0f), glm::vec3(1, 0, 0)));
    Picture live = shoot("sky_first_frame");
    const bool firstFromMap = renderer->lastFrame().skyFromMap;
    Picture baked;
    for (int i = 0; i < 7; ++i) baked = shoot("sky_baked");
    const bool laterFromMap = renderer->lastFrame().skyFromMap;
    std::swap(renderer, fresh);
    EXPECT_FALSE(firstFromMap);
    EXPECT_TRUE(laterFromMap);
    for (glm::ivec2 at : {glm::ivec2(640, 20), glm::ivec2(100, 300), glm::ivec2(1200, 600), glm::ivec2(640, 700)}) {
        glm::vec3 a = live.at(at.x, at.y), b = baked.at(at.x, at.y);
        EXPECT_LT(glm::length(a - b), 0.05f) << at.x << "," << at.y;
    }
}

// A coin reads as a coin: round face on, a thin edge side on.
TEST_F(GlFrame, ACoinIsARoundThinDisc) {
    SceneObject& coin = scene().createObject("coin");
    coin.transform().localPosition = {0, 1, 0};
    coin.addComponent<MeshRenderer>(coinMesh(), coinMaterial());
    // Blue must stay under 0.6 of red, which is what parts gold from grey or white: (0.9, 0.7,
    // 0.2) passes as 0.2 < 0.54, while (0.8, 0.8, 0.8) fails.
    auto gold = [](glm::vec3 c) { return c.r > 0.45f && c.g > 0.3f && c.b < 0.6f * c.r; };
    // Face on from 3 m: a radius of 0.66 m is about 137 pixels.
    SceneObject& eye = camera({0, 1, -3});
    Picture face = shoot("coin_face");
    EXPECT_GT(face.share(600, 320, 680, 400, gold), 0.95f);
    // Offsets of 72 to 82 pixels both ways lie 102 to 116 from the centre, inside the radius of
    // 137. The next patch, 120 to 130 both ways, lies 170 to 184 out: a square of the same half
    // width would fill it, a disc cannot.
    EXPECT_GT(face.share(712, 432, 722, 442, gold), 0.9f) << "inside the rim along the diagonal";
    EXPECT_EQ(face.share(760, 480, 770, 490, gold), 0.0f) << "round: the corners of its square are empty";
    EXPECT_GT(face.share(770, 355, 772, 365, gold), 0.9f) << "the rim reaches the full radius";
    // Side on: as tall as before, a sliver wide.
    eye.transform().localPosition = {-3, 1, 0};
    // A quarter turn about y swings the view from +z to +x, so from x = -3 the eye faces the coin
    // again, now along its plane. Position and rotation have to change together or the coin leaves
    // the view.
    eye.transform().localRotation = glm::angleAxis(1.5707963f, glm::vec3(0, 1, 0));
    Picture side = shoot("coin_side");
    EXPECT_GT(side.share(636, 250, 644, 470, gold), 0.9f);
    // Forty pixels at 3 m are about 0.19 m, so these two strips, one on each side, fail as soon as
    // the coin is thicker than that from its middle plane.
    EXPECT_EQ(side.share(680, 300, 700, 420, gold), 0.0f);
    EXPECT_EQ(side.share(580, 300, 600, 420, gold), 0.0f);
}

// Past its far distance a coin is drawn with its simple mesh, and still as a gold disc.
TEST_F(GlFrame, AFarCoinIsDrawnWithItsSimpleMesh) {
    SceneObject& coin = scene().createObject("coin");
    auto& r = coin.addComponent<MeshRenderer>(coinMesh(), coinMaterial());
    r.farMesh = farCoinMesh();
    // The two shots below stand 20 m and 45 m from the coin and have to fall on either side of
    // this distance. If the constant moves out of that range, the eye positions must move with it.
    r.farDistance = kPickupFarDistance;
    r.size = glm::vec3(8.0f); // large enough to see from afar
    r.castShadows = false;
    auto gold = [](glm::vec3 c) { return c.r > 0.45f && c.g > 0.3f && c.b < 0.6f * c.r; };
    const int nearTriangles = int(coinMesh()->indices.size() / 3), farTriangles = int(farCoinMesh()->indices.size() / 3);
    // Three indices make a triangle. The counts are how the test tells which mesh was drawn, so
    // meshes of similar size would prove nothing; the simple one must have under a third of the
    // triangles.
    ASSERT_LT(farTriangles * 3, nearTriangles);
    SceneObject& eye = camera({0, 0, -20});
    Picture nearShot = shoot("coin_near");
    // Equality with one mesh's count also shows that the two meshes are not drawn together.
    EXPECT_EQ(renderer->lastFrame().trianglesDrawn, nearTriangles);
    EXPECT_TRUE(gold(nearShot.at(640, 360)));
    eye.transform().localPosition = {0, 0, -45};
    Picture farShot = shoot("coin_far");
    EXPECT_EQ(renderer->lastFrame().trianglesDrawn, farTriangles);
    EXPECT_TRUE(gold(farShot.at(640, 360)));
}

TEST_F(GlFrame, TheCameraIsFoundByNameAndTurnsWithItsObject) {
    // No camera: sky and interface only, and no mesh is drawn.
    box("red", {0, 1, 3}, glm::vec3(1.0f), {0.9f, 0.1f, 0.1f, 1});
    // Has to come before camera() is called, since the object it adds stays in the scene for the
    // rest of the test.
    Picture none = shoot("no_camera");
    EXPECT_FALSE(renderer->lastFrame().cameraFound);
    EXPECT_EQ(none.share(600, 320, 680, 400, reddish), 0.0f);

    // Any object named like a camera serves; turned half round, it sees the box behind it.
    camera({0, 1, 8}, glm::angleAxis(3.14159265f, glm::vec3(0, 1, 0)), "Garage Camera");
    Picture turned = shoot("turned_camera");
    EXPECT_TRUE(renderer->lastFrame().cameraFound);
    // The box's near face is 4.5 m from the turned camera, so it reaches about 69 pixels from the
    // centre, well past the 40 tested.
    EXPECT_GT(turned.share(600, 320, 680, 400, reddish), 0.95f);
}

TEST_F(GlFrame, QualityLevelsChangeRenderScaleShadowsAndMultisampling) {
    camera({0, 1, -5});
    box("red", {0, 1, 0}, glm::vec3(1.6f), {0.9f, 0.1f, 0.1f, 1});
    // One entry per level, and a set drops duplicates: if two levels asked for the same scene
    // width, shadow map, sample count and lighting, the size at the end would be 2.
    std::set<std::tuple<int, int, int, bool>> spends;
    glm::vec3 face[3];
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE("quality " + std::to_string(level));
        // The same renderer is switched from level to level, so the buffers of one level must give
        // way to those of the next. A renderer built anew for each level would not test that.
        renderer->setQuality(level);
        Picture p = shoot("quality_" + std::to_string(level));
        const auto& frame = renderer->lastFrame();
        gl::QualityProfile q = gl::qualityProfile(level);
        EXPECT_EQ(frame.sceneSize.x, int(std::lround(1280 * q.renderScale)));
        EXPECT_EQ(frame.sceneSize.y, int(std::lround(720 * q.renderScale)));
        EXPECT_EQ(frame.windowSize, glm::ivec2(1280, 720));
        EXPECT_EQ(frame.shadowMapSize, q.shadowMapSize);
        // Compared as on or off, because an OpenGL driver may grant another number of samples than
        // the one asked for.
        EXPECT_EQ(frame.msaaSamples > 0, q.msaaSamples > 0);
        spends.insert({frame.sceneSize.x, frame.shadowMapSize, frame.msaaSamples, q.pixelLighting});
        // Every path ends in the same picture, scaled to the window.
        EXPECT_GT(p.share(600, 320, 680, 400, reddish), 0.95f);
        EXPECT_GT(p.share(0, 0, 1279, 40, skyLike), 0.95f);
        // Kept past the loop, since level 2 is drawn last and is the one the lower levels are
        // compared with.
        face[level] = p.at(640, 360);
    }
    EXPECT_EQ(spends.size(), 3u) << "each level spends differently";
    // Light worked out at the corners or per pixel: a flat face in the sun looks the same.
    for (int level : {0, 1})
        EXPECT_LT(glm::length(face[level] - face[2]), 0.03f) << "quality " << level;
}

TEST_F(GlFrame, TheSunCastsShadowsOnlyWhereTheQualityHasThem) {
    // Looking straight down at a white floor; a block hangs towards the sun above the middle.
    camera({0, 20, 0}, glm::angleAxis(1.5707963f, glm::vec3(1, 0, 0)));
    // The top of the slab is at y = 0. From 20 m up, a metre is about 31 pixels, so the picture
    // shows roughly 41 by 23 m and the 60 m floor fills it to the edges.
    box("floor", {0, -0.5f, 0}, {60, 1, 60}, {0.9f, 0.9f, 0.9f, 1});
    // A sunbeam through the block's centre goes on to the origin, which is the picture's centre,
    // so the shadow lands on pixel (640, 360). That needs a slanting sun: one straight overhead
    // would leave the block itself between the camera and the tested floor.
    box("block", GlRenderer::sunDirection() * 5.0f, glm::vec3(1.5f), {0.2f, 0.6f, 0.2f, 1});
    float lit[3];
    for (int level : {0, 1, 2}) {
        renderer->setQuality(level);
        Picture p = shoot("shadow_" + std::to_string(level));
        lit[level] = brightness(p.at(640, 360));
        // Away from the shadow the floor is as bright at every level.
        EXPECT_GT(brightness(p.at(200, 600)), 0.8f);
    }
    EXPECT_GT(lit[0], 0.8f) << "no shadows at the lowest quality";
    // The same floor point without shadows is the measure, so the test does not depend on how
    // bright the sun or the ambient light is set.
    EXPECT_LT(lit[1], lit[0] - 0.25f) << "the shadow darkens the floor";
    EXPECT_LT(lit[2], lit[0] - 0.25f);
}

// A dark wall's long top edge against the sky, slanting a little across the screen, as a
// barrier's top does: with its fringes it steps down to the sky through mixed pixels at medium,
// and only within a pixel or two of the edge; low leaves the fringes out.
TEST_F(GlFrame, AWallsTopEdgeIsSmoothedByItsFringesAtMediumAndOnlyThere) {
    camera({0, 1, -6});
    const MaterialRef look = makeMaterial("wall", {0.12f, 0.12f, 0.14f, 1});
    const glm::mat4 tilt = glm::rotate(glm::mat4(1.0f), glm::radians(4.0f), glm::vec3(0, 0, 1));
    const glm::vec3 h(4.0f, 0.5f, 0.3f), up(0, 1, 0), across(0, 0, 1);
    MeshBuilder body, fringes;
    body.setTransform(tilt);
    body.box({0, 0, 0}, h);
    fringes.setTransform(tilt);
    for (float side : {-1.0f, 1.0f}) {
        const glm::vec3 a(-h.x, h.y, side * h.z), b(h.x, h.y, side * h.z);
        for (float v : {1.0f, -1.0f}) fringes.edgeFringe(a, b, (across * side + up * v) * 0.085f, up, {0, 0}, {1, 0});
    }
    SceneObject& wall = scene().createObject("wall");
    wall.transform().localPosition = {0, 2, 0};
    wall.addComponent<MeshRenderer>(body.finish("wall"), look);
    SceneObject& edge = scene().createObject("wall fringes");
    edge.transform().localPosition = {0, 2, 0};
    edge.addComponent<MeshRenderer>(fringes.finish("wall fringes"), makeEdgeFringeMaterial(*look)).castShadows = false;

    // Per column over the middle of the edge: the pixels between the wall's dark and the sky's
    // light (the sky a few pixels over the edge), and how far over the wall's first pixel they reach.
    auto edgeColumns = [&](const Picture& p, int& mixedColumns, int& farthest) {
        mixedColumns = 0;
        farthest = 0;
        for (int x = 400; x < 880; ++x) {
            int top = -1;
            for (int y = 100; y < 330 && top < 0; ++y)
                if (brightness(p.at(x, y)) < 0.2f) top = y;
            if (top < 8) continue;
            const float sky = brightness(p.at(x, top - 8)), dark = brightness(p.at(x, top + 3));
            bool mixed = false;
            for (int y = top - 6; y < top; ++y) {
                const float b = brightness(p.at(x, y));
                if (b < sky - 0.06f && b > dark + 0.06f) mixed = true, farthest = std::max(farthest, top - y);
            }
            mixedColumns += mixed;
        }
    };
    int mixed[2], farthest[2];
    for (int level : {0, 1}) {
        renderer->setQuality(level);
        Picture p = shoot("wall_edge_" + std::to_string(level));
        edgeColumns(p, mixed[level], farthest[level]);
        EXPECT_EQ(renderer->lastFrame().meshesDrawn, level == 0 ? 1 : 2) << "quality " << level;
    }
    EXPECT_GT(mixed[1], 400) << "medium: the edge steps down through mixed pixels nearly everywhere";
    EXPECT_LE(farthest[1], 2) << "a fringe reaches a pixel or two over the edge, not its whole width";
}

// A wall's shadow along a white floor, seen from a car's chase camera: at medium its edge is a
// soft ramp (the map's own filter) and a straight one (no blocks of texels showing along it; a
// 768 map over a 70 m box strays 14 pixels, blocks of its texels, here).
TEST_F(GlFrame, AShadowsEdgeIsASoftStraightRampAtMedium) {
    camera({0, 2.2f, -6}, glm::angleAxis(glm::radians(14.0f), glm::vec3(1, 0, 0)));
    box("floor", {0, -0.5f, 0}, {60, 1, 60}, {0.9f, 0.9f, 0.9f, 1});
    box("wall", {-2.2f, 0.5f, 4.0f}, {0.6f, 1.0f, 16.0f}, {0.2f, 0.6f, 0.2f, 1});
    // Per row, coming from the lit floor on the right, where the floor turns to shadow, to a
    // fraction of a pixel by the midpoint between the two, and how many pixels the turn takes
    // (10% to 90%); then how far the farthest midpoint strays from the straight line through them.
    auto edgeOf = [](const Picture& p, float& residual, float& width) {
        std::vector<glm::vec2> at;
        float widths = 0;
        auto b = [&](int x, int y) { return brightness(p.at(x, y)); };
        for (int y = 430; y < 680; y += 2) {
            const float lit = b(1200, y);
            int x = 1200;
            while (x > 200 && b(x, y) > lit - 0.02f) --x;
            if (x <= 200) continue;
            float dark = lit;
            for (int i = x - 40; i <= x; ++i) dark = std::min(dark, b(i, y));
            if (lit - dark < 0.2f) continue;
            auto crossing = [&](float level) {
                const float v = lit - (lit - dark) * level;
                int i = x + 1;
                while (i > x - 40 && b(i - 1, y) > v) --i;
                const float hi = b(i, y), lo = b(i - 1, y);
                return float(i) - (hi - v) / std::max(hi - lo, 1e-4f);
            };
            at.push_back({float(y), crossing(0.5f)});
            widths += crossing(0.1f) - crossing(0.9f);
        }
        ASSERT_GT(at.size(), 100u) << "the shadow's edge crosses the rows";
        float sy = 0, sx = 0, syy = 0, sxy = 0, n = float(at.size());
        for (glm::vec2 q : at) sy += q.x, sx += q.y, syy += q.x * q.x, sxy += q.x * q.y;
        const float slope = (n * sxy - sy * sx) / (n * syy - sy * sy), offset = (sx - slope * sy) / n;
        residual = 0;
        for (glm::vec2 q : at) residual = std::max(residual, std::fabs(q.y - (slope * q.x + offset)));
        width = widths / n;
    };
    renderer->setQuality(1);
    float residual = 0, width = 0;
    edgeOf(shoot("shadow_edge"), residual, width);
    EXPECT_GT(width, 2.5f) << "a ramp over a few pixels, not a step from one to the next";
    EXPECT_LT(residual, 6.0f) << "the map's texels show as steps along the edge";
}

TEST_F(GlFrame, APlayedEffectShowsItsParticlesUntilTheyFade) {
    camera({0, 1, -6});
    SceneObject& blast = scene().createObject("blast");
    blast.transform().localPosition = {0, 1, 0};
    auto& effect = blast.addComponent<ParticleEffect>(ParticleStyle::Explosion,
                                                      makeMaterial("fire", {1.0f, 0.45f, 0.1f, 1.0f}, 1.0f), 60, 1.0f);
    // Red and green have both a floor and, for green, a ceiling: the material's (1, 0.45, 0.1)
    // passes, while white and full yellow fail on green.
    auto fiery = [](glm::vec3 c) { return c.r > 0.6f && c.g > 0.2f && c.g < 0.7f && c.b < 0.35f; };
    Picture before = shoot("particles_before");
    // Shows that neither the sky nor the ground colour counts as fire in this window, so whatever
    // is found after play() comes from the particles.
    EXPECT_EQ(before.share(540, 260, 740, 460, fiery), 0.0f);
    effect.play();
    Picture during = shoot("particles_during");
    // Five hundredths of a window of 200 by 200 is some 2,000 pixels, low enough to leave room for
    // the way the particles happen to spread.
    EXPECT_GT(during.share(540, 260, 740, 460, fiery), 0.05f);
    EXPECT_GT(renderer->lastFrame().particlesDrawn, 0);
    frames(90); // past its lifetime
    Picture after = shoot("particles_after");
    EXPECT_EQ(after.share(540, 260, 740, 460, fiery), 0.0f);
    EXPECT_EQ(renderer->lastFrame().particlesDrawn, 0);
}

// The letters painted on a surface, found in a part of a shot (from the top left, inclusive):
// `ink` pixels between the first and the last `paper` pixel of their row. Their box is cut into `columns` x 7 cells (the 5 x 7 letters one
// column apart); `at` gives the share of ink down a cell column or along a cell row.
struct Lettering {
    int x0 = INT32_MAX, x1 = -1, y0 = INT32_MAX, y1 = -1, columns = 1;
    std::vector<std::vector<bool>> ink;

    template <class Ink, class Paper>
    Lettering(const Picture& p, glm::ivec4 part, int columns, Ink isInk, Paper isPaper) : columns(columns) {
        ink.assign(size_t(p.height), std::vector<bool>(size_t(p.width), false));
        for (int y = part.y; y <= part.w; ++y) {
            int first = -1, last = -1;
            for (int x = part.x; x <= part.z; ++x)
                if (isPaper(p.at(x, y))) (first < 0 ? first : last) = x, last = x;
            for (int x = first + 1; first >= 0 && x < last; ++x)
                if (isInk(p.at(x, y))) {
                    ink[size_t(y)][size_t(x)] = true;
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        }
    }
    bool found() const { return x1 - x0 > 4 * columns && y1 - y0 > 14; }
    // Share of ink in the middle of cell column `c`, over the cell rows `r0` to `r1`.
    float column(int c, int r0 = 0, int r1 = 6) const {
        float w = float(x1 - x0 + 1) / float(columns), h = float(y1 - y0 + 1) / 7.0f;
        int x = x0 + int((float(c) + 0.5f) * w);
        int yes = 0, all = 0;
        for (int y = y0 + int((float(r0) + 0.2f) * h); y <= y0 + int((float(r1) + 0.8f) * h); ++y, ++all)
            if (ink[size_t(y)][size_t(x)]) ++yes;
        return all ? float(yes) / float(all) : 0.0f;
    }
    // Share of ink along the middle of cell row `r`, over the cell columns `c0` to `c1`.
    float row(int r, int c0, int c1) const {
        float w = float(x1 - x0 + 1) / float(columns), h = float(y1 - y0 + 1) / 7.0f;
        int y = y0 + int((float(r) + 0.5f) * h);
        int yes = 0, all = 0;
        for (int x = x0 + int((float(c0) + 0.2f) * w); x <= x0 + int((float(c1) + 0.8f) * w); ++x, ++all)
            if (ink[size_t(y)][size_t(x)]) ++yes;
        return all ? float(yes) / float(all) : 0.0f;
    }
};

// Seen as the player sees them, the finish banner reads FINISH from the approach and from behind,
// and a crate reads TNT, upright, from the approach.
TEST_F(GlFrame, TheFinishBannerAndACrateReadTheRightWayRound) {
    auto layout = loadLevelLayout(std::filesystem::path(STUNTLINE_DATA_DIR) / "levels" / levelFileName(1), log);
    ASSERT_TRUE(layout);
    instantiate(engine, levelTemplate(*layout), glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    const Box* finish = nullptr;
    for (const Box& t : layout->triggers)
        if (t.kind == BoxKind::Finish) finish = &t;
    ASSERT_NE(finish, nullptr);
    const glm::vec3 ahead = finish->rotation * glm::vec3(0, 0, 1), up = finish->rotation * glm::vec3(0, 1, 0);
    const glm::vec3 banner = layout->finishPosition + up * 5.3f;
    const glm::quat behind = finish->rotation * glm::angleAxis(3.14159265f, glm::vec3(0, 1, 0));
    renderer->setQuality(2);
    SceneObject& eye = camera(glm::vec3(0.0f));

    auto white = [](glm::vec3 c) { return std::min({c.r, c.g, c.b}) > 0.4f && c.r - c.b < 0.15f; };
    auto red = [](glm::vec3 c) { return c.r > 0.25f && c.g < 0.45f * c.r && c.b < 0.45f * c.r; };
    struct View {
        const char* name;
        glm::vec3 at;
        glm::quat rotation;
    };
    for (const View& v : {View{"banner_approach", banner - ahead * 11.0f, finish->rotation},
                          View{"banner_behind", banner + ahead * 11.0f, behind}}) {
        SCOPED_TRACE(v.name);
        eye.transform().localPosition = v.at;
        eye.transform().localRotation = v.rotation;
        // The banner, above the road's kerbs.
        Lettering text(shoot(v.name), {0, 150, 1279, 395}, 35, white, red);
        ASSERT_TRUE(text.found());
        // F first: its stem down the left, its bars reaching right only at the top and middle.
        EXPECT_GT(text.column(0), 0.8f);
        EXPECT_LT(text.column(4), 0.4f);
        // H last: posts on both sides.
        EXPECT_GT(text.column(30), 0.8f);
        EXPECT_GT(text.column(34), 0.8f);
    }

    SceneObject* crate = nullptr;
    for (SceneObject* o : scene().objects())
        if (o->compareTag("TNT")) crate = o;
    ASSERT_NE(crate, nullptr);
    const glm::quat along = crate->transform().rotation();
    eye.transform().localPosition = crate->transform().position() - along * glm::vec3(0, 0, 2.2f);
    eye.transform().localRotation = along;
    auto dark = [](glm::vec3 c) { return std::max({c.r, c.g, c.b}) < 0.25f; };
    auto cream = [](glm::vec3 c) { return c.r > 0.55f && c.g > 0.5f && c.b > 0.4f && c.b > 0.6f * c.r; };
    // The label, inside the crate's hazard border.
    Lettering tnt(shoot("crate_approach"), {400, 200, 880, 500}, 17, dark, cream);
    ASSERT_TRUE(tnt.found());
    // T: its bar along the top, its stem alone at the foot.
    EXPECT_GT(tnt.row(0, 0, 4), 0.8f);
    EXPECT_LT(tnt.row(6, 0, 4), 0.4f);
    // N: its diagonal leaves the top-left post, not the top-right one.
    EXPECT_GT(tnt.column(7, 1, 1), 0.6f);
    EXPECT_LT(tnt.column(9, 1, 1), 0.3f);
}

TEST_F(GlFrame, ACaptureAtTwiceTheScreenIsTheSameFrameLarger) {
    camera({0, 1, -5});
    box("red", {0, 1, 0}, glm::vec3(1.6f), {0.9f, 0.1f, 0.1f, 1});
    Image& corner = scene().createObject("Canvas").addComponent<Image>();
    corner.rect.position = {-540, 260};
    corner.color = {0.1f, 0.8f, 0.2f, 1.0f};
    const std::string path = shotPath("capture_x2");
    // A file left by an earlier run would make the check after capture() fail, or let a capture
    // that wrote nothing pass.
    std::filesystem::remove(path);
    // Books the capture and returns; the frame drawn by the following shoot() is the one written
    // out, so both pictures show the same moment. Loading the file before that shot would find
    // nothing.
    ASSERT_TRUE(renderer->capture(path, 2));
    EXPECT_FALSE(std::filesystem::exists(path)) << "taken at the end of the next frame";
    Picture shown = shoot("capture_x1");
    Picture big = loadPicture(path);
    // Fatal on purpose, since the points sampled below lie outside a picture of the ordinary size.
    ASSERT_EQ(big.width, 2560);
    ASSERT_EQ(big.height, 1440);
    // The centre patch of the ordinary shot, 600 to 680 by 320 to 400, with each coordinate
    // doubled.
    EXPECT_GT(big.share(1200, 640, 1360, 800, reddish), 0.95f);
    auto isGreen = [](glm::vec3 c) { return c.g > 0.7f && c.r < 0.2f && c.b < 0.3f; };
    EXPECT_TRUE(isGreen(big.at(2 * 100, 2 * 100))) << "the interface scales with the capture";
    EXPECT_TRUE(isGreen(shown.at(100, 100)));
    EXPECT_EQ(renderer->lastFrame().windowSize, glm::ivec2(1280, 720)) << "the window's frame is what it reports";

    for (int scale : {0, -1, 9}) EXPECT_FALSE(renderer->capture(shotPath("never"), scale)) << scale;
}

// A world that draws the same picture two frames running is kept and copied out after, until
// something in it changes: a box moving, a material swapped, the camera turning.
TEST_F(GlFrame, AStillWorldIsKeptAndDrawnAgainOnceSomethingInItChanges) {
    SceneObject& eye = camera({0, 1, -5});
    MeshRenderer& red = box("red", {0, 1, 0}, glm::vec3(1.6f), {0.9f, 0.1f, 0.1f, 1});
    for (int i = 0; i < 10; ++i) shoot("still_settle"); // the sky map baked, and then kept
    EXPECT_TRUE(renderer->lastFrame().worldKept);
    red.object().transform().localPosition = {0, 1.01f, 0};
    Picture drawn = shoot("still_drawn");
    EXPECT_FALSE(renderer->lastFrame().worldKept);
    shoot("still_second");
    EXPECT_FALSE(renderer->lastFrame().worldKept) << "kept from the frame after the second alike";
    Picture kept = shoot("still_kept");
    EXPECT_TRUE(renderer->lastFrame().worldKept);
    EXPECT_EQ(renderer->lastFrame().meshesDrawn, 1) << "the counts are those of the picture kept";
    for (glm::ivec2 at : {glm::ivec2(640, 360), glm::ivec2(640, 20), glm::ivec2(100, 600)})
        EXPECT_EQ(drawn.at(at.x, at.y), kept.at(at.x, at.y)) << at.x << "," << at.y;

    red.object().transform().localPosition = {1.5f, 1, 0};
    Picture moved = shoot("still_moved");
    EXPECT_FALSE(renderer->lastFrame().worldKept);
    EXPECT_FALSE(reddish(moved.at(640 - 150, 360))) << "the box left the middle";
    EXPECT_TRUE(reddish(moved.at(640 + 190, 360)));

    shoot("still_again");
    shoot("still_again");
    red.material = makeMaterial("blue", {0.1f, 0.2f, 0.9f, 1});
    EXPECT_TRUE(bluish(shoot("still_recoloured").at(640 + 190, 360)));
    EXPECT_FALSE(renderer->lastFrame().worldKept);

    shoot("still_again");
    shoot("still_again");
    eye.transform().localRotation = glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 1, 0));
    shoot("still_turned");
    EXPECT_FALSE(renderer->lastFrame().worldKept);
}

// Adds a root object for the interface and a short way to put widgets on it. Widgets made later
// under the same parent are drawn over earlier ones, which is why the tests lay down their backing
// first.
class GlInterface : public GlFrame {
protected:
    void SetUp() override {
        GlFrame::SetUp();
        if (!IsSkipped() && !HasFatalFailure()) canvas = &scene().createObject("Canvas");
    }
    // W may be anything with a rect and a colour. The position is taken from the parent's centre
    // unless the test sets an anchor, and with no parent given the canvas serves. The reference
    // stays good for later changes before a shot.
    template <class W>
    W& widget(const char* name, glm::vec2 at, glm::vec2 size, glm::vec4 color, SceneObject* parent = nullptr) {
        W& w = scene().createObject(name, parent ? parent : canvas).addComponent<W>();
        w.rect.position = at;
        w.rect.size = size;
        w.color = color;
        return w;
    }
    // Canvas point to picture pixel at the reference size.
    static glm::ivec2 px(glm::vec2 canvasPoint) { return {int(640 + canvasPoint.x), int(360 - canvasPoint.y)}; }
    // Stays null when the fixture was skipped or failed, and the test body is not run then.
    SceneObject* canvas = nullptr;
};

TEST_F(GlInterface, ImagesButtonsAndStarsAppearWhereTheirRectanglesAre) {
    const glm::vec4 green{0.1f, 0.8f, 0.2f, 1.0f}, blue{0.2f, 0.4f, 0.9f, 1.0f};
    widget<Image>("panel", {-400, 200}, {200, 100}, green).sprite = "panel";
    Image& bar = widget<Image>("bar", {0, 200}, {400, 40}, green);
    bar.sprite = "bar";
    // The bar runs from x = -200 to 200, so a quarter of it ends at -100. Below, -150 must be
    // green and 0 must not.
    bar.fillAmount = 0.25f;
    // A group off centre: its child is placed from the group's centre.
    Widget& group = widget<Widget>("group", {300, -250}, {200, 100}, glm::vec4(0));
    widget<Image>("inGroup", {-50, 0}, {40, 40}, green, &group.object());
    Button* buttons[3];
    for (int i = 0; i < 3; ++i) {
        SceneObject& o = scene().createObject("button" + std::to_string(i), canvas);
        Image& face = o.addComponent<Image>("button");
        face.rect.position = {-300.0f + 300.0f * float(i), -80.0f};
        face.rect.size = {200, 80};
        face.color = blue;
        buttons[i] = &o.addComponent<Button>();
        // The button keeps a rectangle of its own beside the one its face is drawn in, so both
        // have to be given the same place and size.
        buttons[i]->rect = face.rect;
    }
    // Puts the button in its pressed state directly, without a pointer or a hit test, so that the
    // picture depends on the drawing alone.
    buttons[1]->pointerDown();
    buttons[2]->interactable = false;
    Widget& starSlot = widget<Widget>("star", {400, 200}, {110, 110}, glm::vec4(0));
    auto& star = starSlot.object().addComponent<ParticleEffect>(
        ParticleStyle::Star, makeMaterial("yellowStar", {1.0f, 0.8f, 0.1f, 1.0f}, 0.7f), 1, 0.7f);
    // Looping keeps the star alive for as long as the test needs, whichever frame the shot falls
    // on.
    star.loop = true;
    star.play();

    Picture p = shoot("interface");
    auto isGreen = [](glm::vec3 c) { return c.g > 0.7f && c.r < 0.2f && c.b < 0.3f; };
    EXPECT_TRUE(isGreen(p.at(px({-400, 200}).x, px({-400, 200}).y)));
    EXPECT_FALSE(isGreen(p.at(px({-400 + 120, 200}).x, px({-400 + 120, 200}).y))) << "nothing beyond its edge";
    EXPECT_TRUE(isGreen(p.at(px({-150, 200}).x, px({-150, 200}).y))) << "the filled quarter of the bar";
    EXPECT_FALSE(isGreen(p.at(px({0, 200}).x, px({0, 200}).y))) << "the rest of the bar is empty";
    EXPECT_TRUE(isGreen(p.at(px({250, -250}).x, px({250, -250}).y))) << "placed inside its group";

    glm::vec3 normal = p.at(px({-300, -80}).x, px({-300, -80}).y);
    glm::vec3 pressed = p.at(px({0, -80}).x, px({0, -80}).y);
    glm::vec3 idle = p.at(px({300, -80}).x, px({300, -80}).y);
    EXPECT_NEAR(normal.b, 0.9f, 0.02f);
    EXPECT_LT(brightness(pressed), brightness(normal) - 0.1f) << "pressed is darker";
    // The spread between the strongest and weakest channel, zero for any grey. The blue face has
    // 0.9 - 0.2 = 0.7, so the greyed one has to stay below about 0.35.
    auto saturation = [](glm::vec3 c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); };
    EXPECT_LT(saturation(idle), saturation(normal) * 0.5f) << "not interactable is greyed";

    glm::vec3 starCentre = p.at(px({400, 200}).x, px({400, 200}).y);
    EXPECT_GT(starCentre.r, 0.9f);
    EXPECT_GT(starCentre.g, 0.7f);
    EXPECT_LT(starCentre.b, 0.2f);
    // Rounded corners: the panel's very corner is the sky behind it.
    EXPECT_FALSE(isGreen(p.at(px({-499, 249}).x, px({-499, 249}).y)));
}

// The world under an opaque panel is not shaded; around the panel and through a see-through one
// it shows as before.
TEST_F(GlInterface, AnOpaquePanelHidesTheWorldUnderItAndASeeThroughOneDoesNot) {
    camera({0, 1, -5});
    box("red", {0, 1, 0}, glm::vec3(1.6f), {0.9f, 0.1f, 0.1f, 1});
    box("blue", {1.5f, 1, 0}, glm::vec3(0.6f), {0.1f, 0.2f, 0.9f, 1});
    const glm::vec4 navy{0.07f, 0.08f, 0.16f, 1.0f};
    Image& panel = widget<Image>("panel", {0, 0}, {300, 300}, navy);
    panel.sprite = "panel";
    Picture covered = shoot("covered_world");
    EXPECT_GT(renderer->lastFrame().worldCovered, 250 * 250) << "the panel less its rounded corners";
    EXPECT_LT(glm::length(covered.at(640, 360) - glm::vec3(navy)), 0.03f);
    EXPECT_GT(covered.share(810, 340, 850, 380, bluish), 0.9f) << "the world beside the panel is drawn";

    panel.color.a = 0.5f;
    Picture through = shoot("seen_through");
    EXPECT_EQ(renderer->lastFrame().worldCovered, 0);
    EXPECT_GT(through.at(640, 360).r, through.at(640, 360).b) << "the red box shows through";
}

// What turns wholly under an opaque panel draws nothing, so the world's picture stays kept (a
// run's coins behind the Level Complete panel); once it pokes out beside the panel, or shadows
// what is seen, the picture is drawn again.
TEST_F(GlInterface, WhatMovesOnlyUnderAnOpaquePanelKeepsTheWorldsPicture) {
    camera({0, 1, -5});
    box("floor", {0, -0.5f, 0}, {20, 1, 20}, {0.9f, 0.9f, 0.9f, 1});
    MeshRenderer& coin = box("coin", {0, 1, 0}, glm::vec3(0.5f), {1.0f, 0.8f, 0.1f, 1});
    coin.castShadows = false;
    Image& panel = widget<Image>("panel", {0, 0}, {400, 400}, {0.07f, 0.08f, 0.16f, 1.0f});
    panel.sprite = "panel";
    Transform& turning = coin.object().transform();
    auto turn = [&] { turning.localRotation = turning.localRotation * glm::angleAxis(0.05f, glm::vec3(0, 1, 0)); };
    for (int i = 0; i < 10; ++i) shoot("under_panel_settle");
    for (int i = 0; i < 3; ++i) {
        turn();
        shoot("under_panel_turning");
        EXPECT_TRUE(renderer->lastFrame().worldKept) << i;
    }

    turning.localPosition = {1.2f, 1, 0}; // its edge past the panel's
    shoot("under_panel_out");
    EXPECT_FALSE(renderer->lastFrame().worldKept);
    for (int i = 0; i < 3; ++i) {
        turn();
        shoot("beside_panel_turning");
        EXPECT_FALSE(renderer->lastFrame().worldKept) << i;
    }

    turning.localPosition = {0, 1, 0};
    coin.castShadows = true;
    renderer->setQuality(1);
    for (int i = 0; i < 3; ++i) shoot("under_panel_shadowing");
    turn();
    shoot("under_panel_shadowing_turned");
    EXPECT_FALSE(renderer->lastFrame().worldKept) << "its shadow falls beside the panel";
}

TEST_F(GlInterface, TextDrawsItsGlyphsAlignedInItsRectangle) {
    // A dark ground of known colour: over the bare sky, bright pixels could be mistaken for ink.
    widget<Image>("backing", {0, -200}, {800, 200}, {0.05f, 0.05f, 0.1f, 1.0f});
    Text& left = widget<Text>("left", {0, -150}, {800, 80}, {1, 1, 1, 1});
    left.text = "WWWW";
    left.fontSize = 60;
    left.align = Text::Align::Left;
    Text& right = widget<Text>("right", {0, -250}, {800, 80}, {1, 1, 0.2f, 1});
    right.text = "MMMM";
    right.fontSize = 60;
    right.align = Text::Align::Right;
    Picture p = shoot("text");
    auto white = [](glm::vec3 c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; };
    auto yellow = [](glm::vec3 c) { return c.r > 0.8f && c.g > 0.8f && c.b < 0.4f; };
    // The rectangle is 800 wide from x = -400, and the upper line is centred on y = -150, so this
    // takes 20 above and below the middle of its first 300 units. With y turned over, a is the top
    // left pixel (240, 490) and b the bottom right (540, 530).
    glm::ivec2 a = px({-400, -130}), b = px({-100, -170});
    float inked = p.share(a.x, a.y, b.x, b.y, white);
    EXPECT_GT(inked, 0.1f) << "glyphs at the left of the upper line";
    EXPECT_LT(inked, 0.8f) << "glyphs, not a filled box";
    a = px({100, -130}), b = px({400, -170});
    // Holds as long as the four letters end before x = 100, that is within 500 units of the left
    // edge. A longer text or a larger font would need other sample areas.
    EXPECT_EQ(p.share(a.x, a.y, b.x, b.y, white), 0.0f) << "left-aligned text leaves the right empty";
    a = px({100, -230}), b = px({400, -270});
    EXPECT_GT(p.share(a.x, a.y, b.x, b.y, yellow), 0.1f) << "right-aligned text on the right";
    a = px({-400, -230}), b = px({-100, -270});
    EXPECT_EQ(p.share(a.x, a.y, b.x, b.y, yellow), 0.0f);
}

// Colours the upper half of a widget's geometry one way and the lower half another.
class SplitColour : public MeshEffect {
public:
    // Heights are measured from the widget's own centre, not the canvas's: a bar centred at y =
    // -80 still gets a red half. Each vertex is read as a copy, so the change counts once it is
    // written back. Between vertices the colour blends, which leaves a mixed band around the
    // middle.
    void modifyMesh(UiVertexSet& vertices) override {
        for (size_t i = 0; i < vertices.count(); ++i) {
            UiVertex v = vertices.vertex(i);
            v.color = v.position.y > 0.0f ? glm::u8vec4(255, 0, 0, 255) : glm::u8vec4(0, 0, 255, 255);
            vertices.setVertex(i, v);
        }
    }
};

TEST_F(GlInterface, MeshEffectsRecolourTheGeometryOfTheirWidget) {
    widget<Image>("backing", {0, 0}, {900, 300}, {0.05f, 0.05f, 0.1f, 1.0f});
    Text& title = widget<Text>("title", {0, 60}, {800, 120}, {1, 1, 1, 1});
    title.text = "HHHHHH";
    title.fontSize = 100;
    auto& textEffect = title.object().addComponent<SplitColour>();
    Image& bar = widget<Image>("bar", {0, -80}, {600, 60}, {1, 1, 1, 1});
    bar.object().addComponent<SplitColour>();
    Picture p = shoot("mesh_effects");

    // Blending rarely leaves a pure colour, so red has to beat blue by half again rather than
    // stand alone. Ten units below the top of the 60-high bar, about five parts of red to one of
    // blue are expected.
    auto red = [](glm::vec3 c) { return c.r > 0.45f && c.r > c.b * 1.5f; };
    auto blue = [](glm::vec3 c) { return c.b > 0.45f && c.b > c.r * 1.5f; };
    auto inked = [](glm::vec3 c) { return std::max({c.r, c.g, c.b}) > 0.3f; };
    // The letters' tops and bottoms, 30 above and below the text's centre.
    glm::ivec2 top = px({-300, 90}), bottom = px({-300, 30});
    float topInk = p.share(top.x, top.y, top.x + 600, top.y + 4, inked);
    // Without any ink both shares would be 0 and the comparison after it would pass on an empty
    // picture.
    ASSERT_GT(topInk, 0.05f);
    EXPECT_NEAR(p.share(top.x, top.y, top.x + 600, top.y + 4, red), topInk, 0.02f) << "every inked pixel is red";
    float bottomInk = p.share(bottom.x, bottom.y, bottom.x + 600, bottom.y + 4, inked);
    ASSERT_GT(bottomInk, 0.05f);
    EXPECT_NEAR(p.share(bottom.x, bottom.y, bottom.x + 600, bottom.y + 4, blue), bottomInk, 0.02f);
    EXPECT_TRUE(red(p.at(px({0, -60}).x, px({0, -60}).y))) << "the image's upper edge";
    EXPECT_TRUE(blue(p.at(px({0, -100}).x, px({0, -100}).y))) << "its lower edge";

    // The white must come back by itself, so the effect may change a frame's vertices but not the
    // text's own colour, and geometry recoloured earlier must not be reused.
    textEffect.setEnabled(false);
    Picture plain = shoot("mesh_effects_off");
    auto white = [](glm::vec3 c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; };
    EXPECT_GT(plain.share(top.x, top.y, top.x + 600, top.y + 4, white), 0.05f) << "a disabled effect changes nothing";
}

// 2 x 2 pixels, rows from the top: red and blue above, green and white below.
std::shared_ptr<Texture> fourColours() {
    // Four bytes a pixel in the order red, green, blue, alpha, so 2 x 2 x 4 = 16. The four colours
    // differ, which makes any flip or swap of axes visible.
    const std::vector<std::uint8_t> rgba{220, 20, 20, 255, 20, 20, 220, 255, 20, 200, 20, 255, 255, 255, 255, 255};
    return std::make_shared<Texture>(2, 2, rgba);
}

TEST_F(GlInterface, APictureIsStretchedOverItsImageTheRightWayUpTintedAndCutAtItsFill) {
    widget<Image>("backing", {0, 0}, {1280, 720}, {0, 0, 0, 1});
    // One texture and one sprite serve three images, which the count of held textures relies on
    // further down.
    auto texture = fourColours();
    auto sprite = makeSprite(texture);
    widget<Image>("whole", {-300, 100}, {400, 200}, {1, 1, 1, 1}).textureSprite = sprite;
    widget<Image>("dimmed", {300, 100}, {400, 200}, {0.5f, 0.5f, 0.5f, 1}).textureSprite = sprite;
    Image& half = widget<Image>("half", {-300, -200}, {400, 200}, {1, 1, 1, 1});
    half.textureSprite = sprite;
    half.fillAmount = 0.5f;
    // Decoded for sizes only: there is nothing to draw, and nothing breaks.
    widget<Image>("sizeOnly", {300, -200}, {400, 200}, {1, 1, 1, 1}).textureSprite =
        makeSprite(std::make_shared<Texture>(64, 64));

    Picture p = shoot("pictures");
    // A distance over all three channels together: one channel may be off by 0.08, or each by
    // about 0.046.
    auto near = [](glm::vec3 c, glm::vec3 want) { return glm::length(c - want) < 0.08f; };
    auto at = [&](glm::vec2 canvas) { return p.at(px(canvas).x, px(canvas).y); };
    const glm::vec3 red{220 / 255.f, 20 / 255.f, 20 / 255.f}, blue{20 / 255.f, 20 / 255.f, 220 / 255.f};
    const glm::vec3 green{20 / 255.f, 200 / 255.f, 20 / 255.f}, white{1, 1, 1};
    // Each texel's centre is the centre of a quarter of the image.
    EXPECT_TRUE(near(at({-400, 150}), red)) << "top left";
    EXPECT_TRUE(near(at({-200, 150}), blue)) << "top right";
    EXPECT_TRUE(near(at({-400, 50}), green)) << "bottom left";
    EXPECT_TRUE(near(at({-200, 50}), white)) << "bottom right";
    EXPECT_TRUE(near(at({-300, 220}), glm::vec3(0))) << "nothing beyond its edge";
    // The bottom right quarter is the white texel, so the tint shows there unmixed: 1 x 0.5 in
    // each channel.
    EXPECT_TRUE(near(at({400, 50}), white * 0.5f)) << "tinted by the colour";
    // At x = -400 the half-filled image shows the same red as the whole one. Were the picture
    // squeezed into the remaining 200 units instead of cut, this point would lie on the border
    // between red and blue.
    EXPECT_TRUE(near(at({-400, -150}), red));
    EXPECT_TRUE(near(at({-400, -250}), green));
    EXPECT_TRUE(near(at({-200, -150}), glm::vec3(0))) << "cut at the fill";
    EXPECT_TRUE(near(at({300, -200}), glm::vec3(0)));

    EXPECT_EQ(renderer->pixelKeeping(), PixelKeeping::UntilUploaded);
    EXPECT_EQ(NullRenderer().pixelKeeping(), PixelKeeping::SizeOnly) << "headless runs keep sizes only";
    EXPECT_FALSE(texture->hasPixels()) << "the pixels went to the GPU";
    EXPECT_EQ(texture->width(), 2);
    // Three images share one texture, counted once, and the one with sizes alone is the second.
    EXPECT_EQ(renderer->lastFrame().texturesHeld, 2);
    // The pixels in memory are gone by now, so this frame can be right only if it draws from what
    // was uploaded before.
    Picture again = shoot("pictures_again");
    EXPECT_TRUE(near(again.at(px({-200, 150}).x, px({-200, 150}).y), blue)) << "uploaded once, drawn every frame";

    // Gone with the last sprite that showed it.
    for (const char* name : {"whole", "dimmed", "half"})
        scene().find(std::string("Canvas/") + name)->getComponent<Image>()->textureSprite.reset();
    // The test's own handles keep the texture alive just as the images do, so they have to go as
    // well, and then a frame must be drawn for the new count to be reported.
    sprite.reset();
    texture.reset();
    shoot("pictures_gone");
    EXPECT_EQ(renderer->lastFrame().texturesHeld, 1) << "only the size-only one is still known";
}

TEST_F(GlInterface, AScrollingListShowsItsItemsOnlyInsideItsViewport) {
    widget<Image>("backing", {0, 0}, {1280, 720}, {0, 0, 0, 1});
    Widget& view = widget<Widget>("list", {0, 0}, {300, 200}, glm::vec4(0));
    // Items belong under contentObject(), the part that moves; the widget carrying the list gives
    // the fixed viewport of 300 by 200.
    auto& list = view.object().addComponent<ScrollList>();
    for (int i = 0; i < 3; ++i) {
        Image& item = scene().createObject("item" + std::to_string(i), &list.contentObject()).addComponent<Image>();
        item.rect.size = {280, 150};
        item.color = i == 1 ? glm::vec4(0.1f, 0.2f, 0.9f, 1) : glm::vec4(0.1f, 0.8f, 0.2f, 1);
        if (i == 0) item.textureSprite = makeSprite(fourColours());
    }
    list.setScroll(100);
    engine.step(); // laid out, then scrolled within its new length
    list.setScroll(100);

    Picture p = shoot("scroll_list");
    auto isBlack = [](glm::vec3 c) { return std::max({c.r, c.g, c.b}) < 0.05f; };
    auto isBlue = [](glm::vec3 c) { return c.b > 0.7f && c.r < 0.2f; };
    // Item 0 spans 0..150 down from the content's top, which is 100 above the viewport's: the
    // viewport (y -100..100) shows its lower half at the top, then item 1 from y -50 down.
    EXPECT_FALSE(isBlack(p.at(px({-100, 80}).x, px({-100, 80}).y))) << "the picture's lower half in view";
    EXPECT_TRUE(isBlue(p.at(px({0, -80}).x, px({0, -80}).y))) << "the next item below it";
    glm::ivec2 above = px({-140, 140}), below = px({140, 104});
    // Without clipping item 0 would reach up to y = 200 and colour this strip. It starts 4 units
    // above the viewport's edge at 100, so that a softened edge does not count.
    EXPECT_EQ(p.share(above.x, above.y, below.x, below.y, isBlack), 1.0f) << "clipped above the viewport";
    above = px({-140, -104}), below = px({140, -300});
    EXPECT_EQ(p.share(above.x, above.y, below.x, below.y, isBlack), 1.0f) << "clipped below it";
    EXPECT_EQ(renderer->lastFrame().texturesHeld, 1);

    // The scissor ends with the list: what follows it on the canvas draws whole.
    widget<Image>("after", {0, 250}, {600, 100}, {0.1f, 0.8f, 0.2f, 1});
    Picture q = shoot("scroll_list_after");
    // The image spans x -300 to 300 and y 200 to 300, wholly outside the viewport's 150 by 100
    // from the centre, so a scissor left on would remove it altogether.
    EXPECT_FALSE(isBlack(q.at(px({280, 250}).x, px({280, 250}).y)));
}

TEST_F(GlInterface, BadFontsAndPathsGiveErrorLinesNotCrashes) {
    Log quiet;
    quiet.keepRecent(true);
    auto noFont = GlRenderer::create(quiet, Window::procLoader(), "/nonexistent/font.ttf");
    ASSERT_TRUE(noFont) << "a missing font still gives a renderer";
    // The failed bake is taken, and its error line given, at a frame after it is over.
    for (int i = 0; i < 2000 && !noFont->takeBakedFont(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(noFont->hasFont());
    ASSERT_FALSE(quiet.recent().empty());
    EXPECT_NE(quiet.recent().back().text.find("/nonexistent/font.ttf"), std::string::npos);

    widget<Image>("backing", {0, 0}, {600, 200}, {0.05f, 0.05f, 0.1f, 1.0f});
    widget<Text>("title", {0, 0}, {600, 200}, {1, 1, 1, 1}).text = "Nothing to see";
    engine.step();
    noFont->render(engine);
    std::string path = shotPath("no_font");
    ASSERT_TRUE(noFont->screenshot(path));
    Picture p = loadPicture(path);
    auto white = [](glm::vec3 c) { return c.r > 0.5f && c.g > 0.5f && c.b > 0.5f; };
    EXPECT_EQ(p.share(px({-290, 90}).x, px({-290, 90}).y, px({290, -90}).x, px({290, -90}).y, white), 0.0f);

    EXPECT_FALSE(noFont->screenshot("/nonexistent/folder/shot.png"));
    EXPECT_NE(quiet.recent().back().text.find("/nonexistent/folder/shot.png"), std::string::npos);
    noFont.reset();
    window->swap();
}

// The renderer starts without waiting for the bake: frames drawn meanwhile have no text, and the
// first frame after the bake is over has it.
TEST_F(GlInterface, TextAppearsAtTheFirstFrameAfterTheFontIsBaked) {
    widget<Image>("backing", {0, 0}, {600, 200}, {0.05f, 0.05f, 0.1f, 1.0f});
    widget<Text>("title", {0, 0}, {600, 200}, {1, 1, 1, 1}).text = "Hello";
    auto fresh = GlRenderer::create(suiteLog, Window::procLoader(), GlRenderer::startFont());
    ASSERT_TRUE(fresh);
    std::swap(renderer, fresh);
    auto white = [](glm::vec3 c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; };
    auto textShare = [&](const Picture& p) {
        return p.share(px({-290, 90}).x, px({-290, 90}).y, px({290, -90}).x, px({290, -90}).y, white);
    };
    int frames = 0;
    for (; frames < 600 && !renderer->hasFont(); ++frames) {
        Picture before = shoot("font_pending");
        if (!renderer->hasFont()) {
            EXPECT_EQ(textShare(before), 0.0f) << "no text before the font is taken";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Picture after = shoot("font_taken");
    std::swap(renderer, fresh);
    fresh.reset();
    ASSERT_LT(frames, 600) << "the bake never ended";
    EXPECT_GT(textShare(after), 0.002f) << "after " << frames << " frames without text";
}

TEST_F(GlInterface, ACaptionTooLongForItsButtonShrinksInsideItsFace) {
    widget<Image>("backing", {0, 0}, {1280, 720}, {0.0f, 0.0f, 0.0f, 1.0f});
    // The driving controls' sizes, with captions that spill at their builders' font size.
    makeButton(scene(), canvas, "brake", "Brake", {-300, 0}, {140, 120}, "", nullptr, palette::Danger);
    makeButton(scene(), canvas, "freeDrive", "Free drive", {100, 0}, {340, 160}, "", nullptr, palette::Go);
    Picture p = shoot("caption_fit");
    auto white = [](glm::vec3 c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; };
    struct Face {
        const char* what;
        glm::vec2 centre, size;
    };
    for (const Face& f : {Face{"Brake", {-300, 0}, {140, 120}}, Face{"Free drive", {100, 0}, {340, 160}}}) {
        SCOPED_TRACE(f.what);
        // For Brake the face less a margin of 4 runs from (-366, -56) to (-234, 56). With y turned
        // over, a becomes (274, 416) and b (406, 304), so the upper row is b.y and the arguments
        // take it first.
        glm::ivec2 a = px(f.centre - f.size * 0.5f + glm::vec2(4)), b = px(f.centre + f.size * 0.5f - glm::vec2(4));
        EXPECT_GT(p.share(a.x, b.y, b.x, a.y, white), 0.02f) << "the caption is drawn";
        // Strips just beyond the face's left and right ends stay black.
        for (float side : {-1.0f, 1.0f}) {
            glm::ivec2 c = px(f.centre + glm::vec2(side * (f.size.x * 0.5f + 12.0f), f.size.y * 0.3f));
            glm::ivec2 d = px(f.centre + glm::vec2(side * (f.size.x * 0.5f + 40.0f), -f.size.y * 0.3f));
            // Strips 12 to 40 units beyond the end. To the right of Brake, c.x is 422 and d.x 450;
            // to the left they are 258 and 230, the other way round, hence min and max.
            EXPECT_EQ(p.share(std::min(c.x, d.x), c.y, std::max(c.x, d.x), d.y, white), 0.0f) << "nothing spills out";
        }
    }
}

TEST_F(GlInterface, IconsAreVectorShapesAFivePointedStarAndACoinWithARim) {
    widget<Image>("backing", {0, 0}, {1280, 720}, {0.0f, 0.0f, 0.0f, 1.0f});
    const glm::vec4 gold{1.0f, 0.8f, 0.2f, 1.0f};
    widget<Image>("star", {-300, 0}, {200, 240}, gold).sprite = "star"; // drawn in the square that fits
    widget<Image>("coin", {300, 0}, {200, 200}, gold).sprite = "coin";
    Picture p = shoot("icons");
    auto lit = [&](glm::vec2 at) { return brightness(p.at(px(at).x, px(at).y)); };
    EXPECT_GT(lit({-300, 0}), 0.6f) << "the star's middle";
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        // The first tip points straight up and the others follow every 72 degrees, with the
        // notches halfway, 36 degrees on. The star's square is 200 wide, so at 80 from the centre
        // a tip is still filled while a notch has long fallen away.
        float tip = glm::radians(90.0f + 72.0f * float(k)), notch = tip + glm::radians(36.0f);
        EXPECT_GT(lit(glm::vec2(-300, 0) + 80.0f * glm::vec2(std::cos(tip), std::sin(tip))), 0.6f) << "a point";
        EXPECT_LT(lit(glm::vec2(-300, 0) + 80.0f * glm::vec2(std::cos(notch), std::sin(notch))), 0.1f)
            << "between two points";
    }
    // Twelve above the square's top at 100, yet inside the rectangle, which reaches 120.
    EXPECT_LT(lit({-300, 112}), 0.1f) << "a square, not stretched to the rectangle";
    // Both points lie on the horizontal through the centre. The last check is at 70 both ways, 99
    // from the centre, so the coin's edge has to fall between 74 and 99.
    float body = lit({300 + 55, 0}), rim = lit({300 + 74, 0});
    EXPECT_GT(body, 0.6f);
    EXPECT_LT(rim, body - 0.15f) << "the rim is a darker ring";
    EXPECT_GT(rim, 0.2f);
    EXPECT_LT(lit({300 + 70, 70}), 0.1f) << "round: the square's corner is empty";
}

} // namespace
} // namespace stuntline::testing
