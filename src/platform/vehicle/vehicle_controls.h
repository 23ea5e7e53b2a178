#pragma once
// The on-screen driving widgets a vehicle reads. Buttons are digital: pressed means fully on.
// Any of them may be empty; an empty or destroyed widget reads as not pressed.

#include "platform/core/ref.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/steering_wheel.h"

namespace stuntline {

struct VehicleControls {
    Ref<Button> throttle;
    Ref<Button> brake;
    Ref<Button> left;
    Ref<Button> right;
    Ref<Button> nitro;
    Ref<SteeringWheel> wheel;
};

} // namespace stuntline
