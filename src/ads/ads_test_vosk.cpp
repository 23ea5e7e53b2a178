/*
 * Switches between two panels and loads the game scene, skipping a panel whose reference is not
 * set.
 */
#include "ads/ads_test_vosk.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace stuntline {

void AdsTest_Vosk::BtnMainMenu() {
    if (MainMenuPannel) MainMenuPannel->setActive(true);
    if (selectionPannel) selectionPannel->setActive(false);
}

// Hides before it shows, the reverse of BtnMainMenu.
void AdsTest_Vosk::BtnSelection() {
    if (MainMenuPannel) MainMenuPannel->setActive(false);
    if (selectionPannel) selectionPannel->setActive(true);
}

void AdsTest_Vosk::BtnGamePlay() { engine().scenes().load("GamePlay"); }

} // namespace stuntline
