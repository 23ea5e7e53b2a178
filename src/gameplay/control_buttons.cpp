#include "gameplay/control_buttons.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"

#include <optional>

namespace stuntline {

namespace {

// Which widgets a steering mode shows is the vehicle package's matter: one may be absent, and
// press() passes it over.
void follow(const Input& input, const VehicleControls& controls, DrivingControl control, Key key,
            std::optional<Key> second) {
    if (input.wentDown(key) || (second && input.wentDown(*second))) controls.press(control, true);
    else if (input.wentUp(key) || (second && input.wentUp(*second))) controls.press(control, false);
}

} // namespace

void ControlButtons::onUpdate() {
    const Input& input = engine().input();
    follow(input, controls, DrivingControl::Throttle, Key::W, Key::Up);
    follow(input, controls, DrivingControl::Brake, Key::S, Key::Down);
    follow(input, controls, DrivingControl::Left, Key::A, Key::Left);
    follow(input, controls, DrivingControl::Right, Key::D, Key::Right);
    follow(input, controls, DrivingControl::Nitro, Key::F, std::nullopt);
}

} // namespace stuntline
