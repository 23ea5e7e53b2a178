#pragma once
// Streaks at the screen's left and right edges while nitro burns: thin bright bars that shoot
// outwards, faster and denser with the boost. The streaks are the Images under the object it sits
// on (made by the scene, a fixed number, so nothing is allocated while driving); each has its own
// height on the screen and phase, fixed by its index. They fade in as the burn starts and out
// after it; paused, they stand still.

#include "platform/core/component.h"

namespace stuntline {

class SpeedLines : public Component {
public:
    float halfWidth = 640.0f; // reference pixels from the centre to the screen's edge
    float reach = 170.0f;     // how far in from the edge a streak starts

    void onUpdate() override;

    float strength() const { return strength_; }

private:
    float strength_ = 0.0f;
    double clock_ = 0.0;
    bool shown_ = true;
};

} // namespace stuntline
