#include "gameplay/gamepad_driving.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/widgets.h"

namespace stuntline {

namespace {
constexpr float kTriggerDown = 0.35f;
constexpr float kStickDown = 0.33f;

// Presses or releases a held control when the controller's input for it changes.
void follow(const Ref<Button>& button, bool now, bool& was) {
    if (now == was) return;
    was = now;
    if (Button* b = button.get()) {
        if (now) b->pointerDown();
        else b->pointerUp(false);
    }
}
} // namespace

void GamepadDriving::onUpdate() {
    const GamepadState& pad = engine().input().gamepad;
    Held now;
    if (pad.connected) {
        now.race = pad.rightTrigger > kTriggerDown || pad.south;
        now.brake = pad.leftTrigger > kTriggerDown || pad.east;
        now.left = pad.leftX < -kStickDown;
        now.right = pad.leftX > kStickDown;
        now.nitro = pad.west || pad.rightShoulder;
        now.pause = pad.start;
    }
    follow(raceButton, now.race, last_.race);
    follow(brakeButton, now.brake, last_.brake);
    follow(leftButton, now.left, last_.left);
    follow(rightButton, now.right, last_.right);
    follow(nitroButton, now.nitro, last_.nitro);
    // Start taps the pause button, which does nothing when the driving panel is hidden.
    if (now.pause && !last_.pause)
        if (Button* b = pauseButton.get()) b->tap();
    last_.pause = now.pause;
}

} // namespace stuntline
