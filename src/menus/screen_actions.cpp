/*
 * The null test comes before the call through `panel`, so an unset reference costs one error line
 * and the caller's later steps still run.
 */
#include "menus/screen_actions.h"

#include "platform/core/scene_object.h"
#include "platform/log/log.h"

#include <string>

namespace stuntline::menus {

void showPanel(Log& log, std::string_view screen, const Ref<SceneObject>& panel, std::string_view field,
               bool active) {
    if (!panel) {
        log.error(std::string(screen) + ": " + std::string(field) + " is not set");
        return;
    }
    panel->setActive(active);
}

} // namespace stuntline::menus
