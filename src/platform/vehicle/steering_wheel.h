#pragma once
// The on-screen steering wheel: an angle in degrees, clockwise positive (steers right), held
// within +-maxAngle. While it is not pressed it springs back to the centre at returnSpeed
// (unscaled time, so it also settles during a pause).

#include "platform/ui/widgets.h"

#include <glm/vec2.hpp>

namespace stuntline {

class SteeringWheel : public Widget {
  public:
    float maxAngle = 135.0f;    // degrees either way
    float returnSpeed = 540.0f; // degrees per second
    bool pressed = false;

    float angle() const { return angle_; }
    // Clamped to +-maxAngle; non-finite angles are ignored.
    void setAngle(float degrees);
    // Turns by the pointer's move from `from` to `to` around `centre` (canvas points, y up).
    void drag(const glm::vec2& centre, const glm::vec2& from, const glm::vec2& to);
    // -1 (full left) to 1 (full right).
    float steer() const;

    void onUpdate() override;

  private:
    float angle_ = 0.0f;
};

} // namespace stuntline
