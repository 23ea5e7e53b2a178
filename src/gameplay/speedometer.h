#pragma once
// The HUD's speedometer: the run's vehicle's speed in km/h, a whole number, on the Text it sits
// on (the unit is a caption of its own beside it). Reads the game manager's vehicle each update;
// a hidden or missing vehicle reads 0.

#include "platform/core/component.h"

namespace stuntline {

class Speedometer : public Component {
public:
    void onUpdate() override;
};

} // namespace stuntline
