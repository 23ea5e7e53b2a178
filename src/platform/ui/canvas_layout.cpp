/*
 * Resolves anchored widget rectangles into canvas coordinates and maps those to window pixels.
 * Resolution runs from the root down: each object takes its rectangle from the area its parent
 * hands on, and a stretched widget hands on only the part inside the safe area. walkCanvas does
 * this for whole scenes, canvasRectOf for one object's ancestors; both rest on child() and
 * childArea(), and their steps must stay alike or a lookup will disagree with the walk.
 */
#include "platform/ui/canvas_layout.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/screen.h"
#include "platform/core/scene_object.h"
#include "platform/ui/canvas_cover.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

namespace stuntline {

bool CanvasRect::contains(glm::vec2 point) const {
    glm::vec2 d = point - centre;
    return std::abs(d.x) <= size.x * 0.5f && std::abs(d.y) <= size.y * 0.5f;
}

CanvasRect CanvasRect::child(const RectLayout& layout) const {
    if (layout.stretch) return *this;
    // With y up this is the lower left corner, and the sum below is the child's centre. On a
    // 1280x720 parent, anchor (1, 0) with position (-100, 50) gives centre (540, -310).
    glm::vec2 corner = centre - size * 0.5f;
    return CanvasRect{corner + layout.anchor * size + layout.position, layout.size};
}

CanvasRect CanvasRect::intersect(const CanvasRect& other) const {
    glm::vec2 lo = glm::max(centre - size * 0.5f, other.centre - other.size * 0.5f);
    glm::vec2 hi = glm::min(centre + size * 0.5f, other.centre + other.size * 0.5f);
    // Rectangles that don't meet leave hi below lo; raising it gives size 0, not a negative one.
    hi = glm::max(hi, lo);
    return CanvasRect{(lo + hi) * 0.5f, hi - lo};
}

CanvasFit CanvasFit::forWindow(glm::vec2 pixels) {
    CanvasFit fit;
    // Negated comparisons also catch NaN; such a window gets the reference canvas at scale 1.
    if (!(pixels.x > 0.0f) || !(pixels.y > 0.0f)) return fit;
    // The smaller ratio keeps the whole reference canvas visible: 2400x1080 gives min(1.875, 1.5)
    // = 1.5, so a canvas of 1600x720.
    fit.scale = std::min(pixels.x / kReferenceCanvas.x, pixels.y / kReferenceCanvas.y);
    fit.size = pixels / fit.scale;
    return fit;
}

glm::vec2 CanvasFit::toCanvas(glm::vec2 windowPixel) const { return (windowPixel - size * scale * 0.5f) / scale; }

glm::vec2 CanvasFit::toWindow(glm::vec2 canvasPoint) const { return canvasPoint * scale + size * scale * 0.5f; }

glm::vec4 CanvasFit::toScreenPixels(const CanvasRect& rect) const {
    const glm::vec2 min = toWindow(rect.centre - rect.size * 0.5f), max = toWindow(rect.centre + rect.size * 0.5f);
    const float height = size.y * scale;
    // The flip to y down starts from the upper edge: in a window 720 high, edges at 600 and 700
    // give y 20, height 100.
    return {min.x, height - max.y, max.x - min.x, max.y - min.y};
}

CanvasRect safeCanvas(glm::vec2 canvasSize, const CanvasCover* cover) {
    const SafeInsets& in = Screen::safeInsets();
    // Pixels to canvas units: the canvas spans the screen's width.
    const float unit = Screen::width() > 0 ? canvasSize.x / float(Screen::width()) : 1.0f;
    glm::vec2 low = glm::vec2(float(in.left), float(in.bottom)) * unit;
    glm::vec2 high = glm::vec2(float(in.right), float(in.top)) * unit;
    if (cover) {
        // The cover is drawn from the canvas's own edges, so it overlaps the safe insets.
        const CanvasInsets c = cover->coveredEdges(canvasSize);
        // The larger wins, not the sum: a bottom inset of 30 under a strip of 90 takes 90.
        low = glm::max(low, glm::vec2(c.left, c.bottom));
        high = glm::max(high, glm::vec2(c.right, c.top));
    }
    glm::vec2 lo = -0.5f * canvasSize + low;
    glm::vec2 hi = 0.5f * canvasSize - high;
    hi = glm::max(hi, lo);
    return CanvasRect{(lo + hi) * 0.5f, hi - lo};
}

namespace {

const CanvasCover* coverOf(const Engine& engine) { return engine.service<CanvasCover>(); }

// What a widget's children lay out in: its rectangle, kept inside the safe area when it stretches
// over its parent.
CanvasRect childArea(const Widget* layout, const CanvasRect& rect, const CanvasRect& safe) {
    return layout && layout->rect.stretch ? rect.intersect(safe) : rect;
}

void walk(SceneObject& object, const CanvasRect& parentRect, bool parentOnCanvas, const CanvasRect* clip,
          const CanvasRect& safe, const std::function<void(const CanvasVisit&)>& visit) {
    if (!object.activeSelf()) return;
    Widget* layout = object.getComponent<Widget>();
    CanvasRect rect = layout ? parentRect.child(layout->rect) : parentRect;
    bool onCanvas = parentOnCanvas || layout != nullptr;
    // Visited before its own list narrows the clip, so a list is cut only by lists above it. The
    // visit refers to locals, so a visitor must copy what it keeps.
    visit(CanvasVisit{object, rect, parentRect, onCanvas, clip});
    // Declared at this level because clip may point to it throughout the child calls.
    CanvasRect inner;
    if (const ScrollList* list = object.getComponent<ScrollList>(); list && list->isActiveAndEnabled() && layout) {
        inner = clip ? clip->intersect(rect) : rect;
        clip = &inner;
    }
    const CanvasRect area = childArea(layout, rect, safe);
    for (SceneObject* child : object.children()) walk(*child, area, onCanvas, clip, safe, visit);
}

} // namespace

void walkCanvas(const std::vector<Scene*>& scenes, glm::vec2 canvasSize,
                const std::function<void(const CanvasVisit&)>& visit) {
    const CanvasRect canvas{glm::vec2(0.0f), canvasSize};
    const CanvasCover* cover = nullptr;
    for (Scene* scene : scenes)
        if (scene) {
            cover = coverOf(scene->engine());
            break;
        }
    const CanvasRect safe = safeCanvas(canvasSize, cover);
    for (Scene* scene : scenes) {
        if (!scene) continue;
        // Roots start from the full canvas, so backgrounds reach the screen's edges.
        for (SceneObject* root : scene->roots()) walk(*root, canvas, false, nullptr, safe, visit);
    }
}

std::optional<CanvasRect> canvasRectOf(const SceneObject& object, glm::vec2 canvasSize) {
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = &object; o; o = o->parent()) chain.push_back(o);
    const CanvasRect safe = safeCanvas(canvasSize, coverOf(object.scene().engine()));
    CanvasRect area{glm::vec2(0.0f), canvasSize}, rect = area;
    bool onCanvas = false;
    // Activity isn't checked here, so an inactive object gets a rectangle too.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Widget* w = (*it)->getComponent<Widget>();
        rect = w ? area.child(w->rect) : area;
        onCanvas = onCanvas || w;
        area = childArea(w, rect, safe);
    }
    if (!onCanvas) return std::nullopt;
    return rect;
}

} // namespace stuntline
