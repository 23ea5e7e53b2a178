/*
 * Measures the object's full widget and font size once, then sets both each frame as a multiple of
 * those values, so repeated showings do not compound. Whichever of onStart and onEnable runs first
 * takes the measurement.
 */
#include "gameplay/pop_in.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

namespace stuntline {

void PopIn::onStart() {
    if (measured_) return;
    // Set before onEnable is called, which would otherwise call back here without end.
    measured_ = true;
    if (auto* w = object().getComponent<Widget>()) size_ = w->rect.size;
    if (auto* t = object().getComponent<Text>()) fontSize_ = t->fontSize;
    onEnable();
}

void PopIn::onEnable() {
    if (!measured_) onStart();
    shownAt_ = engine().clock().time();
    apply(seconds > 0.0f ? from : 1.0f);
}

void PopIn::onUpdate() {
    if (seconds <= 0.0f) return apply(1.0f);
    const float t = std::clamp(float((engine().clock().time() - shownAt_) / double(seconds)), 0.0f, 1.0f);
    // Ease out with a little overshoot (about 8 %) before settling.
    const float c = 1.7f, u = t - 1.0f;
    // At t = 0, u is -1 and grow is 1 - 2.7 + 1.7 = 0, giving `from`; at t = 1 it is 1, the full
    // size.
    const float grow = 1.0f + (c + 1.0f) * u * u * u + c * u * u;
    apply(from + (1.0f - from) * grow);
}

void PopIn::apply(float scale) {
    if (auto* w = object().getComponent<Widget>()) w->rect.size = size_ * scale;
    if (auto* t = object().getComponent<Text>(); t && fontSize_ > 0.0f) t->fontSize = fontSize_ * scale;
}

} // namespace stuntline
