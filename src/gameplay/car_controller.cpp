/*
 * Reacts to what the vehicle touches by comparing the other object's tag: triggers finish or fail
 * the run or give a pick-up, and a solid crate swaps the car for its wreck. Results go to the
 * GameManager, while the coin total lives in the store and is copied to the screen text. Start
 * must run before the pick-up effects can play, as it takes them over from the manager.
 */
#include "gameplay/car_controller.h"

#include "gameplay/game_manager.h"
#include "gameplay/vehicle_access.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"
#include "platform/render/particle_effect.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"
#include "shell/player_keys.h"
#include "shell/sound_manager.h"

#include <algorithm>
#include <cstdint>

namespace stuntline {

namespace {
// The effects play a little ahead of the vehicle's origin, along its forward axis.
constexpr glm::vec3 kEffectOffset{0.0f, 0.0f, 3.5f};

// Takes a pointer to member so that the clip is read after the manager is known to exist; without
// a manager there is no sound.
void playClip(AudioClipPtr SoundManager::*clip) {
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayOneShotClip(sm->*clip);
}
} // namespace

void CarController::showCoins() {
    if (GameManager* gm = GameManager::instance.get(); gm && gm->coinsTextGameplay)
        gm->coinsTextGameplay->text = std::to_string(coins);
}

void CarController::onStart() {
    coins = engine().store().getInt(keys::Coins, 0);
    showCoins();
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    for (auto [effect, mine] : {std::pair{&gm->psCoins, &coinsParticle}, std::pair{&gm->psNitro, &nitroParticle}}) {
        *mine = *effect;
        if (ParticleEffect* fx = mine->get()) {
            fx->object().setParent(&object());
            // Set after the parenting, so the offset counts from the vehicle and the effect
            // travels with it.
            fx->object().transform().localPosition = kEffectOffset;
        }
    }
}

void CarController::onTriggerEnter(SceneObject& other) {
    GameManager* gm = GameManager::instance.get();
    if (other.compareTag(EndPoint)) {
        if (gm) gm->MissionComplete();
    } else if (other.compareTag(Fail)) {
        glm::vec3 p = object().transform().position();
        engine().log().info("vehicle entered failure volume \"" + other.name() + "\" at " + std::to_string(int(p.x)) +
                            ", " + std::to_string(int(p.y)) + ", " + std::to_string(int(p.z)));
        if (gm) gm->MissionFail(0, failCauseOfVolume(other));
    } else if (other.compareTag(Coin)) {
        // Switched off at once, so the same coin is not paid twice.
        other.setActive(false);
        // From the stored total, so a finish bonus written meanwhile stays in it.
        coins = int32_t(std::min<int64_t>(int64_t(engine().store().getInt(keys::Coins, 0)) + 50, INT32_MAX));
        if (coinsParticle) coinsParticle->play();
        playClip(&SoundManager::coinPickClip);
        showCoins();
        // Written on each coin, because the next one adds to the stored total. The sum is made in
        // 64 bits and capped: 2147483640 plus 50 stores 2147483647 instead of wrapping to a
        // negative total.
        engine().store().setInt(keys::Coins, coins);
    } else if (other.compareTag(Nitro)) {
        other.setActive(false);
        if (nitroParticle) nitroParticle->play();
    }
}

void CarController::onCollisionEnter(SceneObject& other) {
    if (!other.compareTag(TNT)) return;
    SceneObject& car = object();
    glm::vec3 p = car.transform().position();
    engine().log().info("vehicle hit crate \"" + other.name() + "\" at " + std::to_string(int(p.x)) + ", " +
                        std::to_string(int(p.y)) + ", " + std::to_string(int(p.z)));
    SceneObject& wreck = instantiate(engine(), brokenVehicle, car.transform().position(), car.transform().rotation());
    // The push goes to the first child, which carries the rigid body; a wreck without children
    // gets none.
    if (!wreck.children().empty()) pushUp(*wreck.children().front(), 1000.0f);
    // The car is deactivated after the wreck has copied its pose. It is not destroyed here, and
    // the lines below still run.
    car.setActive(false);
    playClip(&SoundManager::explosionClip);
    if (GameManager* gm = GameManager::instance.get()) gm->MissionFail(0, FailCause::Crate);
}

} // namespace stuntline
