/*
 * Turns the state of the ad stage into quads, working in canvas units and leaving the conversion
 * to window pixels to Painter. Banners come first, then, if an advertisement is showing, its
 * cover, creative and texts. From there the format decides: an interstitial gets its close button
 * and ends the function, while the video formats go on to the progress bar. Later quads cover
 * earlier ones, so the order of the calls is the order of the layers.
 */
#include "platform/render/gl/ad_overlay.h"

#include "platform/ads/ad_overlay_layout.h"
#include "platform/ads/ad_stage.h"
#include "platform/render/gl/font_atlas.h"
#include "platform/render/gl/quad_batch.h"
#include "platform/time/clock.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace stuntline::gl {

namespace {

struct Painter {
    CanvasFit fit;
    const FontAtlas& font;
    QuadBatch& batch;
    std::vector<GlyphQuad> glyphs;

    void rect(const CanvasRect& r, glm::vec4 color, float radius = 0.0f) {
        glm::vec2 min = fit.toWindow(r.centre - r.size * 0.5f), max = fit.toWindow(r.centre + r.size * 0.5f);
        glm::vec2 h = (max - min) * 0.5f;
        if (h.x <= 0.0f || h.y <= 0.0f) return;
        // The radius is held to the smaller half side, so passing half a button's width gives
        // fully round ends and a narrow progress fill stays well formed.
        float rad = std::min({radius * fit.scale, h.x, h.y});
        batch.addRect(min, max, -h, h, color, QuadShape{QuadMode::RoundedRect, h, rad, 0.0f});
    }
    // One line centred in `r`.
    void text(const CanvasRect& r, const std::string& line, float size, glm::vec4 color) {
        if (!font.loaded() || line.empty()) return;
        const float px = size * fit.scale;
        glyphs.clear();
        float width = font.layout(line, px, &glyphs);
        glm::vec2 centre = fit.toWindow(r.centre);
        // Puts the middle between ascent and descent on the centre: with 30 and -10 the baseline
        // lies 10 pixels below it and the line reaches from 20 below to 20 above.
        glm::vec2 origin{centre.x - width * 0.5f, centre.y - (font.ascent(px) + font.descent(px)) * 0.5f};
        for (const GlyphQuad& g : glyphs)
            batch.addRect(origin + g.min, origin + g.max, g.uvMin, g.uvMax, color, QuadShape{QuadMode::Glyph, {}, 0, 0});
    }
};

glm::vec4 networkColour(AdNetwork n) {
    switch (n) {
    case AdNetwork::AdMob: return {0.16f, 0.42f, 0.86f, 1.0f};
    case AdNetwork::Chartboost: return {0.20f, 0.62f, 0.32f, 1.0f};
    case AdNetwork::AppLovin: return {0.10f, 0.55f, 0.62f, 1.0f};
    case AdNetwork::VideoNet: return {0.30f, 0.30f, 0.36f, 1.0f};
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return glm::vec4(0.3f, 0.3f, 0.3f, 1.0f);
}

std::string formatTitle(AdFormat f) {
    switch (f) {
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Video: return "Video";
    case AdFormat::Rewarded: return "Rewarded video";
    }
    return {};
}

} // namespace

void buildAdOverlay(const AdStage& stage, glm::vec2 windowPixels, const FontAtlas& font, QuadBatch& batch) {
    Painter p{CanvasFit::forWindow(windowPixels), font, batch, {}};
    const glm::vec2 canvas = p.fit.size;
    const glm::vec4 white{1.0f}, dim{1.0f, 1.0f, 1.0f, 0.8f};

    for (const AdStage::BannerEntry& e : stage.banners()) {
        if (!e.banner.visible) continue;
        CanvasRect r = bannerRect(e.banner, canvas);
        p.rect(r, networkColour(e.banner.network));
        // The text takes 0.4 of the banner's height within 14 to 40 canvas units: a height of 50
        // gives 20, and 120 gives 40 instead of 48.
        p.text(r, "Test Ad: " + std::string(adNetworkTitle(e.banner.network)) + " banner",
               std::clamp(r.size.y * 0.4f, 14.0f, 40.0f), white);
    }

    const auto& showing = stage.showing();
    if (!showing) return;
    const AdOverlayLayout l = AdOverlayLayout::forCanvas(canvas);
    const AdRecord& ad = showing->record;
    p.rect(l.screen, {0.02f, 0.02f, 0.04f, 0.94f});
    p.rect(l.creative, networkColour(ad.network), 24.0f);
    p.text(l.title, "Test Ad: " + std::string(adNetworkTitle(ad.network)), 64.0f, white);
    std::string caption = formatTitle(ad.format);
    if (ad.location) caption += " at " + *ad.location;
    if (ad.format == AdFormat::Interstitial && !showing->closeAvailable) {
        // The maximum keeps the count at 0 when the delay has run out but closeAvailable is not
        // yet set. Rounding up shows 2.3 seconds left as 3.
        double left = std::max(0.0, AdStage::kCloseDelay - (stage.clock().unscaledTime() - showing->shownAt));
        caption += "  (close in " + std::to_string(int(std::ceil(left))) + ")";
    }
    p.text(l.caption, caption, 36.0f, dim);

    if (ad.format == AdFormat::Interstitial) {
        if (showing->closeAvailable) {
            p.rect(l.closeButton, {0.0f, 0.0f, 0.0f, 0.75f}, l.closeButton.size.x * 0.5f);
            p.text(l.closeButton, "X", 40.0f, white);
        }
        return;
    }
    CanvasRect bar = l.progressBar;
    p.rect(bar, {1.0f, 1.0f, 1.0f, 0.25f}, bar.size.y * 0.5f);
    CanvasRect done = bar;
    done.size.x = bar.size.x * float(std::clamp(showing->progress, 0.0, 1.0));
    // Moves the centre left by half the missing width, so the left edges agree: a 400 wide bar at
    // 0.25 gets a 100 wide fill, shifted by 150. At progress 0 the width is 0 and rect() drops it.
    done.centre.x = bar.centre.x - (bar.size.x - done.size.x) * 0.5f;
    p.rect(done, white, bar.size.y * 0.5f);
    if (ad.format == AdFormat::Rewarded) {
        p.rect(l.skipButton, {0.0f, 0.0f, 0.0f, 0.75f}, 20.0f);
        p.text(l.skipButton, "Skip", 36.0f, white);
    }
}

} // namespace stuntline::gl
