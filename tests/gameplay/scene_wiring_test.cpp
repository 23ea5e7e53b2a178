// The shipped scenes as the binary builds them: every scene object a controller holds in a field
// is named after that field, so a dump, a script or a reader finds it by the name the code uses.

#include "gameplay/cam_rotate.h"
#include "gameplay/game_manager.h"
#include "gameplay/screen_shot_taker.h"
#include "menus/level_selection.h"
#include "menus/main_menu.h"
#include "menus/settings_panel.h"
#include "menus/vehicle_selection.h"
#include "platform/audio/audio_source.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"
#include "platform/render/particle_effect.h"
#include "platform/store/memory_store.h"
#include "platform/ui/widgets.h"
#include "scenes/game_session.h"
#include "shell/player_keys.h"
#include "shell/sound_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace stuntline {
namespace {

// The object a field points at, or "(unset)".
std::string nameOf(const Ref<SceneObject>& o) { return o ? o->name() : "(unset)"; }
// Takes fields that hold a component and gives the name of the object it sits on. For a
// Ref<SceneObject> the plain overload above wins, as a non-template is preferred on an equal
// match.
template <class C>
std::string nameOf(const Ref<C>& c) {
    // An unset field yields text that equals no field name, so it shows up as a failed comparison
    // and not as a null access.
    return c ? c->object().name() : "(unset)";
}

// Pairs a field's name, typed by hand in the tests, with the name of the object found in it.
struct Field {
    const char* field;
    std::string object;
};

// Uses EXPECT, so one run reports each wrong name in the list and not just the first.
void expectNamedAfterFields(const char* controller, const std::vector<Field>& fields) {
    for (const Field& f : fields) EXPECT_EQ(f.object, f.field) << controller << "." << f.field;
}

// Starts a whole game session on the shipped data and finds controllers in it. The log and the
// store belong to the fixture, while the returned session is a local of the test body, so the
// session is destroyed before the objects it was given.
class SceneWiring : public ::testing::Test {
protected:
    // Starts a session and steps it until the wanted scene is active: "game" when going straight
    // to the game, "home" otherwise. What a test puts in the store before this call is there from
    // the session's start.
    std::unique_ptr<GameSession> launch(bool straightToGame, Settings settings = {}) {
        log.keepRecent(true);
        SessionSetup setup;
        setup.settings = std::move(settings);
        setup.shippedData = STUNTLINE_DATA_DIR;
        // Player data goes to a temporary folder, apart from the shipped data.
        setup.dataFolder = std::filesystem::path(::testing::TempDir()) / "stuntline-scene-wiring";
        setup.launch.straightToGame = straightToGame;
        auto session = std::make_unique<GameSession>(log, store, std::move(setup));
        session->start();
        const char* wanted = straightToGame ? "game" : "home";
        // Stops after 600 steps, so a scene that never loads ends in a failed check and not in an
        // endless loop.
        for (int f = 0; f < 60 * 10 && session->engine().scenes().activeName() != wanted; ++f) session->engine().step();
        // ASSERT cannot be used here, because it returns without a value and this function returns
        // the session. The tests therefore check their own pointers before using them.
        EXPECT_EQ(session->engine().scenes().activeName(), wanted);
        session->engine().step();
        return session;
    }
    // The first component of type T in any loaded scene, active or not.
    template <class T>
    static T* component(Engine& engine) {
        // Walks the objects of each loaded scene without asking whether they are active, so
        // controllers on hidden panels are found too. With several matches the first one wins.
        for (Scene* s : engine.loadedScenes())
            for (SceneObject* o : s->objects())
                if (auto* c = o->getComponent<T>()) return c;
        return nullptr;
    }
    Log log;
    MemoryStore store;
};

TEST_F(SceneWiring, MenuControllersObjectsAreNamedAfterTheirFields) {
    auto session = launch(false);
    Engine& e = session->engine();
    auto* menu = component<menus::MainMenu>(e);
    auto* settings = component<menus::Settings>(e);
    auto* garage = component<menus::VehicleSelection>(e);
    auto* levels = component<menus::LevelSelection>(e);
    auto* spin = component<CamRotate>(e);
    // Each pointer is read below, so a missing controller has to end the test here.
    ASSERT_TRUE(menu && settings && garage && levels && spin);

    // The quoted names repeat the member names by hand: renaming a field means changing the string
    // here and the object in the scene together.
    expectNamedAfterFields("MainMenu", {{"mainPanel", nameOf(menu->mainPanel)},
                                        {"modePanel", nameOf(menu->modePanel)},
                                        {"vehicleSelectionPanel", nameOf(menu->vehicleSelectionPanel)},
                                        {"storePanel", nameOf(menu->storePanel)},
                                        {"settingsPanel", nameOf(menu->settingsPanel)},
                                        {"coinsText", nameOf(menu->coinsText)},
                                        {"quitPanel", nameOf(menu->quitPanel)}});
    // The list mixes fields of different kinds; the overloads of nameOf reduce each one to an
    // object name.
    expectNamedAfterFields("Settings", {{"lowQualityImage", nameOf(settings->lowQualityImage)},
                                        {"mediumQualityImage", nameOf(settings->mediumQualityImage)},
                                        {"highQualityImage", nameOf(settings->highQualityImage)},
                                        {"steeringHover", nameOf(settings->steeringHover)},
                                        {"buttonsHover", nameOf(settings->buttonsHover)},
                                        {"tiltHover", nameOf(settings->tiltHover)},
                                        {"soundOnSprite", nameOf(settings->soundOnSprite)},
                                        {"soundOffSprite", nameOf(settings->soundOffSprite)}});
    // The mode panel is the main menu's `modePanel`; the vehicle screen holds the same object.
    EXPECT_EQ(garage->modeSelectionPanel, menu->modePanel);
    // modeSelectionPanel is left out of this list on purpose: it shares its object with the main
    // menu, and that object bears the name "modePanel", so a check by field name would fail.
    expectNamedAfterFields("VehicleSelection", {{"selectButton", nameOf(garage->selectButton)},
                                                {"buyButton", nameOf(garage->buyButton)},
                                                {"levelSelectionPanel", nameOf(garage->levelSelectionPanel)},
                                                {"notEnoughCashPanel", nameOf(garage->notEnoughCashPanel)},
                                                {"storePanel", nameOf(garage->storePanel)},
                                                {"nextButton", nameOf(garage->nextButton)},
                                                {"prevButton", nameOf(garage->prevButton)},
                                                {"raceFillBar", nameOf(garage->raceFillBar)},
                                                {"brakeFillBar", nameOf(garage->brakeFillBar)},
                                                {"handlingFillBar", nameOf(garage->handlingFillBar)},
                                                {"priceText", nameOf(garage->priceText)},
                                                {"coinsText", nameOf(garage->coinsText)},
                                                {"loadingPanel", nameOf(garage->loadingPanel)}});
    expectNamedAfterFields("LevelSelection", {{"vehicleSelectionPanel", nameOf(levels->vehicleSelectionPanel)},
                                              {"loadingPanel", nameOf(levels->loadingPanel)}});
    expectNamedAfterFields("CamRotate", {{"camObj", nameOf(spin->camObj)}, {"target", nameOf(spin->target)}});

    // Reached through its static instance, not by searching the scenes as for the menu
    // controllers.
    auto* sound = SoundManager::instance.get();
    ASSERT_NE(sound, nullptr);
    expectNamedAfterFields("SoundManager", {{"bgAudioSource", nameOf(sound->bgAudioSource)},
                                            {"soundsAudioSource", nameOf(sound->soundsAudioSource)}});
}

TEST_F(SceneWiring, GameManagersObjectsAreNamedAfterTheirFields) {
    // Must be stored before the launch, which goes straight into the game scene with no menu to
    // choose a level.
    store.setInt(keys::CurrentLevel, 0);
    // The session is not used again but has to stay in a local: it owns the engine whose game
    // scene is read below, and dropping it would end that scene.
    auto session = launch(true);
    GameManager* gm = GameManager::instance.get();
    ASSERT_NE(gm, nullptr);
    // Strings follow the members letter for letter, "confettiPatricle" included; correcting the
    // spelling in one place alone would break the match.
    expectNamedAfterFields("GameManager", {{"pausePanel", nameOf(gm->pausePanel)},
                                           {"gameplayPanel", nameOf(gm->gameplayPanel)},
                                           {"missionCompletePanel", nameOf(gm->missionCompletePanel)},
                                           {"missionFailPanel", nameOf(gm->missionFailPanel)},
                                           {"loadingPanel", nameOf(gm->loadingPanel)},
                                           {"adsCallerEnd", nameOf(gm->adsCallerEnd)},
                                           {"freeModePos", nameOf(gm->freeModePos)},
                                           {"levelsModePos", nameOf(gm->levelsModePos)},
                                           {"psCoins", nameOf(gm->psCoins)},
                                           {"psNitro", nameOf(gm->psNitro)},
                                           {"confettiPatricle", nameOf(gm->confettiPatricle)},
                                           {"box", nameOf(gm->box)},
                                           {"startText", nameOf(gm->startText)},
                                           {"timerText", nameOf(gm->timerText)},
                                           {"nitroBar", nameOf(gm->nitroBar)},
                                           {"coinsText", nameOf(gm->coinsText)},
                                           {"coinsEarnedText", nameOf(gm->coinsEarnedText)},
                                           {"coinsTextEnd", nameOf(gm->coinsTextEnd)},
                                           {"coinsTextGameplay", nameOf(gm->coinsTextGameplay)}});
}

// Screenshots are on by default: with no settings at all the component is enabled, and only an
// explicit false turns it off.
TEST_F(SceneWiring, TheMenusScreenshotsAreOnUnlessTheSettingsSwitchThemOff) {
    struct Case {
        // Null means that no file is written or loaded, and the session gets default settings.
        const char* settings;
        bool enabled;
    };
    for (const Case& c : {Case{nullptr, true}, Case{R"({"developer": {"screenshots": true}})", true},
                          Case{R"({"developer": {"screenshots": false}})", false}}) {
        SCOPED_TRACE(c.settings ? c.settings : "no settings file");
        Settings settings;
        if (c.settings) {
            auto file = std::filesystem::path(::testing::TempDir()) / "stuntline-scene-wiring-settings.json";
            // The temporary stream closes at the end of this statement, so the text is on disk
            // before the load below. Opening it also empties the file left by the previous case.
            std::ofstream(file) << c.settings;
            settings = Settings::load(file, log);
        }
        // The settings are moved into the session, so each case builds its own. The session ends
        // with the loop turn, before the next case launches another.
        auto session = launch(false, std::move(settings));
        auto* shots = component<ScreenShotTaker>(session->engine());
        // Without this check, a menu lacking the component would lead to a null read on the next
        // line.
        ASSERT_NE(shots, nullptr);
        EXPECT_EQ(shots->enabled, c.enabled);
    }
}

} // namespace
} // namespace stuntline
