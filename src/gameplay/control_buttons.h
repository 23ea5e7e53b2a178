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
// Keeps no state of its own; a widget not set is passed over.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace stuntline {

class Button;

class ControlButtons : public Component {
public:
    Ref<Button> raceButton;
    Ref<Button> brakeButton;
    Ref<Button> leftButton;
    Ref<Button> rightButton;
    Ref<Button> nitroButton;

    void onUpdate() override;
};

} // namespace stuntline
