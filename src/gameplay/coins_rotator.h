#pragma once
// Spins a level's coins: at start it takes the direct children of its object as `coins`, in child
// order (children added later are not included); every frame each turns about its own local Y
// axis by 100 degrees per second of game time. A collected coin is only deactivated, so it stays
// in the list and keeps turning while hidden; a destroyed one is passed over.

#include "platform/core/component.h"
#include "platform/core/ref.h"

#include <vector>

namespace stuntline {

class SceneObject;

class CoinsRotator : public Component {
public:
    static constexpr float kDegreesPerSecond = 100.0f;

    std::vector<Ref<SceneObject>> coins;

    void onStart() override;
    void onUpdate() override;
};

} // namespace stuntline
