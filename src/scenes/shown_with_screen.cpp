#include "scenes/shown_with_screen.h"

#include "platform/core/scene_object.h"

namespace stuntline {

void ShownWithScreen::onEnable() {
    if (shown) shown->setActive(true);
}

void ShownWithScreen::onDisable() {
    if (shown) shown->setActive(false);
}

} // namespace stuntline
