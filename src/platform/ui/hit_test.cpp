#include "platform/ui/hit_test.h"

#include "platform/core/scene_object.h"
#include "platform/ui/canvas_layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/widgets.h"

namespace stuntline {

namespace {

bool usableButton(const Button* button) { return button && button->interactable && button->isActiveAndEnabled(); }

// The nearest button on this object or its ancestors that its drawings belong to.
Button* owningButton(SceneObject& object) {
    for (SceneObject* o = &object; o; o = o->parent())
        for (Button* b : o->getComponents<Button>())
            if (b->isActiveAndEnabled()) return b;
    return nullptr;
}

} // namespace

Button* buttonAt(const std::vector<Scene*>& scenes, glm::vec2 point, glm::vec2 canvasSize) {
    Button* hit = nullptr;
    walkCanvas(scenes, canvasSize, [&](const CanvasVisit& v) {
        if (const Modal* modal = v.object.getComponent<Modal>(); modal && modal->isActiveAndEnabled())
            hit = nullptr; // its backdrop covers everything drawn so far
        for (const auto& c : v.object.components()) {
            auto* widget = dynamic_cast<Widget*>(c.get());
            if (!widget || !widget->isActiveAndEnabled()) continue;
            if (!v.parentRect.child(widget->rect).contains(point)) continue;
            if (v.clip && !v.clip->contains(point)) continue; // scrolled out of its list's view
            auto* button = dynamic_cast<Button*>(widget);
            auto* image = dynamic_cast<Image*>(widget);
            bool drawn = (image && image->color.a > 0.0f) || dynamic_cast<Text*>(widget);
            if (!button && !drawn) continue;
            Button* owner = button ? button : owningButton(v.object);
            if (owner) {
                if (usableButton(owner)) hit = owner;
            } else if (image && image->color.a > 0.0f) {
                hit = nullptr; // a panel over whatever lies beneath
            }
        }
    });
    return hit;
}

} // namespace stuntline
