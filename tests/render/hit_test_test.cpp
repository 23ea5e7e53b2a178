// Which button a pointer presses: the topmost target under it in draw order, through nested
// rectangles and anchors. No GL needed.

#include "platform/ui/back_key.h"
#include "platform/core/screen.h"
#include "platform/ui/canvas_layout.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/modal.h"
#include "platform/ui/pointer_presses.h"
#include "platform/ui/widgets.h"
#include "support/engine_fixture.h"

#include <functional>
#include <string>

namespace stuntline {
namespace {

// Opens a scene holding two overlapping buttons and asks by name what a point hits. The cases
// change that arrangement through a HitTest reference, and a derived test class could not reach
// protected members that way.
class HitTest : public testing::EngineFixture {
public:
    // Public: the cases' arrangements below call these.
    SceneObject& create(const std::string& name, SceneObject* parent) { return scene().createObject(name, parent); }
    // A face and a button with one rectangle, as the scene builders make them.
    Button& button(SceneObject* parent, const std::string& name, glm::vec2 at, glm::vec2 size) {
        // Face and button sit on one object, with the rectangle copied to each. Changing one of
        // them later does not move the other, so a test that anchors the button elsewhere has to
        // think of the face too.
        SceneObject& o = scene().createObject(name, parent);
        Image& face = o.addComponent<Image>("button");
        face.rect.position = at;
        face.rect.size = size;
        Button& b = o.addComponent<Button>();
        b.rect = face.rect;
        return b;
    }
    // The alpha is a parameter because it decides whether the image stops the pointer: the cases
    // expect a plain image to block at 1 and to let through at 0.
    Image& image(SceneObject* parent, const std::string& name, glm::vec2 at, glm::vec2 size, float alpha = 1.0f) {
        Image& i = scene().createObject(name, parent).addComponent<Image>("panel");
        i.rect.position = at;
        i.rect.size = size;
        i.color.a = alpha;
        return i;
    }
    // A small dialog that holds the screen, as the scene builders make pop-ups.
    SceneObject& popup(glm::vec2 at) {
        Image& face = image(canvas, "popup", at, {100, 100});
        face.object().addComponent<Modal>();
        return face.object();
    }
    // Gives a name instead of a pointer so that a failed check reads well. "none" stands for no
    // button, so no button in a test may bear that name. The point is in canvas units from the
    // centre, y upwards.
    std::string hit(glm::vec2 point, glm::vec2 canvas = kReferenceCanvas) {
        Button* b = buttonAt(engine.loadedScenes(), point, canvas);
        return b ? b->object().name() : "none";
    }

    // Two overlapping buttons on a fresh canvas; an older canvas is switched off.
    void freshCanvas() {
        // The old canvas stays in the scene with all its children; being inactive is what keeps
        // its buttons from being hit. On the first call there is none yet.
        if (canvas) canvas->setActive(false);
        canvas = &scene().createObject("Canvas");
        // Under covers x -100 to 100 and over, made later and so drawn on top, -50 to 150. The
        // point (20, 0) is in both and (-80, 0) in under alone.
        under = &button(canvas, "under", {0, 0}, {200, 100});
        over = &button(canvas, "over", {50, 0}, {200, 100});
    }
    void SetUp() override {
        // The scene must be open before freshCanvas() creates objects in it.
        open([](Scene&) {});
        freshCanvas();
    }
    SceneObject* canvas = nullptr;
    Button* under = nullptr;
    Button* over = nullptr;
};

TEST_F(HitTest, TopmostUsableTargetDecides) {
    struct Case {
        const char* what;
        std::function<void(HitTest&)> arrange;
        glm::vec2 point;
        const char* expected;
    };
    // Most cases press (20, 0), where both buttons lie, so the answer shows which of them won or
    // whether something above stopped the pointer.
    const Case cases[] = {
        {"the later sibling is on top", [](HitTest&) {}, {20, 0}, "over"},
        {"only the lower one there", [](HitTest&) {}, {-80, 0}, "under"},
        {"on the edge counts", [](HitTest&) {}, {-100, 50}, "under"},
        {"outside both", [](HitTest&) {}, {0, 60}, "none"},
        {"a button that is not interactable neither hits nor blocks",
         [](HitTest& t) { t.over->interactable = false; }, {20, 0}, "under"},
        {"an inactive button is skipped", [](HitTest& t) { t.over->object().setActive(false); }, {20, 0}, "under"},
        {"a disabled button component leaves its face, a plain image that blocks",
         [](HitTest& t) { t.over->setEnabled(false); }, {20, 0}, "none"},
        {"an inactive parent hides its buttons", [](HitTest& t) { t.canvas->setActive(false); }, {20, 0}, "none"},
        {"a panel drawn over the buttons blocks them",
         [](HitTest& t) { t.image(t.canvas, "panel", {0, 0}, {600, 400}); }, {20, 0}, "none"},
        {"a see-through panel does not block",
         [](HitTest& t) { t.image(t.canvas, "panel", {0, 0}, {600, 400}, 0.0f); }, {20, 0}, "over"},
        {"a button on a panel is over the panel",
         [](HitTest& t) {
             // The ok button is a child of the dialog and is drawn after it, so it comes first
             // under the pointer even though the dialog would block.
             Image& dialog = t.image(t.canvas, "dialog", {0, 0}, {600, 400});
             t.button(&dialog.object(), "ok", {0, -100}, {200, 80});
         },
         {0, -100}, "ok"},
        {"an icon inside a button is part of it",
         [](HitTest& t) { t.image(&t.over->object(), "lock", {0, 0}, {60, 60}); }, {50, 0}, "over"},
        {"a caption inside a button is part of it",
         [](HitTest& t) {
             Text& caption = t.create("caption", &t.under->object()).addComponent<Text>("Play");
             // The caption is 400 wide and reaches x = -200, while its button ends at -100. The
             // point at -150 therefore lies on the caption alone and still counts as the button.
             caption.rect.size = {400, 40};
         },
         {-150, 0}, "under"},
        {"a pop-up blocks everything drawn before it, far outside its own rectangle",
         [](HitTest& t) { t.popup({400, 250}); }, {20, 0}, "none"},
        {"a button on the pop-up is hit", [](HitTest& t) { t.button(&t.popup({0, -100}), "ok", {0, 0}, {80, 40}); },
         {0, -100}, "ok"},
        {"what is drawn after the pop-up stays reachable",
         [](HitTest& t) {
             // The pop-up covers x 350 to 450, far from the tested point, so it is its hold and
             // not its rectangle that would block. The second button comes after it in draw order
             // and escapes that.
             t.popup({400, 250});
             t.button(t.canvas, "later", {0, 0}, {40, 40});
         },
         {0, 0}, "later"},
        {"a closed pop-up holds nothing", [](HitTest& t) { t.popup({400, 250}).setActive(false); }, {20, 0}, "over"},
        {"a pop-up whose hold is switched off blocks only its rectangle",
         [](HitTest& t) { t.popup({400, 250}).getComponent<Modal>()->setEnabled(false); }, {20, 0}, "over"},
        {"text outside buttons lets the pointer through",
         [](HitTest& t) { t.create("title", t.canvas).addComponent<Text>("Title").rect.size = {600, 400}; },
         {20, 0}, "over"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Needed for each case before its arrangement runs: it undoes what the previous one
        // changed and points canvas, under and over at new objects.
        freshCanvas();
        c.arrange(*this);
        EXPECT_EQ(hit(c.point), c.expected);
    }
}

TEST_F(HitTest, ChildRectanglesFollowTheirParentsAnchors) {
    // A group in the top right corner, 100 in and 50 down; its button sits 20 right of its centre.
    SceneObject& corner = scene().createObject("corner", canvas);
    Widget& group = corner.addComponent<Widget>();
    // An anchor of (1, 1) measures the position from the parent's top right corner. On the
    // reference canvas the group's centre is (640 - 100, 360 - 50) = (540, 310), and the button,
    // 20 further right, is centred at (560, 310).
    group.rect.anchor = {1.0f, 1.0f};
    group.rect.position = {-100.0f, -50.0f};
    group.rect.size = {160.0f, 80.0f};
    button(&corner, "cornerButton", {20, 0}, {60, 40});

    EXPECT_EQ(hit({640 - 100 + 20, 360 - 50}), "cornerButton");
    // At x = 520 the point is within the group, 460 to 620, but left of the button, which begins
    // at 530.
    EXPECT_EQ(hit({640 - 100 - 20, 360 - 50}), "none") << "the group itself is no target";
    // A wider window widens the canvas: the corner group follows the right edge.
    glm::vec2 wide = CanvasFit::forWindow({2560, 1080}).size;
    // A window of 2560 by 1080 gives a canvas about 1707 wide, so the right edge moves from 640 to
    // 853 and the button's centre from 560 to 773. The old place must then be empty.
    EXPECT_EQ(hit({wide.x / 2 - 100 + 20, 360 - 50}, wide), "cornerButton");
    EXPECT_EQ(hit({640 - 100 + 20, 360 - 50}, wide), "none");
}

TEST_F(HitTest, AStretchedPanelCoversACanvasOfAnyShapeAndItsCornerButtonsFollowTheCorners) {
    SceneObject& hud = scene().createObject("hud", canvas);
    Widget& full = hud.addComponent<Widget>();
    full.rect.size = kReferenceCanvas; // ignored once stretched
    full.rect.stretch = true;
    Button& pause = button(&hud, "pause", {-60, -50}, {90, 80});
    pause.rect.anchor = {1.0f, 1.0f};
    for (glm::vec2 window : {glm::vec2(1280, 720), glm::vec2(1024, 768), glm::vec2(2400, 1080), glm::vec2(720, 1280)}) {
        SCOPED_TRACE(std::to_string(int(window.x)) + "x" + std::to_string(int(window.y)));
        // One side of the canvas keeps its reference length and the other grows: 1024 x 768
        // becomes 1280 x 960, and 2400 x 1080 becomes 1600 x 720.
        glm::vec2 size = CanvasFit::forWindow(window).size;
        std::optional<CanvasRect> rect = canvasRectOf(hud, size);
        // Fatal, because reading an empty optional in the next check would be undefined.
        ASSERT_TRUE(rect.has_value());
        EXPECT_EQ(rect->size, size) << "the whole canvas";
        glm::vec2 corner = size * 0.5f;
        EXPECT_EQ(hit(corner + glm::vec2(-60, -50), size), "pause") << "60 in from the right, 50 down from the top";
    }
}

// A phone's notch and home indicator: the panel still covers the screen, but what it holds keeps
// clear of the insets, which are screen pixels.
TEST_F(HitTest, AStretchedPanelsChildrenKeepInsideTheSafeArea) {
    // The screen's size and insets are static and outlive the test. A destructor puts them back
    // even when a fatal check leaves the body early; otherwise later tests would lay out their
    // canvases inside these insets.
    struct ScreenGuard {
        ~ScreenGuard() {
            Screen::setSize(1280, 720);
            Screen::setSafeInsets({});
        }
    } guard;
    SceneObject& hud = scene().createObject("hud", canvas);
    hud.addComponent<Widget>().rect.stretch = true;
    Button& pause = button(&hud, "pause", {-60, -50}, {90, 80});
    Button& left = button(&hud, "left", {60, 50}, {90, 80});
    for (auto [b, anchor] : {std::pair{&pause, glm::vec2(1, 1)}, std::pair{&left, glm::vec2(0, 0)}})
        b->rect.anchor = b->object().getComponent<Image>()->rect.anchor = anchor;
    // The layout takes the insets from Screen, in pixels, while the canvas size is passed in by
    // the caller. Both have to describe the same window or the scale from pixels to units is
    // wrong.
    Screen::setSize(2400, 1080);
    Screen::setSafeInsets({120, 30, 60, 45}); // left, top, right, bottom
    glm::vec2 size = CanvasFit::forWindow({2400, 1080}).size; // 1600 x 720: a pixel is 2/3 of a unit
    ASSERT_EQ(size, glm::vec2(1600, 720));
    EXPECT_EQ(canvasRectOf(hud, size)->size, size) << "the panel itself covers the whole screen";
    glm::vec2 corner = size * 0.5f;
    // The right inset of 60 pixels is 40 units and the top one of 30 is 20, so the button's centre
    // moves from (-60, -50) to (-100, -70) off the corner.
    EXPECT_EQ(hit(corner + glm::vec2(-60 - 40, -50 - 20), size), "pause");
    // Thirty units in from the edge lay inside the button when it spanned 15 to 105 from the
    // right. Pushed in by 40 it spans 55 to 145.
    EXPECT_EQ(hit(corner + glm::vec2(-60 + 30, -50), size), "none") << "not where it sat without insets";
    EXPECT_EQ(hit(-corner + glm::vec2(60 + 80, 50 + 30), size), "left");
    // From the bottom left, 120 pixels are 80 units and 45 are 30, which gives 60 + 80 = 140 and
    // 50 + 30 = 80.
    EXPECT_EQ(canvasRectOf(left.object(), size)->centre, -corner + glm::vec2(140, 80));
}

TEST_F(HitTest, TheBackKeyTapsTheLastMarkedButtonWithinTheOpenPopUp) {
    struct Case {
        const char* what;
        std::function<void(HitTest&)> arrange;
        const char* expected;
    };
    // The mark alone is not enough: the button must also be interactable, and an open pop-up drawn
    // later cuts off whatever lies before it, whether or not it has a marked button to offer.
    const Case cases[] = {
        {"nothing marked: nothing", [](HitTest&) {}, "none"},
        {"the one marked", [](HitTest& t) { t.under->backKey = true; }, "under"},
        {"the last drawn of two", [](HitTest& t) { t.under->backKey = t.over->backKey = true; }, "over"},
        {"not interactable is passed over",
         [](HitTest& t) {
             t.under->backKey = t.over->backKey = true;
             t.over->interactable = false;
         },
         "under"},
        {"a pop-up's close, not the screen's back",
         [](HitTest& t) {
             t.under->backKey = true;
             t.button(&t.popup({400, 250}), "close", {0, 0}, {40, 40}).backKey = true;
         },
         "close"},
        {"a pop-up without one holds the key", [](HitTest& t) {
             t.under->backKey = true;
             t.popup({400, 250});
         },
         "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshCanvas();
        c.arrange(*this);
        Button* b = backKeyButton(engine.loadedScenes());
        EXPECT_EQ(b ? b->object().name() : "none", c.expected);
    }

    // Escape going down taps it, once.
    freshCanvas();
    int taps = 0;
    under->backKey = true;
    under->bind("Test.Back", [&] { ++taps; });
    create("BackKey", nullptr).addComponent<BackKey>();
    frames(1);
    // The key goes down and is not released in this test, so the frames after the first tap run
    // with it held.
    engine.input().queueKey(Key::Escape, true);
    frames(1);
    EXPECT_EQ(taps, 1);
    frames(2);
    EXPECT_EQ(taps, 1) << "held is not pressed again";
}

TEST(CanvasFit, MapsWindowPixelsToCanvasPoints) {
    struct Case {
        glm::vec2 window, pixel, canvas;
    };
    // The origin is the canvas's centre, and pixel (0, 0) is the bottom left, so y grows upwards
    // on both sides. At 2560 x 1080 the height sets the scale, 1080 / 720 = 1.5, and the left edge
    // falls at -2560 / 1.5 / 2, about -853.
    const Case cases[] = {
        {{1280, 720}, {640, 360}, {0, 0}},
        {{1280, 720}, {0, 0}, {-640, -360}},
        {{1920, 1080}, {1920, 1080}, {640, 360}},     // same shape, scaled
        {{2560, 1080}, {0, 540}, {-2560 / 1.5f / 2, 0}}, // wider: the canvas grows sideways
        {{1280, 1024}, {640, 1024}, {0, 512}},         // taller: it grows upwards
    };
    for (const Case& c : cases) {
        CanvasFit fit = CanvasFit::forWindow(c.window);
        glm::vec2 p = fit.toCanvas(c.pixel);
        EXPECT_NEAR(p.x, c.canvas.x, 1e-3f) << c.window.x << "x" << c.window.y;
        EXPECT_NEAR(p.y, c.canvas.y, 1e-3f) << c.window.x << "x" << c.window.y;
        // The way back has to give the first pixel again, which catches a scale or offset that is
        // applied in one direction alone.
        glm::vec2 back = fit.toWindow(p);
        EXPECT_NEAR(back.x, c.pixel.x, 1e-3f);
        EXPECT_NEAR(back.y, c.pixel.y, 1e-3f);
    }
    // A window with no area keeps the reference canvas rather than dividing by zero.
    CanvasFit none = CanvasFit::forWindow({0, 0});
    EXPECT_EQ(none.size, kReferenceCanvas);
    EXPECT_EQ(none.scale, 1.0f);
}

// The presses of the mouse and the fingers, made from the queued pointer events in the input
// phase of the next frame, as the game session installs them.
class PointerPressesTest : public HitTest {
protected:
    void SetUp() override {
        HitTest::SetUp();
        for (Button* b : {under, over}) {
            std::string name = b->object().name();
            // The name is captured by value, since the loop's variable is gone by the time the
            // button is tapped.
            b->bind("Test." + name, [this, name] { taps.push_back(name); });
        }
    }
    static PointerEvent event(PointerEvent::Kind kind, int64_t pointer, glm::vec2 at = {}) {
        return PointerEvent{kind, pointer, at, kReferenceCanvas};
    }
    // Queues the events and no more: nothing changes on the buttons until a frame runs, and all
    // events queued together are worked through in that one frame, in order.
    void feed(const std::vector<PointerEvent>& events) {
        for (const PointerEvent& e : events) engine.input().queuePointer(e);
    }
    // Built with the engine and not called by the tests again; it does its work inside the
    // engine's frames. The engine belongs to a base class, so it exists before this member does.
    PointerPresses presses{engine};
    std::vector<std::string> taps;
};

TEST_F(PointerPressesTest, PressesComeFromTheQueuedEventsSoARecordReplaysTheSameTaps) {
    using K = PointerEvent::Kind;
    const int64_t mouse = PointerEvent::kMouse;
    // A tap on over and then one on under. Split after the first two events, it lets the test look
    // at the state between press and release.
    const std::vector<PointerEvent> record = {event(K::Move, mouse, {20, 0}), event(K::Down, mouse, {20, 0}),
                                              event(K::Up, mouse, {20, 0}), event(K::Down, mouse, {-80, 0}),
                                              event(K::Up, mouse, {-80, 0})};
    feed({record[0], record[1]});
    EXPECT_FALSE(over->pressed) << "queued, not yet applied";
    frames(1);
    EXPECT_TRUE(over->pressed);
    EXPECT_TRUE(engine.input().pointerHeld);
    EXPECT_EQ(engine.input().pointer, glm::vec2(20, 0));
    // An up, a down and another up in a single frame: both taps must come out, so the presses have
    // to be followed event by event and not by the state at the frame's end.
    feed({record.begin() + 2, record.end()});
    frames(1);
    EXPECT_FALSE(over->pressed || under->pressed);
    EXPECT_FALSE(engine.input().pointerHeld);
    EXPECT_EQ(taps, (std::vector<std::string>{"over", "under"}));

    taps.clear();
    feed(record);
    frames(1);
    EXPECT_EQ(taps, (std::vector<std::string>{"over", "under"})) << "the same record, the same taps";
}

TEST_F(PointerPressesTest, EachPointerHoldsItsOwnButtonAndLettingGoElsewhereTapsNothing) {
    using K = PointerEvent::Kind;
    struct Case {
        const char* what;
        std::vector<PointerEvent> events;
        bool overPressed, underPressed, held;
        std::vector<std::string> taps;
    };
    // The fingers are told apart by their numbers, and a tap needs the same finger to go down and
    // up on one button. In the last case finger 8 lands at y = 300, above both buttons, so nothing
    // is pressed but a pointer is still held.
    const Case cases[] = {
        {"two fingers hold two buttons", {event(K::Down, 1, {20, 0}), event(K::Down, 2, {-80, 0})}, true, true, true,
         {}},
        {"one finger's release leaves the other's button held",
         {event(K::Down, 1, {20, 0}), event(K::Down, 2, {-80, 0}), event(K::Up, 2, {-80, 0})},
         true, false, true, {"under"}},
        {"released over another button: the first lets go untapped",
         {event(K::Down, 1, {20, 0}), event(K::Up, 1, {-80, 0})}, false, false, false, {}},
        {"a second down without an up lets go of the first button untapped",
         {event(K::Down, 1, {20, 0}), event(K::Down, 1, {-80, 0})}, false, true, true, {}},
        {"cancel lets go of everything without a tap",
         {event(K::Down, 1, {20, 0}), event(K::Down, 2, {-80, 0}), event(K::CancelAll, 0)}, false, false, false, {}},
        {"an up that never went down, and nothing under a down",
         {event(K::Up, 7, {20, 0}), event(K::Down, 8, {0, 300})}, false, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        feed(c.events);
        frames(1);
        EXPECT_EQ(over->pressed, c.overPressed);
        EXPECT_EQ(under->pressed, c.underPressed);
        EXPECT_EQ(engine.input().pointerHeld, c.held);
        EXPECT_EQ(taps, c.taps);
        // Buttons and engine are shared by all cases, so fingers still down are let go before the
        // next one. The cancel needs a frame to take effect, and the list is cleared after it so
        // that each case starts from nothing.
        feed({event(K::CancelAll, 0)});
        frames(1);
        taps.clear();
    }
}

} // namespace
} // namespace stuntline
