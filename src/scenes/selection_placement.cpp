/*
 * Activates a caller object when one screen is enabled and deactivates it when another is, so
 * repeated visits between two resets change nothing.
 */
#include "scenes/selection_placement.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/store.h"
#include "shell/player_keys.h"

namespace stuntline {

void SelectionPlacementTrigger::onEnable() {
    if (!caller) {
        engine().log().error("SelectionPlacementTrigger: caller is not set");
        return;
    }
    // With no mode set, every stored mode passes; a missing key counts as 0.
    if (mode && engine().store().getInt(keys::Mode, 0) != *mode) return;
    caller->setActive(true);
}

void SelectionPlacementReset::onEnable() {
    if (caller) caller->setActive(false);
}

} // namespace stuntline
