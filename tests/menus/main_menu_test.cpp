// The main menu: first-launch settings, the balance, panel switching, the store links and quit.

#include "menus/main_menu.h"

#include "menu_fixture.h"
#include "platform/config/settings.h"
#include "shell/player_keys.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

namespace stuntline::menus {
namespace {

using testing::MenuLaunch;

// Panels in the order main, mode, vehicle screen, coin packs, settings, quit.
using PanelState = std::array<bool, 6>;

// One launch of the main menu on six bare panels. It is a plain struct so that a table can build a
// fresh one per case, while MainMenuTest wraps the same struct as a fixture. Stored keys, steering
// and volume have to be set before openMenu(), because the menu's start reads them there.
struct MainMenuScene : MenuLaunch {
    void openMenu() {
        open([this](Scene& scene) {
            SceneObject& canvas = scene.createObject("Canvas");
            const char* names[] = {"mainPanel",  "modePanel",     "vehicleSelectionPanel",
                                   "storePanel", "settingsPanel", "quitPanel"};
            // Only the main panel starts active; the index here is the position in PanelState, so
            // the names and the assignments below keep that order.
            for (size_t i = 0; i < panels.size(); ++i)
                panels[i] = &panel(scene, names[i], i == 0, &canvas);
            menu = &scene.createObject("MainMenu", &canvas).addComponent<MainMenu>();
            menu->mainPanel = panels[0];
            menu->modePanel = panels[1];
            menu->vehicleSelectionPanel = panels[2];
            menu->storePanel = panels[3];
            menu->settingsPanel = panels[4];
            menu->quitPanel = panels[5];
            // The placeholder is a text the menu would not write for a balance, so a test that
            // reads a number knows the menu put it there.
            menu->coinsText = scene.createObject("coins", &canvas).addComponent<Text>("?");
        });
        // Starts run in the first frame after the scene opens. The sounds of that frame are then
        // dropped, so clicks() counts only what a test presses.
        frames(1);
        sounds();
    }
    // Reads each panel's own active flag. The panel pointers are null until openMenu() has built
    // the scene.
    PanelState state() const {
        PanelState s{};
        for (size_t i = 0; i < panels.size(); ++i)
            s[i] = panels[i]->activeSelf();
        return s;
    }
    // Sets the panels directly, past the menu, so a case can begin in a state that no single
    // button leads to.
    void setState(const PanelState& s) {
        for (size_t i = 0; i < panels.size(); ++i)
            panels[i]->setActive(s[i]);
    }

    std::array<SceneObject*, 6> panels{};
    MainMenu* menu = nullptr;
};
using MainMenuTest = testing::On<MainMenuScene>;

TEST_F(MainMenuTest, FirstLaunchWritesSoundOnAndButtonSteering) {
    engine.setTimeScale(0.0f); // as a paused run leaves it
    // Both flags start on and the volume starts at 0.3, so the values expected below can come only
    // from the menu's start and not from defaults.
    steering.accelerometerSteering = true;
    steering.steeringWheelSteering = true;
    listener.setVolume(0.3f);
    openMenu();

    // The fallback of -1 tells a missing key from a stored one; for the controls, a fallback of 0
    // would pass with nothing written.
    EXPECT_EQ(store.getInt(keys::Sound, -1), 1);
    EXPECT_EQ(store.getInt(keys::Controls, -1), 0);
    EXPECT_FLOAT_EQ(listener.volume(), 1.0f);
    EXPECT_TRUE(steering.buttonSteering());
    EXPECT_EQ(menu->coinsText->text, "0");
    EXPECT_FLOAT_EQ(engine.timeScale(), 1.0f);
    EXPECT_EQ(errors(), 0);
}

TEST_F(MainMenuTest, StoredKeysAreUsedAndNotOverwritten) {
    struct Case {
        // An empty optional leaves the key out of the store, as on a first launch.
        std::optional<int32_t> sound, controls, coins;
        float volume;
        bool steeringTouched; // set to the buttons by the first-launch step
        const char* shown;
    };
    // The two settings are judged separately: with sound stored as 0 and no controls, the sound
    // stays off while button steering is still written, and the third case is the reverse.
    const Case cases[] = {
        {0, std::nullopt, std::nullopt, 0.0f, true, "0"}, // silent from the start
        {1, 2, 1234, 1.0f, false, "1234"},                // steering left as the package has it
        {std::nullopt, 1, 7, 1.0f, false, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // A fresh launch, since the fixture's own store would carry one case's keys into the next.
        MainMenuScene t;
        if (c.sound) t.store.setInt(keys::Sound, *c.sound);
        if (c.controls) t.store.setInt(keys::Controls, *c.controls);
        if (c.coins) t.store.setInt(keys::Coins, *c.coins);
        // Serves as a marker: the first-launch step clears it, and stored controls of 1 or 2 leave
        // it on.
        t.steering.accelerometerSteering = true;
        t.openMenu();
        EXPECT_FLOAT_EQ(t.listener.volume(), c.volume);
        // A stored value must come back unchanged, and a missing one must now hold its
        // first-launch value: 1 for sound, 0 for controls.
        EXPECT_EQ(t.store.getInt(keys::Sound, -1), c.sound.value_or(1));
        EXPECT_EQ(t.store.getInt(keys::Controls, -1), c.controls.value_or(0));
        EXPECT_EQ(t.steering.accelerometerSteering, !c.steeringTouched);
        EXPECT_EQ(t.menu->coinsText->text, c.shown);
    }
}

TEST_F(MainMenuTest, TheBalanceShownIsTheOneReadAtStart) {
    store.setInt(keys::Coins, 40);
    openMenu();
    store.setInt(keys::Coins, 340); // a reward paid on the coin-pack panel
    // Several frames give a per-frame refresh the chance to show itself; the text must still be
    // the 40 read at start, not 340.
    frames(3);
    EXPECT_EQ(menu->coinsText->text, "40");
}

TEST_F(MainMenuTest, ButtonsSwitchPanels) {
    // Short names so that each row of flags reads as a picture: o is an open panel, _ a closed
    // one.
    constexpr bool o = true, _ = false;
    struct Case {
        const char* name;
        PanelState before;
        std::function<void(MainMenu&)> press;
        PanelState after;
        // Clicks heard during the press alone; Quit and QuitNo make none.
        int clicks;
    };
    const Case cases[] = {
        {"Play", {o, _, _, _, _, _}, [](MainMenu& m) { m.Play(); }, {_, o, _, _, _, _}, 1},
        {"OpenBikesPanel",
         {_, o, _, _, _, _},
         [](MainMenu& m) { m.OpenBikesPanel(); },
         {_, _, o, _, _, _},
         1},
        {"SelectMode", {_, o, _, _, _, _}, [](MainMenu& m) { m.SelectMode(1); }, {_, _, o, _, _, _}, 1},
        {"BackFromModeSelection",
         {_, o, _, _, _, _},
         [](MainMenu& m) { m.BackFromModeSelection(); },
         {o, _, _, _, _, _},
         1},
        {"OpenStore", {o, _, _, _, _, _}, [](MainMenu& m) { m.OpenStore(); }, {o, _, _, o, _, _}, 1},
        {"OpenSettings", {o, _, _, _, _, _}, [](MainMenu& m) { m.OpenSettings(); }, {o, _, _, _, o, _}, 1},
        {"CloseSettings", {o, _, _, _, o, _}, [](MainMenu& m) { m.CloseSettings(); }, {o, _, _, _, _, _}, 1},
        {"Quit", {o, _, _, o, _, _}, [](MainMenu& m) { m.Quit(); }, {o, _, _, o, _, o}, 0},
        {"Quit then QuitNo",
         {_, o, _, o, o, _},
         [](MainMenu& m) {
             // The quit panel opens over whatever is showing and closes again without touching the
             // rest, so before and after are equal.
             m.Quit();
             m.QuitNo();
         },
         {_, o, _, o, o, _},
         0},
    };
    // One menu serves all the cases: setState() resets the panels, and clicks() consumes the
    // sounds it counts, so nothing leaks into the next row.
    openMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setState(c.before);
        c.press(*menu);
        EXPECT_EQ(state(), c.after);
        EXPECT_EQ(clicks(), c.clicks);
    }
    // Quit was pressed twice above, yet it only opens the panel; the request itself waits for
    // QuitYes.
    EXPECT_FALSE(engine.quitRequested());
    EXPECT_EQ(errors(), 0);
}

TEST_F(MainMenuTest, SelectModeStoresTheModeAndOpenBikesPanelStoresNone) {
    openMenu();
    menu->OpenBikesPanel();
    // Checks for the key itself, because reading it with a fallback could not tell an absent mode
    // from a stored one equal to the fallback.
    EXPECT_FALSE(store.hasKey(keys::Mode)) << "a first launch stays in free drive";

    menu->SelectMode(1);
    EXPECT_EQ(store.getInt(keys::Mode, -1), 1);
    menu->OpenBikesPanel();
    EXPECT_EQ(store.getInt(keys::Mode, -1), 1) << "the mode chosen earlier applies";
    menu->SelectMode(0);
    EXPECT_EQ(store.getInt(keys::Mode, -1), 0);
}

TEST_F(MainMenuTest, QuitYesAsksTheAppToQuit) {
    openMenu();
    menu->Quit();
    menu->QuitYes();
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(clicks(), 0);
}

class MainMenuLinks : public MainMenuTest {
  protected:
    // Writes the JSON to a file, loads it and provides the result to the engine. The tests call it
    // before openMenu(), so the settings are in place when the menu starts.
    void loadSettings(const std::string& json) {
        // A name of this process's own: the suite's cases run as parallel processes sharing the
        // temporary folder, and one would remove another's file before it is read.
        auto file = std::filesystem::path(::testing::TempDir()) /
                    ("stuntline_menus_settings_" + std::to_string(::getpid()) + ".json");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the load reads it.
        std::ofstream(file) << json;
        settings = stuntline::Settings::load(file, log);
        std::filesystem::remove(file);
        engine.provide<stuntline::Settings>(&settings);
    }
    // A member and not a local of loadSettings(), because the engine is given its address and uses
    // it after that call returns.
    stuntline::Settings settings;
};

TEST_F(MainMenuLinks, RateUsAndMoreGameOpenTheLinksOfTheSettings) {
    loadSettings(R"({"links": {"appDetailsPrefix": "https://127.0.0.1/details?id=",
                               "developerPage": "https://127.0.0.1/developer?id=Brenlow",
                               "appId": "com.brenlow.stuntline"}})");
    openMenu();
    menu->RateUs();
    menu->MoreGame();
    // The rating link is the prefix with the app id appended; the developer page is opened just as
    // it is written.
    EXPECT_EQ(links.opened, (std::vector<std::string>{"https://127.0.0.1/details?id=com.brenlow.stuntline",
                                                      "https://127.0.0.1/developer?id=Brenlow"}));
    EXPECT_EQ(clicks(), 2);
    EXPECT_EQ(errors(), 0);
}

TEST_F(MainMenuLinks, MissingLinksAreAnErrorAndStillClick) {
    // The prefix is present but the app id is not, so RateUs must open nothing rather than half a
    // link.
    loadSettings(R"({"links": {"appDetailsPrefix": "https://127.0.0.1/details?id="}})");
    openMenu();
    menu->RateUs();
    menu->MoreGame();
    EXPECT_TRUE(links.opened.empty());
    EXPECT_TRUE(logged(LogLevel::Error, "links.appId"));
    EXPECT_TRUE(logged(LogLevel::Error, "links.developerPage"));
    EXPECT_EQ(clicks(), 2);
}

TEST_F(MainMenuLinks, NoOpenerIsAnErrorLine) {
    loadSettings(R"({"links": {"developerPage": "https://127.0.0.1/developer"}})");
    // Replaces the recording opener that the launch provided with none.
    engine.provide<LinkOpener>(nullptr);
    openMenu();
    menu->MoreGame();
    EXPECT_TRUE(logged(LogLevel::Error, "no link opener"));
}

} // namespace
} // namespace stuntline::menus
