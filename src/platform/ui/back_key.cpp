#include "platform/ui/back_key.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/ui/canvas_layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/widgets.h"

namespace stuntline {

Button* backKeyButton(const std::vector<Scene*>& scenes) {
    Button* found = nullptr;
    walkCanvas(scenes, kReferenceCanvas, [&](const CanvasVisit& v) {
        if (const Modal* modal = v.object.getComponent<Modal>(); modal && modal->isActiveAndEnabled())
            found = nullptr; // what lies behind a pop-up is out of reach
        for (Button* b : v.object.getComponents<Button>())
            if (b->backKey && b->interactable && b->isActiveAndEnabled()) found = b;
    });
    return found;
}

void BackKey::onUpdate() {
    const Input& input = engine().input();
    if (!input.wentDown(Key::Escape) && !input.backPressed()) return;
    // Its own scene's buttons only: a scene loading beside it has a BackKey of its own.
    if (Button* b = backKeyButton({&object().scene()})) b->tap();
}

} // namespace stuntline
