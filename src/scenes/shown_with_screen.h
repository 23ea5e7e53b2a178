#pragma once
// A world object that is on screen exactly while a menu screen is: the garage's turntable, whose
// display models the garage activates and leaves active as the last browse left them. Put on the
// screen's object; `shown` starts inactive in the scene and follows the screen from there.

#include "platform/core/component.h"
#include "platform/core/ref.h"

#include <vector>

namespace stuntline {

class SceneObject;

class ShownWithScreen : public Component {
public:
    Ref<SceneObject> shown;

    void onEnable() override;
    void onDisable() override;
};

// A world object on screen while any of several menu screens is: the car on the podium behind the
// main menu and its mode panel. Followed after the frame's updates, so a switch from one of the
// screens to another (shown first, the other hidden after) never blinks it off.
class ShownWithAnyScreen : public Component {
public:
    std::vector<Ref<SceneObject>> screens;
    Ref<SceneObject> shown;

    void onLateUpdate() override;
};

} // namespace stuntline
