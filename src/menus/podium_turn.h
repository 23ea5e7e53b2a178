#pragma once
// Turns the menus' podium (and what stands on it) about the world vertical axis at a steady rate
// in degrees per game second, so the turn reads the same at any frame rate and halts with the
// time scale. At the low render quality it holds still unless `turnsAtLowQuality` is set: a
// turning car redraws its shadow every frame, which the low quality spares.

#include "platform/core/component.h"

namespace stuntline::menus {

class PodiumTurn : public Component {
public:
    float degreesPerSecond = 12.0f;
    bool turnsAtLowQuality = false;

    void onUpdate() override;

    // The yaw so far, degrees in [0, 360).
    float yaw() const { return yaw_; }

private:
    float yaw_ = 0.0f;
};

} // namespace stuntline::menus
