#pragma once
// The controller of the menu scene's main panel: writes the first-launch settings, shows the
// balance and switches between the main, mode, vehicle, coin-pack, settings and quit panels. It
// also opens the game's store page and the maker's page, through the engine's LinkOpener with
// the links of the settings file ("links.appDetailsPrefix" + "links.appId", "links.developerPage").
//
// The four menu controllers live in stuntline::menus: the app's settings file is
// stuntline::Settings, and the settings panel's controller is stuntline::menus::Settings.
//
// Start (once per load of the menu scene): time scale 1; "Sound" = 1 and "Controls" = 0 (with
// button steering) when absent; the balance into `coinsText`; the listener volume from "Sound".
// A payout or a purchase made on another screen while the scene stays loaded reaches
// `coinsText` through shell/balance_text.h.

#include "platform/core/component.h"
#include "platform/core/ref.h"

#include <cstdint>
#include <string>

namespace stuntline {
class SceneObject;
class Text;
} // namespace stuntline

namespace stuntline::menus {

class MainMenu : public Component {
  public:
    Ref<SceneObject> mainPanel;
    Ref<SceneObject> modePanel;
    Ref<SceneObject> vehicleSelectionPanel;
    Ref<SceneObject> storePanel;
    Ref<SceneObject> settingsPanel;
    Ref<Text> coinsText;
    Ref<SceneObject> quitPanel;

    void onStart() override;

    // Buttons. All click except the three quit operations.
    void Play();
    void OpenBikesPanel();  // to the vehicle screen without storing a mode
    void SelectMode(int i); // "Mode" = i: 0 free drive, 1 levels
    void BackFromModeSelection();
    void OpenStore();
    void OpenSettings();
    void CloseSettings();
    void RateUs();
    void MoreGame();
    void Quit();
    void QuitYes();
    void QuitNo();

  private:
    void show(const Ref<SceneObject>& panel, const char* field, bool active);
    void openLink(const std::string& link, const char* what);

    int32_t coins = 0; // as read when the menu started
};

} // namespace stuntline::menus
