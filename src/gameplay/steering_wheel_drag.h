#pragma once
// Turns the on-screen steering wheel with the pointer: while a finger or the mouse holds the
// wheel's button, each move of the pointer turns the wheel by the angle it sweeps around the
// wheel's centre; let go and the wheel springs back by itself.

#include "platform/core/component.h"
#include "platform/core/ref.h"

#include <glm/vec2.hpp>

namespace stuntline {

class Button;
class SteeringWheel;

class SteeringWheelDrag : public Component {
public:
    Ref<SteeringWheel> wheel;
    Ref<Button> grip; // the button on the wheel that the pointer presses

    void onUpdate() override;

private:
    bool holding_ = false;
    glm::vec2 last_{0.0f};
};

} // namespace stuntline
