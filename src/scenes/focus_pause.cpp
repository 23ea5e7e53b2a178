/*
 * Searches the loaded scenes for a shown, interactable button bound to GameManager.Pause and taps
 * the first one found; what the tap returns is the answer.
 */
#include "scenes/focus_pause.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/widgets.h"

namespace stuntline {

bool pauseRunOnFocusLoss(Engine& engine) {
    for (Scene* scene : engine.loadedScenes())
        for (SceneObject* o : scene->objects())
            if (Button* b = o->getComponent<Button>(); b && b->boundTo("GameManager.Pause") && b->interactable &&
                                                       b->isActiveAndEnabled())
                return b->tap();
    return false;
}

} // namespace stuntline
