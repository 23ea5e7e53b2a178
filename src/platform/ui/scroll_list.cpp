#include "platform/ui/scroll_list.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/screen.h"
#include "platform/log/log.h"
#include "platform/ui/canvas_layout.h"
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

namespace stuntline {

namespace {

glm::vec2 canvasSize() {
    return CanvasFit::forWindow({float(Screen::width()), float(Screen::height())}).size;
}

// Presses held on buttons anywhere under `object`.
void releaseButtons(SceneObject& object) {
    for (Button* b : object.getComponents<Button>())
        if (b->pressed) b->pointerUp(false);
    for (SceneObject* child : object.children())
        releaseButtons(*child);
}

} // namespace

void ScrollList::onCreate() {
    if (!object().getComponent<Widget>())
        engine().log().error("ScrollList on " + object().path() + " has no Widget for its viewport; add one");
    contentObject();
}

SceneObject& ScrollList::contentObject() {
    if (SceneObject* box = content.get()) return *box;
    SceneObject& made = object().scene().createObject("Content", &object());
    made.addComponent<Widget>();
    content = made;
    return made;
}

float ScrollList::maxScroll() const {
    return std::max(0.0f, contentLength_ - viewportLength_);
}

void ScrollList::setScroll(float scroll) {
    if (!std::isfinite(scroll)) return;
    scroll_ = std::clamp(scroll, 0.0f, maxScroll());
}

void ScrollList::layout() {
    const Widget* viewport = object().getComponent<Widget>();
    SceneObject* box = content.get();
    if (!viewport || !box) return;
    Widget* boxRect = box->getComponent<Widget>();
    if (!boxRect) boxRect = &box->addComponent<Widget>();

    const bool vertical = direction == Direction::Vertical;
    // Items sit from the content's start edge: its top (y down the list) or its left.
    const glm::vec2 start = vertical ? glm::vec2(0.5f, 1.0f) : glm::vec2(0.0f, 0.5f);
    float at = padding;
    int items = 0;
    // Placing items calls no hook, so the children cannot change under this loop.
    for (SceneObject* child : box->children()) {
        Widget* item = child->activeSelf() ? child->getComponent<Widget>() : nullptr;
        if (!item) continue;
        if (items++ > 0) at += spacing;
        float length = std::max(0.0f, along(item->rect.size));
        item->rect.anchor = start;
        if (vertical)
            item->rect.position.y = -(at + length * 0.5f);
        else
            item->rect.position.x = at + length * 0.5f;
        at += length;
    }
    contentLength_ = at + padding;
    viewportLength_ = std::max(0.0f, along(viewport->rect.size));
    scroll_ = std::clamp(scroll_, 0.0f, maxScroll());

    boxRect->rect.anchor = start;
    if (vertical) {
        boxRect->rect.size = {viewport->rect.size.x, contentLength_};
        boxRect->rect.position = {0.0f, -contentLength_ * 0.5f + scroll_};
    } else {
        boxRect->rect.size = {contentLength_, viewport->rect.size.y};
        boxRect->rect.position = {contentLength_ * 0.5f - scroll_, 0.0f};
    }
}

void ScrollList::letGoOfPresses() {
    if (SceneObject* box = content.get()) releaseButtons(*box);
}

void ScrollList::onUpdate() {
    Input& input = engine().input();
    std::optional<CanvasRect> view = canvasRectOf(object(), canvasSize());
    const bool over = view && view->contains(input.pointer);
    const bool vertical = direction == Direction::Vertical;

    // Drag: a press that starts inside the viewport follows the pointer once it has really moved.
    const bool held = input.pointerHeld;
    if (held && !wasHeld_) {
        pressedInside_ = over;
        dragMoved_ = false;
        dragFrom_ = input.pointer;
        scrollFrom_ = scroll_;
    }
    if (!held) pressedInside_ = dragMoved_ = false;
    wasHeld_ = held;
    if (pressedInside_) {
        // Content follows the finger: up a vertical list, or left across a horizontal one, is forward.
        float moved = along(input.pointer - dragFrom_) * (vertical ? 1.0f : -1.0f);
        if (!dragMoved_ && std::abs(moved) >= kDragSlop) {
            dragMoved_ = true;
            letGoOfPresses();
        }
        if (dragMoved_) setScroll(scrollFrom_ + moved);
    }

    if (over) {
        glm::vec2 notches = input.wheel();
        float forward = vertical ? -notches.y : notches.x - notches.y;
        if (forward != 0.0f) setScroll(scroll_ + forward * wheelStep);
    }

    if (keysScroll) {
        Key back = vertical ? Key::Up : Key::Left;
        Key ahead = vertical ? Key::Down : Key::Right;
        if (input.wentDown(ahead)) setScroll(scroll_ + keyStep);
        if (input.wentDown(back)) setScroll(scroll_ - keyStep);
    }
}

void ScrollList::onLateUpdate() {
    layout();
}

void ScrollList::onEnable() {
    // A press that began before the list was shown (the tap that opened it) is not a drag.
    wasHeld_ = engine().input().pointerHeld;
    pressedInside_ = dragMoved_ = false;
}

} // namespace stuntline
