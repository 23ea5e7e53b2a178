// The game's own scenes through the renderer, started as the binary starts them: the menu, and a
// run on the first level with the autopilot driving. The screenshots stay in tests/render/shots.

#include "gl_fixture.h"

#include "gameplay/game_manager.h"
#include "menus/vehicle_selection.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/store/memory_store.h"
#include "platform/ui/widgets.h"
#include "scenes/build_list.h"
#include "scenes/game_session.h"
#include "shell/player_keys.h"

#include <cmath>
#include <set>

#include <unistd.h>

namespace stuntline::testing {
namespace {

// Plays the game's scenes through the shared renderer and judges them by sampled pixels, mesh
// counts and object state. A case seeds the store where it needs to, builds a session, starts it,
// steps frames until a scene or panel is up, then presses buttons through tapLabel or queued
// input. shoot() is given the session's engine, not the fixture's own, and steps it once more
// before drawing, so each picture also moves the game on by a frame. Waits are loops with a frame
// limit, so a scene that does not come cannot hang a case.
class GlGameScenes : public GlFixture {
protected:
    // Builds the session but does not start it, so that a case can still change launch() before
    // start(). The one flag sets both launch options: straight into a run with the autopilot on,
    // or the menus with it off.
    std::unique_ptr<GameSession> session(bool straightToGame) {
        SessionSetup setup;
        setup.shippedData = STUNTLINE_DATA_DIR;
        // One folder a test process: the cases run in parallel processes.
        setup.dataFolder =
            std::filesystem::path(::testing::TempDir()) / ("stuntline-render-scenes-" + std::to_string(::getpid()));
        setup.launch.straightToGame = straightToGame;
        setup.launch.autopilot = straightToGame;
        auto s = std::make_unique<GameSession>(sessionLog, sessionStore, std::move(setup));
        Engine& e = s->engine();
        // The session has an engine of its own, and SetUp gave the renderer only to the fixture's,
        // so it is provided again here, before the caller starts the session.
        e.provide<Renderer>(renderer.get());
        e.setRenderHook(nullptr); // shoot() draws
        return s;
    }
    // Counts coarse colours, as a sign that a picture holds more than a few flat fills. Every
    // fourth pixel each way is read, 320 x 180 samples of a full shot, and each channel is cut to
    // 16 steps so that slight shading does not count as new colours.
    static int colourCount(const Picture& p) {
        std::set<int> seen;
        for (int y = 0; y < p.height; y += 4)
            for (int x = 0; x < p.width; x += 4) {
                // Truncated to 0..15 a channel, so the sum below is unique to each colour: (1,
                // 0.5, 0) gives 15, 7, 0 and the key 15 * 256 + 7 * 16 = 3952.
                glm::ivec3 q(p.at(x, y) * 15.0f);
                seen.insert(q.r * 256 + q.g * 16 + q.b);
            }
        return int(seen.size());
    }
    Log sessionLog;
    // Belongs to the fixture rather than to a session, so a case can write keys before start(),
    // and what is stored outlasts a session that is replaced within the case.
    MemoryStore sessionStore;
};

TEST_F(GlGameScenes, TheMenuDrawsItsTitleAndButtons) {
    auto game = session(false);
    game->start();
    Engine& e = game->engine();
    // There may be no active scene in the first frames, so the pointer is tested before its name
    // is read.
    for (int f = 0; f < 600 && !(e.scenes().active() && e.scenes().active()->name() == scene_names::Home); ++f) e.step();
    ASSERT_EQ(e.scenes().active()->name(), scene_names::Home);
    for (int f = 0; f < 30; ++f) e.step();
    Picture p = shoot("home", e);
    auto accent = [](glm::vec3 c) { return c.r > 0.85f && c.g > 0.55f && c.g < 0.85f && c.b < 0.3f; };
    // "STUNTLINE" in the accent colour, 250 above the centre.
    EXPECT_GT(p.share(340, 70, 940, 150, accent), 0.05f);
    // The Play button's face beside its caption (canvas (0, -140), 300 x 100), in the accent too.
    EXPECT_GT(p.share(505, 490, 525, 510, accent), 0.9f);
    EXPECT_GT(colourCount(p), 20);
}

TEST_F(GlGameScenes, ARunDrawsTheCourseTheCarAndTheDrivingControls) {
    // Written before the session starts, so that the run opens on the level at index 0 whatever
    // the default is.
    sessionStore.setInt(keys::CurrentLevel, 0);
    auto game = session(true);
    game->start();
    Engine& e = game->engine();
    for (int f = 0; f < 60 * 15; ++f) {
        e.step();
        if (GameManager* gm = GameManager::instance.get(); gm && gm->gameplayPanel->activeInHierarchy()) break;
    }
    // The loop above also ends when its 900 frames run out, so the panel is checked again; the
    // instance is tested first because it can be null.
    ASSERT_TRUE(GameManager::instance && GameManager::instance->gameplayPanel->activeInHierarchy());
    for (int f = 0; f < 120; ++f) e.step(); // the autopilot gets going
    // Applies to the shot below only within this case: SetUp puts the shared renderer back to
    // quality 1.
    renderer->setQuality(2);
    Picture p = shoot("game", e);
    EXPECT_TRUE(renderer->lastFrame().cameraFound);
    EXPECT_GT(renderer->lastFrame().meshesDrawn, 10) << "the course and the car";
    // The Go control, bottom right (canvas (560, -260), 150 x 170), held down by the autopilot.
    auto go = [](glm::vec3 c) { return c.g > 0.45f && c.g > 2.0f * c.r && c.g > 1.5f * c.b; };
    // The control's centre is pixel (1200, 620) and its face spans x 1125 to 1275 and y 535 to
    // 705, so this box lies in its upper left part, away from the middle.
    EXPECT_GT(p.share(1150, 560, 1170, 580, go), 0.8f);
    // Sky above the course, clear of the timer and the coin count.
    auto sky = [](glm::vec3 c) { return c.b > 0.5f && c.b > c.r + 0.05f; };
    EXPECT_GT(p.share(200, 5, 400, 30, sky), 0.8f);
    // Ground beside the course below the horizon: grass and trees, not haze or sky.
    auto ground = [](glm::vec3 c) { return c.g > c.b + 0.05f; };
    EXPECT_GT(p.share(120, 190, 420, 240, ground), 0.6f);
    EXPECT_GT(p.share(1000, 280, 1200, 330, ground), 0.4f);
    EXPECT_GT(colourCount(p), 40);
}

// Taps the active button bound to `label`, as the automation driver does.
bool tapLabel(Engine& e, const std::string& label) {
    // Searches all loaded scenes, not just the active one, and taps the first match. The button is
    // called directly, with no pointer position involved; hidden, disabled or non-interactable
    // buttons are passed over.
    for (Scene* scene : e.loadedScenes())
        for (SceneObject* o : scene->objects())
            if (Button* b = o->getComponent<Button>(); b && b->boundTo(label) && b->interactable && b->isActiveAndEnabled())
                return b->tap();
    return false;
}

void run(Engine& e, int frames) {
    for (int f = 0; f < frames; ++f) e.step();
}

// From start-up to the garage in the level mode.
bool toGarage(Engine& e) {
    // No frame is stepped between the two taps, so the mode button must be active as soon as
    // Play's tap returns. The && leaves out the second tap if the first fails.
    for (int f = 0; f < 600 && e.scenes().activeName() != scene_names::Home; ++f) e.step();
    return tapLabel(e, "MainMenu.Play") && tapLabel(e, "MainMenu.SelectMode 1");
}

// Canvas point (origin at the centre, y up) to the pixel of a 1280x720 shot.
glm::ivec2 px(float x, float y) { return {int(640.0f + x), int(360.0f - y)}; }

// One session is walked through the screens in the order a player meets them, so each block
// depends on the taps before it.
TEST_F(GlGameScenes, TheGarageLevelsPauseAndBothOutcomesShowWhatTheyMust) {
    auto game = session(false);
    game->start();
    Engine& e = game->engine();
    ASSERT_TRUE(toGarage(e));
    run(e, 90);
    auto plain = [](glm::vec3 c) { return c.b > 0.7f && c.r < 0.35f; };
    auto yellow = [](glm::vec3 c) { return c.r > 0.85f && c.g > 0.65f && c.b < 0.35f; };
    // Compares only red with blue and bounds red, which is enough to tell a grey star from a
    // yellow one, whose blue is far below its red.
    auto grey = [](glm::vec3 c) { return std::abs(c.r - c.b) < 0.12f && c.r > 0.3f && c.r < 0.6f; };
    {
        Picture p = shoot("garage", e);
        // Canvas (300, -200) is pixel (940, 560). The box of 8 pixels each way holds 17 x 17 = 289
        // pixels, so over 0.9 means at least 261 of them.
        glm::ivec2 select = px(300.0f, -200.0f); // the select button's left end, clear of its caption
        EXPECT_GT(p.share(select.x - 8, select.y - 8, select.x + 8, select.y + 8, yellow), 0.9f)
            << "select button, the garage's way on in the accent";
        EXPECT_GT(colourCount(p), 20);
    }
    ASSERT_TRUE(tapLabel(e, "VehicleSelection.Continue"));
    run(e, 40); // past the buttons' pop
    {
        Picture p = shoot("levels", e);
        glm::ivec2 open = px(-460.0f, 160.0f), locked = px(-260.0f, 160.0f); // level 1's and 2's top left
        EXPECT_GT(p.share(open.x - 6, open.y - 6, open.x + 6, open.y + 6, plain), 0.9f) << "level 1 open";
        EXPECT_LT(p.share(locked.x - 6, locked.y - 6, locked.x + 6, locked.y + 6, plain), 0.1f) << "level 2 locked";
    }
    ASSERT_TRUE(tapLabel(e, "LevelSelection.SelectLevel 0"));
    // session(false) left the autopilot off for the menus; the run needs it to drive to the end
    // without input.
    game->launch().autopilot = true;
    for (int f = 0; f < 60 * 10; ++f) {
        e.step();
        if (GameManager* gm = GameManager::instance.get(); gm && gm->gameplayPanel->activeInHierarchy()) break;
    }
    run(e, 120);
    ASSERT_TRUE(tapLabel(e, "GameManager.Pause"));
    run(e, 2);
    {
        Picture p = shoot("pause", e);
        glm::ivec2 resume = px(-92.0f, 50.0f); // the resume button's left end, clear of its caption
        EXPECT_GT(p.share(resume.x - 3, resume.y - 6, resume.x + 3, resume.y + 6, yellow), 0.9f)
            << "resume button, the pause panel's way on in the accent";
    }
    // The wait below is for the run to end, so the run has to be taken out of pause first.
    ASSERT_TRUE(tapLabel(e, "GameManager.Resume"));
    for (int f = 0; f < 60 * 60; ++f) {
        e.step();
        if (GameManager* gm = GameManager::instance.get(); gm && gm->isGameOver) break;
    }
    run(e, 60 * 5); // the panel and every star
    {
        Picture p = shoot("complete", e);
        // The first and last stars are at pixels (490, 240) and (790, 240). The case relies on the
        // autopilot earning at least one star but not all of them, so a change in how it drives
        // can fail these checks.
        glm::ivec2 first = px(-150.0f, 120.0f), last = px(150.0f, 120.0f);
        EXPECT_GT(p.share(first.x - 10, first.y - 10, first.x + 10, first.y + 10, yellow), 0.9f) << "an earned star";
        EXPECT_GT(p.share(last.x - 10, last.y - 10, last.x + 10, last.y + 10, grey), 0.9f) << "an unearned star";
    }
}

// Compares mesh counts instead of pixels: the first shot of the main menu sets the count with one
// car, and later screens must match it or fall below it. Frames are stepped after each change of
// screen so that the shown car can follow.
TEST_F(GlGameScenes, OneCarStandsOnThePodiumBehindTheMainMenuAndTheGarageNoneBehindTheLevels) {
    auto game = session(false);
    game->start();
    Engine& e = game->engine();
    for (int f = 0; f < 600 && e.scenes().activeName() != scene_names::Home; ++f) e.step();
    run(e, 2);
    // The meshes drawn on a screen, as the picture holds them.
    auto meshes = [&](const char* name) {
        shoot(name, e);
        return renderer->lastFrame().meshesDrawn;
    };
    const int withCar = meshes("menu_before_garage");
    ASSERT_TRUE(tapLabel(e, "MainMenu.Play") && tapLabel(e, "MainMenu.SelectMode 1"));
    run(e, 2);
    // Equality catches both mistakes: a second car would raise the count and a missing one would
    // lower it.
    EXPECT_EQ(meshes("garage_car"), withCar) << "the garage's car in place of the main menu's, not beside it";
    ASSERT_TRUE(tapLabel(e, "VehicleSelection.Continue"));
    run(e, 40);
    const int podium = meshes("levels_no_car");
    EXPECT_LT(podium, withCar) << "no car through the level selection";
    EXPECT_GT(podium, 0) << "the showroom stays behind the level selection";
    ASSERT_TRUE(tapLabel(e, "LevelSelection.Back"));
    run(e, 2);
    EXPECT_EQ(meshes("garage_car_again"), withCar) << "back in the garage, its car again";
    ASSERT_TRUE(tapLabel(e, "VehicleSelection.Back") && tapLabel(e, "MainMenu.BackFromModeSelection"));
    run(e, 2);
    EXPECT_EQ(meshes("menu_after_garage"), withCar) << "the player's car behind the main menu again";
}

TEST_F(GlGameScenes, TimesUpShowsTheFailPanelWithItsRedTitle) {
    sessionStore.setInt(keys::CurrentLevel, 0);
    auto game = session(true);
    // session(true) switched the autopilot on; it is turned off before start() so that nobody
    // drives and the time runs out.
    game->launch().autopilot = false;
    game->start();
    Engine& e = game->engine();
    for (int f = 0; f < 60 * 90; ++f) {
        e.step();
        if (GameManager* gm = GameManager::instance.get(); gm && gm->missionFailPanel->activeInHierarchy()) break;
    }
    ASSERT_TRUE(GameManager::instance && GameManager::instance->missionFailPanel->activeInHierarchy());
    Picture p = shoot("fail", e);
    auto red = [](glm::vec3 c) { return c.r > 0.7f && c.g < 0.35f && c.b < 0.35f; };
    // The title's middle is pixel (640, 180). The box holds 401 x 61 = 24461 pixels and letters
    // fill only part of it, so 5 percent, at least 1224 red pixels, is enough.
    glm::ivec2 title = px(0.0f, 180.0f);
    EXPECT_GT(p.share(title.x - 200, title.y - 30, title.x + 200, title.y + 30, red), 0.05f) << "\"Time's Up\"";
}

// The same click is made twice, with the pop-up open and then closed. The second one proves that
// the point really hits the button, without which the first result would mean nothing.
TEST_F(GlGameScenes, APopUpDimsTheScreenAndAPressBehindItDoesNothing) {
    auto game = session(false);
    game->start();
    Engine& e = game->engine();
    ASSERT_TRUE(toGarage(e));
    run(e, 30);
    menus::VehicleSelection* garage = nullptr;
    for (SceneObject* o : e.scenes().active()->objects())
        if (auto* v = o->getComponent<menus::VehicleSelection>()) garage = v;
    ASSERT_NE(garage, nullptr);
    // The display model shown, which the arrows change.
    auto shown = [&] {
        // Gives the index of the first vehicle whose own active flag is set, skipping null
        // entries, or -1 when there is none.
        for (size_t i = 0; i < garage->vehicles.size(); ++i)
            if (garage->vehicles[i] && garage->vehicles[i]->activeSelf()) return int(i);
        return -1;
    };
    ASSERT_TRUE(tapLabel(e, "VehicleSelection.Next"));
    ASSERT_TRUE(tapLabel(e, "VehicleSelection.BuyVehicle")) << "no coins: \"Not enough coins\"";
    ASSERT_TRUE(garage->notEnoughCashPanel->activeInHierarchy());
    run(e, 30);
    // A click on "<" (canvas (-560, 0)), well outside the pop-up.
    auto clickPrevious = [&] {
        // Pointer events carry canvas coordinates, not pixels, so px() is not used here. Going
        // through the input queue, unlike tapLabel, puts the pop-up between the pointer and the
        // button.
        e.input().queuePointer({PointerEvent::Kind::Down, PointerEvent::kMouse, {-560.0f, 0.0f}});
        e.input().queuePointer({PointerEvent::Kind::Up, PointerEvent::kMouse, {-560.0f, 0.0f}});
        run(e, 2);
    };
    clickPrevious();
    EXPECT_EQ(shown(), 1) << "the car behind the pop-up did not change";
    Picture p = shoot("not_enough_coins", e);
    auto plain = [](glm::vec3 c) { return c.b > 0.7f && c.r < 0.35f; };
    glm::ivec2 prev = px(-560.0f, 50.0f); // the "<" face, clear of its caption
    // Uses the same colour test as the OK button below, on the same picture, so the two checks
    // together show that the dim lies over the garage but under the pop-up.
    EXPECT_LT(p.share(prev.x - 8, prev.y - 8, prev.x + 8, prev.y + 8, plain), 0.05f) << "dimmed behind the pop-up";
    glm::ivec2 ok = px(-80.0f, -80.0f); // the OK button's left end on the pop-up
    EXPECT_GT(p.share(ok.x - 4, ok.y - 6, ok.x + 4, ok.y + 6, plain), 0.9f) << "the pop-up itself is bright";

    ASSERT_TRUE(tapLabel(e, "VehicleSelection.CloseNotEnoughCashPanel"));
    run(e, 2);
    clickPrevious();
    // Next had moved the garage from vehicle 0 to 1, so one step back gives 0.
    EXPECT_EQ(shown(), 0) << "with the pop-up closed, the same click goes through";
}

TEST_F(GlGameScenes, TheBackKeyClosesThePopUpGoesBackAScreenAndPausesTheRun) {
    auto game = session(false);
    game->start();
    Engine& e = game->engine();
    for (int f = 0; f < 600 && e.scenes().activeName() != scene_names::Home; ++f) e.step();
    // Takes the engine as a parameter because the case uses two sessions, each with its own. Press
    // and release are queued together and handled in the frames that follow.
    auto backIn = [](Engine& in) {
        in.input().queueKey(Key::Escape, true);
        in.input().queueKey(Key::Escape, false);
        run(in, 2);
    };
    // This and the next lambda hold a reference to the first session's engine, so neither may be
    // called once that session is reset; the second half uses backIn(g).
    auto back = [&] { backIn(e); };
    auto shown = [&](const char* name) {
        // The first object with the name decides, and a name that is not in the active scene reads
        // as not shown.
        for (SceneObject* o : e.scenes().active()->objects())
            if (o->name() == name) return o->activeInHierarchy();
        return false;
    };
    back();
    EXPECT_TRUE(shown("quitPanel")) << "the main menu asks before quitting";
    back();
    EXPECT_FALSE(shown("quitPanel"));
    // The second press must close the question, not answer it with yes.
    EXPECT_FALSE(e.quitRequested());
    ASSERT_TRUE(tapLabel(e, "MainMenu.OpenSettings"));
    back();
    EXPECT_FALSE(shown("settingsPanel")) << "closes the open pop-up";
    ASSERT_TRUE(tapLabel(e, "MainMenu.Play"));
    ASSERT_TRUE(tapLabel(e, "MainMenu.SelectMode 1"));
    ASSERT_TRUE(tapLabel(e, "VehicleSelection.Next"));
    ASSERT_TRUE(tapLabel(e, "VehicleSelection.BuyVehicle"));
    ASSERT_TRUE(shown("notEnoughCashPanel"));
    back();
    EXPECT_FALSE(shown("notEnoughCashPanel"));
    EXPECT_TRUE(shown("vehicleSelectionPanel")) << "one step at a time";
    back();
    EXPECT_FALSE(shown("vehicleSelectionPanel")) << "back one screen";

    // A run, started as the binary starts one straight into the game.
    game.reset();
    sessionStore.setInt(keys::CurrentLevel, 0);
    // The old session is reset beforehand because the right side of this assignment is evaluated
    // first; otherwise two sessions would be alive at once, sharing the renderer and the store.
    game = session(true);
    game->launch().autopilot = false;
    game->start();
    Engine& g = game->engine();
    GameManager* gm = nullptr;
    for (int f = 0; f < 60 * 10; ++f) {
        g.step();
        // The assignment inside the condition keeps the manager for the checks after the loop, and
        // it stays null while no run has one.
        if ((gm = GameManager::instance.get()) && gm->gameplayPanel->activeInHierarchy()) break;
    }
    ASSERT_TRUE(gm && gm->gameplayPanel->activeInHierarchy());
    run(g, 30);
    backIn(g);
    EXPECT_TRUE(gm->pausePanel->activeInHierarchy()) << "pauses the run";
    backIn(g);
    EXPECT_FALSE(gm->pausePanel->activeInHierarchy()) << "and resumes it";
}

} // namespace
} // namespace stuntline::testing
