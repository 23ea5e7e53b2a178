// The menu scene: the main menu with its mode panel and quit confirmation, the settings panel,
// the vehicle screen with its display models, the level selection with its pages, the coin-pack
// panel, the placement callers, the ad network front and the loading panel; behind them the
// showroom, a floor and a turning podium where the cars stand.

#include "ads/ads_caller_vosk.h"
#include "ads/coin_pack_panel.h"
#include "ads/show_ads_vosk.h"
#include "gameplay/cam_rotate.h"
#include "gameplay/course_library.h"
#include "gameplay/screen_shot_taker.h"
#include "platform/config/settings.h"
#include "menus/level_selection.h"
#include "menus/level_stars_shown.h"
#include "menus/menu_look.h"
#include "menus/page_indicator.h"
#include "menus/podium_turn.h"
#include "menus/main_menu.h"
#include "menus/settings_panel.h"
#include "menus/vehicle_selection.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "scenes/ads_scene_objects.h"
#include "scenes/promo_panels.h"
#include "platform/ui/back_key.h"
#include "scenes/scene_builders.h"
#include "scenes/selection_placement.h"
#include "scenes/shown_with_screen.h"
#include "scenes/ui_builders.h"
#include "art/podium_model.h"
#include "platform/log/log.h"
#include "platform/store/store.h"
#include "shell/balance_text.h"
#include "shell/player_keys.h"

#include <algorithm>
#include <string>

namespace stuntline {

namespace {

// Must agree with the grid below, which places buttons in rows of five: ten make two rows. A
// larger value would add a third row at y -300, outside the 460-high page.
constexpr int kLevelsPerPage = 10;
// Level indices start at 0 and LastLevel is the highest of them, hence the one added.
constexpr int kLevelButtons = levels::LastLevel + 1;

// Makes one button per row of the table. The operation name does double duty: "Play" with cls
// "MainMenu" gives an object named "PlayButton" and an action labelled "MainMenu.Play". The
// helpers below find buttons by that object name, so renaming a row means changing those lookups
// too. The controller is kept as a raw pointer and has to live as long as the buttons.
template <class C>
void bindEach(Scene& scene, SceneObject& panel, C* controller, const std::string& cls,
              std::initializer_list<std::tuple<const char*, const char*, glm::vec2, void (C::*)()>> buttons,
              glm::vec2 size = {260.0f, 80.0f}, glm::vec4 color = palette::Plain) {
    for (auto& [name, caption, at, op] : buttons) {
        std::string opName = name;
        // Copied because op is a reference into the initializer list, whose elements are gone by
        // the time the button is pressed.
        auto fn = op;
        makeButton(scene, &panel, std::string(name) + "Button", caption, at, size, cls + "." + opName,
                   [controller, fn] { (controller->*fn)(); }, color);
    }
}

// Sets the icon of the button named `name` among `panel`'s children (bindEach names them
// "<Operation>Button").
// Anchors the child named `name` of a full-screen panel to `anchor` (ui_builders.h anchorTo).
void anchorOn(SceneObject& panel, const char* name, glm::vec2 anchor) {
    // Searches direct children, not deeper ones. A name that matches nothing is passed over
    // silently, so a misspelling shows up as a control that stays unanchored.
    for (SceneObject* child : panel.children())
        if (child->name() == name) anchorTo(*child, anchor);
}

// Marks the button named `name` among `panel`'s children as the one the back key taps there.
void backOn(SceneObject& panel, const char* name) {
    for (SceneObject* child : panel.children())
        if (child->name() == name)
            if (Button* b = child->getComponent<Button>()) b->backKey = true;
}

// A row of page dots centred at `at`: an unlit dot per page, each with its lit mark "on" (off).
std::vector<Ref<SceneObject>> pageDots(Scene& scene, SceneObject& parent, int pages, glm::vec2 at, glm::vec4 lit) {
    SceneObject& row = makePanel(scene, &parent, "pageDots", at, {36.0f * float(std::max(pages, 1)), 24.0f});
    std::vector<Ref<SceneObject>> marks;
    for (int i = 0; i < pages; ++i) {
        float x = (float(i) - float(pages - 1) * 0.5f) * 36.0f;
        Image& dot = makeImage(scene, &row, "dot" + std::to_string(i), "bar", {x, 0.0f}, {14, 14},
                               {0.45f, 0.5f, 0.62f, 0.9f});
        Image& on = makeImage(scene, &dot.object(), "on", "bar", {0, 0}, {20, 20}, lit);
        on.object().setActive(false);
        marks.emplace_back(on.object());
    }
    return marks;
}

// Like the two helpers above it looks at direct children by name, and it also needs a Button on
// the child; without one, or without a match, nothing changes.
void iconOn(SceneObject& panel, const char* name, const char* icon) {
    for (SceneObject* child : panel.children())
        if (child->name() == name)
            if (Button* b = child->getComponent<Button>()) setCaptionIcon(*b, icon);
}

} // namespace

void buildHomeScene(Scene& scene) {
    Engine& engine = scene.engine();
    const menus::MenuLook look = menus::readMenuLook(engine.service<Settings>(), engine.log());
    const glm::vec4 accent = look.accentColor;
    // The showcase: a rig that eases after a pivot spinning by itself and under a drag; the
    // camera sits on the rig, looking down at the turntable where the garage shows a vehicle.
    const glm::vec3 showcase{0.0f, 0.44f, -3.5f};
    SceneObject& pivot = scene.createObject("target");
    pivot.transform().localPosition = showcase;
    SceneObject& rig = scene.createObject("camObj");
    rig.transform().localPosition = showcase;
    SceneObject& camera = scene.createObject("Menu Camera", &rig);
    // Back far enough that the whole podium shows between the title and the buttons.
    camera.transform().localPosition = {0.0f, 1.9f, -8.5f};
    camera.transform().localRotation = glm::angleAxis(glm::radians(12.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    auto& spin = pivot.addComponent<CamRotate>();
    spin.camObj = rig;
    spin.target = pivot;
    // The podium turns the car; the camera holds still unless the player drags it round.
    spin.speed = 0.0f;

    // The showroom behind the main menu and the garage: a lit floor and the turning podium whose
    // top lies a metre under activePos, where the cars stand with their contact shadows.
    constexpr float kSurfaceBelow = 1.0f;
    const glm::vec3 stageBase = showcase - glm::vec3(0.0f, kSurfaceBelow + kPodiumHeight, 0.0f);
    SceneObject& floor = scene.createObject("showroomFloor");
    floor.transform().localPosition = stageBase;
    buildShowroomFloor(floor);
    SceneObject& podium = scene.createObject("podium");
    podium.transform().localPosition = stageBase;
    buildPodium(podium);
    auto& podiumTurn = podium.addComponent<menus::PodiumTurn>();
    podiumTurn.degreesPerSecond = look.podiumTurnDegreesPerSecond;
    podiumTurn.turnsAtLowQuality = look.podiumTurnsAtLowQuality;
    const glm::vec3 onStage{0.0f, kPodiumHeight + kSurfaceBelow, 0.0f};

    // Key A does not steer here, so the screenshot utility listens for it unless the settings
    // switch it off.
    auto& shots = scene.createObject("ScreenShotTaker").addComponent<ScreenShotTaker>();
    if (const Settings* settings = engine.service<Settings>())
        shots.enabled = settings->flag("developer.screenshots", shots.enabled);

    SceneObject& canvas = scene.createObject("Canvas");
    auto& menu = canvas.addComponent<menus::MainMenu>();

    // Main panel.
    SceneObject& mainPanel = makePanel(scene, &canvas, "mainPanel", {0, 0}, {1280, 720});
    // The title above and the buttons below leave the middle to the car on its podium.
    makeGameTitle(scene, &mainPanel, "title", {0.0f, 250.0f});
    Text& coinsText = makeBalance(scene, &mainPanel, "coinsText", "0", {520.0f, 320.0f});
    bindEach<menus::MainMenu>(scene, mainPanel, &menu, "MainMenu",
                              {{"Play", "Play", {0.0f, -140.0f}, &menus::MainMenu::Play}}, {300.0f, 100.0f}, accent);
    // One row along the bottom; the promo panels put "More apps" at its right end.
    bindEach<menus::MainMenu>(scene, mainPanel, &menu, "MainMenu",
                              {{"OpenStore", "Coins", {-525.0f, -265.0f}, &menus::MainMenu::OpenStore},
                               {"OpenSettings", "Settings", {-315.0f, -265.0f}, &menus::MainMenu::OpenSettings},
                               {"RateUs", "Rate us", {-105.0f, -265.0f}, &menus::MainMenu::RateUs},
                               {"MoreGame", "More games", {105.0f, -265.0f}, &menus::MainMenu::MoreGame},
                               {"Quit", "Quit", {315.0f, -265.0f}, &menus::MainMenu::Quit}},
                              {196.0f, 66.0f});

    anchorTo(coinsText.object(), {1.0f, 1.0f});
    iconOn(mainPanel, "PlayButton", "play");
    iconOn(mainPanel, "OpenStoreButton", "coin");

    // Mode panel.
    SceneObject& modePanel = makePopup(scene, &canvas, "modePanel", {0, 0}, {900, 520}, palette::Panel);
    makeText(scene, &modePanel, "title", "Choose a mode", {0.0f, 190.0f}, 60.0f);
    menus::MainMenu* m = &menu;
    makeIconButton(scene, &modePanel, "freeDriveButton", "steeringWheel", "Free drive", {-200.0f, 20.0f}, {340, 160},
                   "MainMenu.SelectMode 0", [m] { m->SelectMode(0); }, palette::Go);
    makeIconButton(scene, &modePanel, "levelsButton", "star", "Levels", {200.0f, 20.0f}, {340, 160},
                   "MainMenu.SelectMode 1", [m] { m->SelectMode(1); }, palette::Accent);
    bindEach<menus::MainMenu>(scene, modePanel, &menu, "MainMenu",
                              {{"OpenBikesPanel", "Garage", {-150.0f, -180.0f}, &menus::MainMenu::OpenBikesPanel},
                               {"BackFromModeSelection", "Back", {150.0f, -180.0f},
                                &menus::MainMenu::BackFromModeSelection}});

    // Quit confirmation.
    SceneObject& quitPanel = makePopup(scene, &canvas, "quitPanel", {0, 0}, {640, 360}, palette::Panel);
    makeText(scene, &quitPanel, "title", "Leave Stuntline?", {0.0f, 90.0f}, 52.0f);
    // Leaving is the red one; "No", the safe answer, is the plain one and the default (the back key).
    bindEach<menus::MainMenu>(scene, quitPanel, &menu, "MainMenu",
                              {{"QuitYes", "Yes", {-150.0f, -70.0f}, &menus::MainMenu::QuitYes}}, {240.0f, 90.0f},
                              palette::Danger);
    bindEach<menus::MainMenu>(scene, quitPanel, &menu, "MainMenu",
                              {{"QuitNo", "No", {150.0f, -70.0f}, &menus::MainMenu::QuitNo}}, {240.0f, 90.0f},
                              palette::Plain);

    // Settings panel.
    SceneObject& settingsPanel = makePopup(scene, &canvas, "settingsPanel", {0, 0}, {900, 600}, palette::Panel);
    auto& settings = settingsPanel.addComponent<menus::Settings>();
    makeText(scene, &settingsPanel, "title", "Settings", {0.0f, 250.0f}, 60.0f);
    makeText(scene, &settingsPanel, "qualityLabel", "Quality", {-330.0f, 150.0f}, 36.0f);
    settings.spriteSelected = "buttonSelected";
    settings.spriteNotSelected = "button";
    menus::Settings* st = &settings;
    struct Choice {
        const char* name;
        const char* caption;
        float x;
        void (menus::Settings::*op)();
    };
    // Each quality button is named after the image field that shows it chosen.
    const Choice qualities[] = {{"lowQualityImage", "Low", -120.0f, &menus::Settings::SetLowQuality},
                                {"mediumQualityImage", "Medium", 100.0f, &menus::Settings::SetMediumQuality},
                                {"highQualityImage", "High", 320.0f, &menus::Settings::SetHighQuality}};
    Ref<Image> qualityImages[3];
    for (int i = 0; i < 3; ++i) {
        const Choice& c = qualities[i];
        auto op = c.op;
        Button& b = makeButton(scene, &settingsPanel, c.name, c.caption, {c.x, 150.0f}, {200, 80},
                               std::string("Settings.") + (i == 0 ? "SetLowQuality" : i == 1 ? "SetMediumQuality"
                                                                                           : "SetHighQuality"),
                               [st, op] { (st->*op)(); });
        qualityImages[i] = b.object().getComponent<Image>();
    }
    makeText(scene, &settingsPanel, "steeringLabel", "Steering", {-330.0f, 30.0f}, 36.0f);
    const Choice steering[] = {{"buttonsControlButton", "Buttons", -120.0f, &menus::Settings::SetButtonsControl},
                               {"tiltControlButton", "Tilt", 100.0f, &menus::Settings::SetTiltControl},
                               {"steeringControlButton", "Wheel", 320.0f, &menus::Settings::SetSteeringnsControl}};
    const char* steeringOps[] = {"Settings.SetButtonsControl", "Settings.SetTiltControl",
                                 "Settings.SetSteeringnsControl"};
    const char* hoverNames[] = {"buttonsHover", "tiltHover", "steeringHover"};
    const char* steeringIcons[] = {"arrowRight", "tilt", "steeringWheel"};
    Ref<SceneObject> hovers[3];
    for (int i = 0; i < 3; ++i) {
        const Choice& c = steering[i];
        auto op = c.op;
        // The mark is the quality buttons' chosen face, laid under the caption: one look for
        // every choice on the panel.
        Button& b = makeButton(scene, &settingsPanel, c.name, "", {c.x, 30.0f}, {200, 80}, steeringOps[i],
                               [st, op] { (st->*op)(); });
        SceneObject& mark = makeImage(scene, &b.object(), hoverNames[i], settings.spriteSelected, {0, 0}, {200, 80},
                                      palette::Plain)
                                .object();
        makeText(scene, &b.object(), "caption", c.caption, glm::vec2(0.0f), 80.0f * 0.45f);
        setCaptionIcon(b, steeringIcons[i]);
        hovers[i] = mark;
    }
    makeText(scene, &settingsPanel, "soundLabel", "Sound", {-330.0f, -90.0f}, 36.0f);
    Button& soundButton = makeButton(scene, &settingsPanel, "soundButton", "", {-120.0f, -90.0f}, {200, 80},
                                     "Settings.SetSound", [st] { st->SetSound(); });
    Text& soundOnText = makeText(scene, &soundButton.object(), "soundOnSprite", "On", {0, 0}, 36.0f, palette::Go);
    Text& soundOffText = makeText(scene, &soundButton.object(), "soundOffSprite", "Off", {0, 0}, 36.0f, palette::Danger);
    soundOnText.icon = "soundOn";
    soundOffText.icon = "soundOff";
    SceneObject& soundOn = soundOnText.object();
    SceneObject& soundOff = soundOffText.object();
    makeButton(scene, &settingsPanel, "closeButton", "Close", {0.0f, -230.0f}, {240, 80}, "MainMenu.CloseSettings",
               [m] { m->CloseSettings(); });
    settings.lowQualityImage = qualityImages[0];
    settings.mediumQualityImage = qualityImages[1];
    settings.highQualityImage = qualityImages[2];
    settings.buttonsHover = hovers[0];
    settings.tiltHover = hovers[1];
    settings.steeringHover = hovers[2];
    settings.soundOnSprite = soundOn;
    settings.soundOffSprite = soundOff;

    // Vehicle screen.
    SceneObject& vehiclePanel = makePanel(scene, &canvas, "vehicleSelectionPanel", {0, 0}, {1280, 720});
    auto& garage = vehiclePanel.addComponent<menus::VehicleSelection>();
    menus::VehicleSelection* vs = &garage;
    makeText(scene, &vehiclePanel, "title", "Garage", {0.0f, 310.0f}, 56.0f);
    Text& garageCoins = makeBalance(scene, &vehiclePanel, "coinsText", "0", {520.0f, 320.0f});
    const char* statNames[] = {"Speed", "Brakes", "Handling"};
    Ref<Image> bars[3];
    for (int i = 0; i < 3; ++i) {
        // Below and beside the turntable, so the car never covers them.
        float y = -220.0f - 40.0f * float(i);
        Text& label = makeText(scene, &vehiclePanel, std::string(statNames[i]) + "Label", statNames[i], {-470.0f, y}, 28.0f);
        label.align = Text::Align::Right;
        label.rect.position.x -= label.rect.size.x * 0.5f - 60.0f;
        SceneObject& frame = makePanel(scene, &vehiclePanel, std::string(statNames[i]) + "Frame", {-240.0f, y},
                                       {300, 20}, palette::Panel);
        anchorTo(label.object(), {0.0f, 0.0f});
        anchorTo(frame, {0.0f, 0.0f});
        const char* barNames[] = {"raceFillBar", "brakeFillBar", "handlingFillBar"};
        bars[i] = makeImage(scene, &frame, barNames[i], "bar", {0, 0}, {292, 14}, palette::Accent);
        bars[i]->fillAmount = 0.0f;
    }
    Button& selectButton = makeButton(scene, &vehiclePanel, "selectButton", "Select", {420.0f, -200.0f}, {280, 100},
                                      "VehicleSelection.Continue", [vs] { vs->Continue(); }, accent);
    Button& buyButton = makeButton(scene, &vehiclePanel, "buyButton", "", {420.0f, -200.0f}, {280, 100},
                                   "VehicleSelection.BuyVehicle", [vs] { vs->BuyVehicle(); }, palette::Go);
    Text& priceText = makeText(scene, &buyButton.object(), "priceText", "Buy: 0", {0, 0}, 40.0f);
    priceText.icon = "coin";
    priceText.iconColor = palette::Coin;
    buyButton.object().setActive(false);
    Button& nextButton = makeIconButton(scene, &vehiclePanel, "nextButton", "arrowRight", "", {560.0f, 0.0f},
                                        {100, 140}, "VehicleSelection.Next", [vs] { vs->Next(); });
    Button& prevButton = makeIconButton(scene, &vehiclePanel, "prevButton", "arrowLeft", "", {-560.0f, 0.0f},
                                        {100, 140}, "VehicleSelection.Previous", [vs] { vs->Previous(); });
    bindEach<menus::VehicleSelection>(scene, vehiclePanel, &garage, "VehicleSelection",
                                      {{"Back", "Back", {-520.0f, 310.0f}, &menus::VehicleSelection::Back},
                                       {"OpenStore", "Coins", {300.0f, 310.0f}, &menus::VehicleSelection::OpenStore}},
                                      {200.0f, 70.0f});
    iconOn(vehiclePanel, "BackButton", "arrowLeft");
    anchorOn(vehiclePanel, "title", {0.5f, 1.0f});
    anchorOn(vehiclePanel, "BackButton", {0.0f, 1.0f});
    anchorOn(vehiclePanel, "OpenStoreButton", {1.0f, 1.0f});
    anchorTo(garageCoins.object(), {1.0f, 1.0f});
    anchorTo(prevButton.object(), {0.0f, 0.5f});
    anchorTo(nextButton.object(), {1.0f, 0.5f});
    for (Button* b : {&selectButton, &buyButton}) anchorTo(b->object(), {1.0f, 0.0f});
    iconOn(vehiclePanel, "OpenStoreButton", "coin");

    SceneObject& cashPanel = makePopup(scene, &canvas, "notEnoughCashPanel", {0, 0}, {640, 320}, palette::Panel);
    makeText(scene, &cashPanel, "title", "Not enough coins", {0.0f, 70.0f}, 48.0f, palette::Danger);
    makeButton(scene, &cashPanel, "closeButton", "OK", {0.0f, -80.0f}, {200, 80},
               "VehicleSelection.CloseNotEnoughCashPanel", [vs] { vs->CloseNotEnoughCashPanel(); });

    // Display models, one per vehicle of the catalog, asleep until shown at activePos.
    SceneObject& showroom = scene.createObject("turntable", &podium);
    showroom.transform().localPosition = onStage;
    std::vector<Ref<SceneObject>> models;
    std::vector<std::string> vehicleNames;
    CourseLibrary* library = engine.service<CourseLibrary>();
    if (library) {
        for (const VehicleEntry& entry : library->vehicles().vehicles) {
            SceneObject& model = scene.createObject(entry.name, &showroom);
            buildStandingVehicle(model, entry, kSurfaceBelow, kPodiumTopColour);
            model.setActive(false);
            vehicleNames.push_back(entry.name);
            models.emplace_back(model);
            garage.prices.push_back(entry.price);
            garage.race.push_back(entry.stats.race);
            garage.brake.push_back(entry.stats.brake);
            garage.handling.push_back(entry.stats.handling);
        }
    }
    garage.vehicles = models;
    if (models.size() <= 1) nextButton.object().setActive(false);
    // The car is on the turntable only while the garage is shown: it must not stand behind the
    // main menu or show through the level selection.
    showroom.setActive(false);
    vehiclePanel.addComponent<ShownWithScreen>().shown = showroom;

    // The car's name over it, with a dot per car under the name (clear of the stat bars).
    Text& vehicleName = makeText(scene, &vehiclePanel, "vehicleName", "", {0.0f, 235.0f}, 52.0f, accent);
    anchorTo(vehicleName.object(), {0.5f, 1.0f});
    auto& garageDots = vehiclePanel.addComponent<menus::PageIndicator>();
    garageDots.dots = pageDots(scene, vehiclePanel, int(models.size()), {0.0f, 190.0f}, accent);
    garageDots.current = [vs] { return int(vs->displayedVehicle()); };
    Text* nameShown = &vehicleName;
    garageDots.changed = [nameShown, vehicleNames](int i) {
        nameShown->text = i >= 0 && size_t(i) < vehicleNames.size() ? vehicleNames[size_t(i)] : "";
    };
    for (SceneObject* child : vehiclePanel.children())
        if (child->name() == "pageDots") anchorTo(*child, {0.5f, 1.0f});

    // Behind the main menu and the mode panel, the player's current car on the podium.
    SceneObject& menuCar = scene.createObject("menuCar", &podium);
    menuCar.transform().localPosition = onStage;
    if (library && !library->vehicles().vehicles.empty()) {
        const auto& catalog = library->vehicles().vehicles;
        int32_t shown = readListIndex(engine.store(), engine.log(), keys::CurrentVehicle, int32_t(catalog.size()));
        const VehicleEntry& entry = catalog[size_t(shown)];
        buildStandingVehicle(scene.createObject(entry.name, &menuCar), entry, kSurfaceBelow, kPodiumTopColour);
    }
    auto& menuCarShown = podium.addComponent<ShownWithAnyScreen>();
    menuCarShown.screens = {mainPanel, modePanel};
    menuCarShown.shown = menuCar;

    // Level selection: pages of level buttons, each with its lock icon as first child, over a scrim
    // that sets them off from the garage's car and the world behind.
    SceneObject& levelPanel =
        makePanel(scene, &canvas, "levelSelectionPanel", {0, 0}, {1280, 720}, {0.05f, 0.08f, 0.16f, 0.82f});
    auto& levels = levelPanel.addComponent<menus::LevelSelection>();
    menus::LevelSelection* ls = &levels;
    makeText(scene, &levelPanel, "title", "Choose a level", {0.0f, 300.0f}, 56.0f);
    int pages = (kLevelButtons + kLevelsPerPage - 1) / kLevelsPerPage;
    auto& stars = levelPanel.addComponent<menus::LevelStarsShown>();
    for (int p = 0; p < pages; ++p) {
        SceneObject& page = makePanel(scene, &levelPanel, "page" + std::to_string(p), {0, 0}, {1100, 460});
        for (int k = 0; k < kLevelsPerPage && p * kLevelsPerPage + k < kLevelButtons; ++k) {
            int i = p * kLevelsPerPage + k;
            glm::vec2 at{-400.0f + 200.0f * float(k % 5), 100.0f - 200.0f * float(k / 5)};
            SceneObject& button = scene.createObject("level" + std::to_string(i), &page);
            Image& face = button.addComponent<Image>("button");
            face.rect.position = at;
            face.rect.size = {160, 160};
            face.color = palette::Plain;
            makeImage(scene, &button, "lock", "lock", {52, 52}, {40, 40}, {0.95f, 0.82f, 0.35f, 1.0f});
            makeText(scene, &button, "number", std::to_string(i + 1), {0.0f, 24.0f}, 56.0f);
            const LevelLayout* layout = library ? library->level(i) : nullptr;
            Text& name = makeText(scene, &button, "levelName", layout ? layout->name : "", {0.0f, -24.0f}, 20.0f);
            name.rect.size = {150.0f, 26.0f};
            name.bestFit = true;
            name.minFontSize = 12.0f;
            std::vector<Ref<SceneObject>> earned;
            for (int k = 0; k < 3; ++k) {
                Text& slot = makeText(scene, &button, "star" + std::to_string(k), "", {-30.0f + 30.0f * float(k), -56.0f},
                                      26.0f);
                slot.icon = "star";
                slot.iconColor = {0.3f, 0.34f, 0.45f, 1.0f};
                slot.rect.size = {28.0f, 28.0f};
                Text& lit = makeText(scene, &slot.object(), "earned", "", {0, 0}, 26.0f);
                lit.icon = "star";
                lit.iconColor = palette::Coin;
                lit.rect.size = {28.0f, 28.0f};
                lit.object().setActive(false);
                earned.emplace_back(lit.object());
            }
            stars.earned.push_back(std::move(earned));
            Button& b = button.addComponent<Button>();
            b.rect = face.rect;
            b.bind("LevelSelection.SelectLevel " + std::to_string(i), [ls, i] { ls->SelectLevel(i); });
            levels.levelButtons.emplace_back(b);
        }
        levels.panels.emplace_back(page);
        if (p != 0) page.setActive(false);
    }
    levels.panelsCount = 0;
    Button& leftButton = makeIconButton(scene, &levelPanel, "LeftButton", "arrowLeft", "", {-590.0f, -40.0f},
                                        {90, 120}, "LevelSelection.Left", [ls] { ls->Left(); });
    Button& rightButton = makeIconButton(scene, &levelPanel, "RightButton", "arrowRight", "", {590.0f, -40.0f},
                                         {90, 120}, "LevelSelection.Right", [ls] { ls->Right(); });
    // The dots say which page is shown; an arrow shows only where there is a page to turn to.
    auto& levelDots = levelPanel.addComponent<menus::PageIndicator>();
    levelDots.dots = pageDots(scene, levelPanel, pages, {0.0f, -300.0f}, accent);
    levelDots.current = [ls] { return int(ls->panelsCount); };
    levelDots.back = leftButton.object();
    levelDots.forward = rightButton.object();
    bindEach<menus::LevelSelection>(scene, levelPanel, &levels, "LevelSelection",
                                    {{"Back", "Back", {-520.0f, 310.0f}, &menus::LevelSelection::Back}},
                                    {200.0f, 70.0f});
    iconOn(levelPanel, "BackButton", "arrowLeft");
    anchorOn(levelPanel, "BackButton", {0.0f, 1.0f});
    anchorOn(levelPanel, "title", {0.5f, 1.0f});
    anchorOn(levelPanel, "LeftButton", {0.0f, 0.5f});
    anchorOn(levelPanel, "RightButton", {1.0f, 0.5f});

    // The coin-pack panel: the balance, the two packs with their progress, Back.
    SceneObject& storePanel = makePopup(scene, &canvas, "storePanel", {0, 0}, {900, 560}, palette::Panel);
    auto& packs = storePanel.addComponent<CoinPackPanel>();
    CoinPackPanel* cp = &packs;
    makeText(scene, &storePanel, "title", "Coin packs", {0.0f, 220.0f}, 56.0f, palette::Accent);
    packs.coinsText = makeBalance(scene, &storePanel, "coinsText", "0", {330.0f, 220.0f}, 40.0f);
    makeButton(scene, &storePanel, "pack1Button", "300 coins", {-200.0f, 40.0f}, {340, 160},
                               "CoinPackPanel.RewardCoinPack1", [cp] { cp->RewardCoinPack1(); }, palette::Go);
    makeText(scene, &storePanel, "pack1Label", "Watch 1 video", {-200.0f, -70.0f}, 30.0f);
    packs.reward1Text = makeText(scene, &storePanel, "reward1Text", "0 / 1", {-200.0f, -110.0f}, 34.0f);
    makeButton(scene, &storePanel, "pack2Button", "1500 coins", {200.0f, 40.0f}, {340, 160},
                               "CoinPackPanel.RewardCoinPack2", [cp] { cp->RewardCoinPack2(); }, palette::Accent);
    makeText(scene, &storePanel, "pack2Label", "Watch 3 videos", {200.0f, -70.0f}, 30.0f);
    packs.reward2Text = makeText(scene, &storePanel, "reward2Text", "0 / 3", {200.0f, -110.0f}, 34.0f);
    makeButton(scene, &storePanel, "backButton", "Back", {0.0f, -210.0f}, {240, 80}, "CoinPackPanel.Back",
               [cp] { cp->Back(); });

    // The placements of the menu scene: the main menu, and the selection placement once a trip,
    // on the screen that leads into the run (the garage in free drive, the level selection).
    addAdsCaller(scene, mainPanel, AdLocation::MainMenu);
    SceneObject& selectionCaller = addAdsCaller(scene, canvas, AdLocation::Selection, "selectionAdsCaller").object();
    selectionCaller.setActive(false);
    mainPanel.addComponent<SelectionPlacementReset>().caller = selectionCaller;
    auto& freeDriveAd = vehiclePanel.addComponent<SelectionPlacementTrigger>();
    freeDriveAd.caller = selectionCaller;
    freeDriveAd.mode = 0;
    levelPanel.addComponent<SelectionPlacementTrigger>().caller = selectionCaller;
    // The network front, with the two objects its video operations hide and show.
    SceneObject& front = scene.createObject("ShowAds");
    auto& showAds = front.addComponent<ShowAds_Vosk>();
    showAds.simple = scene.createObject("simple", &front);
    showAds.rewarded = scene.createObject("rewarded", &front);

    SceneObject& loadingPanel = makePanel(scene, &canvas, "loadingPanel", {0, 0}, {1280, 720}, {0.02f, 0.03f, 0.06f, 1.0f});
    makeText(scene, &loadingPanel, "title", "Loading...", {0, 0}, 56.0f);

    // The three balances on screen keep in step with the stored one (shell/balance_text.h).
    for (Text* balance : {&coinsText, &garageCoins, packs.coinsText.get()}) balance->object().addComponent<BalanceText>();

    menu.mainPanel = mainPanel;
    menu.modePanel = modePanel;
    menu.vehicleSelectionPanel = vehiclePanel;
    menu.storePanel = storePanel;
    menu.settingsPanel = settingsPanel;
    menu.coinsText = coinsText;
    menu.quitPanel = quitPanel;

    garage.selectButton = selectButton.object();
    garage.buyButton = buyButton.object();
    garage.modeSelectionPanel = modePanel;
    garage.levelSelectionPanel = levelPanel;
    garage.notEnoughCashPanel = cashPanel;
    garage.storePanel = storePanel;
    garage.nextButton = nextButton.object();
    garage.prevButton = prevButton.object();
    garage.raceFillBar = bars[0];
    garage.brakeFillBar = bars[1];
    garage.handlingFillBar = bars[2];
    garage.priceText = priceText;
    garage.coinsText = garageCoins;
    garage.loadingPanel = loadingPanel;

    levels.vehicleSelectionPanel = vehiclePanel;
    levels.loadingPanel = loadingPanel;

    // Escape and a phone's Back: the open pop-up's close, else the screen's Back; on the main
    // menu, the quit confirmation.
    scene.createObject("BackKey").addComponent<BackKey>();
    backOn(mainPanel, "QuitButton");
    backOn(modePanel, "BackFromModeSelectionButton");
    backOn(quitPanel, "QuitNoButton");
    backOn(settingsPanel, "closeButton");
    backOn(vehiclePanel, "BackButton");
    backOn(cashPanel, "closeButton");
    backOn(levelPanel, "BackButton");
    backOn(storePanel, "backButton");

    for (SceneObject* panel : {&modePanel, &quitPanel, &settingsPanel, &vehiclePanel, &cashPanel, &levelPanel,
                               &storePanel, &loadingPanel})
        panel->setActive(false);

    buildPromoPanels(scene, canvas, mainPanel, modePanel);
}

} // namespace stuntline
