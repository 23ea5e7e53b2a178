#pragma once
// The stars each level button shows: the best rating stored for its level (shell/level_stars.h),
// re-read every time the level selection is shown, so a level just finished shows what it earned.
// `earned[i][k]` is the lit mark of star k on the button of level i, shown when the level holds
// more than k stars.

#include "platform/core/component.h"
#include "platform/core/ref.h"

#include <vector>

namespace stuntline {
class SceneObject;
} // namespace stuntline

namespace stuntline::menus {

class LevelStarsShown : public Component {
public:
    std::vector<std::vector<Ref<SceneObject>>> earned;

    void onEnable() override;
};

} // namespace stuntline::menus
