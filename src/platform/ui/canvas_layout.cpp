#include "platform/ui/canvas_layout.h"

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

namespace stuntline {

bool CanvasRect::contains(glm::vec2 point) const {
    glm::vec2 d = point - centre;
    return std::abs(d.x) <= size.x * 0.5f && std::abs(d.y) <= size.y * 0.5f;
}

CanvasRect CanvasRect::child(const RectLayout& layout) const {
    glm::vec2 corner = centre - size * 0.5f;
    return CanvasRect{corner + layout.anchor * size + layout.position, layout.size};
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

void walk(SceneObject& object, const CanvasRect& parentRect, bool parentOnCanvas,
          const std::function<void(const CanvasVisit&)>& visit) {
    if (!object.activeSelf()) return;
    Widget* layout = object.getComponent<Widget>();
    CanvasRect rect = layout ? parentRect.child(layout->rect) : parentRect;
    bool onCanvas = parentOnCanvas || layout != nullptr;
    visit(CanvasVisit{object, rect, parentRect, onCanvas});
    for (SceneObject* child : object.children()) walk(*child, rect, onCanvas, visit);
}

} // namespace

void walkCanvas(const std::vector<Scene*>& scenes, glm::vec2 canvasSize,
                const std::function<void(const CanvasVisit&)>& visit) {
    const CanvasRect canvas{glm::vec2(0.0f), canvasSize};
    for (Scene* scene : scenes) {
        if (!scene) continue;
        for (SceneObject* root : scene->roots()) walk(*root, canvas, false, visit);
    }
}

} // namespace stuntline
