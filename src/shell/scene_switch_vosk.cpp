/*
 * Waits `time` seconds after start, then has the engine load scene 1.
 */
#include "shell/scene_switch_vosk.h"

#include "platform/core/engine.h"

namespace stuntline {

void SceneSwitch_Vosk::onStart() { invoke(&SceneSwitch_Vosk::Switch, float(time)); }

void SceneSwitch_Vosk::Switch() { engine().scenes().load(1); }

} // namespace stuntline
