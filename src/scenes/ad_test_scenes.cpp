// The ad test scenes: panels that carry placement callers, switched by the harness's buttons, so
// the placements can be tried by hand (`--scene AdsTest`).

#include "ads/ads_caller_vosk.h"
#include "ads/ads_test_vosk.h"
#include "ads/game_play_test_yarb.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "scenes/ads_scene_objects.h"
#include "scenes/scene_builders.h"
#include "scenes/ui_builders.h"

namespace stuntline {

// Lays out the placement test: one harness on the canvas, two panels that each carry a caller, and
// a row of three buttons. Both panels sit at the canvas centre with the same size, so they are
// meant to be shown one at a time.
void buildAdsTestScene(Scene& scene) {
    SceneObject& canvas = scene.createObject("Canvas");
    auto& harness = canvas.addComponent<AdsTest_Vosk>();
    // The button lambdas copy this pointer, so the harness has to exist before the buttons and
    // live as long as they do; it sits on the canvas they belong to.
    AdsTest_Vosk* h = &harness;
    makeText(scene, &canvas, "title", "Ads test", {0.0f, 300.0f}, 56.0f, palette::Accent);

    SceneObject& mainMenu = makePanel(scene, &canvas, "MainMenuPannel", {0, 0}, {900, 400}, palette::Panel);
    makeText(scene, &mainMenu, "title", "Main menu placement", {0.0f, 120.0f}, 44.0f);
    addAdsCaller(scene, mainMenu, AdLocation::MainMenu);
    SceneObject& selection = makePanel(scene, &canvas, "selectionPannel", {0, 0}, {900, 400}, palette::Panel);
    makeText(scene, &selection, "title", "Selection placement", {0.0f, 120.0f}, 44.0f);
    addAdsCaller(scene, selection, AdLocation::Selection);
    // The selection panel starts hidden and the main menu panel stays shown, so the scene opens
    // with one placement caller on an active panel.
    selection.setActive(false);

    makeButton(scene, &canvas, "mainMenuButton", "Main menu", {-320.0f, -280.0f}, {280, 80}, "AdsTest_Vosk.BtnMainMenu",
               [h] { h->BtnMainMenu(); });
    makeButton(scene, &canvas, "selectionButton", "Selection", {0.0f, -280.0f}, {280, 80},
               "AdsTest_Vosk.BtnSelection", [h] { h->BtnSelection(); });
    makeButton(scene, &canvas, "gamePlayButton", "Game play", {320.0f, -280.0f}, {280, 80},
               "AdsTest_Vosk.BtnGamePlay", [h] { h->BtnGamePlay(); });
    harness.MainMenuPannel = mainMenu;
    harness.selectionPannel = selection;
}

// Builds a full-canvas gameOn panel whose three buttons call the harness, and three smaller panels
// that share one shape. It leaves gameOn active and the other three hidden, so the scene opens as
// if a run were going on.
void buildGamePlayTestScene(Scene& scene) {
    SceneObject& canvas = scene.createObject("Canvas");
    auto& harness = canvas.addComponent<GamePlayTest_Yarb>();
    GamePlayTest_Yarb* h = &harness;

    SceneObject& gameOn = makePanel(scene, &canvas, "gameOn", {0, 0}, {1280, 720});
    makeText(scene, &gameOn, "title", "Game play test", {0.0f, 300.0f}, 56.0f, palette::Accent);
    makeButton(scene, &gameOn, "pauseButton", "Pause", {-320.0f, 0.0f}, {280, 80}, "GamePlayTest_Yarb.btnPause",
               [h] { h->btnPause(); });
    makeButton(scene, &gameOn, "gameOverButton", "Game over", {0.0f, 0.0f}, {280, 80},
               "GamePlayTest_Yarb.btnGameOver", [h] { h->btnGameOver(); });
    makeButton(scene, &gameOn, "gameSuccessButton", "Success", {320.0f, 0.0f}, {280, 80},
               "GamePlayTest_Yarb.btnGameSuccess", [h] { h->btnGameSuccess(); });

    // What differs between the three panels; everything else is built once in the loop below. Game
    // over and success both use the GameEnd location, so two panels try the same placement.
    struct PanelSpec {
        const char* name;
        const char* title;
        AdLocation location;
    };
    const PanelSpec specs[] = {{"pasuePannel", "Paused", AdLocation::Pause},
                               {"gameOverPannel", "Game over", AdLocation::GameEnd},
                               {"gameSuccessPannel", "Success", AdLocation::GameEnd}};
    // Filled in the order of specs, which the assignments after the loop rely on: 0 is the pause
    // panel, 1 game over, 2 success. A row added or moved in specs needs the array size, the loop
    // bound and those indices changed with it.
    SceneObject* panels[3] = {};
    for (int i = 0; i < 3; ++i) {
        SceneObject& panel = makePanel(scene, &canvas, specs[i].name, {0, 0}, {700, 420}, palette::Panel);
        makeText(scene, &panel, "title", specs[i].title, {0.0f, 120.0f}, 52.0f);
        addAdsCaller(scene, panel, specs[i].location);
        makeButton(scene, &panel, "backButton", "Back", {-160.0f, -120.0f}, {260, 80}, "GamePlayTest_Yarb.btnBack",
                   [h] { h->btnBack(); });
        makeButton(scene, &panel, "homeButton", "Main menu", {160.0f, -120.0f}, {260, 80},
                   "GamePlayTest_Yarb.btnBackMainMenu", [h] { h->btnBackMainMenu(); });
        panel.setActive(false);
        panels[i] = &panel;
    }
    harness.pasuePannel = *panels[0];
    harness.gameOverPannel = *panels[1];
    harness.gameSuccessPannel = *panels[2];
    harness.gameOn = gameOn;
}

} // namespace stuntline
