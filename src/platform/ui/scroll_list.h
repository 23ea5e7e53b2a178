#pragma once
// A scrolling list: a viewport (the list's own object, which needs a Widget for its rectangle)
// over a content object whose children are the items, shown in child order from the start (top,
// or left) with `spacing` between them and `padding` at both ends. The content's length follows
// its items; the drawing and the hits of everything under the viewport are clipped to it
// (canvas_layout.h).
//
// Items are the content's children that are active themselves and have a Widget; each keeps its
// own size and its position across the list, the list sets the rest of its place. Scrolling runs
// from 0 (the start in view) to maxScroll() (the end in view):
//   drag     a press inside the viewport that moves more than kDragSlop along the list scrolls
//            with the pointer, and lets go of the button it pressed, so a drag never taps an item
//   wheel    with the pointer over the viewport, wheelStep per notch
//   keys     Up / Down (Left / Right across) by keyStep per press, while keysScroll is set
// Layout runs in every late update (after the updates that add or remove items, before the frame
// is drawn) and may be called at any time. Items destroyed during a frame keep their place until
// the destroy takes effect at the end of that frame; the next layout closes the gap.

#include "platform/core/component.h"
#include "platform/core/ref.h"

#include <glm/vec2.hpp>

namespace stuntline {

class SceneObject;
class Widget;

class ScrollList : public Component {
  public:
    enum class Direction { Vertical, Horizontal };
    static constexpr float kDragSlop = 8.0f; // reference pixels

    Direction direction = Direction::Vertical;
    // The items' parent, a child of the list's object; set by the scene, or made by contentObject().
    Ref<SceneObject> content;
    // The content, made ("Content", with a Widget) when there is none: callable from the moment the
    // list is added, also while its object is inactive (a page filled before it is shown).
    SceneObject& contentObject();
    float spacing = 0.0f;
    float padding = 0.0f;
    float wheelStep = 80.0f;
    float keyStep = 80.0f;
    bool keysScroll = true;

    float scroll() const { return scroll_; }
    // Clamped to 0..maxScroll() as the last layout measured it.
    void setScroll(float scroll);
    float maxScroll() const;
    // The content's length along the list, and the viewport's, as the last layout measured them.
    float contentLength() const { return contentLength_; }
    float viewportLength() const { return viewportLength_; }
    bool dragging() const { return dragMoved_; }

    void layout();

    void onCreate() override;
    void onEnable() override;
    void onUpdate() override;
    void onLateUpdate() override;

  private:
    float along(glm::vec2 v) const { return direction == Direction::Vertical ? v.y : v.x; }
    void letGoOfPresses();

    float scroll_ = 0.0f;
    float contentLength_ = 0.0f;
    float viewportLength_ = 0.0f;
    bool wasHeld_ = false;
    bool pressedInside_ = false;
    bool dragMoved_ = false;
    glm::vec2 dragFrom_{0.0f};
    float scrollFrom_ = 0.0f;
};

} // namespace stuntline
