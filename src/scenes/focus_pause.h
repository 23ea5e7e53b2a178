#pragma once
// When the window loses focus during a run, the run pauses as if its pause button had been
// tapped: the button must be on screen (driving), so countdowns, outcome panels and menus are
// left alone.

namespace stuntline {

class Engine;

// True when a pause button was tapped.
bool pauseRunOnFocusLoss(Engine& engine);

} // namespace stuntline
