#include "gameplay/steering_wheel_drag.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/steering_wheel.h"

namespace stuntline {

void SteeringWheelDrag::onUpdate() {
    SteeringWheel* w = wheel.get();
    Button* b = grip.get();
    if (!w || !b) return;
    glm::vec2 pointer = engine().input().pointer;
    w->pressed = b->pressed;
    if (!b->pressed) {
        holding_ = false;
        return;
    }
    // A new grip starts from where the finger lands, so the wheel never jumps.
    if (holding_) w->drag(w->rect.position, last_, pointer);
    holding_ = true;
    last_ = pointer;
}

} // namespace stuntline
