/*
 * Polls the reported page late in each frame and updates the dots, arrows and callback only when
 * it differs from the last one seen.
 */
#include "menus/page_indicator.h"

#include "platform/core/scene_object.h"

namespace stuntline::menus {

namespace {
void showIf(const Ref<SceneObject>& object, bool shown) {
    if (object && object->activeSelf() != shown) object->setActive(shown);
}
} // namespace

// Forced, so enabling again refreshes the marks and runs `changed` even on an unchanged page.
void PageIndicator::onEnable() { follow(true); }

void PageIndicator::onLateUpdate() { follow(false); }

void PageIndicator::follow(bool force) {
    if (!current) return;
    int page = current();
    if (page == shown_ && !force) return;
    shown_ = page;
    int count = pages > 0 ? pages : int(dots.size());
    for (size_t i = 0; i < dots.size(); ++i) showIf(dots[i], int(i) == page);
    showIf(back, page > 0);
    showIf(forward, page < count - 1);
    if (changed) changed(page);
}

} // namespace stuntline::menus
