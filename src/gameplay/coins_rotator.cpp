/*
 * Computes one turn per frame and multiplies it onto the local rotation of each coin that still
 * exists, so a frame of 0.02 s turns them by 2 degrees.
 */
#include "gameplay/coins_rotator.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace stuntline {

void CoinsRotator::onStart() {
    coins.clear();
    for (SceneObject* child : object().children()) coins.emplace_back(child);
}

void CoinsRotator::onUpdate() {
    glm::quat turn = glm::angleAxis(glm::radians(kDegreesPerSecond * engine().clock().deltaTime()),
                                    glm::vec3(0.0f, 1.0f, 0.0f));
    for (const Ref<SceneObject>& coin : coins)
        if (coin) coin->transform().localRotation = coin->transform().localRotation * turn;
}

} // namespace stuntline
