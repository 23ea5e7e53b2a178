/*
 * Switches between the running game object and its panels by activating one and deactivating the
 * other. Unassigned references are skipped, so a scene may leave some panels out.
 */
#include "ads/game_play_test_yarb.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace stuntline {

namespace {
void setActive(const Ref<SceneObject>& object, bool active) {
    if (object) object->setActive(active);
}
} // namespace

void GamePlayTest_Yarb::btnPause() {
    setActive(pasuePannel, true);
    setActive(gameOn, false);
}

void GamePlayTest_Yarb::btnGameOver() {
    setActive(gameOverPannel, true);
    setActive(gameOn, false);
}

void GamePlayTest_Yarb::btnGameSuccess() {
    setActive(gameSuccessPannel, true);
    setActive(gameOn, false);
}

void GamePlayTest_Yarb::hidePanels() {
    setActive(gameOverPannel, false);
    setActive(gameSuccessPannel, false);
    setActive(pasuePannel, false);
}

// Clears all three panels, since it does not track which one was open.
void GamePlayTest_Yarb::btnBack() {
    hidePanels();
    setActive(gameOn, true);
}

// Leaves gameOn as it is, because the scene load follows at once.
void GamePlayTest_Yarb::btnBackMainMenu() {
    hidePanels();
    engine().scenes().load(1);
}

} // namespace stuntline
