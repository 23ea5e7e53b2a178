#pragma once
// Keyboard keys press and release the vehicle's on-screen control widgets, so a run driven from
// the keyboard goes through exactly the path touch takes. Every frame, for each widget in the
// order below: a key of it that went down sets its pressed flag; otherwise a key of it that went
// up clears the flag; otherwise the flag is left to touch.
//
//   raceButton  W, Up      brakeButton S, Down     leftButton A, Left
//   rightButton D, Right   nitroButton F
//
// The last event on a widget decides: releasing either of its keys lets go although the other
// is held, and a key release clears a flag a finger still holds (and the other way round).
// Keeps no state of its own; a widget not set is passed over. Presses through
// VehicleControls::press, as every driver of the widgets does.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/vehicle/vehicle_controls.h"

namespace stuntline {

class ControlButtons : public Component {
public:
    // The scene's set of widgets; the five names below are this component's own for them.
    VehicleControls controls;
    Ref<Button>& raceButton = controls.throttle;
    Ref<Button>& brakeButton = controls.brake;
    Ref<Button>& leftButton = controls.left;
    Ref<Button>& rightButton = controls.right;
    Ref<Button>& nitroButton = controls.nitro;

    void onUpdate() override;
};

} // namespace stuntline
