#pragma once
// Grows the widgets of the object it sits on into place each time the object is shown: from
// `from` of their size (and font size) to the full, with a small overshoot, over `seconds` of
// game time. The rating stars arrive this way one by one, and the finish banner. Zero seconds:
// shown at full size at once.

#include "platform/core/component.h"

#include <glm/vec2.hpp>

namespace stuntline {

class PopIn : public Component {
public:
    float seconds = 0.25f;
    float from = 0.2f;

    void onStart() override;
    void onEnable() override;
    void onUpdate() override;

private:
    void apply(float scale);
    bool measured_ = false;
    glm::vec2 size_{0.0f};
    float fontSize_ = 0.0f;
    double shownAt_ = 0.0;
};

} // namespace stuntline
