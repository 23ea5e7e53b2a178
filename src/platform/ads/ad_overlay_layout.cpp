/*
 * Computes where the parts of the full-screen ad overlay and a banner strip sit, as rectangles of
 * centre and size, from the canvas size and the banner's fields alone.
 */
#include "platform/ads/ad_overlay_layout.h"

#include "platform/ads/ad_stage.h"

#include <algorithm>
#include <string>

#include <glm/common.hpp>

namespace stuntline {

AdOverlayLayout AdOverlayLayout::forCanvas(glm::vec2 canvasSize) {
    AdOverlayLayout l;
    const glm::vec2 half = canvasSize * 0.5f;
    l.screen = {{0.0f, 0.0f}, canvasSize};
    // A 1280x720 canvas gives 1000x480 here, from y -220 up to 260.
    l.creative = {{0.0f, 20.0f}, {std::min(canvasSize.x - 160.0f, 1000.0f), canvasSize.y - 240.0f}};
    l.title = {{0.0f, 60.0f}, {l.creative.size.x - 40.0f, 90.0f}};
    l.caption = {{0.0f, -40.0f}, {l.creative.size.x - 40.0f, 60.0f}};
    l.closeButton = {{half.x - 56.0f, half.y - 56.0f}, {72.0f, 72.0f}};
    // Its lower edge is 44 above the canvas bottom and the progress bar reaches up to 38, so the
    // two stay 6 apart at any canvas height.
    l.skipButton = {{half.x - 130.0f, -half.y + 80.0f}, {200.0f, 72.0f}};
    l.progressBar = {{0.0f, -half.y + 30.0f}, {canvasSize.x - 80.0f, 16.0f}};
    return l;
}

CanvasRect bannerRect(const AdBanner& banner, glm::vec2 canvasSize) {
    glm::vec2 size = banner.sizeDp * kCanvasPixelsPerDp;
    if (size.x <= 0.0f) size.x = canvasSize.x;
    // Limiting the strip to the canvas also keeps room from going negative, which the clamp below
    // needs for ordered bounds.
    size = glm::min(size, canvasSize);
    const glm::vec2 room = (canvasSize - size) * 0.5f; // how far the centre may move from the middle
    if (banner.offset) {
        glm::vec2 topLeft{-canvasSize.x * 0.5f + banner.offset->x * kCanvasPixelsPerDp,
                          canvasSize.y * 0.5f - banner.offset->y * kCanvasPixelsPerDp};
        glm::vec2 centre = topLeft + glm::vec2(size.x, -size.y) * 0.5f;
        return {glm::clamp(centre, -room, room), size};
    }
    // "Top", "BottomLeft", "Right", ...: each word that is there moves the strip to that edge.
    const std::string& p = banner.position;
    auto has = [&p](const char* word) { return p.find(word) != std::string::npos; };
    // "Center" matches none of the words and stays here; a 320x50 dp strip at "Bottom" is 640x100
    // and lands at y -310.
    glm::vec2 centre{0.0f};
    if (has("Top")) centre.y = room.y;
    if (has("Bottom")) centre.y = -room.y;
    if (has("Left")) centre.x = -room.x;
    if (has("Right")) centre.x = room.x;
    return {centre, size};
}

} // namespace stuntline
