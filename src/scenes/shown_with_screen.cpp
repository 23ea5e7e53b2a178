/*
 * Makes a world object's active state follow one screen's enabling and disabling, or, checked
 * every late update, whether any of several screens is active.
 */
#include "scenes/shown_with_screen.h"

#include "platform/core/scene_object.h"

namespace stuntline {

void ShownWithScreen::onEnable() {
    if (shown) shown->setActive(true);
}

void ShownWithScreen::onDisable() {
    if (shown) shown->setActive(false);
}

void ShownWithAnyScreen::onLateUpdate() {
    if (!shown) return;
    bool any = false;
    // An empty or vanished screen counts as hidden.
    for (const Ref<SceneObject>& screen : screens) any = any || (screen && screen->activeInHierarchy());
    if (shown->activeSelf() != any) shown->setActive(any);
}

} // namespace stuntline
