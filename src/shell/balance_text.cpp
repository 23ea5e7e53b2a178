/*
 * Copies the stored coin count into the marked texts of all loaded scenes, walking every object
 * whether active or not.
 */
#include "shell/balance_text.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"
#include "shell/player_keys.h"

#include <string>

namespace stuntline {

void BalanceText::showStoredBalance(Engine& engine) {
    const std::string coins = std::to_string(engine.store().getInt(keys::Coins, 0));
    for (Scene* scene : engine.loadedScenes())
        for (SceneObject* object : scene->objects()) {
            // The marker and the Text must sit on the same object; objects already due for
            // destruction are left alone.
            if (object->destroyRequested() || object->getComponents<BalanceText>().empty()) continue;
            if (Text* text = object->getComponent<Text>()) text->text = coins;
        }
}

} // namespace stuntline
