#pragma once
// Where widgets sit on the screen. Canvas coordinates are reference pixels of the 1280x720
// canvas with the origin at its centre and y up. The canvas is scaled uniformly to fit the
// window and grows in the window's longer direction (a wide window gets a wider canvas), so
// widgets anchored to an edge follow that edge and centred ones keep their place.
//
// A widget's rectangle is relative to its parent rectangle: the rectangle of the first Widget on
// the nearest ancestor that has one, else the whole canvas. An object without a Widget passes its
// parent rectangle on to its children.

#include <functional>
#include <vector>

#include <glm/vec2.hpp>

namespace stuntline {

class Scene;
class SceneObject;
struct RectLayout;

inline constexpr glm::vec2 kReferenceCanvas{1280.0f, 720.0f};

struct CanvasRect {
    glm::vec2 centre{0.0f};
    glm::vec2 size{kReferenceCanvas};
    bool contains(glm::vec2 point) const;
    // The rectangle `layout` describes inside this one.
    CanvasRect child(const RectLayout& layout) const;
};

// The canvas as it fits a window of `pixels`: its size in reference pixels and the scale from
// reference pixels to window pixels.
struct CanvasFit {
    glm::vec2 size{kReferenceCanvas};
    float scale = 1.0f;

    static CanvasFit forWindow(glm::vec2 pixels);
    // Window pixels (origin bottom left, y up) to canvas coordinates, and back.
    glm::vec2 toCanvas(glm::vec2 windowPixel) const;
    glm::vec2 toWindow(glm::vec2 canvasPoint) const;
};

// One visit of the canvas walk: an object active in hierarchy, the rectangle its children lay
// out in (its own when it has a Widget), its parent's rectangle, and whether it is on a canvas
// (it or an ancestor has a Widget).
struct CanvasVisit {
    SceneObject& object;
    const CanvasRect& rect;
    const CanvasRect& parentRect;
    bool onCanvas;
};

// Walks the objects of `scenes` (in order) that are active in hierarchy, each root's tree
// depth-first with parents before children: the order widgets are drawn in, later ones on top.
void walkCanvas(const std::vector<Scene*>& scenes, glm::vec2 canvasSize,
                const std::function<void(const CanvasVisit&)>& visit);

} // namespace stuntline
