#pragma once
// Test harness of the scene "GamePlay": shows the pause, game-over and success panels over the
// running game (each may carry placement callers, which showing it enables), goes back to the
// game, or loads the menu scene (build index 1).

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace stuntline {

class SceneObject;

class GamePlayTest_Yarb : public Component {
public:
    Ref<SceneObject> pasuePannel;
    Ref<SceneObject> gameOverPannel;
    Ref<SceneObject> gameSuccessPannel;
    Ref<SceneObject> gameOn;

    void btnPause();
    void btnGameOver();
    void btnGameSuccess();
    void btnBack();
    void btnBackMainMenu();

private:
    void hidePanels();
};

} // namespace stuntline
