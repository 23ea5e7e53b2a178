/*
 * Passes a valid stored quality on to the renderer, and otherwise returns without changing it.
 */
#include "menus/stored_quality.h"

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "platform/store/store.h"
#include "shell/player_keys.h"

#include <string>

namespace stuntline::menus {

void applyStoredQuality(Engine& engine) {
    Store& store = engine.store();
    // Checked before the read, because the read's fallback of 2 would otherwise set the renderer
    // to level 1 for a player who has stored nothing.
    if (!store.hasKey(keys::QualityLevel)) return;
    int32_t stored = store.getInt(keys::QualityLevel, 2);
    if (stored < 1 || stored > Renderer::kQualityLevels) {
        engine.log().error("stored QualityLevel " + std::to_string(stored) +
                           " is not 1 to 3; the render quality is left as it is");
        return;
    }
    if (Renderer* renderer = engine.service<Renderer>())
        renderer->setQuality(stored - 1);
    else
        engine.log().error("no renderer to apply the stored quality on");
}

} // namespace stuntline::menus
