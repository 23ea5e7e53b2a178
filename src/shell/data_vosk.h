#pragma once
// The persistent hooks object: lives for the whole launch once it starts, and carries the one
// entry point of a confirmed rewarded video.

#include "platform/core/component.h"

namespace stuntline {

class Engine;

class Data_Vosk : public Component {
public:
    void onStart() override;

    // Every network's confirmed reward: logs "Reward Received", then pays through the first
    // active coin-pack panel among the engine's loaded scenes; with none active, nothing is paid.
    // Main thread.
    static void RewardedAdWatched(Engine& engine);
};

} // namespace stuntline
