#pragma once
// A short shake of the camera object it sits on, for a blast: kick() starts one that dies away
// over its seconds. The offset is a sum of fixed sines (no random draw), added after the camera's
// own late update and taken back at the next update, so whatever places the camera (the chase
// camera, the finish look) never builds on it. Put it on the camera after those components.

#include "platform/core/component.h"

#include <glm/vec3.hpp>

namespace stuntline {

class CameraShake : public Component {
public:
    bool on = true;

    // A shake of `strength` metres at its start; a stronger one under way is kept.
    void kick(float strength, float seconds);
    // Shakes the "Main Camera" of the engine's scene, if it has a CameraShake.
    static void kickMainCamera(Component& from, float strength, float seconds);

    void onUpdate() override;
    void onLateUpdate() override;
    void onDisable() override;

private:
    void takeBack();
    glm::vec3 applied_{0.0f};
    float strength_ = 0.0f, seconds_ = 0.0f, age_ = 0.0f;
};

} // namespace stuntline
