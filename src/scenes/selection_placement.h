#pragma once
// The selection placement of the menu scene, met at most once on a trip from the main menu to a
// run. Its caller sits on an object of its own that starts inactive. The screen that leads into
// the run shows it: the garage in free drive, the level selection in the level mode. The main
// panel hides it again, which starts the next trip. A trip that turns back and forth between the
// selection screens finds the caller already active, and activating it again enables nothing.

#include "platform/core/component.h"
#include "platform/core/ref.h"

#include <cstdint>
#include <optional>

namespace stuntline {

class SceneObject;

// On a selection screen: each time the screen is shown (and the stored "Mode" is `mode`, when one
// is set), activates `caller`.
class SelectionPlacementTrigger : public Component {
public:
    Ref<SceneObject> caller;
    std::optional<int32_t> mode;

    void onEnable() override;
};

// On the main panel: each time it is shown, deactivates `caller`, so the next trip meets it again.
class SelectionPlacementReset : public Component {
public:
    Ref<SceneObject> caller;

    void onEnable() override;
};

} // namespace stuntline
