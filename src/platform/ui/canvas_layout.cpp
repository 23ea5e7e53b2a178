#include "platform/ui/canvas_layout.h"

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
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
    glm::vec2 corner = centre - size * 0.5f;
    return CanvasRect{corner + layout.anchor * size + layout.position, layout.size};
}

CanvasRect CanvasRect::intersect(const CanvasRect& other) const {
    glm::vec2 lo = glm::max(centre - size * 0.5f, other.centre - other.size * 0.5f);
    glm::vec2 hi = glm::min(centre + size * 0.5f, other.centre + other.size * 0.5f);
    hi = glm::max(hi, lo);
    return CanvasRect{(lo + hi) * 0.5f, hi - lo};
}

CanvasFit CanvasFit::forWindow(glm::vec2 pixels) {
    CanvasFit fit;
    if (!(pixels.x > 0.0f) || !(pixels.y > 0.0f)) return fit;
    fit.scale = std::min(pixels.x / kReferenceCanvas.x, pixels.y / kReferenceCanvas.y);
    fit.size = pixels / fit.scale;
    return fit;
}

glm::vec2 CanvasFit::toCanvas(glm::vec2 windowPixel) const { return (windowPixel - size * scale * 0.5f) / scale; }

glm::vec2 CanvasFit::toWindow(glm::vec2 canvasPoint) const { return canvasPoint * scale + size * scale * 0.5f; }

namespace {

void walk(SceneObject& object, const CanvasRect& parentRect, bool parentOnCanvas, const CanvasRect* clip,
          const std::function<void(const CanvasVisit&)>& visit) {
    if (!object.activeSelf()) return;
    Widget* layout = object.getComponent<Widget>();
    CanvasRect rect = layout ? parentRect.child(layout->rect) : parentRect;
    bool onCanvas = parentOnCanvas || layout != nullptr;
    visit(CanvasVisit{object, rect, parentRect, onCanvas, clip});
    CanvasRect inner;
    if (const ScrollList* list = object.getComponent<ScrollList>(); list && list->isActiveAndEnabled() && layout) {
        inner = clip ? clip->intersect(rect) : rect;
        clip = &inner;
    }
    for (SceneObject* child : object.children()) walk(*child, rect, onCanvas, clip, visit);
}

} // namespace

void walkCanvas(const std::vector<Scene*>& scenes, glm::vec2 canvasSize,
                const std::function<void(const CanvasVisit&)>& visit) {
    const CanvasRect canvas{glm::vec2(0.0f), canvasSize};
    for (Scene* scene : scenes) {
        if (!scene) continue;
        for (SceneObject* root : scene->roots()) walk(*root, canvas, false, nullptr, visit);
    }
}

std::optional<CanvasRect> canvasRectOf(const SceneObject& object, glm::vec2 canvasSize) {
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = &object; o; o = o->parent()) chain.push_back(o);
    CanvasRect rect{glm::vec2(0.0f), canvasSize};
    bool onCanvas = false;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (const Widget* w = (*it)->getComponent<Widget>()) {
            rect = rect.child(w->rect);
            onCanvas = true;
        }
    }
    if (!onCanvas) return std::nullopt;
    return rect;
}

} // namespace stuntline
