#pragma once
// What a browser's page reports beside SDL's events, for the window to queue with them: the
// device's tilt (devicemotion), Back through the page's history (popstate), the page hidden or shown
// (visibilitychange) and the size the page gives the canvas. The desktop has none of these: there
// every read is empty. Main thread only.

#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace stuntline {

struct PageEvents {
    // The device's latest gravity in g, on the screen's axes as the player holds it (x to the
    // right, y up, level is {0, -1, 0}).
    std::optional<glm::vec3> tilt;
    // Back presses since the last read.
    int backs = 0;
    // The page was hidden (false) or shown (true) since the last read, as it is now.
    std::optional<bool> visible;
    // The canvas's size on the page in CSS pixels, when it differs from the last read.
    std::optional<glm::ivec2> canvasSize;
};

// Once, when the window opens: starts listening.
void startPageEvents();
// What arrived since the last read.
PageEvents takePageEvents();

} // namespace stuntline
