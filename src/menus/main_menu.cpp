/*
 * Fills in missing stored defaults and sets the volume when the menu starts, then answers its
 * buttons by switching panels, storing the mode or opening links. Panel changes go through show,
 * which hands the field's name to showPanel along with the log. A missing service or link setting
 * is logged as an error and the menu carries on.
 */
#include "menus/main_menu.h"

#include "menus/screen_actions.h"
#include "platform/config/open_link.h"
#include "platform/config/settings.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/steering_settings.h"
#include "shell/player_keys.h"
#include "shell/sound_manager.h"

namespace stuntline::menus {

void MainMenu::onStart() {
    // Keeps a time scale set earlier, such as 0 for a pause, from carrying over into the menu.
    engine().setTimeScale(1.0f);
    Store& store = engine().store();
    // Written only when the key is absent, so a player's stored choice of 0 survives.
    if (!store.hasKey(keys::Sound)) store.setInt(keys::Sound, 1);
    if (!store.hasKey(keys::Controls)) {
        store.setInt(keys::Controls, 0);
        // The steering flags are reset only along with the first write of Controls; later starts
        // leave them alone.
        if (SteeringSettings* steering = engine().service<SteeringSettings>()) {
            steering->accelerometerSteering = false;
            steering->steeringWheelSteering = false;
        } else {
            engine().log().error("MainMenu: no steering settings to set to the buttons");
        }
    }
    coins = store.getInt(keys::Coins, 0);
    if (coinsText)
        coinsText->text = std::to_string(coins);
    else
        engine().log().error("MainMenu: coinsText is not set");
    // A hand-edited "Sound" outside 0 and 1 reaches the listener, which clamps it with an error line.
    if (AudioListener* listener = engine().service<AudioListener>())
        listener->setVolume(float(store.getInt(keys::Sound, 1)));
    else
        engine().log().error("MainMenu: no audio listener to set the volume on");
}

void MainMenu::show(const Ref<SceneObject>& panel, const char* field, bool active) {
    showPanel(engine().log(), "MainMenu", panel, field, active);
}

void MainMenu::Play() {
    show(modePanel, "modePanel", true);
    show(mainPanel, "mainPanel", false);
    click();
}

void MainMenu::OpenBikesPanel() {
    show(modePanel, "modePanel", false);
    show(vehicleSelectionPanel, "vehicleSelectionPanel", true);
    click();
}

void MainMenu::SelectMode(int i) {
    engine().store().setInt(keys::Mode, int32_t(i));
    show(vehicleSelectionPanel, "vehicleSelectionPanel", true);
    show(modePanel, "modePanel", false);
    click();
}

void MainMenu::BackFromModeSelection() {
    show(modePanel, "modePanel", false);
    show(mainPanel, "mainPanel", true);
    click();
}

// Shows its panel without hiding another, unlike Play, which swaps two.
void MainMenu::OpenStore() {
    show(storePanel, "storePanel", true);
    click();
}

void MainMenu::OpenSettings() {
    show(settingsPanel, "settingsPanel", true);
    click();
}

void MainMenu::CloseSettings() {
    show(settingsPanel, "settingsPanel", false);
    click();
}

// The second argument only names the link in the error line.
void MainMenu::openLink(const std::string& link, const char* what) {
    LinkOpener* opener = engine().service<LinkOpener>();
    if (!opener) {
        engine().log().error(std::string("MainMenu: no link opener for ") + what);
        return;
    }
    opener->open(link);
}

void MainMenu::RateUs() {
    const stuntline::Settings* settings = engine().service<stuntline::Settings>();
    // A missing service and an empty setting both end as an empty string, so one check below
    // covers both.
    std::string prefix = settings ? settings->text("links.appDetailsPrefix") : std::string();
    std::string appId = settings ? settings->text("links.appId") : std::string();
    // Both parts are needed, and they are joined with nothing between them, so the prefix must
    // bring its own separator: "x=" and "y" give "x=y".
    if (prefix.empty() || appId.empty())
        engine().log().error("MainMenu: links.appDetailsPrefix or links.appId is not in the settings");
    else
        openLink(prefix + appId, "the store page");
    // Reached whether or not a link was opened, so the button responds either way.
    click();
}

void MainMenu::MoreGame() {
    const stuntline::Settings* settings = engine().service<stuntline::Settings>();
    std::string page = settings ? settings->text("links.developerPage") : std::string();
    if (page.empty())
        engine().log().error("MainMenu: links.developerPage is not in the settings");
    else
        openLink(page, "the developer page");
    click();
}

// The three quit handlers do not call click, unlike the other button handlers here.
void MainMenu::Quit() {
    show(quitPanel, "quitPanel", true);
}

void MainMenu::QuitYes() {
    engine().requestQuit();
}

void MainMenu::QuitNo() {
    show(quitPanel, "quitPanel", false);
}

} // namespace stuntline::menus
