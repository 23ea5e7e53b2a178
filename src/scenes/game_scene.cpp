#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/widgets.h"
#include "scenes/scene_builders.h"

namespace stuntline {

void buildGameScene(Scene& scene) {
    auto& canvas = scene.createObject("Canvas");
    scene.createObject("gameTitle", &canvas).addComponent<Text>("Stuntline");
}

} // namespace stuntline
