/*
 * Builds menu widgets as scene objects, placed in the units of the reference canvas. The helpers
 * stack: a popup is a panel plus a Modal, an icon button is a button whose caption then gets an
 * icon, and a balance or a title is a text with extras. Button and caption are tied in two ways:
 * makeText looks for a Button on the parent to size the caption, and setCaptionIcon searches the
 * children for the name "caption". So a button needs its final size before its caption is made.
 */
#include "scenes/ui_builders.h"

#include "gameplay/text_gradient.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/canvas_layout.h"
#include "platform/ui/modal.h"

#include <algorithm>

namespace stuntline {

namespace {
template <class W>
W& place(W& widget, glm::vec2 position, glm::vec2 size) {
    widget.rect.position = position;
    widget.rect.size = size;
    return widget;
}
} // namespace

void anchorTo(SceneObject& object, glm::vec2 anchor) {
    for (const auto& c : object.components())
        if (auto* w = dynamic_cast<Widget*>(c.get())) {
            // The position must be shifted while the old anchor is still there to subtract. Going
            // from anchor (0.5, 0.5) to (0, 1) on 1280x720 takes away (-640, 360), so position
            // (-600, 320) becomes (40, -40), the same spot measured from the top left corner.
            w->rect.position -= (anchor - w->rect.anchor) * kReferenceCanvas;
            w->rect.anchor = anchor;
        }
}

SceneObject& makePanel(Scene& scene, SceneObject* parent, std::string name, glm::vec2 position, glm::vec2 size,
                       glm::vec4 color) {
    SceneObject& o = scene.createObject(std::move(name), parent);
    // At alpha 0 the object gets a bare Widget and so no backing image; the layout rectangle is
    // there either way.
    Widget& w = color.a > 0.0f ? static_cast<Widget&>(o.addComponent<Image>("panel")) : o.addComponent<Widget>();
    place(w, position, size).color = color;
    // Both tests are exact: a panel of full size that is moved off (0, 0) keeps its fixed size.
    w.rect.stretch = size == kReferenceCanvas && position == glm::vec2(0.0f);
    return o;
}

SceneObject& makePopup(Scene& scene, SceneObject* parent, std::string name, glm::vec2 position, glm::vec2 size,
                       glm::vec4 color) {
    color.a = 1.0f; // nothing behind shows through
    SceneObject& o = makePanel(scene, parent, std::move(name), position, size, color);
    o.addComponent<Modal>();
    return o;
}

Text& makeText(Scene& scene, SceneObject* parent, std::string name, std::string text, glm::vec2 position,
               float fontSize, glm::vec4 color) {
    SceneObject& o = scene.createObject(std::move(name), parent);
    Text& t = o.addComponent<Text>(std::move(text));
    t.fontSize = fontSize;
    t.color = color;
    // Inside a button the text is its caption: it keeps within the face, shrinking to fit.
    if (const Button* button = parent ? parent->getComponent<Button>() : nullptr) {
        t.bestFit = true;
        // The lower limit never exceeds the requested size: a 10 unit caption keeps 10, not 14.
        t.minFontSize = std::min(fontSize, 14.0f);
        // A 300x80 button gives its caption a box of 252x56.
        return place(t, position, button->rect.size * kCaptionShare);
    }
    // The box depends on the font size alone, not on the text's length: size 32 gives 384x44.8.
    return place(t, position, glm::vec2(fontSize * 12.0f, fontSize * 1.4f));
}

Button& makeButton(Scene& scene, SceneObject* parent, std::string name, std::string caption, glm::vec2 position,
                   glm::vec2 size, std::string label, std::function<void()> run, glm::vec4 color) {
    SceneObject& o = scene.createObject(std::move(name), parent);
    // The face image and the Button share one object and one rectangle; anchorTo moves both, as it
    // visits every widget.
    place(o.addComponent<Image>("button"), position, size).color = color;
    Button& b = place(o.addComponent<Button>(), position, size);
    // With an empty label the button stays unbound and `run` is dropped.
    if (!label.empty()) b.bind(std::move(label), std::move(run));
    if (!caption.empty()) makeText(scene, &o, "caption", std::move(caption), glm::vec2(0.0f), size.y * 0.45f);
    return b;
}

void setCaptionIcon(Button& button, std::string icon) {
    for (SceneObject* child : button.object().children())
        if (child->name() == "caption")
            if (Text* caption = child->getComponent<Text>()) {
                // Compared before the move below empties `icon`. Other icons leave the icon colour
                // as it was.
                if (icon == "coin") caption->iconColor = palette::Coin;
                caption->icon = std::move(icon);
                return;
            }
}

Button& makeIconButton(Scene& scene, SceneObject* parent, std::string name, std::string icon, std::string caption,
                       glm::vec2 position, glm::vec2 size, std::string label, std::function<void()> run,
                       glm::vec4 color) {
    // Noted before `caption` is moved away. makeButton makes no caption child for an empty
    // caption, so one is added below to carry the icon.
    bool alone = caption.empty();
    Button& b = makeButton(scene, parent, std::move(name), std::move(caption), position, size, std::move(label),
                           std::move(run), color);
    if (alone) makeText(scene, &b.object(), "caption", "", glm::vec2(0.0f), std::min(size.x, size.y) * 0.55f);
    setCaptionIcon(b, std::move(icon));
    return b;
}

Text& makeBalance(Scene& scene, SceneObject* parent, std::string name, std::string text, glm::vec2 position,
                  float fontSize, glm::vec4 color) {
    Text& t = makeText(scene, parent, std::move(name), std::move(text), position, fontSize, color);
    t.icon = "coin";
    t.iconColor = palette::Coin;
    return t;
}

Image& makeImage(Scene& scene, SceneObject* parent, std::string name, std::string sprite, glm::vec2 position,
                 glm::vec2 size, glm::vec4 color) {
    SceneObject& o = scene.createObject(std::move(name), parent);
    Image& i = o.addComponent<Image>(std::move(sprite));
    i.color = color;
    return place(i, position, size);
}

Text& makeGameTitle(Scene& scene, SceneObject* parent, std::string name, glm::vec2 position, float fontSize) {
    Text& title = makeText(scene, parent, std::move(name), "STUNTLINE", position, fontSize, palette::Accent);
    auto& gradient = title.object().addComponent<TextGradient>();
    gradient.StartColor = {255, 214, 64, 255};
    gradient.EndColor = {232, 88, 24, 255};
    return title;
}

} // namespace stuntline
