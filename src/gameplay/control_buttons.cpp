#include "gameplay/control_buttons.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/widgets.h"

#include <optional>

namespace stuntline {

namespace {

void follow(const Input& input, const Ref<Button>& widget, Key key, std::optional<Key> second) {
    // Which widgets a steering mode shows is the vehicle package's matter: one may be absent.
    if (!widget) return;
    if (input.wentDown(key) || (second && input.wentDown(*second))) widget->pressed = true;
    else if (input.wentUp(key) || (second && input.wentUp(*second))) widget->pressed = false;
}

} // namespace

void ControlButtons::onUpdate() {
    const Input& input = engine().input();
    follow(input, raceButton, Key::W, Key::Up);
    follow(input, brakeButton, Key::S, Key::Down);
    follow(input, leftButton, Key::A, Key::Left);
    follow(input, rightButton, Key::D, Key::Right);
    follow(input, nitroButton, Key::F, std::nullopt);
}

} // namespace stuntline
