#pragma once
// The state as the automation driver dumps it: one JSON object with the active scene, the clock,
// every stored key, every object of the loaded scenes (path, active in hierarchy, and widget
// text / interactable / fill) and the log lines since the previous dump.

#include <string>

namespace stuntline {

class Engine;

std::string dumpState(Engine& engine);

} // namespace stuntline
