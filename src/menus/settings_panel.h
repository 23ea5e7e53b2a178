#pragma once
// The controller of the settings panel: render quality, the sound switch and the steering mode.
// Each choice applies at once (the Renderer service, the listener volume, the SteeringSettings
// service), is stored under its key and shows its marks.
//
// Named stuntline::menus::Settings; the settings file is stuntline::Settings.
//
//   quality    SetLowQuality / SetMediumQuality / SetHighQuality   "QualityLevel" 1/2/3   renderer 0/1/2
//   steering   SetButtonsControl / SetTiltControl / SetSteeringnsControl   "Controls" 0/1/2
//              (tilt: accelerometer on; steering wheel: wheel on; buttons: both off)
//
// Start (the first time the panel is shown in a visit of the menu scene) re-applies the stored
// choices through the same operations: a stored quality outside 1..3 applies nothing; a stored
// steering mode other than 0 and 1 applies the wheel and stores 2. The quality operations click,
// so the first opening of the panel clicks twice (the main menu's and this one).

#include "platform/core/component.h"
#include "platform/core/ref.h"

#include <string>

namespace stuntline {
class Image;
class SceneObject;
} // namespace stuntline

namespace stuntline::menus {

class Settings : public Component {
  public:
    Ref<Image> lowQualityImage;
    Ref<Image> mediumQualityImage;
    Ref<Image> highQualityImage;
    std::string spriteSelected;
    std::string spriteNotSelected;
    Ref<SceneObject> steeringHover;
    Ref<SceneObject> buttonsHover;
    Ref<SceneObject> tiltHover;
    Ref<SceneObject> soundOnSprite;
    Ref<SceneObject> soundOffSprite;

    void onStart() override;

    // Buttons. The quality operations click; the others do not.
    void SetLowQuality();
    void SetMediumQuality();
    void SetHighQuality();
    void SetButtonsControl();
    void SetTiltControl();
    void SetSteeringnsControl();
    void SetSound();
    void Back(); // hides the panel's own object

  private:
    void setQuality(int selected, int stored);
    void setControls(bool tilt, bool wheel, int stored);
    void showSoundIcons(bool on);
    void show(const Ref<SceneObject>& panel, const char* field, bool active);
};

} // namespace stuntline::menus
