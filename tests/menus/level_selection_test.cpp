// The level selection: locks from the stored progress, page turns, the pop animation and the
// level choice.

#include "menus/level_selection.h"

#include "menu_fixture.h"
#include "shell/player_keys.h"

#include <climits>
#include <optional>

namespace stuntline::menus {
namespace {

using testing::MenuLaunch;

// What the buttons show at each of the 21 steps of one pop.
const float kPop[21] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f,
                        1.1f, 1.2f, 1.3f, 1.2f, 1.1f, 1.0f, 0.9f, 0.8f, 0.9f, 1.0f};

// Builds the level screen in a headless launch and reads its effects back through button scales,
// page flags, stored keys and the scheduler's task count. openScreen comes first, because it fills
// the pointers that the other helpers dereference. A stored progress value must be in place before
// the screen is shown, since showing is when it is read.
struct LevelScene : MenuLaunch {
    static constexpr int kPages = 2, kPerPage = 4;

    // Two pages of four buttons, each with its lock icon as first child; page 0 shown.
    void openScreen(bool shown = true) {
        open([this, shown](Scene& scene) {
            SceneObject& canvas = scene.createObject("Canvas");
            vehiclePanel = &panel(scene, "vehicleSelectionPanel", false, &canvas);
            loadingPanel = &panel(scene, "loadingPanel", false, &canvas);
            screenObject = &panel(scene, "levelSelectionPanel", shown, &canvas);
            screen = &screenObject->addComponent<LevelSelection>();
            screen->vehicleSelectionPanel = vehiclePanel;
            screen->loadingPanel = loadingPanel;
            for (int p = 0; p < kPages; ++p) {
                pages.push_back(&panel(scene, "page" + std::to_string(p), p == 0, screenObject));
                screen->panels.push_back(pages.back());
                for (int b = 0; b < kPerPage; ++b) {
                    // Level numbers run on across the pages: button 2 of page 1 is 1 * 4 + 2 = 6.
                    // The same number indexes buttons and levelButtons, so the loops must push in
                    // this order.
                    int level = p * kPerPage + b;
                    auto& button = scene.createObject("level" + std::to_string(level), pages.back())
                                       .addComponent<Button>();
                    // The lock has to be created before the label: lock() takes the first child,
                    // and so does the screen when it shows or hides the icon.
                    scene.createObject("lock", &button.object());
                    scene.createObject("label", &button.object());
                    button.bind("LevelSelection.SelectLevel " + std::to_string(level),
                                [this, level] { screen->SelectLevel(level); });
                    buttons.push_back(&button);
                    screen->levelButtons.push_back(&button);
                }
            }
        });
    }
    SceneObject& lock(int level) const { return *buttons[size_t(level)]->object().children().front(); }
    float scale(int level) const { return buttons[size_t(level)]->transform().localScale.x; }
    void setScales(float s) {
        for (Button* b : buttons)
            b->transform().localScale = glm::vec3(s);
    }
    std::vector<bool> pagesShown() const {
        std::vector<bool> out;
        // Uses each page's own flag, so the answer stays the same while the whole screen is
        // hidden.
        for (SceneObject* p : pages)
            out.push_back(p->activeSelf());
        return out;
    }
    // Counts every task of the engine's scheduler, not just pops. The tests can read it as the
    // number of pops because nothing else in this scene keeps a task going.
    size_t runs() { return engine.scheduler().taskCount(); }

    LevelSelection* screen = nullptr;
    SceneObject *screenObject = nullptr, *vehiclePanel = nullptr, *loadingPanel = nullptr;
    std::vector<SceneObject*> pages;
    std::vector<Button*> buttons;
};
using LevelSelectionTest = testing::On<LevelScene>;

TEST(LevelSelection, ProgressOpensButtonsUpToTheStoredLevel) {
    struct Case {
        std::optional<int32_t> unlocked;
        int open; // buttons 0 .. open-1 are open
    };
    // The stored number is the highest open level, counted from 0, so 3 opens buttons 0 to 3,
    // which makes four. A missing key acts like 0. Values past the last button open all eight, and
    // INT32_MAX would overflow any code that adds one to it before comparing.
    const Case cases[] = {
        {std::nullopt, 1}, {0, 1}, {3, 4}, {7, 8}, {8, 8}, {INT32_MAX, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlocked.value_or(-1));
        // A fresh launch per row keeps one row's stored progress from reaching the next.
        LevelScene t;
        if (c.unlocked) t.store.setInt(keys::LevelsUnlocked, *c.unlocked);
        t.openScreen();
        for (int i = 0; i < int(t.buttons.size()); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(t.buttons[size_t(i)]->interactable, i < c.open);
            EXPECT_EQ(t.lock(i).activeSelf(), i >= c.open);
            EXPECT_TRUE(t.buttons[size_t(i)]->object().children()[1]->activeSelf())
                << "only the first child is the lock";
        }
        EXPECT_EQ(t.errors(), 0);
    }
}

TEST_F(LevelSelectionTest, ALockedButtonCannotStartItsLevel) {
    store.setInt(keys::LevelsUnlocked, 2);
    openScreen();
    frames(1);
    // With 2 stored, button 3 is the first locked one. It is tapped before button 2, so the
    // missing key and the hidden loading panel can still prove that nothing was selected.
    EXPECT_FALSE(buttons[3]->tap());
    EXPECT_FALSE(store.hasKey(keys::CurrentLevel));
    EXPECT_FALSE(loadingPanel->activeSelf());
    EXPECT_TRUE(buttons[2]->tap());
    EXPECT_EQ(store.getInt(keys::CurrentLevel, -1), 2);
}

TEST_F(LevelSelectionTest, EachShowPopsEveryButtonThroughTwentyOneSteps) {
    openScreen();
    // The run is already scheduled when the screen opens, but it sets its first scale in the next
    // frame. Frame n of the loop below therefore shows step n.
    EXPECT_EQ(runs(), 1u);
    for (int step = 0; step < 21; ++step) {
        frames(1);
        SCOPED_TRACE(step);
        EXPECT_NEAR(scale(0), kPop[step], 1e-6f);
        EXPECT_EQ(scale(7), scale(0)) << "buttons of hidden pages pop too";
        EXPECT_EQ(buttons[7]->transform().localScale, glm::vec3(scale(0)));
    }
    // Adding 0.1f repeatedly does not land on exactly 1. This exact comparison pins the way the
    // scale is summed, which the tolerance in the loop would let pass.
    EXPECT_EQ(scale(0), 1.0000001f) << "single-precision accumulation";
    frames(3);
    EXPECT_EQ(runs(), 0u);
    EXPECT_EQ(scale(0), 1.0000001f);
}

TEST_F(LevelSelectionTest, APopWaitsInGameTime) {
    openScreen();
    engine.setTimeScale(0.0f);
    // A marker scale: a running pop would overwrite it, and ten steps would leave 0.9. The first
    // frame after time resumes shows 0, so the run was held at its start and not skipped ahead.
    setScales(0.5f);
    frames(10);
    EXPECT_EQ(scale(0), 0.5f);
    engine.setTimeScale(1.0f);
    frames(1);
    EXPECT_EQ(scale(0), 0.0f);
}

TEST_F(LevelSelectionTest, APageTurnStartsARunBesideTheOneGoing) {
    openScreen();
    // The first run has now done 10 of its 21 steps. One more frame and then ten more finish it,
    // while the second run, started here, has done 11 and needs another ten.
    frames(10);
    screen->Right();
    EXPECT_EQ(runs(), 2u);
    frames(1);
    EXPECT_EQ(scale(0), 0.0f) << "the later run sets its step after the earlier one";
    frames(10);
    EXPECT_EQ(runs(), 1u) << "the first run ended on its own";
    frames(10);
    EXPECT_EQ(runs(), 0u);
    EXPECT_EQ(scale(0), 1.0000001f);
}

TEST_F(LevelSelectionTest, PageTurnsStopAtBothEnds) {
    openScreen();
    // 25 frames outlast the 21 steps, so the opening pop is over and a task count of 0 below
    // really means that no new one began.
    frames(25);
    // Drops the sounds so far; the click count at the end then covers all four page turns and
    // shows that they are silent.
    sounds();
    setScales(0.5f);

    screen->Left();
    EXPECT_EQ(screen->panelsCount, 0);
    EXPECT_EQ(pagesShown(), (std::vector<bool>{true, false}));
    EXPECT_EQ(runs(), 0u) << "no pop at the first page";

    screen->Right();
    EXPECT_EQ(screen->panelsCount, 1);
    EXPECT_EQ(pagesShown(), (std::vector<bool>{false, true}));
    EXPECT_EQ(runs(), 1u);
    frames(25);
    // Marks the buttons again, so a pop wrongly started by the refused turn would also show in the
    // scale.
    setScales(0.5f);

    screen->Right();
    EXPECT_EQ(screen->panelsCount, 1);
    EXPECT_EQ(pagesShown(), (std::vector<bool>{false, true}));
    EXPECT_EQ(runs(), 0u) << "no pop at the last page";
    frames(3);
    EXPECT_EQ(scale(0), 0.5f);

    screen->Left();
    EXPECT_EQ(screen->panelsCount, 0);
    EXPECT_EQ(pagesShown(), (std::vector<bool>{true, false}));
    EXPECT_EQ(runs(), 1u);
    EXPECT_EQ(clicks(), 0);
}

TEST_F(LevelSelectionTest, ShowingAgainRereadsTheProgressAndPopsAgain) {
    openScreen();
    frames(25);
    screen->Back();
    EXPECT_TRUE(vehiclePanel->activeSelf());
    EXPECT_FALSE(screenObject->activeSelf());
    EXPECT_EQ(clicks(), 1);

    store.setInt(keys::LevelsUnlocked, 5);
    // The progress changed while the screen was hidden. Activation alone must refresh the locks,
    // so they are checked before any frame runs.
    screenObject->setActive(true);
    EXPECT_TRUE(buttons[5]->interactable);
    EXPECT_FALSE(lock(5).activeSelf());
    EXPECT_FALSE(buttons[6]->interactable);
    EXPECT_EQ(runs(), 1u);
    frames(1);
    EXPECT_EQ(scale(0), 0.0f);
}

TEST_F(LevelSelectionTest, LeavingMidPopStopsIt) {
    openScreen();
    frames(5);
    // Hiding must end the task at once, as no frame runs before the count is read.
    screenObject->setActive(false);
    EXPECT_EQ(runs(), 0u);
}

TEST_F(LevelSelectionTest, SelectingALevelStoresItAndLoadsTheGameAsynchronously) {
    store.setInt(keys::LevelsUnlocked, 7);
    openScreen();
    frames(1);
    sounds();
    screen->SelectLevel(5);
    EXPECT_TRUE(loadingPanel->activeSelf());
    EXPECT_EQ(store.getInt(keys::CurrentLevel, -1), 5);
    EXPECT_EQ(clicks(), 1);
    // The load is spread over frames: after the first one the old scene is still active, and the
    // second one switches to the game.
    frames(1);
    EXPECT_EQ(engine.scenes().activeName(), "home")
        << "the menu shows its loading panel while \"game\" builds";
    frames(1);
    EXPECT_EQ(engine.scenes().activeName(), "game");
    EXPECT_EQ(errors(), 0);
}

TEST_F(LevelSelectionTest, MissingPiecesAreErrorsNotCrashes) {
    // Opened hidden, so the damage is done before the screen first looks at its buttons.
    openScreen(false);
    // A button without its lock, one gone, and a first page index beyond the pages.
    for (SceneObject* child : buttons[1]->object().children())
        engine.destroy(*child);
    // From here the raw pointer in buttons[2] must not be used, which rules out setScales in this
    // test because it visits every button.
    engine.destroy(buttons[2]->object());
    screen->panelsCount = 5;
    frames(1);
    screenObject->setActive(true);
    EXPECT_TRUE(logged(LogLevel::Error, "level button 1 has no lock icon"));
    EXPECT_TRUE(logged(LogLevel::Error, "level button 2 is not set"));
    EXPECT_FALSE(buttons[1]->interactable);

    // 5 is above 0, so the index still steps down to 4. There is no such page, so an error is
    // logged and no page stays shown.
    screen->Left();
    EXPECT_EQ(screen->panelsCount, 4);
    EXPECT_TRUE(logged(LogLevel::Error, "panels has no page 4"));
    EXPECT_EQ(pagesShown(), (std::vector<bool>{false, false}));
    // Lets a whole pop run over the list with the destroyed button in it.
    frames(25);
}

} // namespace
} // namespace stuntline::menus
