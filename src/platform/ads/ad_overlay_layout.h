#pragma once
// Where the parts of the ad overlay sit, in canvas coordinates (reference pixels, origin at the
// centre, y up; platform/ui/canvas_layout.h). The renderer draws by it and the stage hit-tests
// presses by it, so what a player sees is what a press meets.

#include "platform/ui/canvas_layout.h"

#include <glm/vec2.hpp>

namespace stuntline {

struct AdBanner;

// A dp of the ad networks' standard sizes, in reference pixels (the 1280x720 canvas is a phone
// of 640x360 dp held sideways).
inline constexpr float kCanvasPixelsPerDp = 2.0f;

struct AdOverlayLayout {
    CanvasRect screen;      // the whole canvas, covered
    CanvasRect creative;    // the test creative or the player
    CanvasRect title;       // "Test Ad" and the network
    CanvasRect caption;     // the format, or the close countdown
    CanvasRect closeButton; // top right
    CanvasRect skipButton;  // bottom right, rewarded videos
    CanvasRect progressBar; // along the bottom, videos

    static AdOverlayLayout forCanvas(glm::vec2 canvasSize);
};

// The strip of a banner on a canvas of `canvasSize`: at its named position or offset, its
// standard size, clamped to the canvas.
CanvasRect bannerRect(const AdBanner& banner, glm::vec2 canvasSize);

} // namespace stuntline
