// The end of a run: MissionComplete and MissionFail decide the outcome once, store coins and
// progress at once, then show the outcome panel after a short sequence.

#include "gameplay/game_manager.h"

#include "gameplay/vehicle_access.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"
#include "platform/render/particle_effect.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"
#include "shell/level_stars.h"
#include "shell/player_keys.h"
#include "shell/sound_manager.h"

#include <optional>

namespace stuntline {

namespace {
// The music at half volume while the stars come up. The sound manager outlives the scene, so
// the volume is given back also when the sequence is cut short by leaving the run.
struct MusicDip {
    // Kept as a Ref and looked up again in the destructor, so nothing is restored if the source
    // has gone. Without a sound manager it is empty and both steps do nothing.
    Ref<AudioSource> music = SoundManager::instance ? SoundManager::instance->bgAudioSource : Ref<AudioSource>();
    MusicDip() {
        if (AudioSource* bg = music.get()) bg->setVolume(bg->volume() * 0.5f);
    }
    ~MusicDip() {
        if (AudioSource* bg = music.get()) bg->setVolume(bg->volume() * 2.0f);
    }
    // A copy would double the volume a second time when destroyed, after only one halving.
    MusicDip(const MusicDip&) = delete;
    MusicDip& operator=(const MusicDip&) = delete;
};
} // namespace

// With a limit of 60, 43 s left earns 3 stars, 42 s (exactly 0.7) earns 2, and 30 s earns 1. When
// both values are 0 the quotient is not a number, fails both comparisons and gives 1.
int GameManager::starCount(int32_t timeLeft, int32_t levelTime) {
    float progress = float(timeLeft) / float(levelTime);
    if (progress > 0.7f) return 3;
    if (progress > 0.5f) return 2;
    return 1;
}

void GameManager::MissionComplete() {
    // The first outcome wins: a repeated finish, or one after a failure, returns here, so the
    // coins are paid once per run.
    if (isGameOver) return;
    isGameOver = true;
    // The chase camera is switched off before finishLook goes on, so the two do not both steer the
    // camera.
    setChaseEnabled(chaseCam, false);
    if (finishLook) finishLook->setEnabled(true);
    if (finishBanner) finishBanner->setActive(true);
    if (confettiPatricle) {
        // Where the car crosses the line, in front of the camera that stops here.
        if (vehicleObj) confettiPatricle->object().transform().setPosition(vehicleObj->transform().position());
        confettiPatricle->play();
    }
    SoundManager* sm = SoundManager::instance.get();
    if (sm) sm->PlayOneShotClip(sm->levelCompleteClip);
    Store& store = engine().store();
    int32_t total = addCoins(store, 500);
    // Counts every change of the stored balance since the run began: a start of 1000 and 1050 just
    // before the finish show 550 earned. The 64-bit subtraction cannot overflow.
    if (coinsEarnedText) coinsEarnedText->text = "Coins Earned: " + std::to_string(int64_t(total) - startCoins);
    if (coinsText) coinsText->text = "Total Coins: " + std::to_string(total);
    // Freezes timeLeft, from which MissionCompleteRoutine works out the stars again after its
    // waits; they must match the number recorded here.
    stopRoutine(timerRoutine);
    int32_t unlocked = store.getInt(keys::LevelsUnlocked, 0);
    // Only a level at or past the stored progress raises it, and by one step: with 3 stored,
    // finishing level 3 stores 4, while replaying level 1 changes nothing. Progress above
    // LastRaise is left alone.
    if (unlocked <= levels::LastRaise && currentLevel >= unlocked) store.setInt(keys::LevelsUnlocked, unlocked + 1);
    int earned = starCount(timeLeft, levelTime.empty() ? 0 : levelTime[size_t(currentLevel)]);
    // Stored with the coins and the progress, so leaving during the sequence loses no star.
    recordLevelStars(store, currentLevel, earned);
    engine().log().info("level " + std::to_string(currentLevel) + " finished with " + std::to_string(timeLeft) +
                        " s left: " + std::to_string(earned) + " stars, balance " + std::to_string(total));
    startRoutine(MissionCompleteRoutine());
}

Routine GameManager::MissionCompleteRoutine() {
    co_await waitSeconds(finishPanelDelay);
    if (finishBanner) finishBanner->setActive(false);
    if (vehicleObj) vehicleObj->setActive(false);
    if (gameplayPanel) gameplayPanel->setActive(false);
    if (missionCompletePanel) missionCompletePanel->setActive(true);
    co_await waitSeconds(waitOneSec);

    // Lives in the coroutine's frame, so destroying the suspended routine also runs its
    // destructor. The optional lets the normal path end the dip explicitly after the last star.
    std::optional<MusicDip> dip(std::in_place);
    int32_t limit = levelTime.empty() ? 0 : levelTime[size_t(currentLevel)];
    int count = starCount(timeLeft, limit);
    for (size_t i = 0; i < stars.size(); ++i) {
        SceneObject* star = stars[i].get();
        // An empty slot is passed over without sound or wait but keeps its index, so with two
        // stars earned slots 0 and 1 are yellow and slot 2 is grey.
        if (!star) continue;
        star->setActive(true);
        const MaterialRef& mat = int(i) < count ? yellowStarMat : greyStarMat;
        if (auto* effect = star->getComponent<ParticleEffect>()) effect->material = mat;
        if (!star->children().empty())
            if (auto* inner = star->children().front()->getComponent<ParticleEffect>()) inner->material = mat;
        if (SoundManager* sm = SoundManager::instance.get()) sm->PlayOneShotClip(sm->coinPopClip);
        co_await waitSeconds(0.7f);
    }
    dip.reset();
}

void GameManager::MissionFail(int32_t reason) {
    // Reason 1 is what the timer passes; other numbers carry no cause, which leaves the reason
    // line empty.
    MissionFail(reason, reason == 1 ? FailCause::Time : FailCause::Unknown);
}

void GameManager::MissionFail(int32_t reason, FailCause cause) {
    if (isGameOver) return;
    isGameOver = true;
    failCause = cause;
    // The qualifier is needed because the member failReasonText hides the function of the same
    // name here.
    if (failReasonText) failReasonText->text = stuntline::failReasonText(cause);
    if (gameplayPanel) gameplayPanel->setActive(false);
    setChaseEnabled(chaseCam, false);
    // The title is found by position, as the first child of the panel's first child, so reordering
    // the panel changes what is written. Other reasons leave the title as it is.
    if (reason == 1 && missionFailPanel && !missionFailPanel->children().empty()) {
        SceneObject* first = missionFailPanel->children().front();
        if (!first->children().empty())
            if (auto* title = first->children().front()->getComponent<Text>()) title->text = "Time's Up";
    }
    if (coinsTextEnd) coinsTextEnd->text = "Total Coins: " + std::to_string(engine().store().getInt(keys::Coins, 0));
    engine().log().info(std::string("run failed: ") + (reason == 1 ? "the time ran out" : "the vehicle was lost") +
                        (cause == FailCause::Unknown ? "" : " (" + stuntline::failReasonText(cause) + ")"));
    startRoutine(MissionFailRoutine());
}

Routine GameManager::MissionFailRoutine() {
    // Game time, so the wait stands still while the time scale is 0. The car stays in the scene
    // until it ends.
    co_await waitSeconds(waitOneSec);
    if (vehicleObj) vehicleObj->setActive(false);
    if (missionFailPanel) missionFailPanel->setActive(true);
}

} // namespace stuntline
