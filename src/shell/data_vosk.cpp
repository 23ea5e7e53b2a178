/*
 * Marks its object as a survivor at start, and hands a confirmed reward to whichever coin-pack
 * panel is found then.
 */
#include "shell/data_vosk.h"

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "shell/coin_pack_reward.h"

namespace stuntline {

void Data_Vosk::onStart() { engine().markSurvivor(object()); }

void Data_Vosk::RewardedAdWatched(Engine& engine) {
    engine.log().info("Reward Received");
    if (CoinPackReward* panel = engine.findFirst<CoinPackReward>()) panel->RewardUser();
}

} // namespace stuntline
