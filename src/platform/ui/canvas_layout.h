#pragma once
// Where widgets sit on the screen. Canvas coordinates are reference pixels of the 1280x720
// canvas with the origin at its centre and y up. The canvas is scaled uniformly to fit the
// window and grows in the window's longer direction (a wide window gets a wider canvas), so
// widgets anchored to an edge follow that edge and centred ones keep their place.
//
// A widget's rectangle is relative to its parent rectangle: the rectangle of the first Widget on
// the nearest ancestor that has one, else the whole canvas. An object without a Widget passes its
// parent rectangle on to its children. A stretched rectangle (RectLayout::stretch) is its parent's
// whole: a full-screen panel that way is the canvas of any shape, and its children's anchors
// hold them to the screen's edges. A stretched panel covers the whole screen, but its children
// lay out in the part of it inside the screen's safe area (screen.h), so nothing anchored to an
// edge sits under a notch or a rounded corner. The edges the engine's CanvasCover keeps while it
// shows (canvas_cover.h: a banner strip) are left out of that part as well.
//
// A scrolling list (scroll_list.h) clips what lies under it to its own rectangle: its descendants
// are drawn and hit only inside it (and inside every list above it).

#include <functional>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace stuntline {

class CanvasCover;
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
    // The part both cover; size 0 where they do not meet.
    CanvasRect intersect(const CanvasRect& other) const;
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
    // A canvas rectangle on the screen: {x, y, width, height} in window pixels from the top left
    // corner, y down, as the state dump gives it.
    glm::vec4 toScreenPixels(const CanvasRect& rect) const;
};

// One visit of the canvas walk: an object active in hierarchy, its rectangle (its own when it has
// a Widget, else its parent's), its parent's rectangle, whether it is on a canvas (it or an
// ancestor has a Widget), and the rectangle its drawing is clipped to (nullptr: none).
struct CanvasVisit {
    SceneObject& object;
    const CanvasRect& rect;
    const CanvasRect& parentRect;
    bool onCanvas;
    const CanvasRect* clip = nullptr;
};

// Walks the objects of `scenes` (in order) that are active in hierarchy, each root's tree
// depth-first with parents before children: the order widgets are drawn in, later ones on top.
// The cover is the first scene's engine's.
void walkCanvas(const std::vector<Scene*>& scenes, glm::vec2 canvasSize,
                const std::function<void(const CanvasVisit&)>& visit);

// The canvas less the screen's safe-area insets and what `cover` keeps (each edge the larger of
// the two), for a canvas of `canvasSize`.
CanvasRect safeCanvas(glm::vec2 canvasSize, const CanvasCover* cover = nullptr);

// The rectangle of `object` (its own when it has a Widget), as the walk would find it (with its
// engine's cover); nullopt
// when neither it nor an ancestor has a Widget.
std::optional<CanvasRect> canvasRectOf(const SceneObject& object, glm::vec2 canvasSize);

} // namespace stuntline
