#include "gameplay/gamepad_driving.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/widgets.h"

namespace stuntline {

namespace {
constexpr float kTriggerDown = 0.35f;
constexpr float kStickDown = 0.33f;

// Presses or releases a held control when the controller's input for it changes.
void follow(const VehicleControls& controls, DrivingControl control, bool now, bool& was) {
    if (now == was) return;
    was = now;
    controls.press(control, now);
}
} // namespace

void GamepadDriving::onUpdate() {
    const GamepadState& pad = engine().input().gamepad();
    Held now;
    if (pad.connected) {
        now.race = pad.rightTrigger > kTriggerDown || pad.south;
        now.brake = pad.leftTrigger > kTriggerDown || pad.east;
        now.left = pad.leftX < -kStickDown;
        now.right = pad.leftX > kStickDown;
        now.nitro = pad.west || pad.rightShoulder;
        now.pause = pad.start;
    }
    follow(controls, DrivingControl::Throttle, now.race, last_.race);
    follow(controls, DrivingControl::Brake, now.brake, last_.brake);
    follow(controls, DrivingControl::Left, now.left, last_.left);
    follow(controls, DrivingControl::Right, now.right, last_.right);
    follow(controls, DrivingControl::Nitro, now.nitro, last_.nitro);
    // Start taps the pause button, which does nothing when the driving panel is hidden.
    if (now.pause && !last_.pause)
        if (Button* b = pauseButton.get()) b->tap();
    last_.pause = now.pause;
}

} // namespace stuntline
