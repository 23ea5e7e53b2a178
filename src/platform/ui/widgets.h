#pragma once
// The interface widgets' model: layout on the 1280x720 reference canvas, text, images and
// buttons. Drawing is the renderer's matter; the automation driver taps and dumps these.

#include "platform/core/component.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace stuntline {

struct Sprite;

// Where a widget sits: its centre relative to its anchor on the parent rectangle, in reference
// pixels (anchor (0.5, 0.5) is the parent's centre; (0, 0) bottom left). A stretched rectangle is
// its parent's whatever the anchor, position and size say: a full-screen panel that way covers a
// canvas of any shape, and what is anchored to its edges follows the screen's edges.
struct RectLayout {
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f, 100.0f};
    bool stretch = false;
};

class Widget : public Component {
public:
    RectLayout rect;
    glm::vec4 color{1.0f};
};

class Text : public Widget {
public:
    Text() = default;
    explicit Text(std::string initial) : text(std::move(initial)) {}
    std::string text;
    float fontSize = 32.0f;
    enum class Align { Left, Center, Right } align = Align::Center;
    // Best fit: a text too wide or too tall for its rectangle is drawn smaller, down to
    // minFontSize (below that it spills rather than turning unreadable). Captions use it.
    bool bestFit = false;
    float minFontSize = 12.0f;
    // A vector icon by name ("coin", "home", ...; the renderer's icon list) set before the first
    // line, a line tall, in iconColor; the icon and the text are aligned and fitted as one.
    std::string icon;
    glm::vec4 iconColor{1.0f};
};

class Image : public Widget {
public:
    Image() = default;
    explicit Image(std::string spriteName) : sprite(std::move(spriteName)) {}
    explicit Image(std::shared_ptr<const Sprite> picture) : textureSprite(std::move(picture)) {}
    // The drawn look by name ("panel", "button", "bar", ...), used while there is no textureSprite.
    std::string sprite;
    // A sprite made from image bytes (platform/image/sprite_loader.h): when set, its texture is
    // drawn stretched over the rectangle, tinted by the colour.
    std::shared_ptr<const Sprite> textureSprite;
    // Share of the image shown, 0 to 1 (left to right); bars and timers use it.
    float fillAmount = 1.0f;
};

class Button : public Widget {
public:
    // A tap action bound under a label "Class.Operation" or "Class.Operation ARG"; the
    // automation driver finds buttons by these labels.
    struct Action {
        std::string label;
        std::function<void()> run;
    };

    bool interactable = true;
    // The back key (back_key.h) taps this button when it is the last usable one so marked on the
    // screen: a screen's Back, a pop-up's Close, the run's Pause.
    bool backKey = false;
    // Set on pointer down, cleared on pointer up; held controls (throttle, brake) read it.
    bool pressed = false;

    void bind(std::string label, std::function<void()> run);
    // Removes every action bound under `label`; the others stay in their order.
    void unbind(std::string_view label);
    const std::vector<Action>& actions() const { return actions_; }
    bool boundTo(std::string_view label) const;

    void pointerDown();
    // Runs the actions when the pointer comes up over the button (the default).
    void pointerUp(bool over = true);
    // A whole tap, as the driver or a click makes it. False when not interactable or inactive.
    bool tap();

private:
    void runActions();
    std::vector<Action> actions_;
};

} // namespace stuntline
