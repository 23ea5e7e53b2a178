#pragma once
// Which button a pointer presses. The window calls this for mouse and touch, then
// Button::pointerDown / pointerUp on what it returns.
//
// The canvas is walked in draw order (see canvas_layout.h) and the topmost target under the
// point decides:
//   - a Button that is active, enabled and interactable, or any Image or Text drawn inside such a
//     button's object tree (a caption, a lock icon): that button;
//   - a visible Image elsewhere (a panel's backing): blocks what lies beneath, nothing is hit;
//   - a Button that is not interactable, and Text outside buttons, neither hit nor block;
//   - whatever a scrolling list clips away (scrolled out of its view) neither hits nor blocks;
//   - an object with an enabled Modal (modal.h) blocks everything drawn before it, anywhere on
//     the canvas: only it, its children and what is drawn after them can be hit.

#include <vector>

#include <glm/vec2.hpp>

namespace stuntline {

class Button;
class Scene;

// `point` in canvas coordinates (reference pixels, origin at the centre, y up); `canvasSize` as
// CanvasFit gives it for the window (the reference canvas by default).
Button* buttonAt(const std::vector<Scene*>& scenes, glm::vec2 point, glm::vec2 canvasSize = {1280.0f, 720.0f});

} // namespace stuntline
