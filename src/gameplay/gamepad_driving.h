#pragma once
// Lets a game controller press and release the run's on-screen control widgets, through the same
// pressed flags touch and keys use. Like the keyboard, it writes a flag only when its own input
// changes, so the last device used wins: a finger or key is never overridden by a stick at rest.
//
//   throttle   right trigger or A        brake   left trigger or B (reverse when stopped)
//   steer      left stick past a third   nitro   X or the right shoulder
//   pause      Start, while driving

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/vehicle/vehicle_controls.h"

namespace stuntline {

class Button;

class GamepadDriving : public Component {
public:
    VehicleControls controls; // the scene's widgets, pressed through VehicleControls::press
    Ref<Button> pauseButton;

    void onUpdate() override;

private:
    struct Held {
        bool race = false, brake = false, left = false, right = false, nitro = false, pause = false;
    };
    Held last_;
};

} // namespace stuntline
