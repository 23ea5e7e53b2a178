/*
 * Stores each AppLovin event text and pauses or resumes the game's audio according to its kind.
 * The handler is hooked to the engine's message at creation.
 */
#include "ads/applovin_ad_event_listener.h"

#include "ads/reward_event_text.h"
#include "platform/ads/applovin_sdk.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/store/store.h"
#include "shell/player_keys.h"

#include <string>

namespace stuntline {

namespace {
// Without an audio listener the change is skipped, while the event text is still stored.
void pauseAudio(Engine& engine, bool paused) {
    if (AudioListener* listener = engine.service<AudioListener>()) listener->setPaused(paused);
}
} // namespace

void AppLovinAdEventListener::onCreate() {
    onMessage(std::string(AppLovinSdk::kEventMessage), [this](std::string_view ev) { onAppLovinEventReceived(ev); });
}

void AppLovinAdEventListener::onAppLovinEventReceived(std::string_view ev) {
    Engine& e = engine();
    e.store().setString(keys::AdTrace, ev);
    if (RewardEventText reward = readRewardEventText(ev); reward.rewardEvent) {
        // A reward event resumes the audio only if its amount is a number and a currency is
        // present; otherwise it leaves the pause as it was.
        if (reward.amountIsNumber && reward.hasCurrency) pauseAudio(e, false);
    }
    if (ev == "DISPLAYEDINTER" || ev == "VIDEOBEGAN") pauseAudio(e, true);
    if (ev == "HIDDENINTER" || ev == "VIDEOSTOPPED") pauseAudio(e, false);
}

} // namespace stuntline
