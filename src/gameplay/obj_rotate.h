#pragma once
// Spins props about their own axes and carries the checkpoint shortcut of play-testing.
//
// Every frame: each object of xRotate turns about its own local X axis by xSpeed degrees per
// second of game time, then each of yRotate about its Y axis, then each of zRotate about its Z
// axis (an object in several lists turns about each). Then, when P went down this frame, the
// player is put 3 units (world up) above the checkpoint at currentCheckPoint, with its rotation,
// and currentCheckPoint moves on to the next child of checkPoints, back to 0 after the last.
//
// The player is the first active object tagged "Player" when the component starts (looked for
// again at a press if it has gone). A press with no player, or with no checkPoints or none of
// its children, writes an error line and moves nothing; a currentCheckPoint outside the
// children (set by the scene, or the children changed) starts over at 0.

#include "platform/core/component.h"
#include "platform/core/ref.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace stuntline {

class SceneObject;

class ObjRotate : public Component {
public:
    static constexpr std::string_view kPlayerTag = "Player";
    static constexpr float kCheckPointLift = 3.0f;

    std::vector<Ref<SceneObject>> xRotate;
    std::vector<Ref<SceneObject>> yRotate;
    std::vector<Ref<SceneObject>> zRotate;
    float xSpeed = 20.0f;
    float ySpeed = 20.0f;
    float zSpeed = 20.0f;
    Ref<SceneObject> checkPoints; // its children are the checkpoints, in child order
    int32_t currentCheckPoint = 0;
    Ref<SceneObject> player;

    void onStart() override;
    void onUpdate() override;

private:
    void findPlayer();
    void moveToCheckPoint();
};

} // namespace stuntline
