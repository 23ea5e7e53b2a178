#pragma once
// The on-screen driving widgets a vehicle reads. Buttons are digital: pressed means fully on.
// Any of them may be empty; an empty or destroyed widget reads as not pressed.
//
// A finger presses them through the pointer (platform/ui/pointer_presses.h). Every other driver
// (the keyboard, a game controller, the autopilot) holds a copy of the scene's set and presses
// through press(), the one way besides touch: it sets or clears the widget's pressed flag as a
// finger's down and up do, so whichever touched a widget last decides its state. Letting go
// never runs a widget's actions (the driving widgets are bound to none).

#include "platform/core/ref.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/steering_wheel.h"

namespace stuntline {

enum class DrivingControl { Throttle, Brake, Left, Right, Nitro };

struct VehicleControls {
    Ref<Button> throttle;
    Ref<Button> brake;
    Ref<Button> left;
    Ref<Button> right;
    Ref<Button> nitro;
    Ref<SteeringWheel> wheel;

    static constexpr DrivingControl kButtons[] = {DrivingControl::Throttle, DrivingControl::Brake,
                                                  DrivingControl::Left, DrivingControl::Right,
                                                  DrivingControl::Nitro};

    const Ref<Button>& button(DrivingControl control) const {
        switch (control) {
        case DrivingControl::Throttle: return throttle;
        case DrivingControl::Brake: return brake;
        case DrivingControl::Left: return left;
        case DrivingControl::Right: return right;
        case DrivingControl::Nitro: break;
        }
        return nitro;
    }
    // Presses (down) or lets go of a control's widget; nothing when it is empty or gone.
    void press(DrivingControl control, bool down) const {
        if (Button* b = button(control).get()) b->pressed = down;
    }
    bool pressed(DrivingControl control) const {
        const Button* b = button(control).get();
        return b && b->pressed;
    }
    void releaseAll() const {
        for (DrivingControl control : kButtons) press(control, false);
    }
};

} // namespace stuntline
