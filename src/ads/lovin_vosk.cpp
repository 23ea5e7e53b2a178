/*
 * Starts AppLovin and then reacts to its event texts, which arrive as engine messages on this
 * object. Reward texts are parsed into parts, while the other events are compared whole. Each ad
 * shown or finished triggers the next load, and adShowing and the master volume follow the ad's
 * start and end.
 */
#include "ads/lovin_vosk.h"

#include "ads/ads_ids_vosk.h"
#include "ads/reward_event_text.h"
#include "platform/ads/applovin_sdk.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/store/store.h"
#include "shell/app_controller_vosk.h"
#include "shell/data_vosk.h"
#include "shell/player_keys.h"

namespace stuntline {

namespace {
void setVolume(Engine& engine, float volume) {
    if (AudioListener* listener = engine.service<AudioListener>()) listener->setVolume(volume);
}
// After an advertisement the sound comes back as the player set it: full volume with "Sound" on,
// and still silent for a player who switched it off.
void restoreVolume(Engine& engine) { setVolume(engine, float(engine.store().getInt(keys::Sound, 1))); }
} // namespace

void Lovin_Vosk::onCreate() {
    onMessage(std::string(AppLovinSdk::kEventMessage), [this](std::string_view ev) { onAppLovinEventReceived(ev); });
}

void Lovin_Vosk::onStart() {
    engine().markSurvivor(object());
    AppLovinSdk* sdk = engine().service<AppLovinSdk>();
    if (!sdk) return;
    // The key has to be set before initialization, and the loads come after it.
    sdk->setSdkKey(sdkKey);
    sdk->initializeSdk();
    sdk->loadRewardedInterstitial();
    // Events are addressed by object name, so renaming the object later would cut them off.
    sdk->setUnityAdListener(object().name());
    sdk->preloadInterstitial();
}

void Lovin_Vosk::onAppLovinEventReceived(std::string_view ev) {
    Engine& e = engine();
    if (!networkReported(e)) return;
    ActiveSceneName = SceneHandle{e.scenes().activeName(), e.scenes().activeIndex()};
    if (ActiveSceneName.buildIndex == MenuSceneName) count = 0;
    AppLovinSdk* sdk = e.service<AppLovinSdk>();

    // "REWARDAPPROVEDINFO|5|Coins" restores the volume, pays and loads the next video;
    // "REWARDAPPROVEDINFO|5" only restores the volume.
    RewardEventText reward = readRewardEventText(ev);
    if (reward.rewardEvent) {
        e.store().setString(keys::AdTrace, "rewarded ad is called");
        if (reward.amountIsNumber) {
            restoreVolume(e);
            if (reward.hasCurrency) {
                Data_Vosk::RewardedAdWatched(e);
                if (sdk) sdk->loadRewardedInterstitial();
            }
        }
    }
    if (ev == "DISPLAYEDINTER" || ev == "VIDEOBEGAN") {
        if (sdk) sdk->preloadInterstitial();
        AppController_Vosk::adShowing = true;
        setVolume(e, 0.0f);
    }
    if (ev == "HIDDENINTER" || ev == "VIDEOSTOPPED") {
        AppController_Vosk::adShowing = false;
        restoreVolume(e);
    }
    // Passes for counts 0 to 99, which gives 100 retries; at 100 they stop until an event in the
    // menu scene resets the count, so a lasting failure cannot loop forever.
    if (ev == "LOADFAILED" && count <= 99) {
        ++count;
        if (sdk) sdk->loadRewardedInterstitial();
    }
}

} // namespace stuntline
