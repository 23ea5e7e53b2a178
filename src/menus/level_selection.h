#pragma once
// The controller of the level selection: level buttons on pages, locked above the stored
// progress ("LevelsUnlocked"), a short pop of the buttons whenever a page is shown, and a level
// choice that stores "CurrentLevel" and loads "game" asynchronously.
//
// `levelButtons` lists every button of every page in level order (button i starts level i);
// each button object's first child is its lock icon. `panelsCount` is the page shown; the
// scene sets it and activates only that page, and it keeps its value while the scene is loaded.
//
// ButtonsAnim scales every level button (hidden pages too) through 0.0 .. 1.2 (13 steps),
// 1.3 .. 0.9 (5), 0.8 .. 1.0 (3), one `wait` before each step, accumulating in single precision
// (it ends at 1.0000001). Each show and each page turn starts a run without stopping one still
// going; overlapping runs each set every step and the last to end leaves the buttons at 1.0.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/routine/routine.h"

#include <cstdint>
#include <vector>

namespace stuntline {
class Button;
class SceneObject;
} // namespace stuntline

namespace stuntline::menus {

class LevelSelection : public Component {
  public:
    Ref<SceneObject> vehicleSelectionPanel;
    Ref<SceneObject> loadingPanel;
    std::vector<Ref<Button>> levelButtons;
    std::vector<Ref<SceneObject>> panels;
    int32_t panelsCount = 0;

    void onEnable() override; // CheckUnlockLevels

    // Button i interactable and its lock hidden exactly when i <= "LevelsUnlocked"; then a pop.
    void CheckUnlockLevels();
    // Buttons. SelectLevel and Back click; the page turns do not.
    void SelectLevel(int i);
    void Left();
    void Right();
    void Back();

    Routine ButtonsAnim();

  private:
    void show(const Ref<SceneObject>& panel, const char* field, bool active);
    void turnTo(int32_t page);
    void setScales(float scale);

    const float wait = 0.01f; // game seconds before each step of a pop
};

} // namespace stuntline::menus
