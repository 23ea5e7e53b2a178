#pragma once
// The back key: Escape, or a phone's Back key (a Back event in the frame's input). Going down,
// it taps the button marked Button::backKey that is drawn last among the usable ones on the
// screen and not held under a pop-up (modal.h): the open pop-up's close button if it has one,
// else the screen's Back, the run's Pause. Nothing marked, nothing happens.

#include "platform/core/component.h"

#include <vector>

namespace stuntline {

class Button;
class Scene;

// The button the back key taps now; nullptr when none.
Button* backKeyButton(const std::vector<Scene*>& scenes);

// Taps backKeyButton() of its own scene in its update of a frame in which the back key went down.
// One per scene.
class BackKey : public Component {
public:
    void onUpdate() override;
};

} // namespace stuntline
