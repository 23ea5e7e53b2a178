/*
 * Carries one run from spawning the vehicle to loading the next scene. onCreate reads the level
 * and vehicle from the store, spawns both and starts the countdown; the countdown starts the
 * timer, and the timer calls MissionFail when the seconds run out. Pausing and the advertisement
 * hold share the engine's one time scale, with isPaused and heldForAd_ telling which of them
 * stopped it. Home, Restart and Next all go through leave, which shows the loading panel and loads
 * the scene some frames later.
 */
#include "gameplay/game_manager.h"

#include "gameplay/vehicle_access.h"
#include "platform/ads/ad_stage.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"
#include "shell/player_keys.h"
#include "shell/sound_manager.h"

namespace stuntline {

void GameManager::onCreate() {
    instance = this;
    // Leaving from the pause panel does not restore the scale, so a new run sets it here. This
    // must come before the advertisement check, which takes its hold only from a running clock.
    engine().setTimeScale(1.0f);
    holdClockUnderAd();
    Store& store = engine().store();
    Log& log = engine().log();
    // A stored index without an entry (a longer list once, or an edit by hand) falls back to 0.
    currentLevel = store.getInt(keys::CurrentLevel, 0);
    // Both lists are checked because the same index reads levels and levelTime below.
    if (currentLevel < 0 || currentLevel >= int32_t(levels.size()) || currentLevel >= int32_t(levelTime.size())) {
        log.error("stored \"" + std::string(keys::CurrentLevel) + "\" = " + std::to_string(currentLevel) +
                  " has no level; playing level 0");
        currentLevel = 0;
    }
    currentVehicle = readListIndex(store, log, keys::CurrentVehicle, int32_t(vehicles.size()));
    // The balance before the run; MissionComplete subtracts it to show the coins earned.
    startCoins = store.getInt(keys::Coins, 0);

    SceneObject* start = (currentLevel > levels::LastLevel ? freeModePos : levelsModePos).get();
    glm::vec3 startPos = start ? start->transform().position() : glm::vec3(0.0f);
    glm::quat startRot = start ? start->transform().rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (!vehicles.empty()) {
        SceneObject& car = instantiate(engine(), vehicles[size_t(currentVehicle)], startPos, startRot);
        vehicleObj = car;
        carTransform = &car.transform();
        setChaseTarget(chaseCam, car);
    } else {
        log.error("the game scene has no vehicles");
    }
    if (!levels.empty()) instantiate(engine(), levels[size_t(currentLevel)], glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    if (currentLevel > levels::LastLevel && nitroBar && nitroBar->object().parent())
        nitroBar->object().parent()->setActive(false);
    timeLeft = levelTime.empty() ? 0 : levelTime[size_t(currentLevel)];
    if (box) pos = box->transform().position();
    log.info("run started: level " + std::to_string(currentLevel) + ", vehicle " + std::to_string(currentVehicle) +
             ", " + std::to_string(timeLeft) + " s on the clock");
    startRoutine(StartTextAnim());
}

void GameManager::onDestroy() {
    // A newer manager may already have replaced this one, and its instance must survive this
    // destruction.
    if (instance.get() == this) instance.reset();
}

void GameManager::holdClockUnderAd() {
    const AdStage* stage = engine().service<AdStage>();
    const bool covered = stage && stage->showing();
    // A clock already stopped by Pause is not taken as held, so the end of the advertisement does
    // not start a paused run.
    if (covered && engine().timeScale() > 0.0f) {
        heldForAd_ = true;
        engine().setTimeScale(0.0f);
    } else if (!covered && heldForAd_) {
        heldForAd_ = false;
        // When the run was paused during the hold, the scale stays 0 until Resume sets it.
        if (!isPaused) engine().setTimeScale(1.0f);
    }
}

void GameManager::onUpdate() {
    holdClockUnderAd();
    // The follower keeps its height and tracks the vehicle's horizontal position.
    if (!box || !vehicleObj) return;
    glm::vec3 v = vehicleObj->transform().position();
    pos.x = v.x;
    pos.z = v.z;
    box->transform().setPosition(pos);
}

std::string GameManager::timeText(int32_t seconds) const {
    return std::to_string(seconds / 60) + colonText + std::to_string(seconds % 60);
}

void GameManager::showTime() {
    if (timerText) timerText->text = timeText(timeLeft);
}

Routine GameManager::StartTextAnim() {
    for (int counter = 3; counter > 0; --counter) {
        if (startText) startText->text = std::to_string(counter);
        co_await waitSeconds(waitOneSec);
    }
    if (startText) startText->text = "Go";
    co_await waitSeconds(waitOneSec);
    if (startText) startText->object().setActive(false);
    if (gameplayPanel) gameplayPanel->setActive(true);
    // Started after "Go" has stood for a second, so the countdown uses up no level time. The
    // handle lets MissionComplete stop the timer.
    timerRoutine = startRoutine(TimerRoutine());
}

Routine GameManager::TimerRoutine() {
    co_await nextFrame();
    showTime();
    co_await waitSeconds(waitOneSec);
    // The wait before the loop takes nothing off timeLeft: a limit of 2 shows 2 for two seconds
    // and 1 for one, then fails the run.
    for (;;) {
        if (timeLeft <= 0) {
            // MissionFail does not stop this routine, so the time can still run out after another
            // failure; the flag keeps the first outcome.
            if (!isGameOver) MissionFail(1);
            co_return;
        }
        showTime();
        co_await waitSeconds(waitOneSec);
        --timeLeft;
    }
}

void GameManager::Pause() {
    isPaused = true;
    engine().setTimeScale(0.0f);
    if (pausePanel) pausePanel->setActive(true);
    if (gameplayPanel) gameplayPanel->setActive(false);
    if (vehicleObj) {
        // Read before the vehicle goes inactive; Resume writes it back after reactivating it, so
        // the car carries on at its old speed.
        velocity = bodyVelocity(*vehicleObj);
        vehicleObj->setActive(false);
    }
    click();
}

void GameManager::Resume() {
    isPaused = false;
    engine().setTimeScale(1.0f);
    if (pausePanel) pausePanel->setActive(false);
    if (gameplayPanel) gameplayPanel->setActive(true);
    if (vehicleObj) {
        vehicleObj->setActive(true);
        setBodyVelocity(*vehicleObj, velocity);
    }
    click();
}

void GameManager::leave(const std::string& scene, bool withClick) {
    if (!isPaused && adsCallerEnd) adsCallerEnd->setActive(true);
    startRoutine(LoadThisScene(scene));
    if (withClick) click();
    if (loadingPanel) loadingPanel->setActive(true);
    for (auto& star : stars)
        if (star) star->setActive(false);
}

void GameManager::Home() { leave("home", true); }

void GameManager::Restart() { leave(engine().scenes().activeName(), false); }

void GameManager::Next() {
    if (currentLevel <= levels::LastNext) {
        ++currentLevel;
        // Stored before the reload because the next onCreate takes its level from the store. Above
        // LastNext nothing changes and the same level is played again.
        engine().store().setInt(keys::CurrentLevel, currentLevel);
    }
    leave(engine().scenes().activeName(), true);
}

void GameManager::RespawnCar() {
    if (vehicleObj) respawnVehicle(*vehicleObj);
}

// The name is taken by value so the coroutine owns its copy: the string passed to leave may be a
// temporary that is gone before the load.
Routine GameManager::LoadThisScene(std::string str) {
    // Counted in frames, not game seconds, so leaving a paused run at time scale 0 still gets to
    // the load.
    for (int i = 0; i < 10; ++i) co_await endOfFrame();
    engine().scenes().load(str);
}

} // namespace stuntline
