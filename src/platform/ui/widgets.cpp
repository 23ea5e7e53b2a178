/*
 * Keeps a button's bound actions and runs them when a press ends as a tap. pointerDown sets
 * `pressed` and pointerUp clears it and decides whether to run the actions; tap() goes through the
 * same pointerUp. Actions run in the order they were bound.
 */
#include "platform/ui/widgets.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"

#include <exception>

namespace stuntline {

void Button::bind(std::string label, std::function<void()> run) {
    actions_.push_back(Action{std::move(label), std::move(run)});
}

void Button::unbind(std::string_view label) {
    std::erase_if(actions_, [&](const Action& a) { return a.label == label; });
}

bool Button::boundTo(std::string_view label) const {
    for (const Action& a : actions_)
        if (a.label == label) return true;
    return false;
}

void Button::pointerDown() {
    if (!interactable || !isActiveAndEnabled()) return;
    pressed = true;
}

void Button::pointerUp(bool over) {
    bool was = pressed;
    pressed = false;
    // `pressed` is already false when the actions run. A button disabled during the press is still
    // released, but runs nothing.
    if (was && over && interactable && isActiveAndEnabled()) runActions();
}

bool Button::tap() {
    if (!interactable || !isActiveAndEnabled()) return false;
    pressed = true;
    pointerUp(true);
    return true;
}

void Button::runActions() {
    Ref<Component> self(this);
    // Copy: an action may rebind the button or destroy it.
    auto actions = actions_;
    for (auto& a : actions) {
        if (!self) return;
        // One throwing action is logged and the rest still run.
        try {
            if (a.run) a.run();
        } catch (const std::exception& e) {
            engine().log().exception("button action \"" + a.label + "\" threw: " + e.what());
        }
    }
}

} // namespace stuntline
