#pragma once
// The low-time warning on the run's timer text (the Text it sits on): in the last `seconds` of the
// clock the text turns from its own colour to red and pulses, bigger at each new second, with a
// tick each second while the sound manager has its click. Only while the run is on (the game
// manager's timer running, the run not over); otherwise the text keeps its own look.

#include "platform/core/component.h"

#include <cstdint>

#include <glm/vec4.hpp>

namespace stuntline {

class TimerWarning : public Component {
public:
    int seconds = 10;
    bool tick = true;
    glm::vec4 warningColor{1.0f, 0.25f, 0.2f, 1.0f};

    void onStart() override;
    void onUpdate() override;
    void onDisable() override;

    bool warning() const { return warning_; }

private:
    void restore();
    glm::vec4 baseColor_{1.0f};
    float baseSize_ = 32.0f;
    int32_t shown_ = -1;
    double since_ = 0.0; // game time of the last new second
    bool warning_ = false;
};

} // namespace stuntline
