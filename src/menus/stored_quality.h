#pragma once
// The render quality the player chose, applied when the game launches, so the first frame of the
// menu already draws at it (the settings panel applies it again when it starts). "QualityLevel"
// 1, 2, 3 is the renderer's level 0, 1, 2, as the panel's choices map them.
//
// Stores nothing: no key leaves the renderer at its own level, which is the medium one the
// panel's first start stores. A stored value outside 1 to 3 applies nothing, with an error line.

namespace stuntline {
class Engine;
} // namespace stuntline

namespace stuntline::menus {

void applyStoredQuality(Engine& engine);

} // namespace stuntline::menus
