#pragma once
// The controller of the game scene: sets up a run from the stored level and vehicle, runs the
// 3-2-1-"Go" countdown and the level timer, pauses and resumes, leaves the run, and decides its
// outcome (finished: coins, level progress and stars; failed: the fail panel).
//
// Created with the game scene; the run is set up in onCreate, so the vehicle's own components
// (created by it) find `instance` set when they start.
//
// While a full-screen advertisement covers the scene (the end-of-run one still up as a restarted
// run begins, or one put up during the run) the time scale is held at 0, so the countdown, the
// timer and the car lose no time behind it; when it ends the scale goes back to 1, unless the run
// is paused. An advertisement that goes up mid-run holds the clock from the next frame's update.

#include "gameplay/fail_cause.h"
#include "platform/core/component.h"
#include "platform/core/prefab.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "platform/routine/routine.h"

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace stuntline {

class ChaseCamera;
class Image;
class ParticleEffect;
class SceneObject;
class Text;
class Transform;

class GameManager : public Component {
public:
    // The game manager of the current game scene: the last one created wins. Reads as empty once
    // its scene is gone.
    static inline Ref<GameManager> instance;

    // Set by the scene.
    Ref<SceneObject> pausePanel;
    Ref<SceneObject> gameplayPanel;
    Ref<SceneObject> missionCompletePanel;
    Ref<SceneObject> missionFailPanel;
    Ref<SceneObject> loadingPanel;
    Ref<SceneObject> adsCallerEnd;
    std::vector<Prefab> vehicles;
    std::vector<Prefab> levels;
    std::vector<int32_t> levelTime;
    Ref<SceneObject> freeModePos;
    Ref<SceneObject> levelsModePos;
    Ref<ChaseCamera> chaseCam;
    Ref<ParticleEffect> psCoins;
    Ref<ParticleEffect> psNitro;
    Ref<ParticleEffect> confettiPatricle;
    Ref<SceneObject> box;
    Ref<Text> startText;
    Ref<Text> timerText;
    Ref<Image> nitroBar;
    Ref<Text> coinsText;
    Ref<Text> coinsEarnedText;
    Ref<Text> coinsTextEnd;
    Ref<Text> coinsTextGameplay;
    std::vector<Ref<SceneObject>> stars;
    MaterialRef yellowStarMat;
    MaterialRef greyStarMat;
    // The fail panel's line under its title: what ended the run.
    Ref<Text> failReasonText;
    // The finish moment: "FINISH!" shown from the finish until the complete panel, which comes
    // finishPanelDelay game seconds after the finish; the camera keeps the car in view meanwhile.
    Ref<SceneObject> finishBanner;
    Ref<Component> finishLook;
    float finishPanelDelay = 1.0f;

    // The run.
    int32_t currentLevel = 0;
    int32_t currentVehicle = 0;
    int32_t startCoins = 0;
    Ref<SceneObject> vehicleObj;
    Transform* carTransform = nullptr; // valid while vehicleObj is
    int32_t timeLeft = 0;
    bool isGameOver = false;
    bool isPaused = false;
    FailCause failCause = FailCause::Unknown; // set by the failure that decided the run
    glm::vec3 velocity{0.0f};
    glm::vec3 pos{0.0f};
    RoutineHandle timerRoutine;
    const std::string colonText = " : ";
    const float waitOneSec = 1.0f;

    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;

    // Buttons.
    void Pause();
    void Resume();
    void Home();
    void Restart();
    void Next();
    void RespawnCar();

    // Outcome (game_manager_outcome.cpp).
    void MissionComplete();
    void MissionFail(int32_t reason);
    // As MissionFail, telling the fail panel what ended the run.
    void MissionFail(int32_t reason, FailCause cause);

    Routine StartTextAnim();
    Routine TimerRoutine();
    Routine LoadThisScene(std::string str);
    Routine MissionCompleteRoutine();
    Routine MissionFailRoutine();

    // "2 : 5" for 125 seconds.
    std::string timeText(int32_t seconds) const;
    // 3 above 0.7 of the limit left, 2 above 0.5, else 1; strict, in single precision.
    static int starCount(int32_t timeLeft, int32_t levelTime);

private:
    void showTime();
    void holdClockUnderAd();

    bool heldForAd_ = false; // the time scale is 0 because an advertisement covers the run
    void leave(const std::string& scene, bool click);
};

} // namespace stuntline
