#pragma once
// Small helpers the scene builders use to lay out widgets on the 1280x720 reference canvas.

#include "platform/ui/widgets.h"

#include <functional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace stuntline {

class Scene;
class SceneObject;

namespace palette {
inline constexpr glm::vec4 Panel{0.07f, 0.09f, 0.16f, 1.0f};
inline constexpr glm::vec4 Accent{1.0f, 0.72f, 0.1f, 1.0f};
inline constexpr glm::vec4 Go{0.2f, 0.78f, 0.35f, 1.0f};
inline constexpr glm::vec4 Danger{0.86f, 0.2f, 0.18f, 1.0f};
inline constexpr glm::vec4 Plain{0.22f, 0.42f, 0.85f, 1.0f};
inline constexpr glm::vec4 White{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 Coin{1.0f, 0.8f, 0.22f, 1.0f};
} // namespace palette

// The share of a button's face its caption may fill, either way.
inline constexpr glm::vec2 kCaptionShare{0.84f, 0.7f};

// Anchors every widget rectangle of `object` to `anchor` on its parent, keeping the place it has on
// the reference canvas: for children of a full-screen panel, which then follow that edge or corner
// of a screen of any shape ((0, 1) top left, (1, 0) bottom right).
void anchorTo(SceneObject& object, glm::vec2 anchor);

// An object with only a layout rectangle; one the size of the reference canvas stretches over the
// whole canvas of any screen. (a panel or group), with a backing image when coloured.
SceneObject& makePanel(Scene& scene, SceneObject* parent, std::string name, glm::vec2 position, glm::vec2 size,
                       glm::vec4 color = glm::vec4(0.0f));
// A pop-up: an opaque panel that holds the screen while shown (platform/ui/modal.h), dimming what
// lies behind it and keeping the pointer from reaching it. Every dialog, confirmation and outcome
// panel is one.
SceneObject& makePopup(Scene& scene, SceneObject* parent, std::string name, glm::vec2 position, glm::vec2 size,
                       glm::vec4 color = palette::Panel);
// A text; made inside a button (`parent` has one) it is that button's caption: it fits within the
// face (kCaptionShare), shrinking when too long.
Text& makeText(Scene& scene, SceneObject* parent, std::string name, std::string text, glm::vec2 position,
               float fontSize = 32.0f, glm::vec4 color = palette::White);
// A button with a caption child; bound under `label` ("Class.Operation" or "Class.Operation ARG").
Button& makeButton(Scene& scene, SceneObject* parent, std::string name, std::string caption, glm::vec2 position,
                   glm::vec2 size, std::string label, std::function<void()> run, glm::vec4 color = palette::Plain);
// A button whose caption starts with a vector icon ("home", "pause", ...); with no caption the
// icon alone fills the face's middle.
Button& makeIconButton(Scene& scene, SceneObject* parent, std::string name, std::string icon, std::string caption,
                       glm::vec2 position, glm::vec2 size, std::string label, std::function<void()> run,
                       glm::vec4 color = palette::Plain);
// Sets a vector icon before the caption of a button made by makeButton.
void setCaptionIcon(Button& button, std::string icon);
// A coin balance: the text with a coin before it.
Text& makeBalance(Scene& scene, SceneObject* parent, std::string name, std::string text, glm::vec2 position,
                  float fontSize = 40.0f, glm::vec4 color = palette::Accent);
// The game's title, "STUNTLINE" in its gold-to-orange gradient: the main menu's and the start-up
// screen's, so the first thing a player sees already looks like the game.
Text& makeGameTitle(Scene& scene, SceneObject* parent, std::string name, glm::vec2 position, float fontSize = 110.0f);
Image& makeImage(Scene& scene, SceneObject* parent, std::string name, std::string sprite, glm::vec2 position,
                 glm::vec2 size, glm::vec4 color = palette::White);

} // namespace stuntline
