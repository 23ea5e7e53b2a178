#pragma once
// What the game's own overlays keep for themselves along the canvas's edges while they show (a
// banner strip at the bottom): one more inset on top of the screen's safe area, so what lays out
// inside the safe area (canvas_layout.h) keeps clear of it and no control sits under it. An engine
// service (Engine::provide<CanvasCover>); asked on every layout walk, main thread only, so the
// layout follows the overlay as it shows and hides.

#include <glm/vec2.hpp>

namespace stuntline {

// In canvas units (reference pixels), from each edge.
struct CanvasInsets {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

class CanvasCover {
public:
    virtual ~CanvasCover() = default;
    // The edges covered now, on a canvas of `canvasSize`.
    virtual CanvasInsets coveredEdges(glm::vec2 canvasSize) const = 0;
};

} // namespace stuntline
