// TextGradient over glyph quads as the renderer hands them over: y up, one quad per character.

#include "gameplay/text_gradient.h"
#include "platform/ui/widgets.h"
#include "props_fixture.h"

#include <limits>
#include <string>

namespace stuntline::testing {
namespace {

using Color = glm::u8vec4;
const Color kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

// Turns the bytes into numbers, so a failed comparison prints readable values and not characters.
std::string show(Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}
#define EXPECT_COLOR(actual, expected) EXPECT_EQ(show(actual), show(expected))

// A glyph's quad from (x0, y0) to (x1, y1), in the text's own colour (half transparent here).
void glyph(UiVertexSet& set, float x0, float y0, float x1, float y1) {
    // The starting colour matches none of the gradient's results, alpha included, so a vertex that
    // was passed over stands out.
    auto at = [](float x, float y) { return UiVertex{{x, y}, {200, 100, 50, 128}, {x / 100.0f, y / 100.0f}}; };
    // Corners run bottom left, top left, top right, bottom right.
    set.addQuad(at(x0, y0), at(x0, y1), at(x1, y1), at(x1, y0));
}
// A line of `n` characters 10 wide from y0 to y1.
void line(UiVertexSet& set, float y0, float y1, int n = 3) {
    // Characters start 12 apart and are 10 wide, leaving gaps of 2.
    for (int i = 0; i < n; ++i) glyph(set, float(i) * 12.0f, y0, float(i) * 12.0f + 10.0f, y1);
}
Color grey(int v) { return {uint8_t(v), uint8_t(v), uint8_t(v), 255}; }

class TextGradientTest : public PropsFixture {
protected:
    void SetUp() override {
        open([this](Scene& s) {
            label = &s.createObject("Label");
            label->addComponent<Text>("Stuntline");
            gradient = &label->addComponent<TextGradient>();
        });
        frames(1);
    }
    // Takes the renderer's route, which leaves out inactive effects before modifyMesh is reached.
    void apply(UiVertexSet& set) { applyMeshEffects(*label, set); }

    SceneObject* label = nullptr;
    TextGradient* gradient = nullptr;
};

TEST_F(TextGradientTest, DefaultOneLineIsBlackAtTheBottomAndWhiteAtTheTop) {
    UiVertexSet set;
    line(set, 0.0f, 20.0f);
    // Its height differs from the line's, so a gradient measured per glyph would make it black and
    // white, while one over the whole text gives it two greys.
    glyph(set, 40.0f, 10.0f, 50.0f, 12.0f); // a dash from halfway up
    // Copied before the effect runs, to show that positions and texture coordinates come through
    // unchanged.
    UiVertexSet original = set;
    apply(set);

    for (std::size_t i = 0; i < set.count(); ++i) {
        UiVertex v = set.vertex(i), before = original.vertex(i);
        // The share is height over extent: 10 / 20 * 255 = 127.5 becomes 127, and 12 / 20 * 255 =
        // 153. Comparing floats exactly works because the effect leaves positions alone.
        Color expected = v.position.y == 0.0f    ? kBlack
                         : v.position.y == 20.0f ? kWhite
                         : v.position.y == 10.0f ? grey(127)
                                                 : grey(153);
        EXPECT_COLOR(v.color, expected) << "y " << v.position.y << (v.position.y == 10.0f ? ": 127.5 truncated" : "");
        EXPECT_EQ(v.position, before.position);
        EXPECT_EQ(v.uv, before.uv);
    }
}

TEST_F(TextGradientTest, TwoLinesShareOneGradient) {
    UiVertexSet set;
    // The upper line goes in first, so the extent has to come from the lowest and highest vertex
    // and not from the order they were added.
    line(set, 48.0f, 64.0f); // upper line
    line(set, 0.0f, 16.0f);  // lower line
    apply(set);
    for (std::size_t i = 0; i < set.count(); ++i) {
        UiVertex v = set.vertex(i);
        // Over 64 units, 48 gives 191.25 and 16 gives 63.75, both cut down to whole numbers. A
        // gradient per line would start again at black on the upper one.
        int expected = v.position.y == 64.0f ? 255 : v.position.y == 48.0f ? 191 : v.position.y == 16.0f ? 63 : 0;
        EXPECT_COLOR(v.color, grey(expected)) << "y " << v.position.y;
    }
}

TEST_F(TextGradientTest, HorizontalRunsFromEndColorOnTheLeftToStartColorOnTheRight) {
    gradient->GradientType = TextGradient::Type::Horizontal;
    gradient->StartColor = kRed;
    gradient->EndColor = kBlue;
    UiVertexSet set;
    // Starts at a negative x, so the share must be measured from the left edge and not from zero.
    glyph(set, -40.0f, 0.0f, 0.0f, 10.0f);
    glyph(set, 0.0f, 0.0f, 40.0f, 30.0f);
    apply(set);
    for (std::size_t i = 0; i < set.count(); ++i) {
        UiVertex v = set.vertex(i);
        // At x 0 both colours are halfway, 127.5 cut to 127, while the alpha of 255 is the same at
        // both ends.
        Color expected = v.position.x == -40.0f ? kBlue : v.position.x == 40.0f ? kRed : Color{127, 0, 127, 255};
        EXPECT_COLOR(v.color, expected) << "x " << v.position.x;
    }
}

struct OffsetCase {
    float offset;
    float y;  // on a text from 0 to 64
    int grey; // default colours
};

class TextGradientOffset : public TextGradientTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(TextGradientOffset, ShiftsTheGradientByAShareOfTheExtent) {
    const OffsetCase& c = GetParam();
    gradient->Offset = c.offset;
    UiVertexSet set;
    // This glyph fixes the extent at 0 to 64, whatever height the second one has.
    glyph(set, 0.0f, 0.0f, 10.0f, 64.0f);
    // Flat, so all four of its vertices lie at c.y; vertex 4 is the first of them.
    glyph(set, 20.0f, c.y, 30.0f, c.y);
    apply(set);
    EXPECT_COLOR(set.vertex(4).color, grey(c.grey)) << "offset " << c.offset << ", y " << c.y;
}

// The share is y / 64 minus the offset, held between 0 and 1. At offset 0.5 and y 48 it is 0.25,
// giving 63; at -0.5 and y 16 it is 0.75, giving 191; at 0.5 and y 16 it would be negative and
// stays 0.
INSTANTIATE_TEST_SUITE_P(Cases, TextGradientOffset,
                         ::testing::Values(OffsetCase{0.5f, 0.0f, 0}, OffsetCase{0.5f, 16.0f, 0},
                                           OffsetCase{0.5f, 32.0f, 0},     // the whole lower half is EndColor
                                           OffsetCase{0.5f, 48.0f, 63},
                                           OffsetCase{0.5f, 64.0f, 127},   // the top edge is halfway
                                           OffsetCase{-0.5f, 16.0f, 191},
                                           OffsetCase{-0.5f, 32.0f, 255},  // the upper half is StartColor
                                           OffsetCase{-0.5f, 0.0f, 127}));

TEST_F(TextGradientTest, InactiveEmptyOrUnknownTypeLeavesTheGeometryUntouched) {
    UiVertexSet set;
    line(set, 0.0f, 20.0f);
    const UiVertexSet original = set;
    auto untouched = [&](const char* why) {
        // Two copies, because the two routes are checked separately.
        UiVertexSet viaRenderer = original, direct = original;
        apply(viaRenderer);
        gradient->modifyMesh(direct); // the effect checks for itself too
        for (std::size_t i = 0; i < original.count(); ++i) {
            EXPECT_COLOR(viaRenderer.vertex(i).color, original.vertex(i).color) << why;
            EXPECT_COLOR(direct.vertex(i).color, original.vertex(i).color) << why;
        }
    };

    gradient->setEnabled(false);
    untouched("disabled");
    // Switched on again first, so that the inactive object is the sole reason in the next check.
    gradient->setEnabled(true);
    label->setActive(false);
    untouched("object inactive");
    label->setActive(true);
    // The enum has no member with this value; the effect must do nothing and not fall back to one
    // direction.
    gradient->GradientType = static_cast<TextGradient::Type>(2);
    untouched("neither vertical nor horizontal");

    gradient->GradientType = TextGradient::Type::Vertical;
    UiVertexSet empty;
    // Without vertices there is no lowest or highest one to measure.
    apply(empty);
    EXPECT_TRUE(empty.empty());
}

TEST_F(TextGradientTest, ZeroExtentAndNonFiniteValuesGiveSoundColours) {
    UiVertexSet flat;
    glyph(flat, 0.0f, 5.0f, 10.0f, 5.0f); // every vertex at y 5
    glyph(flat, 20.0f, 5.0f, 30.0f, 5.0f);
    // The extent is zero here, so dividing by it would give no usable share; the share counts as
    // 0.
    apply(flat);
    for (const UiVertex& v : flat.vertices()) EXPECT_COLOR(v.color, kBlack) << "as at the bottom edge";

    gradient->Offset = -0.5f;
    // Runs on vertices that are already black and still gives 127, so the colour is replaced, not
    // blended with the old one. The share is 0 + 0.5.
    apply(flat);
    EXPECT_COLOR(flat.vertex(0).color, grey(127)) << "the offset still shifts it";

    gradient->Offset = std::numeric_limits<float>::quiet_NaN();
    UiVertexSet set;
    line(set, 0.0f, 20.0f);
    apply(set);
    // Top vertices are black as well: the share counts as 0 at any height.
    for (const UiVertex& v : set.vertices()) EXPECT_COLOR(v.color, kBlack) << "an offset that is not a number";

    gradient->Offset = 0.0f;
    UiVertexSet huge;
    // The height from lowest to highest float overflows to infinity, and the bottom must still
    // come out as EndColor.
    glyph(huge, 0.0f, -std::numeric_limits<float>::max(), 10.0f, std::numeric_limits<float>::max());
    apply(huge);
    EXPECT_COLOR(huge.vertex(0).color, kBlack);
}

} // namespace
} // namespace stuntline::testing
