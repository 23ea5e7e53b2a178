/*
 * Sets the star marks from the stored ratings on each enable, skipping empty references.
 */
#include "menus/level_stars_shown.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "shell/level_stars.h"

namespace stuntline::menus {

void LevelStarsShown::onEnable() {
    const Store& store = engine().store();
    for (size_t i = 0; i < earned.size(); ++i) {
        int32_t stars = storedLevelStars(store, int32_t(i));
        // With 2 stars, marks 0 and 1 light up and mark 2 goes dark.
        for (size_t k = 0; k < earned[i].size(); ++k)
            if (earned[i][k]) earned[i][k]->setActive(int32_t(k) < stars);
    }
}

} // namespace stuntline::menus
