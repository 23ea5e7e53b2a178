#pragma once
// The dots under a paged screen, one per page, with the dot of the page shown lit; and, where the
// screen's own controller does not already do it, its browse arrows shown only where there is a
// page to browse to. It follows the page the controller reports (`current`) after the frame's
// updates, so it needs no hook in the controller and never disagrees with it.
//
// `dots[i]` is the lit mark of page i (its unlit dot lies under it); `back` and `forward` may be
// empty. `changed` runs once at the start and whenever the page changes (the garage shows the
// car's name with it).

#include "platform/core/component.h"
#include "platform/core/ref.h"

#include <functional>
#include <vector>

namespace stuntline {
class SceneObject;
} // namespace stuntline

namespace stuntline::menus {

class PageIndicator : public Component {
public:
    std::function<int()> current;
    std::vector<Ref<SceneObject>> dots;
    Ref<SceneObject> back;
    Ref<SceneObject> forward;
    std::function<void(int)> changed;
    // Pages to browse; the dots' count when 0.
    int pages = 0;

    void onEnable() override;
    void onLateUpdate() override;

private:
    void follow(bool force);
    int shown_ = -1;
};

} // namespace stuntline::menus
