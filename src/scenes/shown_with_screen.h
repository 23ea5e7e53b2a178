#pragma once
// A world object that is on screen exactly while a menu screen is: the garage's turntable, whose
// display models the garage activates and leaves active as the last browse left them. Put on the
// screen's object; `shown` starts inactive in the scene and follows the screen from there.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace stuntline {

class SceneObject;

class ShownWithScreen : public Component {
public:
    Ref<SceneObject> shown;

    void onEnable() override;
    void onDisable() override;
};

} // namespace stuntline
