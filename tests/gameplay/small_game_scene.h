/*
 * The constructor saves the player's values and registers the scenes; open() starts the first one,
 * which runs build(). That makes the objects, copies their references into the manager's fields
 * and into built, and leaves the rest to the case. A case then steps frames with runUntil() or
 * runFor() and reads the outcome through built, gm() and heard(). gm(), vehicle() and pickUps()
 * look the objects up anew at each call, so they follow a reopened scene, but they need a manager
 * with a vehicle to be there.
 */
#pragma once
// A game scene cut down to what the game manager reads: plain panels, text and image widgets, a
// chase camera, particle effects, a follower, three stars and tiny templates (two vehicles
// carrying only the pick-up component, one empty level per index), with the launch's sound
// manager on the null backend. No physics: the cases drive the manager by its operations and
// the pick-up component by its contact hooks.
//
// Build list: "game" (opened first) and an empty "home".

#include "gameplay/car_controller.h"
#include "gameplay/game_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/chase_camera.h"
#include "shell/player_keys.h"
#include "shell/sound_manager.h"
#include "shell/sound_setup.h"
#include "support/engine_stack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>

namespace stuntline::testing {

// build() makes this many level templates and the default time list has as many entries, so
// indices 0 to 25 have both.
inline constexpr int kLevels = 26;
// The two start poses differ in every coordinate and in the sign of their turn, so a case can tell
// from the vehicle's pose which one was used.
inline const glm::vec3 kFreeModePos{40.0f, 2.0f, 7.0f};
inline const glm::vec3 kLevelsModePos{-5.0f, 1.0f, 3.0f};
inline const glm::quat kFreeModeRot = glm::angleAxis(1.5f, glm::vec3(0.0f, 1.0f, 0.0f));
inline const glm::quat kLevelsModeRot = glm::angleAxis(-0.5f, glm::vec3(0.0f, 1.0f, 0.0f));
inline constexpr float kFollowerHeight = 3.0f;
// 36,000 frames, which is ten minutes at 60 frames a second.
inline constexpr int kFrameLimit = 60 * 600;

// An empty field leaves its key unwritten, which is not the same as a stored 0: the game then
// meets a player who never saved that value.
struct StoredPlayer {
    std::optional<int32_t> level = std::nullopt;
    std::optional<int32_t> vehicle = std::nullopt;
    std::optional<int32_t> coins = std::nullopt;
    std::optional<int32_t> unlocked = std::nullopt;
};

class SmallGameScene : public EngineStack {
public:
    // The objects of the game scene last built.
    struct Built {
        Ref<SceneObject> pausePanel, gameplayPanel, missionCompletePanel, missionFailPanel, loadingPanel,
            adsCallerEnd, box, nitroFrame;
        Ref<Text> startText, timerText, coinsText, coinsEarnedText, coinsTextEnd, coinsTextGameplay, failTitle;
        Ref<Image> nitroBar;
        Ref<ChaseCamera> chaseCam;
        Ref<ParticleEffect> psCoins, psNitro, confetti;
        std::vector<Ref<SceneObject>> stars;
    };

    explicit SmallGameScene(StoredPlayer stored = {}, std::vector<int32_t> levelTime = std::vector<int32_t>(kLevels, 100))
        : levelTime_(std::move(levelTime)) {
        // Written before open(), so the values are already in the store when the scene's
        // components first run.
        if (stored.level) store.setInt(keys::CurrentLevel, *stored.level);
        if (stored.vehicle) store.setInt(keys::CurrentVehicle, *stored.vehicle);
        if (stored.coins) store.setInt(keys::Coins, *stored.coins);
        if (stored.unlocked) store.setInt(keys::LevelsUnlocked, *stored.unlocked);
        yellow = makeMaterial("yellowStar", {1.0f, 0.8f, 0.1f, 1.0f});
        grey = makeMaterial("greyStar", {0.5f, 0.5f, 0.5f, 1.0f});
        // Registered first, so it has the index 0 that open() asks for. build() runs long after
        // this constructor has returned, which is why the level times are kept in a member.
        engine.scenes().add("game", [this](Scene& scene) { build(scene); });
        engine.scenes().add("home", [](Scene& scene) { scene.createObject("menu"); });
    }

    void open() { engine.scenes().open(0); }

    GameManager& gm() const { return *GameManager::instance; }
    SceneObject& vehicle() const { return *gm().vehicleObj; }
    CarController& pickUps() const { return *vehicle().getComponent<CarController>(); }

    // Frames until the game clock reaches `gameTime`; a clock that stands still fails the case.
    void runUntil(double gameTime) {
        // A target already reached steps no frame; otherwise the clock ends at the target or up to
        // one frame past it, so cases should not expect the exact time.
        for (int guard = 0; engine.clock().time() < gameTime; ++guard) {
            // The guard counts frames, not progress, so a target more than 36,000 frames ahead
            // fails even on a running clock. The failure is recorded and the loop left, so the
            // case carries on instead of hanging.
            if (guard == kFrameLimit) {
                ADD_FAILURE() << "the game clock stands at " << engine.clock().time() << " s";
                return;
            }
            engine.step();
        }
    }
    // Seconds of the game clock, not of real time.
    void runFor(double seconds) { runUntil(engine.clock().time() + seconds); }
    // Past the 3-2-1-"Go" countdown and the timer's first frame: the run is on.
    void startDriving() { runUntil(4.1); }

    // How often the player has heard the clip so far.
    int heard(std::string_view clip) const {
        // Counts whole-name matches among all clips started on this backend. To check a single
        // event, compare the count before and after it.
        return int(std::count(backend.started().begin(), backend.started().end(), clip));
    }
    float musicVolume() const { return SoundManager::instance->bgAudioSource->volume(); }
    // A course object for the pick-up component to run into.
    SceneObject& courseObject(std::string tag) {
        // The name has to be put together first, because the next line moves the tag away.
        SceneObject& o = engine.createObject(tag + " object");
        o.setTag(std::move(tag));
        return o;
    }
    // An empty reference counts as inactive, and so does an object that is itself on but sits
    // under a parent that is off.
    bool active(const Ref<SceneObject>& o) const { return o && o->activeInHierarchy(); }

    // Made once in the constructor and handed to the manager at each build, so a star's material
    // can be compared with these.
    MaterialRef yellow, grey;
    // Replaced as a whole at the end of build(); references copied out of it earlier still mean
    // the previous scene's objects.
    Built built;

private:
    static SceneObject& panel(Scene& scene, const char* name, SceneObject* parent = nullptr) {
        SceneObject& o = scene.createObject(name, parent);
        o.addComponent<Widget>();
        return o;
    }
    static Text& text(Scene& scene, const char* name, SceneObject* parent, std::string initial = "") {
        return scene.createObject(name, parent).addComponent<Text>(std::move(initial));
    }

    void build(Scene& scene) {
        // build() runs at each opening of the scene, and a sound manager that is still there is
        // kept rather than doubled.
        if (!SoundManager::instance) buildSoundManager(scene);
        Built b;
        SceneObject& managerObject = scene.createObject("GameManager");
        b.chaseCam = scene.createObject("camera").addComponent<ChaseCamera>();
        SceneObject& box = scene.createObject("box");
        box.transform().localPosition = {1.0f, kFollowerHeight, 2.0f};
        b.box = box;
        SceneObject& freeModePos = scene.createObject("freeModePos");
        freeModePos.transform().localPosition = kFreeModePos;
        freeModePos.transform().localRotation = kFreeModeRot;
        SceneObject& levelsModePos = scene.createObject("levelsModePos");
        levelsModePos.transform().localPosition = kLevelsModePos;
        levelsModePos.transform().localRotation = kLevelsModeRot;
        b.psCoins = scene.createObject("psCoins").addComponent<ParticleEffect>();
        b.psNitro = scene.createObject("psNitro").addComponent<ParticleEffect>();
        b.confetti = scene.createObject("confettiPatricle").addComponent<ParticleEffect>();
        SceneObject& ads = scene.createObject("adsCallerEnd");
        b.adsCallerEnd = ads;

        SceneObject& canvas = panel(scene, "Canvas");
        b.startText = text(scene, "startText", &canvas, "3");
        SceneObject& gameplay = panel(scene, "gameplayPanel", &canvas);
        b.gameplayPanel = gameplay;
        b.timerText = text(scene, "timerText", &gameplay);
        b.coinsTextGameplay = text(scene, "coinsTextGameplay", &gameplay, "0");
        SceneObject& frame = panel(scene, "nitroBarFrame", &gameplay);
        b.nitroFrame = frame;
        b.nitroBar = scene.createObject("nitroBar", &frame).addComponent<Image>("bar");
        SceneObject& pause = panel(scene, "pausePanel", &canvas);
        b.pausePanel = pause;
        SceneObject& complete = panel(scene, "missionCompletePanel", &canvas);
        b.missionCompletePanel = complete;
        for (int i = 0; i < 3; ++i) {
            SceneObject& star = scene.createObject("star" + std::to_string(i), &complete);
            star.addComponent<ParticleEffect>();
            scene.createObject("glow", &star).addComponent<ParticleEffect>();
            // The stars start switched off, so a case sees one active only after the game has
            // turned it on.
            star.setActive(false);
            b.stars.emplace_back(star);
        }
        b.coinsEarnedText = text(scene, "coinsEarnedText", &complete);
        b.coinsText = text(scene, "coinsText", &complete);
        SceneObject& fail = panel(scene, "missionFailPanel", &canvas);
        b.missionFailPanel = fail;
        // This text goes into built but into no manager field, and it sits one level down, under
        // the header.
        b.failTitle = text(scene, "title", &panel(scene, "header", &fail), "Mission Failed");
        b.coinsTextEnd = text(scene, "coinsTextEnd", &fail);
        SceneObject& loading = panel(scene, "loadingPanel", &canvas);
        b.loadingPanel = loading;
        // Switched off only after their children are in place. The canvas and startText stay on,
        // so the countdown text is the one widget showing at the start.
        for (SceneObject* o : {&gameplay, &pause, &complete, &fail, &loading, &ads}) o->setActive(false);

        // The component is added once everything it refers to exists. The local name hides the
        // member function gm(), so the lines below fill this very component and do not go through
        // GameManager::instance.
        auto& gm = managerObject.addComponent<GameManager>();
        for (int v = 0; v < 2; ++v) {
            gm.vehicles.push_back(Prefab{"car" + std::to_string(v), [](SceneObject& root) {
                                             root.setTag("Player");
                                             root.addComponent<CarController>().brokenVehicle =
                                                 Prefab{"wreck", [](SceneObject& wreck) {
                                                            wreck.scene().createObject("shell", &wreck);
                                                        }};
                                         }});
        }
        for (int i = 0; i < kLevels; ++i) gm.levels.push_back(Prefab{"level" + std::to_string(i), [](SceneObject&) {}});
        gm.levelTime = levelTime_;
        gm.pausePanel = pause;
        gm.gameplayPanel = gameplay;
        gm.missionCompletePanel = complete;
        gm.missionFailPanel = fail;
        gm.loadingPanel = loading;
        gm.adsCallerEnd = ads;
        gm.freeModePos = freeModePos;
        gm.levelsModePos = levelsModePos;
        gm.chaseCam = b.chaseCam;
        gm.psCoins = b.psCoins;
        gm.psNitro = b.psNitro;
        gm.confettiPatricle = b.confetti;
        gm.box = box;
        gm.startText = b.startText;
        gm.timerText = b.timerText;
        gm.nitroBar = b.nitroBar;
        gm.coinsText = b.coinsText;
        gm.coinsEarnedText = b.coinsEarnedText;
        gm.coinsTextEnd = b.coinsTextEnd;
        gm.coinsTextGameplay = b.coinsTextGameplay;
        gm.stars = b.stars;
        gm.yellowStarMat = yellow;
        gm.greyStarMat = grey;
        built = b;
    }

    std::vector<int32_t> levelTime_;
};

} // namespace stuntline::testing
