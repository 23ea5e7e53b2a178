#pragma once
// What every menu screen does besides its click (shell/sound_manager.h): shows or hides the
// panels the scene set on it. A screen goes on after a missing piece; it never fails a button.

#include "platform/core/ref.h"

#include <string_view>

namespace stuntline {
class Log;
class SceneObject;
} // namespace stuntline

namespace stuntline::menus {

// Activates or deactivates `panel`. A panel the scene left unset, or one already destroyed, is
// an error line "<screen>: <field> is not set" and nothing else.
void showPanel(Log& log, std::string_view screen, const Ref<SceneObject>& panel, std::string_view field,
               bool active);

} // namespace stuntline::menus
