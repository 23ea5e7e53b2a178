#pragma once
// A short-lived ad loading panel: each time its object is shown, the object is removed 0.3 s of
// game time later.

#include "platform/core/component.h"

namespace stuntline {

class DestroyAdsLoadPannel : public Component {
public:
    static constexpr float kDelay = 0.3f;
    void onEnable() override;
};

} // namespace stuntline
