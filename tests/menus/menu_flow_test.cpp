// The four screens together, wired as a menu scene wires them, driven through their buttons:
// the choices reach the game scene only through the stored keys.

#include "menus/level_selection.h"
#include "menus/main_menu.h"
#include "menus/settings_panel.h"
#include "menus/vehicle_selection.h"

#include "menu_fixture.h"
#include "shell/player_keys.h"

namespace stuntline::menus {
namespace {

using testing::MenuLaunch;

// Wires the main menu, settings, vehicle and level screens into one home scene and plays them
// through button taps found by label. Each screen passes control on by showing the next panel, and
// its choices are written to stored keys, which are checked once the game scene is active. Keys
// that a screen reads at its start must be stored before openHome. The main menu starts there,
// while the other screens sit on hidden panels and start when first shown.
struct HomeScene : MenuLaunch {
    void openHome() {
        open([this](Scene& scene) {
            SceneObject& canvas = scene.createObject("Canvas");
            // Without a parent the object goes under the canvas, which makes it a sibling of the
            // screens and not part of one.
            auto object = [&](const char* name, bool active, SceneObject* parent = nullptr) -> SceneObject& {
                return panel(scene, name, active, parent ? parent : &canvas);
            };
            SceneObject& mainPanel = object("mainPanel", true);
            SceneObject& modePanel = object("modePanel", false);
            SceneObject& vehicleScreen = object("vehicleSelectionPanel", false);
            SceneObject& levelScreen = object("levelSelectionPanel", false);
            SceneObject& settingsPanel = object("settingsPanel", false);
            SceneObject& loading = object("loadingPanel", false);
            auto button = [&](const char* name, SceneObject& parent, std::string label,
                              std::function<void()> run) {
                auto& b = scene.createObject(name, &parent).addComponent<Button>();
                b.bind(std::move(label), std::move(run));
                // Kept as a Ref and not a plain pointer, because the buttons go away with the home
                // scene while this list lives on; tap checks each entry before using it.
                tapByLabel.emplace_back(&b);
                return &b;
            };

            // The menu sits on the canvas, which is never hidden, so it keeps working while its
            // own panels are switched on and off.
            auto& menu = canvas.addComponent<MainMenu>();
            menu.mainPanel = mainPanel;
            menu.modePanel = modePanel;
            menu.vehicleSelectionPanel = vehicleScreen;
            menu.settingsPanel = settingsPanel;
            menu.storePanel = object("storePanel", false);
            menu.quitPanel = object("quitPanel", false);
            menu.coinsText = scene.createObject("coins", &mainPanel).addComponent<Text>();
            // The closure outlives this builder. Capturing the reference binds it to the component
            // in the scene, so it stays good for as long as that component exists.
            button("play", mainPanel, "MainMenu.Play", [&menu] { menu.Play(); });
            button("settings", mainPanel, "MainMenu.OpenSettings", [&menu] { menu.OpenSettings(); });
            button("levels", modePanel, "MainMenu.SelectMode 1", [&menu] { menu.SelectMode(1); });

            auto& settings = settingsPanel.addComponent<Settings>();
            settings.lowQualityImage = scene.createObject("low", &settingsPanel).addComponent<Image>();
            settings.mediumQualityImage = scene.createObject("medium", &settingsPanel).addComponent<Image>();
            settings.highQualityImage = scene.createObject("high", &settingsPanel).addComponent<Image>();
            settings.buttonsHover = object("buttonsHover", true, &settingsPanel);
            settings.tiltHover = object("tiltHover", false, &settingsPanel);
            settings.steeringHover = object("steeringHover", false, &settingsPanel);
            settings.soundOnSprite = object("soundOn", true, &settingsPanel);
            settings.soundOffSprite = object("soundOff", false, &settingsPanel);
            button("tilt", settingsPanel, "Settings.SetTiltControl",
                   [&settings] { settings.SetTiltControl(); });
            button("back", settingsPanel, "Settings.Back", [&settings] { settings.Back(); });

            auto& vehicles = vehicleScreen.addComponent<VehicleSelection>();
            vehicles.selectButton = object("selectButton", true, &vehicleScreen);
            vehicles.buyButton = object("buyButton", false, &vehicleScreen);
            vehicles.nextButton = object("nextButton", true, &vehicleScreen);
            vehicles.prevButton = object("prevButton", true, &vehicleScreen);
            vehicles.notEnoughCashPanel = object("notEnoughCashPanel", false);
            // The same panel object the main menu opens. In the same way the mode panel, the level
            // screen and the loading panel are shared between screens, so a change made by one is
            // seen by the others.
            vehicles.storePanel = menu.storePanel;
            vehicles.modeSelectionPanel = modePanel;
            vehicles.levelSelectionPanel = levelScreen;
            vehicles.loadingPanel = loading;
            vehicles.raceFillBar = scene.createObject("race", &vehicleScreen).addComponent<Image>();
            vehicles.brakeFillBar = scene.createObject("brake", &vehicleScreen).addComponent<Image>();
            vehicles.handlingFillBar = scene.createObject("handling", &vehicleScreen).addComponent<Image>();
            vehicles.priceText = scene.createObject("price", &vehicleScreen).addComponent<Text>();
            vehicles.coinsText = scene.createObject("coins", &vehicleScreen).addComponent<Text>();
            // Index 0 is the buggy and 1 the van. Prices and the three rating lists are matched by
            // that index, so each needs one entry per vehicle.
            for (int i = 0; i < 2; ++i)
                vehicles.vehicles.push_back(object(i ? "van" : "buggy", false, nullptr));
            // The buggy is free; the van's 300 is what the flow test expects to be taken from 500
            // coins.
            vehicles.prices = {0, 300};
            vehicles.race = vehicles.brake = vehicles.handling = {0.5f, 0.7f};
            button("next", vehicleScreen, "VehicleSelection.Next", [&vehicles] { vehicles.Next(); });
            button("buy", vehicleScreen, "VehicleSelection.BuyVehicle",
                   [&vehicles] { vehicles.BuyVehicle(); });
            button("select", vehicleScreen, "VehicleSelection.Continue",
                   [&vehicles] { vehicles.Continue(); });

            auto& levels = levelScreen.addComponent<LevelSelection>();
            levels.vehicleSelectionPanel = vehicleScreen;
            levels.loadingPanel = loading;
            SceneObject& page = object("page0", true, &levelScreen);
            levels.panels.push_back(page);
            for (int i = 0; i < 3; ++i) {
                // The index is captured by value, since the loop variable is gone by the time a
                // button is tapped. The label carries the same number, so a test can name one
                // level.
                auto* b = button("level", page, "LevelSelection.SelectLevel " + std::to_string(i),
                                 [&levels, i] { levels.SelectLevel(i); });
                // The level screen expects the lock as a button's first child and logs an error
                // without it, which would break the check for zero errors.
                scene.createObject("lock", &b->object());
                levels.levelButtons.push_back(b);
            }
        });
        // Runs the main menu's start and then drops the sounds made so far, so a test counts from
        // its own first tap.
        frames(1);
        sounds();
    }
    // Taps the button bound to `label` as the automation driver would; false when it cannot.
    bool tap(std::string_view label) {
        // The first button with the label wins, so labels must be unique in this scene. A button
        // that refuses the tap gives plain false, which a test may expect; an unknown label also
        // fails the test, so a typing error cannot pass as a locked button.
        for (const Ref<Button>& b : tapByLabel)
            if (b && b->boundTo(label)) return b->tap();
        ADD_FAILURE() << "no button " << label;
        return false;
    }
    std::vector<Ref<Button>> tapByLabel;
};
using MenuFlow = testing::On<HomeScene>;

TEST_F(MenuFlow, LevelModeBuyingAndALevelReachTheGameThroughTheKeys) {
    store.setInt(keys::Coins, 500);
    // 1 opens levels 0 and 1 and leaves 2 locked.
    store.setInt(keys::LevelsUnlocked, 1);
    openHome();

    // The order matters: each tap relies on the panel that the one before it brought up, and
    // ASSERT stops the test at the first broken link of the chain.
    ASSERT_TRUE(tap("MainMenu.Play"));
    ASSERT_TRUE(tap("MainMenu.SelectMode 1"));
    ASSERT_TRUE(tap("VehicleSelection.Next"));
    ASSERT_TRUE(tap("VehicleSelection.BuyVehicle"));
    ASSERT_TRUE(tap("VehicleSelection.Continue"));
    // Tried before level 1 is chosen, because that choice starts loading the game scene.
    EXPECT_FALSE(tap("LevelSelection.SelectLevel 2")) << "locked";
    ASSERT_TRUE(tap("LevelSelection.SelectLevel 1"));
    // The load needs two frames: the menu is still active after the first.
    frames(2);

    EXPECT_EQ(engine.scenes().activeName(), "game");
    EXPECT_EQ(store.getInt(keys::Mode, -1), 1);
    EXPECT_EQ(store.getInt(keys::CurrentVehicle, -1), 1);
    EXPECT_EQ(store.getInt(keys::CurrentLevel, -1), 1);
    // 500 coins less the van's price of 300.
    EXPECT_EQ(store.getInt(keys::Coins, -1), 200);
    EXPECT_EQ(store.getInt(vehicleKey(1), 0), 1);
    // Six accepted taps give six clicks, and the purchase sound follows the click of the buy
    // button. The locked level adds nothing to the list.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"buttonClick", "buttonClick", "buttonClick", "buttonClick",
                                                  "purchase", "buttonClick", "buttonClick"}));
    EXPECT_EQ(errors(), 0);
}

TEST_F(MenuFlow, TheFirstOpeningOfSettingsClicksTwiceAndAppliesTheStoredChoices) {
    // 1 stands for tilt steering, which the panel's start must apply without any tap on the tilt
    // button.
    store.setInt(keys::Controls, 1);
    openHome();
    ASSERT_TRUE(tap("MainMenu.OpenSettings"));
    // Each call of clicks() uses up the sounds it counts, so this one belongs to the menu button
    // and the next to the panel's start.
    EXPECT_EQ(clicks(), 1) << "the panel starts in the next frame";
    frames(1);
    EXPECT_EQ(clicks(), 1) << "its start re-applies the quality, with a click";
    EXPECT_TRUE(steering.accelerometerSteering);
    // No quality was stored before, so the start falls back to 2 and writes it.
    EXPECT_EQ(store.getInt(keys::QualityLevel, -1), 2);

    ASSERT_TRUE(tap("Settings.Back"));
    ASSERT_TRUE(tap("MainMenu.OpenSettings"));
    // The count after this frame covers both taps and the second showing together, so a repeated
    // start would appear as an extra click.
    frames(1);
    EXPECT_EQ(clicks(), 1) << "the start runs once per visit of the menu scene";
}

} // namespace
} // namespace stuntline::menus
