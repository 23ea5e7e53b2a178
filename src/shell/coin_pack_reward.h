#pragma once
// What a confirmed rewarded video pays into: the open coin-pack panel. The panel's component
// derives from this, so the persistent hooks object finds it without knowing the ad wing.

#include "platform/core/component.h"

namespace stuntline {

class CoinPackReward : public Component {
public:
    // Pays the pack the player chose last on this panel (nothing when none was chosen).
    virtual void RewardUser() = 0;
};

} // namespace stuntline
