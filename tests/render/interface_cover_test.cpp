// Where the interface's quads hide the world: only the solid insides of large, opaque,
// axis-aligned rectangles and fills, in whole pixels, cut to their clips.

#include "platform/render/gl/interface_cover.h"

#include <gtest/gtest.h>

namespace stuntline::gl {
namespace {

struct CoverCase {
    const char* name;
    QuadShape shape;
    glm::vec4 color;
    bool rotated;
    std::optional<PixelBox> clip;
    std::vector<PixelBox> expected;
};

// A 200 x 100 quad from (100, 50), its local place in pixels from its centre.
std::vector<PixelBox> coverOf(const CoverCase& c) {
    QuadBatch batch;
    batch.setClip(c.clip);
    const glm::vec2 half{100.0f, 50.0f};
    if (c.rotated)
        batch.addOriented({200.0f, 100.0f, 0.0f}, {70.7f, 70.7f, 0.0f}, {-35.4f, 35.4f, 0.0f}, c.color, c.shape);
    else
        batch.addRect({100.0f, 50.0f}, {300.0f, 150.0f}, -half, half, c.color, c.shape);
    return opaqueCover(batch);
}

TEST(InterfaceCover, OnlyTheSolidInsideOfLargeOpaqueAlignedQuadsHidesTheWorld) {
    const glm::vec4 opaque{0.1f, 0.1f, 0.2f, 1.0f}, seeThrough{0.1f, 0.1f, 0.2f, 0.6f};
    const glm::vec2 half{100.0f, 50.0f};
    const CoverCase cases[] = {
        // Less the corner radius and a pixel of soft edge on each side.
        {"rounded", {QuadMode::RoundedRect, half, 10.0f, 0.0f}, opaque, false, std::nullopt, {{111, 61, 178, 78}}},
        {"square corners", {QuadMode::RoundedRect, half, 0.0f, 0.0f}, opaque, false, std::nullopt, {{101, 51, 198, 98}}},
        {"flat fill", {QuadMode::Flat, half, 0.0f, 0.0f}, opaque, false, std::nullopt, {{100, 50, 200, 100}}},
        {"clipped", {QuadMode::Flat, half, 0.0f, 0.0f}, opaque, false, PixelBox{0, 0, 250, 120}, {{100, 50, 150, 70}}},
        {"see-through", {QuadMode::RoundedRect, half, 10.0f, 0.0f}, seeThrough, false, std::nullopt, {}},
        {"outline", {QuadMode::Outline, half, 10.0f, 4.0f}, opaque, false, std::nullopt, {}},
        {"button face", {QuadMode::ButtonFace, half, 10.0f, 6.0f}, opaque, false, std::nullopt, {}},
        {"turned", {QuadMode::Flat, half, 0.0f, 0.0f}, opaque, true, std::nullopt, {}},
        {"round all over", {QuadMode::RoundedRect, half, 50.0f, 0.0f}, opaque, false, std::nullopt, {}},
        {"clipped away", {QuadMode::Flat, half, 0.0f, 0.0f}, opaque, false, PixelBox{0, 0, 120, 60}, {}},
    };
    for (const CoverCase& c : cases) EXPECT_EQ(coverOf(c), c.expected) << c.name;
}

TEST(InterfaceCover, SmallQuadsAreLeftOut) {
    QuadBatch batch;
    const QuadShape dot{QuadMode::Flat, {20.0f, 20.0f}, 0.0f, 0.0f};
    batch.addRect({10.0f, 10.0f}, {50.0f, 50.0f}, {-20.0f, -20.0f}, {20.0f, 20.0f}, glm::vec4(1.0f), dot);
    EXPECT_TRUE(opaqueCover(batch).empty());
    EXPECT_EQ(opaqueCover(batch, 40), (std::vector<PixelBox>{{10, 10, 40, 40}}));
}

} // namespace
} // namespace stuntline::gl
