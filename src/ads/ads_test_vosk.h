#pragma once
// Test harness of the scene "AdsTest": switches between a main-menu panel and a selection panel
// (each may carry placement callers, which showing it enables) and opens the scene "GamePlay".

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace stuntline {

class SceneObject;

class AdsTest_Vosk : public Component {
public:
    Ref<SceneObject> MainMenuPannel;
    Ref<SceneObject> selectionPannel;

    void BtnMainMenu();
    void BtnSelection();
    void BtnGamePlay();
};

} // namespace stuntline
