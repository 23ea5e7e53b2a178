// The game scene: the game manager with its panels, texts, effects and templates, the chase
// camera, the on-screen driving controls, and the keyboard and autopilot drivers of the controls.

#include "ads/ads_caller_vosk.h"
#include "art/camera_shake.h"
#include "art/effect_tuning.h"
#include "gameplay/autopilot.h"
#include "gameplay/coin_gain_popup.h"
#include "gameplay/control_buttons.h"
#include "gameplay/course_library.h"
#include "gameplay/finish_look.h"
#include "gameplay/game_manager.h"
#include "gameplay/gamepad_driving.h"
#include "gameplay/pop_in.h"
#include "gameplay/speed_camera.h"
#include "gameplay/speed_lines.h"
#include "gameplay/speedometer.h"
#include "gameplay/steering_wheel_drag.h"
#include "gameplay/text_gradient.h"
#include "gameplay/timer_warning.h"
#include "menus/menu_look.h"
#include "platform/config/settings.h"
#include "platform/vehicle/steering_wheel.h"
#include "platform/app/launch_options.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/back_key.h"
#include "platform/ui/mesh_effect.h"
#include "platform/log/log.h"
#include "platform/store/store.h"
#include "platform/render/camera_lens.h"
#include "platform/render/particle_effect.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/vehicle_controls.h"
#include "scenes/ads_scene_objects.h"
#include "scenes/level_templates.h"
#include "scenes/scene_builders.h"
#include "scenes/ui_builders.h"
#include "scenes/vehicle_templates.h"

#include <cmath>

namespace stuntline {

namespace {

// Home, the way out, in a quiet slate beside the blue Restart.
constexpr glm::vec4 kHomeColour{0.3f, 0.35f, 0.44f, 1.0f};

// A held control: pressed while a finger (or key, or the autopilot) holds it; bound to no action.
Ref<Button> control(Scene& scene, SceneObject& parent, const char* name, const char* icon, const char* caption,
                    glm::vec2 at, glm::vec2 size, glm::vec4 color) {
    return makeIconButton(scene, &parent, name, icon, caption, at, size, "", nullptr, color);
}

// Hands one set of widgets to a driver and returns the driver in its own type, so the caller can
// go on setting fields in the same expression. The set must be complete by then, which is why the
// drivers are wired at the end of the scene's build.
template <class Driver>
Driver& wireControls(Driver& driver, const VehicleControls& controls) {
    driver.controls = controls;
    return driver;
}

// Shows a rating star on the canvas in the colour of its effect's material (yellow when earned).
struct StarLook : Component {
    // Reads the material again at each update, so swapping the effect's material is enough to
    // recolour the picture. With the effect, the image or the material missing, the colour stays
    // as it was.
    void onUpdate() override {
        auto* effect = object().getComponent<ParticleEffect>();
        auto* image = object().getComponent<Image>();
        if (effect && image && effect->material) image->color = effect->material->color;
    }
};

// Turns the on-screen wheel's picture with the wheel (clockwise for a positive angle).
struct WheelTurn : MeshEffect {
    Ref<SteeringWheel> wheel;
    // Rotates the vertices about the origin of their coordinates. The angle is negated because y
    // points up, where a positive rotation goes counter-clockwise: at 90 degrees the sine is -1
    // and the point (0, 1) at the top moves to (1, 0) on the right. Without a wheel the picture is
    // left unturned.
    void modifyMesh(UiVertexSet& vertices) override {
        if (!wheel) return;
        float a = -glm::radians(wheel->angle()), c = std::cos(a), s = std::sin(a);
        for (size_t i = 0; i < vertices.count(); ++i) {
            UiVertex v = vertices.vertex(i);
            // Both new coordinates are worked out from the old pair before the assignment; setting
            // x first and then y from it would distort the picture.
            v.position = {c * v.position.x - s * v.position.y, s * v.position.x + c * v.position.y};
            vertices.setVertex(i, v);
        }
    }
};

SceneObject& star(Scene& scene, SceneObject& parent, int i, const MaterialRef& grey, float popSeconds) {
    SceneObject& s = scene.createObject("star" + std::to_string(i), &parent);
    Image& face = s.addComponent<Image>("star");
    face.rect.position = {-150.0f + 150.0f * float(i), 120.0f};
    face.rect.size = {110.0f, 110.0f};
    face.color = grey->color;
    s.addComponent<ParticleEffect>(ParticleStyle::Star, grey, 1, 0.7f).loop = true;
    s.addComponent<StarLook>();
    s.addComponent<PopIn>().seconds = popSeconds;
    SceneObject& glow = scene.createObject("glow", &s);
    glow.addComponent<ParticleEffect>(ParticleStyle::Sparkle, grey, 16, 0.7f);
    s.setActive(false);
    return s;
}

} // namespace

void buildGameScene(Scene& scene) {
    Engine& engine = scene.engine();
    const EffectsSettings fx = effectTuning(engine);
    SceneObject& managerObject = scene.createObject("GameManager");

    // The camera: the chase, the speed's feel on it, the finish look, then the shake over all.
    SceneObject& camera = scene.createObject("Main Camera");
    camera.transform().localPosition = {0.0f, 4.0f, -9.0f};
    auto& chase = camera.addComponent<ChaseCamera>();
    auto& lens = camera.addComponent<CameraLens>();
    auto& speedCamera = camera.addComponent<SpeedCamera>();
    speedCamera.chase = chase;
    speedCamera.lens = lens;
    speedCamera.followSpeed = fx.camera.on;
    speedCamera.topSpeed = fx.camera.topSpeed;
    speedCamera.fovGain = fx.camera.fovGain;
    speedCamera.distanceGain = fx.camera.distanceGain;
    speedCamera.smoothing = fx.camera.smoothing;
    speedCamera.nitroKick = fx.nitro.on;
    speedCamera.nitroFov = fx.nitro.fovKick;
    speedCamera.nitroPush = fx.nitro.push;
    auto& finishLook = camera.addComponent<FinishLook>();
    finishLook.setEnabled(false);
    camera.addComponent<CameraShake>().on = fx.shake.on;

    SceneObject& follower = scene.createObject("box");
    SceneObject& freeModePos = scene.createObject("freeModePos");
    SceneObject& levelsModePos = scene.createObject("levelsModePos");
    for (SceneObject* start : {&freeModePos, &levelsModePos}) start->transform().localPosition = {0.0f, 1.0f, 0.0f};

    auto coinMat = makeMaterial("coinBurst", {1.0f, 0.85f, 0.2f, 1.0f}, 0.6f);
    auto nitroMat = makeMaterial("nitroBurst", {0.3f, 0.7f, 1.0f, 1.0f}, 0.8f);
    auto confettiMat = makeMaterial("confetti", {1.0f, 1.0f, 1.0f, 1.0f}, 0.4f);
    // A taken coin pops: a burst of golden stars, bigger with the coin pop on.
    auto& psCoins = scene.createObject("psCoins").addComponent<ParticleEffect>(
        fx.coinPop.on ? ParticleStyle::Star : ParticleStyle::Sparkle, coinMat, fx.coinPop.on ? 28 : 20, 0.6f);
    if (fx.coinPop.on) psCoins.scale = 1.6f;
    auto& psNitro = scene.createObject("psNitro").addComponent<ParticleEffect>(ParticleStyle::Sparkle, nitroMat, 30, 0.8f);
    const bool confettiOn = !fx.finish.on || fx.finish.confetti;
    auto& confetti = scene.createObject("confettiPatricle")
                         .addComponent<ParticleEffect>(ParticleStyle::Confetti, confettiMat, confettiOn ? 160 : 0, 3.0f);
    if (fx.finish.on) confetti.spread = {1.6f, 1.4f, 1.6f}; // thrown wider and higher over the line
    // And a shower carried before the camera, which follows the car away from the line.
    if (fx.finish.on && confettiOn) {
        SceneObject& shower = scene.createObject("finishShower", &camera);
        shower.transform().localPosition = {0.0f, -0.5f, 8.0f};
        auto& burst = shower.addComponent<ParticleEffect>(ParticleStyle::Confetti, confettiMat, 120, 2.5f);
        burst.spread = {2.2f, 0.9f, 1.0f};
        finishLook.shower = burst;
    }

    // The end-of-run placement: the game manager activates it when the player leaves a run.
    SceneObject& adsCallerEnd = scene.createObject("adsCallerEnd");
    adsCallerEnd.setActive(false);
    adsCallerEnd.addComponent<AdsCallerVosk>().adLocation = AdLocation::GameEnd;

    // The interface, on the 1280x720 reference canvas (origin at its centre, y up).
    SceneObject& canvas = scene.createObject("Canvas");
    Text& startText = makeText(scene, &canvas, "startText", "3", {0.0f, 60.0f}, 140.0f, palette::Accent);

    SceneObject& gameplayPanel = makePanel(scene, &canvas, "gameplayPanel", {0, 0}, {1280, 720});
    Text& timerText = makeText(scene, &gameplayPanel, "timerText", "", {0.0f, 320.0f}, 48.0f);
    Text& coinsGameplay = makeBalance(scene, &gameplayPanel, "coinsTextGameplay", "0", {-520.0f, 320.0f});
    SceneObject& nitroFrame = makePanel(scene, &gameplayPanel, "nitroBarFrame", {-470.0f, 260.0f}, {300.0f, 26.0f},
                                        palette::Panel);
    Image& nitroBar = makeImage(scene, &nitroFrame, "nitroBar", "bar", {0, 0}, {292.0f, 18.0f}, {0.3f, 0.7f, 1.0f, 1.0f});
    if (fx.lowTime.on) {
        auto& warning = timerText.object().addComponent<TimerWarning>();
        warning.seconds = fx.lowTime.seconds;
        warning.tick = fx.lowTime.tick;
    }
    // The "+50" rising from the coin total as a coin is taken.
    std::vector<SceneObject*> topLeftHud{&coinsGameplay.object(), &nitroFrame};
    if (fx.coinPop.on) {
        Text& gain = makeText(scene, &gameplayPanel, "coinGainText", "", {-370.0f, 290.0f}, 40.0f, palette::Coin);
        auto& popup = gain.object().addComponent<CoinGainPopup>();
        popup.total = coinsGameplay;
        popup.seconds = fx.coinPop.seconds;
        topLeftHud.push_back(&gain.object());
    }
    // Streaks at the screen's edges while nitro burns; a fixed set, made here.
    if (fx.nitro.on && fx.nitro.speedLines) {
        SceneObject& lines = makePanel(scene, &gameplayPanel, "speedLines", {0, 0}, {1280, 720});
        for (int i = 0; i < 16; ++i)
            makeImage(scene, &lines, "streak" + std::to_string(i), "bar", {0, 0}, {1, 1}, {1.0f, 1.0f, 1.0f, 0.0f});
        lines.addComponent<SpeedLines>();
    }

    VehicleControls controls;
    controls.left = control(scene, gameplayPanel, "leftButton", "arrowLeft", "", {-560.0f, -270.0f}, {140, 140},
                            palette::Plain);
    controls.right = control(scene, gameplayPanel, "rightButton", "arrowRight", "", {-390.0f, -270.0f}, {140, 140},
                             palette::Plain);
    controls.brake = control(scene, gameplayPanel, "brakeButton", "arrowDown", "Brake", {390.0f, -280.0f}, {140, 120},
                             palette::Danger);
    controls.throttle = control(scene, gameplayPanel, "raceButton", "arrowUp", "Go", {560.0f, -260.0f}, {150, 170},
                                palette::Go);
    controls.nitro = control(scene, gameplayPanel, "nitroButton", "nitro", "Nitro", {560.0f, -90.0f}, {130, 110},
                             palette::Accent);
    // The on-screen wheel, shown instead of the left and right buttons in wheel steering.
    SceneObject& wheelObject = scene.createObject("steeringWheel", &gameplayPanel);
    auto& wheel = wheelObject.addComponent<SteeringWheel>();
    wheel.rect.position = {-470.0f, -230.0f};
    wheel.rect.size = {230.0f, 230.0f};
    Image& wheelFace = wheelObject.addComponent<Image>("steeringWheel");
    wheelFace.rect = wheel.rect;
    wheelFace.color = {0.92f, 0.94f, 1.0f, 0.92f};
    Button& grip = wheelObject.addComponent<Button>();
    grip.rect = wheel.rect;
    wheelObject.addComponent<WheelTurn>().wheel = wheel;
    auto& drag = wheelObject.addComponent<SteeringWheelDrag>();
    drag.wheel = wheel;
    drag.grip = grip;
    controls.wheel = wheel;
    wheelObject.setActive(false);
    // The HUD keeps to the screen's edges and corners at any aspect.
    const glm::vec2 topLeft{0.0f, 1.0f}, top{0.5f, 1.0f}, bottomLeft{0.0f, 0.0f}, bottomRight{1.0f, 0.0f};
    for (SceneObject* o : {&timerText.object()}) anchorTo(*o, top);
    for (SceneObject* o : topLeftHud) anchorTo(*o, topLeft);
    // The speedometer, low in the middle: between the steering and the pedals, clear of both.
    if (fx.speedometer.on) {
        SceneObject& dial = makePanel(scene, &gameplayPanel, "speedometer", {0.0f, -308.0f}, {190.0f, 92.0f},
                                      {0.07f, 0.09f, 0.16f, 0.6f});
        makeText(scene, &dial, "speedText", "0", {0.0f, 10.0f}, 56.0f).object().addComponent<Speedometer>();
        makeText(scene, &dial, "unit", "km/h", {0.0f, -30.0f}, 24.0f, {0.75f, 0.8f, 0.9f, 1.0f});
        anchorTo(dial, {0.5f, 0.0f});
    }
    for (SceneObject* o : {&controls.left->object(), &controls.right->object(), &wheelObject}) anchorTo(*o, bottomLeft);
    for (SceneObject* o : {&controls.brake->object(), &controls.throttle->object(), &controls.nitro->object()})
        anchorTo(*o, bottomRight);

    SceneObject& pausePanel = makePopup(scene, &canvas, "pausePanel", {0, 0}, {560, 460}, palette::Panel);
    makeText(scene, &pausePanel, "title", "Paused", {0.0f, 160.0f}, 64.0f);
    addAdsCaller(scene, pausePanel, AdLocation::Pause);

    SceneObject& complete = makePopup(scene, &canvas, "missionCompletePanel", {0, 0}, {760, 560}, palette::Panel);
    auto& gradient = makeText(scene, &complete, "title", "Level Complete", {0.0f, 230.0f}, 60.0f, palette::Accent)
                         .object()
                         .addComponent<TextGradient>();
    gradient.StartColor = {255, 230, 90, 255};
    gradient.EndColor = {240, 120, 20, 255};
    auto yellowStarMat = makeMaterial("yellowStar", {1.0f, 0.8f, 0.1f, 1.0f}, 0.7f);
    auto greyStarMat = makeMaterial("greyStar", {0.45f, 0.45f, 0.5f, 1.0f});
    std::vector<Ref<SceneObject>> stars;
    for (int i = 0; i < 3; ++i) stars.emplace_back(star(scene, complete, i, greyStarMat, fx.finish.on ? fx.finish.starPopSeconds : 0.0f));
    Text& coinsEarned = makeText(scene, &complete, "coinsEarnedText", "", {0.0f, 10.0f}, 40.0f);
    Text& coinsText = makeBalance(scene, &complete, "coinsText", "", {0.0f, -50.0f});

    SceneObject& fail = makePopup(scene, &canvas, "missionFailPanel", {0, 0}, {760, 480}, palette::Panel);
    SceneObject& failHeader = makePanel(scene, &fail, "header", {0.0f, 180.0f}, {700, 90});
    makeText(scene, &failHeader, "title", "Mission Failed", {0, 0}, 60.0f, palette::Danger);
    Text& failReason = makeText(scene, &fail, "reasonText", "", {0.0f, 105.0f}, 36.0f, {1.0f, 0.85f, 0.8f, 1.0f});
    Text& coinsEnd = makeBalance(scene, &fail, "coinsTextEnd", "", {0.0f, 40.0f});

    // The finish moment's banner, over the run until the complete panel comes.
    SceneObject* finishBanner = nullptr;
    if (fx.finish.on && fx.finish.banner) {
        Text& banner = makeText(scene, &canvas, "finishBanner", "FINISH!", {0.0f, 120.0f}, 150.0f, palette::Accent);
        auto& shine = banner.object().addComponent<TextGradient>();
        shine.StartColor = {255, 240, 120, 255};
        shine.EndColor = {250, 130, 20, 255};
        banner.object().addComponent<PopIn>().seconds = 0.35f;
        finishBanner = &banner.object();
    }

    SceneObject& loadingPanel = makePanel(scene, &canvas, "loadingPanel", {0, 0}, {1280, 720}, {0.02f, 0.03f, 0.06f, 1.0f});
    makeText(scene, &loadingPanel, "title", "Loading...", {0, 0}, 56.0f);

    auto& gm = managerObject.addComponent<GameManager>();
    GameManager* g = &gm;
    Button& pauseButton = makeIconButton(scene, &gameplayPanel, "pauseButton", "pause", "", {580.0f, 310.0f},
                                         {90, 80}, "GameManager.Pause", [g] { g->Pause(); });
    makeIconButton(scene, &gameplayPanel, "respawnButton", "restart", "Respawn", {420.0f, 310.0f}, {200, 80},
                   "GameManager.RespawnCar", [g] { g->RespawnCar(); });
    anchorTo(pauseButton.object(), {1.0f, 1.0f});
    // Escape and a phone's Back pause the run, resume it from the pause panel, and leave for the
    // menu from an outcome panel.
    pauseButton.backKey = true;
    scene.createObject("BackKey").addComponent<BackKey>();
    for (SceneObject* child : gameplayPanel.children())
        if (child->name() == "respawnButton") anchorTo(*child, {1.0f, 1.0f});
    struct Exit {
        const char* name;
        const char* caption;
        const char* label;
        void (GameManager::*op)();
        const char* icon;
    };
    const Exit pauseExits[] = {{"resumeButton", "Resume", "GameManager.Resume", &GameManager::Resume, "play"},
                               {"restartButton", "Restart", "GameManager.Restart", &GameManager::Restart, "restart"},
                               {"homeButton", "Home", "GameManager.Home", &GameManager::Home, "home"}};
    const Exit completeExits[] = {{"homeButton", "Home", "GameManager.Home", &GameManager::Home, "home"},
                                  {"restartButton", "Restart", "GameManager.Restart", &GameManager::Restart, "restart"},
                                  {"nextButton", "Next", "GameManager.Next", &GameManager::Next, "next"}};
    const Exit failExits[] = {{"homeButton", "Home", "GameManager.Home", &GameManager::Home, "home"},
                              {"restartButton", "Restart", "GameManager.Restart", &GameManager::Restart, "restart"}};
    // Each panel's way on (Resume, Next; Restart after a failure) in the menus' accent; Restart and
    // Home each keep a colour of their own, so the three never read alike.
    const glm::vec4 accent = menus::readMenuLook(engine.service<Settings>(), engine.log()).accentColor;
    auto addExits = [&](SceneObject& panel, auto& exits, float y, bool row, void (GameManager::*main)()) {
        float i = 0.0f, n = float(std::size(exits));
        for (const Exit& e : exits) {
            glm::vec2 at = row ? glm::vec2{(i - (n - 1.0f) / 2.0f) * 220.0f, y} : glm::vec2{0.0f, y - i * 100.0f};
            auto op = e.op;
            glm::vec4 colour = op == main ? accent : op == &GameManager::Home ? kHomeColour : palette::Plain;
            Button& b = makeIconButton(scene, &panel, e.name, e.icon, e.caption, at, {200, 84}, e.label,
                                       [g, op] { (g->*op)(); }, colour);
            b.backKey = e.op == &GameManager::Resume || (e.op == &GameManager::Home && &panel != &pausePanel);
            i += 1.0f;
        }
    };
    addExits(pausePanel, pauseExits, 50.0f, false, &GameManager::Resume);
    addExits(complete, completeExits, -180.0f, true, &GameManager::Next);
    addExits(fail, failExits, -140.0f, true, &GameManager::Restart);

    for (SceneObject* panel : {&gameplayPanel, &pausePanel, &complete, &fail, &loadingPanel}) panel->setActive(false);
    if (finishBanner) finishBanner->setActive(false);

    // Templates and level data from the launch's course library.
    CourseLibrary* library = engine.service<CourseLibrary>();
    if (!library) engine.log().error("no course library: the game scene has no levels or vehicles");
    if (library) {
        gm.vehicles = vehicleTemplates(library->vehicles(), controls);
        // Only the level this build plays is read here: every other level is played by a build
        // of its own (Next and the level selection load the scene again), so another level's
        // file is read only if a copy of it is ever made, and its time entry, never read, stays 0.
        // The stored index falls back as the game manager's does.
        int playing = engine.store().getInt(keys::CurrentLevel, 0);
        if (playing < 0 || playing >= CourseLibrary::kLevelCount) playing = 0;
        for (int i = 0; i < CourseLibrary::kLevelCount; ++i) {
            if (i != playing) {
                gm.levels.push_back(Prefab{"level", [library, i](SceneObject& root) {
                                               const LevelLayout* layout = library->level(i);
                                               (layout ? levelTemplate(*layout) : fallbackLevelTemplate()).build(root);
                                           }});
                gm.levelTime.push_back(0);
                continue;
            }
            const LevelLayout* layout = library->level(i);
            gm.levels.push_back(layout ? levelTemplate(*layout) : fallbackLevelTemplate());
            gm.levelTime.push_back(layout ? layout->timeLimit : 120);
        }
    }

    gm.pausePanel = pausePanel;
    gm.gameplayPanel = gameplayPanel;
    gm.missionCompletePanel = complete;
    gm.missionFailPanel = fail;
    gm.loadingPanel = loadingPanel;
    gm.adsCallerEnd = adsCallerEnd;
    gm.freeModePos = freeModePos;
    gm.levelsModePos = levelsModePos;
    gm.chaseCam = chase;
    gm.psCoins = psCoins;
    gm.psNitro = psNitro;
    gm.confettiPatricle = confetti;
    gm.box = follower;
    gm.startText = startText;
    gm.timerText = timerText;
    gm.nitroBar = nitroBar;
    gm.coinsText = coinsText;
    gm.coinsEarnedText = coinsEarned;
    gm.coinsTextEnd = coinsEnd;
    gm.coinsTextGameplay = coinsGameplay;
    gm.stars = stars;
    gm.yellowStarMat = yellowStarMat;
    gm.greyStarMat = greyStarMat;
    gm.failReasonText = failReason;
    if (finishBanner) gm.finishBanner = *finishBanner;
    if (fx.finish.on) {
        gm.finishLook = finishLook;
        gm.finishPanelDelay = fx.finish.panelDelaySeconds;
    }

    // The keyboard, a game controller and the autopilot all press the same widgets.
    wireControls(scene.createObject("ControlButtons").addComponent<ControlButtons>(), controls);
    wireControls(scene.createObject("GamepadDriving").addComponent<GamepadDriving>(), controls).pauseButton =
        pauseButton;
    auto& pilot = wireControls(scene.createObject("Autopilot").addComponent<Autopilot>(), controls);
    const LaunchOptions* launch = engine.service<LaunchOptions>();
    pilot.setEnabled(launch && launch->autopilot);
}

} // namespace stuntline
