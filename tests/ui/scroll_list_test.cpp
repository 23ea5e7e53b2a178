// The scrolling list on a headless engine: where items sit, how far it scrolls, what drags, wheels
// and keys do, what is clipped, and items added and destroyed in the middle of a frame.

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/memory_store.h"
#include "platform/ui/canvas_layout.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/pointer_presses.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/widgets.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace stuntline {
namespace {

using Direction = ScrollList::Direction;

// Runs the case's code in the update phase, as a game component would.
class OnUpdate : public Component {
  public:
    std::function<void()> run;
    void onUpdate() override {
        if (run) run();
    }
};

// A headless engine with a canvas, a list whose viewport is `view` reference pixels at the canvas
// centre, and button items of the given lengths along the list (150 across).
struct ListRig {
    ListRig(Direction direction, glm::vec2 view, const std::vector<float>& lengths, float spacing = 0,
            float padding = 0) {
        log.keepRecent(true);
        engine.scenes().add("test", [&](Scene& s) {
            SceneObject& canvas = s.createObject("Canvas");
            canvas.addComponent<Widget>().rect.size = kReferenceCanvas;
            viewport = &s.createObject("list", &canvas);
            viewport->addComponent<Image>("panel").rect.size = view;
            list = &viewport->addComponent<ScrollList>();
            list->direction = direction;
            list->spacing = spacing;
            list->padding = padding;
            hook = &s.createObject("hook").addComponent<OnUpdate>();
        });
        engine.scenes().open(0);
        for (float length : lengths)
            add(length);
        engine.step();
    }

    SceneObject& add(float length) {
        SceneObject& item = engine.createObject("item" + std::to_string(made++), list->content.get());
        Button& b = item.addComponent<Button>();
        b.rect.size =
            list->direction == Direction::Vertical ? glm::vec2(150, length) : glm::vec2(length, 150);
        b.bind("Item.Tap", [this, name = item.name()] { taps.push_back(name); });
        return item;
    }
    SceneObject& item(int i) const { return *list->content->children().at(std::size_t(i)); }
    // An item's centre along the list, in canvas coordinates.
    float at(int i) const {
        CanvasRect r = *canvasRectOf(item(i), kReferenceCanvas);
        return list->direction == Direction::Vertical ? r.centre.y : r.centre.x;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (SceneObject* c : list->content->children())
            out.push_back(c->name());
        return out;
    }

    // The pointer as the window reports it: applied, and buttons pressed, at the next frame's start.
    void pointer(PointerEvent::Kind kind, glm::vec2 at) {
        last = at;
        engine.input().queuePointer(PointerEvent{kind, PointerEvent::kMouse, at, kReferenceCanvas});
    }
    void pointerDown(glm::vec2 at) { pointer(PointerEvent::Kind::Down, at); }
    void pointerTo(glm::vec2 at) { pointer(PointerEvent::Kind::Move, at); }
    void pointerUp() { pointer(PointerEvent::Kind::Up, last); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.step();
    }

    Log log;
    MemoryStore store;
    Engine engine{log, store};
    PointerPresses presses{engine};
    SceneObject* viewport = nullptr;
    ScrollList* list = nullptr;
    OnUpdate* hook = nullptr;
    glm::vec2 last{0.0f};
    std::vector<std::string> taps;
    int made = 0;
};

TEST(ScrollList, ItemsFollowEachOtherInChildOrderFromTheStartAndTheContentFitsThem) {
    struct Case {
        const char* name;
        Direction direction;
        float spacing, padding;
        std::vector<float> centres; // of items 100, 50 and 120 long
        float length;
    } cases[] = {
        // The 200-long viewport is centred on 0: its start is y = 100 (top) or x = -100 (left).
        {"vertical", Direction::Vertical, 0, 0, {50, -25, -110}, 270},
        {"vertical, spaced and padded", Direction::Vertical, 10, 5, {45, -40, -135}, 300},
        {"horizontal", Direction::Horizontal, 0, 0, {-50, 25, 110}, 270},
        {"horizontal, spaced and padded", Direction::Horizontal, 10, 5, {-45, 40, 135}, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListRig rig(c.direction, {200, 200}, {100, 50, 120}, c.spacing, c.padding);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(rig.at(i), c.centres[std::size_t(i)]) << i;
        EXPECT_FLOAT_EQ(rig.list->contentLength(), c.length);
        EXPECT_FLOAT_EQ(rig.list->viewportLength(), 200.0f);
        EXPECT_FLOAT_EQ(rig.list->maxScroll(), c.length - 200.0f);
        for (const LogLine& l : rig.log.recent())
            EXPECT_EQ(l.level, LogLevel::Info) << l.text;

        // Scrolled: every item moves back by the scroll; the content never leaves its range.
        rig.list->setScroll(30);
        rig.frames(1);
        float sign = c.direction == Direction::Vertical ? 1.0f : -1.0f;
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(rig.at(i), c.centres[std::size_t(i)] + sign * 30.0f) << i;
        rig.list->setScroll(1e6f);
        EXPECT_FLOAT_EQ(rig.list->scroll(), rig.list->maxScroll());
        rig.list->setScroll(-5);
        EXPECT_FLOAT_EQ(rig.list->scroll(), 0.0f);
    }
}

TEST(ScrollList, HiddenItemsTakeNoPlaceAndAShortListDoesNotScroll) {
    ListRig rig(Direction::Vertical, {200, 300}, {100, 100, 100});
    rig.item(1).setActive(false);
    rig.engine.createObject("no widget", rig.list->content.get());
    rig.frames(1);
    EXPECT_FLOAT_EQ(rig.list->contentLength(), 200.0f);
    EXPECT_FLOAT_EQ(rig.at(2), 150.0f - 150.0f) << "the third item follows the first";
    EXPECT_FLOAT_EQ(rig.list->maxScroll(), 0.0f);
    rig.list->setScroll(50);
    EXPECT_FLOAT_EQ(rig.list->scroll(), 0.0f);
    rig.engine.input().queueKey(Key::Down, true);
    rig.frames(1);
    EXPECT_FLOAT_EQ(rig.list->scroll(), 0.0f);
}

TEST(ScrollList, WheelOverTheViewportAndArrowKeysScrollByTheirSteps) {
    struct Case {
        const char* name;
        Direction direction;
        std::function<void(Input&)> act;
        glm::vec2 pointer;
        float scroll; // from 100
    } cases[] = {
        {"wheel towards the player",
         Direction::Vertical,
         [](Input& in) {
             in.queueWheel({0, -1});
         },
         {0, 0},
         180},
        {"wheel away, two notches",
         Direction::Vertical,
         [](Input& in) {
             in.queueWheel({0, 2});
         },
         {0, 0},
         0},
        {"wheel beside the viewport",
         Direction::Vertical,
         [](Input& in) {
             in.queueWheel({0, -1});
         },
         {300, 0},
         100},
        {"wheel across a horizontal list",
         Direction::Horizontal,
         [](Input& in) {
             in.queueWheel({1, 0});
         },
         {0, 0},
         180},
        {"plain wheel on a horizontal list",
         Direction::Horizontal,
         [](Input& in) {
             in.queueWheel({0, -1});
         },
         {0, 0},
         180},
        {"down", Direction::Vertical, [](Input& in) { in.queueKey(Key::Down, true); }, {900, 0}, 180},
        {"up", Direction::Vertical, [](Input& in) { in.queueKey(Key::Up, true); }, {900, 0}, 20},
        {"right", Direction::Horizontal, [](Input& in) { in.queueKey(Key::Right, true); }, {900, 0}, 180},
        {"left", Direction::Horizontal, [](Input& in) { in.queueKey(Key::Left, true); }, {900, 0}, 20},
        {"left on a vertical list",
         Direction::Vertical,
         [](Input& in) { in.queueKey(Key::Left, true); },
         {900, 0},
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListRig rig(c.direction, {200, 200}, std::vector<float>(10, 100.0f));
        rig.list->setScroll(100);
        rig.pointerTo(c.pointer);
        c.act(rig.engine.input());
        rig.frames(1);
        EXPECT_FLOAT_EQ(rig.list->scroll(), c.scroll);
        rig.frames(1);
        EXPECT_FLOAT_EQ(rig.list->scroll(), c.scroll) << "a notch or a press scrolls once";
    }
    ListRig still(Direction::Vertical, {200, 200}, std::vector<float>(10, 100.0f));
    still.list->keysScroll = false;
    still.engine.input().queueKey(Key::Down, true);
    still.frames(1);
    EXPECT_FLOAT_EQ(still.list->scroll(), 0.0f);
}

TEST(ScrollList, ADragScrollsWithThePointerAndNeverTapsTheItemItStartedOn) {
    ListRig rig(Direction::Vertical, {200, 200}, std::vector<float>(10, 100.0f));
    // A press on the first item that goes nowhere is a tap.
    rig.pointerDown({0, 50});
    rig.frames(1);
    rig.pointerUp();
    rig.frames(1);
    EXPECT_EQ(rig.taps, std::vector<std::string>{"item0"});
    EXPECT_FLOAT_EQ(rig.list->scroll(), 0.0f);

    // Less than the slop: still a tap, nothing scrolls.
    rig.taps.clear();
    rig.pointerDown({0, 50});
    rig.frames(1);
    rig.pointerTo({0, 50 + ScrollList::kDragSlop - 1});
    rig.frames(1);
    EXPECT_FLOAT_EQ(rig.list->scroll(), 0.0f);
    rig.pointerUp();
    rig.frames(1);
    EXPECT_EQ(rig.taps, std::vector<std::string>{"item0"});

    // Up by 150: the content follows, and the item lets go.
    rig.taps.clear();
    rig.pointerDown({0, 50});
    rig.frames(1);
    for (float y : {70.0f, 120.0f, 200.0f}) {
        rig.pointerTo({0, y});
        rig.frames(1);
    }
    EXPECT_TRUE(rig.list->dragging());
    EXPECT_FLOAT_EQ(rig.list->scroll(), 150.0f);
    EXPECT_FLOAT_EQ(rig.at(0), 50.0f + 150.0f);
    EXPECT_FALSE(rig.item(0).getComponent<Button>()->pressed);
    rig.pointerTo({0, 180}); // back over the list before letting go
    rig.frames(1);
    EXPECT_FLOAT_EQ(rig.list->scroll(), 130.0f);
    rig.pointerUp();
    rig.frames(1);
    EXPECT_TRUE(rig.taps.empty()) << "a drag is not a tap";
    EXPECT_FALSE(rig.list->dragging());

    // Past the end the list stops at its last item; a press beside the viewport drags nothing.
    rig.pointerDown({0, 0});
    rig.frames(1);
    rig.pointerTo({0, 5000});
    rig.frames(1);
    EXPECT_FLOAT_EQ(rig.list->scroll(), rig.list->maxScroll());
    rig.pointerUp();
    rig.frames(1);
    rig.pointerDown({400, 0});
    rig.frames(1);
    rig.pointerTo({400, -600});
    rig.frames(1);
    EXPECT_FLOAT_EQ(rig.list->scroll(), rig.list->maxScroll());
    rig.pointerUp();
}

TEST(ScrollList, WhatIsScrolledOutOfTheViewportIsNeitherHitNorDrawnThere) {
    ListRig rig(Direction::Vertical, {200, 200}, std::vector<float>(10, 100.0f));
    // item2 lies below the viewport (centre y -150): the point is on it but outside the view.
    EXPECT_FLOAT_EQ(rig.at(2), -150.0f);
    EXPECT_EQ(buttonAt(rig.engine.loadedScenes(), {0, -150}), nullptr);
    EXPECT_EQ(buttonAt(rig.engine.loadedScenes(), {0, -50}), rig.item(1).getComponent<Button>());
    rig.list->setScroll(150);
    rig.frames(1);
    EXPECT_EQ(buttonAt(rig.engine.loadedScenes(), {0, -20}), rig.item(2).getComponent<Button>());

    // The walk hands every item the viewport as its clip, and nothing outside the list gets one.
    int clipped = 0;
    walkCanvas(rig.engine.loadedScenes(), kReferenceCanvas, [&](const CanvasVisit& v) {
        if (v.object.parent() == rig.list->content.get()) {
            ASSERT_NE(v.clip, nullptr);
            EXPECT_EQ(v.clip->centre, glm::vec2(0.0f));
            EXPECT_EQ(v.clip->size, glm::vec2(200.0f));
            ++clipped;
        } else if (&v.object == rig.viewport || v.object.name() == "Canvas") {
            EXPECT_EQ(v.clip, nullptr) << v.object.name();
        }
    });
    EXPECT_EQ(clipped, 10);
    // A disabled list clips nothing.
    rig.list->setEnabled(false);
    EXPECT_NE(buttonAt(rig.engine.loadedScenes(), {0, -150}), nullptr);
}

TEST(ScrollList, ItemsAddedDuringAFrameAreLaidOutBeforeItIsDrawnAndDestroyedOnesLeaveAtItsEnd) {
    ListRig rig(Direction::Vertical, {200, 200}, {100, 100, 100});
    rig.list->setScroll(100);

    // Added in an update: in place by the end of the same frame, after the others.
    rig.hook->run = [&] { rig.add(60); };
    rig.frames(1);
    rig.hook->run = nullptr;
    EXPECT_EQ(rig.names(), (std::vector<std::string>{"item0", "item1", "item2", "item3"}));
    EXPECT_FLOAT_EQ(rig.list->contentLength(), 360.0f);
    EXPECT_FLOAT_EQ(rig.at(3), 100.0f - 330.0f + 100.0f);

    // Destroyed in an update with one added in its place: the frame keeps the destroyed item where
    // it was, the destroy lands at the frame's end, and the next layout closes the gap.
    rig.hook->run = [&] {
        rig.engine.destroy(rig.item(0));
        rig.engine.destroy(rig.item(1));
        rig.add(40);
        rig.hook->run = nullptr;
    };
    rig.frames(1);
    EXPECT_EQ(rig.names(), (std::vector<std::string>{"item2", "item3", "item4"}));
    EXPECT_FLOAT_EQ(rig.at(0), 100.0f - 250.0f + 100.0f) << "laid out while item0 and item1 still stood";
    rig.frames(1);
    EXPECT_FLOAT_EQ(rig.list->contentLength(), 200.0f);
    EXPECT_FLOAT_EQ(rig.list->scroll(), 0.0f) << "the scroll shrinks with the content";
    EXPECT_FLOAT_EQ(rig.at(0), 50.0f);
    EXPECT_FLOAT_EQ(rig.at(1), -30.0f);
    EXPECT_FLOAT_EQ(rig.at(2), -80.0f);

    // Every item destroyed from its own tap, then the content itself: the list carries on empty.
    rig.item(0).getComponent<Button>()->bind("Item.Remove", [&] {
        for (SceneObject* c : rig.list->content->children())
            rig.engine.destroy(*c);
    });
    rig.pointerDown({0, 50});
    rig.pointerUp();
    rig.frames(1);
    EXPECT_TRUE(rig.names().empty());
    rig.frames(1);
    EXPECT_FLOAT_EQ(rig.list->contentLength(), 0.0f);
    rig.engine.destroy(*rig.list->content);
    rig.frames(2);
    EXPECT_FALSE(rig.list->content);
    rig.engine.input().queueWheel({0, -3});
    rig.frames(1);
    EXPECT_FLOAT_EQ(rig.list->scroll(), 0.0f);
}

TEST(ScrollList, APageFilledWhileHiddenShowsItsItemsInPlaceOnItsFirstFrame) {
    Log log;
    MemoryStore store;
    Engine engine{log, store};
    ScrollList* list = nullptr;
    SceneObject* page = nullptr;
    engine.scenes().add("test", [&](Scene& s) {
        page = &s.createObject("page");
        page->addComponent<Widget>().rect.size = kReferenceCanvas;
        page->setActive(false);
        SceneObject& view = s.createObject("list", page);
        view.addComponent<Widget>().rect.size = {300, 200};
        list = &view.addComponent<ScrollList>();
        for (int i = 0; i < 3; ++i)
            s.createObject("tile" + std::to_string(i), &list->contentObject())
                .addComponent<Widget>()
                .rect.size = {300, 80};
    });
    engine.scenes().open(0);
    engine.step();
    EXPECT_EQ(list->contentObject().children().size(), 3u) << "one content, made once";
    EXPECT_EQ(list->object().children().size(), 1u);
    page->setActive(true);
    engine.step();
    EXPECT_FLOAT_EQ(list->contentLength(), 240.0f);
    EXPECT_FLOAT_EQ(canvasRectOf(*list->content->children()[2], kReferenceCanvas)->centre.y, 100.0f - 200.0f);
}

TEST(ScrollList, AViewportWithoutAWidgetIsReportedOnce) {
    Log log;
    log.keepRecent(true);
    MemoryStore store;
    Engine engine{log, store};
    engine.scenes().add("test", [](Scene& s) { s.createObject("bare").addComponent<ScrollList>(); });
    engine.scenes().open(0);
    for (int i = 0; i < 3; ++i)
        engine.step();
    int lines = 0;
    for (const LogLine& l : log.recent())
        if (l.text.find("ScrollList on bare has no Widget") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

} // namespace
} // namespace stuntline
