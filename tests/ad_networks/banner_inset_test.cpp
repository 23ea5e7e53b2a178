// A banner along the top or the bottom edge is one more inset of the safe area while it shows: the
// controls a stretched panel holds lay out, draw and take presses clear of its strip, at every
// window size, and go back when it hides.

#include "platform/ads/ad_overlay_layout.h"
#include "platform/ads/ad_stage.h"
#include "platform/app/state_dump.h"
#include "platform/core/screen.h"
#include "platform/ui/canvas_layout.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/widgets.h"
#include "support/engine_fixture.h"

#include <nlohmann/json.hpp>

#include <string>

namespace stuntline::testing {
namespace {

// The stage's banners reach the layout through the CanvasCover service, and the buttons hang under
// one stretched panel, each anchored to a corner or the centre. Expected positions are in canvas
// units with the origin at the canvas centre and y up.
class BannerInset : public EngineFixture {
protected:
    BannerInset() {
        engine.provide<CanvasCover>(&stage);
        open([](Scene&) {});
        SceneObject& canvas = scene().createObject("Canvas");
        hud = &scene().createObject("hud", &canvas);
        // The panel stretches over the canvas, so its children's anchors refer to the canvas
        // edges, moved in by whatever insets apply.
        hud->addComponent<Widget>().rect.stretch = true;
        // The offset runs from the anchor to the button's centre: this one is centred 80 units
        // from the left and bottom edges and covers 10 to 150 on both axes.
        steer = &button("steer", {0, 0}, {80, 80}, {140, 140});   // bottom left, as the run's controls
        pedal = &button("pedal", {1, 0}, {-80, 80}, {140, 140});  // bottom right
        pause = &button("pause", {1, 1}, {-60, -50}, {90, 80});   // top right
        title = &button("title", {0.5f, 0.5f}, {0, 0}, {300, 80}); // centred
    }
    // The stage is destroyed before the engine of the base class, so the engine must let go of it
    // first. The screen's size and insets are static and would otherwise carry over into the next
    // test.
    ~BannerInset() override {
        engine.provide<CanvasCover>(nullptr);
        Screen::setSize(1280, 720);
        Screen::setSafeInsets({});
    }

    SceneObject& button(const std::string& name, glm::vec2 anchor, glm::vec2 at, glm::vec2 size) {
        SceneObject& o = scene().createObject(name, hud);
        Image& face = o.addComponent<Image>("button");
        face.rect = RectLayout{anchor, at, size, false};
        // Image and button share one rectangle, so the place where the control is drawn and the
        // place where it takes presses can be compared.
        o.addComponent<Button>().rect = face.rect;
        return o;
    }
    // Sizes are in dp, and one dp is two canvas units here: the default 320x50 makes a strip of
    // 640x100 units.
    int addBanner(std::string position, glm::vec2 sizeDp = {320, 50}) {
        AdBanner b;
        b.position = std::move(position);
        b.sizeDp = sizeDp;
        b.visible = true;
        return stage.addBanner(b);
    }
    // The result is dereferenced unchecked, so `o` has to be a widget that is on screen.
    CanvasRect rectOf(const SceneObject& o) const { return *canvasRectOf(o, size); }
    std::string hit(glm::vec2 point) {
        Button* b = buttonAt(engine.loadedScenes(), point, size);
        return b ? b->object().name() : "none";
    }
    // Sets the pixels and the canvas size together; if only one changed, the expected positions
    // would belong to another window than the layout.
    void window(glm::vec2 pixels) {
        Screen::setSize(int(pixels.x), int(pixels.y));
        size = CanvasFit::forWindow(pixels).size;
    }

    AdStage stage{engine.clock()};
    SceneObject *hud = nullptr, *steer = nullptr, *pedal = nullptr, *pause = nullptr, *title = nullptr;
    glm::vec2 size = kReferenceCanvas;
};

// Two rectangles overlap when their centres are closer than half their summed sizes on both axes;
// touching edges do not count. The lifted steer button is centred 180 above the edge and the strip
// 50, which is 130 apart against a reach of 70 + 50 = 120, so they are clear by 10.
bool overlap(const CanvasRect& a, const CanvasRect& b) {
    glm::vec2 d = glm::abs(a.centre - b.centre), reach = (a.size + b.size) * 0.5f;
    return d.x < reach.x && d.y < reach.y;
}

TEST_F(BannerInset, ABottomStripLiftsTheBottomControlsAtEveryWindowSize) {
    const int id = addBanner("Bottom", {0, 50}); // full width, 100 units high
    for (glm::vec2 pixels : {glm::vec2(1280, 720), glm::vec2(1024, 768), glm::vec2(2400, 1080), glm::vec2(720, 1280)}) {
        SCOPED_TRACE(std::to_string(int(pixels.x)) + "x" + std::to_string(int(pixels.y)));
        window(pixels);
        const CanvasRect strip = bannerRect(*stage.banner(id), size);
        // Half the canvas, so `corner` is the top right and its negative the bottom left.
        const glm::vec2 corner = size * 0.5f;
        EXPECT_EQ(rectOf(*hud).size, size) << "the panel itself still covers the screen";
        for (SceneObject* control : {steer, pedal}) {
            SCOPED_TRACE(control->name());
            EXPECT_FALSE(overlap(rectOf(*control), strip));
            EXPECT_FLOAT_EQ(rectOf(*control).centre.y, -corner.y + 100.0f + 80.0f) << "as far above the strip as it was above the edge";
        }
        EXPECT_EQ(rectOf(*pause).centre, corner + glm::vec2(-60, -50)) << "the top edge is not covered";
        EXPECT_EQ(hit({-corner.x + 80, -corner.y + 100 + 80}), "steer") << "presses meet the control where it is drawn";
        // Without a banner this point, 40 above the edge, would lie on the steer button. Getting
        // "none" shows that the press area moved along with the picture.
        EXPECT_EQ(hit({-corner.x + 80, -corner.y + 40}), "none") << "nothing of the game under the strip";
    }
}

TEST_F(BannerInset, OnlyVisibleStripsOnTheTopOrBottomEdgeAreInsets) {
    struct Case {
        const char* position;
        float bottom, top; // the insets expected, in canvas units
    };
    // The corner positions count as strips of their edge, while the centre and the sides leave the
    // layout alone. Each strip of 50 dp takes 100 units.
    const Case cases[] = {
        {"Bottom", 100, 0}, {"BottomLeft", 100, 0}, {"BottomRight", 100, 0}, {"Top", 0, 100},
        {"TopLeft", 0, 100}, {"Center", 0, 0},      {"Left", 0, 0},          {"Right", 0, 0},
    };
    const glm::vec2 corner = size * 0.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        const int id = addBanner(c.position);
        EXPECT_FLOAT_EQ(rectOf(*steer).centre.y, -corner.y + c.bottom + 80.0f);
        EXPECT_FLOAT_EQ(rectOf(*pause).centre.y, corner.y - c.top - 50.0f);
        // Hiding is enough to give the space back; the banner still belongs to the stage until it
        // is removed below.
        stage.banner(id)->visible = false;
        EXPECT_FLOAT_EQ(rectOf(*steer).centre.y, -corner.y + 80.0f) << "hidden: back at the edge";
        EXPECT_FLOAT_EQ(rectOf(*pause).centre.y, corner.y - 50.0f);
        // Removed so that only one banner exists in each case and no earlier strip can affect the
        // next.
        stage.removeBanner(id);
    }
}

TEST_F(BannerInset, TheStripAndTheSafeAreaTakeTheLargerOfTheTwoAtEachEdge) {
    addBanner("Bottom"); // 100 units high
    const glm::vec2 corner = size * 0.5f;
    Screen::setSafeInsets({40, 0, 0, 30}); // left, top, right, bottom: a home indicator under the strip
    // The bottom inset is the larger of 100 and 30, not their sum of 130. The left edge has no
    // strip and keeps its plain 40.
    EXPECT_EQ(rectOf(*steer).centre, -corner + glm::vec2(40 + 80, 100 + 80));
    Screen::setSafeInsets({0, 0, 0, 160}); // deeper than the strip
    EXPECT_FLOAT_EQ(rectOf(*steer).centre.y, -corner.y + 160 + 80);
    // With 160 taken from the bottom and nothing from the top, the middle of what is left moves up
    // by half of that, 80.
    EXPECT_FLOAT_EQ(rectOf(*title).centre.y, 80.0f) << "centred ones stay centred in what is left";
}

// The dump's rectangles are screen pixels from the top left, y down, so a check from outside can
// compare a control's with the banner's.
TEST_F(BannerInset, TheDumpGivesEachWidgetOnScreenAndTheBannerTheirRectanglesInPixels) {
    // The dump finds banners through the AdStage service, while the fixture provides the stage
    // only as the layout's cover.
    engine.provide<AdStage>(&stage);
    addBanner("Bottom");
    pause->setActive(false);
    window({2400, 1080}); // a canvas of 1600x720 at 1.5 pixels a unit
    const nlohmann::json dump = nlohmann::json::parse(dumpState(engine));
    engine.provide<AdStage>(nullptr);
    // 320x50 dp is 640x100 units, or 960x150 pixels at 1.5. Centred, it starts at (2400 - 960) / 2
    // = 720, and along the bottom its top is at 1080 - 150 = 930.
    EXPECT_EQ(dump["ads"]["banner"]["rect"], nlohmann::json::parse("[720, 930, 960, 150]"));
    auto object = [&dump](const std::string& path) {
        for (const auto& o : dump["objects"])
            if (o["path"] == path) return o;
        return nlohmann::json();
    };
    // The button's left edge is at 80 - 70 = 10 units, or 15 pixels. Its top is 100 + 80 + 70 =
    // 250 units above the bottom, so (720 - 250) * 1.5 = 705 from the top. It ends at 915, 15
    // pixels above the strip.
    EXPECT_EQ(object("Canvas/hud/steer")["rect"], nlohmann::json::parse("[15, 705, 210, 210]")) << "just above the strip";
    EXPECT_EQ(object("Canvas/hud")["rect"], nlohmann::json::parse("[0, 0, 2400, 1080]"));
    EXPECT_FALSE(object("Canvas/hud/pause").contains("rect")) << "not on screen";
    EXPECT_FALSE(object("Canvas").contains("rect")) << "no widget";
}

} // namespace
} // namespace stuntline::testing
