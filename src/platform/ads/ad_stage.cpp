/*
 * Keeps at most one full-screen advertisement on screen, times it by the unscaled clock, and holds
 * the banner strips beside it. present() fills showing_ and onEnd_; buttons, the back key,
 * close(), finish() and a video's own end all leave through end(), which moves the callback into
 * endings_. poll() advances the advertisement first and then runs the queued callbacks, so a video
 * that ends in a poll is reported in that same poll.
 */
#include "platform/ads/ad_stage.h"

#include "platform/ads/ad_overlay_layout.h"
#include "platform/time/clock.h"

#include <algorithm>

namespace stuntline {

std::string_view adFormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Video: return "video";
    case AdFormat::Rewarded: return "rewarded";
    }
    return "?";
}

std::string_view adEndName(AdEnd end) {
    switch (end) {
    case AdEnd::Closed: return "closed";
    case AdEnd::Skipped: return "skipped";
    case AdEnd::Finished: return "finished";
    }
    return "?";
}

AdStage::AdStage(const Clock& clock) : clock_(clock) {}

bool AdStage::present(Presentation p) {
    if (showing_) return false;
    Showing s;
    s.record = AdRecord{p.network, p.format, placement_, std::move(p.location)};
    s.shownAt = clock_.unscaledTime();
    // A negative length becomes 0, which poll() treats as fully played: such a video finishes at
    // the first poll.
    s.videoSeconds = p.format == AdFormat::Interstitial ? 0.0 : std::max(p.videoSeconds, 0.0);
    s.closeAvailable = p.format == AdFormat::Rewarded;
    shown_.push_back(s.record);
    showing_ = std::move(s);
    onEnd_ = std::move(p.onEnd);
    return true;
}

void AdStage::end(AdEnd how) {
    // The screen is free from here on, so present() can succeed before the old callback has run.
    // That callback must already be in endings_ by then, because present() overwrites onEnd_.
    showing_.reset();
    endings_.push_back({std::move(onEnd_), how});
    onEnd_ = nullptr;
}

bool AdStage::close() {
    if (!showing_) return false;
    bool video = showing_->record.format != AdFormat::Interstitial;
    // Progress dates from the last poll: a 6 second video closed when 3 seconds had passed stands
    // at 0.5 and counts as skipped.
    end(video && showing_->progress < 1.0 ? AdEnd::Skipped : video ? AdEnd::Finished : AdEnd::Closed);
    return true;
}

bool AdStage::finish() {
    if (!showing_) return false;
    if (showing_->record.format == AdFormat::Interstitial) {
        end(AdEnd::Closed);
        return true;
    }
    showing_->progress = 1.0;
    end(AdEnd::Finished);
    return true;
}

bool AdStage::pointerDown(glm::vec2 point, glm::vec2 canvasSize) {
    if (showing_) {
        const AdOverlayLayout layout = AdOverlayLayout::forCanvas(canvasSize);
        if (showing_->closeAvailable) {
            if (showing_->record.format == AdFormat::Interstitial && layout.closeButton.contains(point))
                end(AdEnd::Closed);
            else if (showing_->record.format == AdFormat::Rewarded && layout.skipButton.contains(point))
                end(AdEnd::Skipped);
        }
        // A press that misses the button, or comes before there is one, is still swallowed.
        return true;
    }
    return takesPress(point, canvasSize);
}

bool AdStage::takesPress(glm::vec2 point, glm::vec2 canvasSize) const {
    if (showing_) return true;
    for (const BannerEntry& e : banners_)
        if (e.banner.visible && bannerRect(e.banner, canvasSize).contains(point)) return true;
    return false;
}

bool AdStage::backKey() {
    if (!showing_) return false;
    if (showing_->closeAvailable) end(showing_->record.format == AdFormat::Rewarded ? AdEnd::Skipped : AdEnd::Closed);
    return true;
}

// Ids start at 1 and are not reused, so callers can keep 0 for "no banner".
int AdStage::addBanner(AdBanner banner) {
    banners_.push_back({nextBannerId_, std::move(banner)});
    return nextBannerId_++;
}

// The pointer goes into the vector: look it up again by id after a banner is added or removed.
AdBanner* AdStage::banner(int id) {
    for (BannerEntry& e : banners_)
        if (e.id == id) return &e.banner;
    return nullptr;
}

void AdStage::removeBanner(int id) {
    std::erase_if(banners_, [id](const BannerEntry& e) { return e.id == id; });
}

CanvasInsets AdStage::coveredEdges(glm::vec2 canvasSize) const {
    CanvasInsets in;
    const glm::vec2 half = canvasSize * 0.5f;
    constexpr float kTouch = 0.5f; // a strip this close to an edge sits on it
    for (const BannerEntry& e : banners_) {
        if (!e.banner.visible) continue;
        const CanvasRect r = bannerRect(e.banner, canvasSize);
        // On a 720 high canvas half.y is 360. A strip from -360 to -260 touches the bottom and
        // gives an inset of -260 + 360 = 100. Several strips on one edge give the largest inset,
        // not the sum.
        const float bottom = r.centre.y - r.size.y * 0.5f, top = r.centre.y + r.size.y * 0.5f;
        if (bottom <= -half.y + kTouch) in.bottom = std::max(in.bottom, top + half.y);
        else if (top >= half.y - kTouch) in.top = std::max(in.top, half.y - bottom);
    }
    return in;
}

void AdStage::poll() {
    if (showing_) {
        const double elapsed = clock_.unscaledTime() - showing_->shownAt;
        if (showing_->record.format == AdFormat::Interstitial) {
            // The small tolerance keeps rounding in the time subtraction from delaying the button
            // by a frame.
            showing_->closeAvailable = elapsed >= kCloseDelay - 1e-9;
        } else {
            showing_->progress =
                showing_->videoSeconds > 0.0 ? std::clamp(elapsed / showing_->videoSeconds, 0.0, 1.0) : 1.0;
            if (showing_->progress >= 1.0) end(AdEnd::Finished);
        }
    }
    // An onEnd may present the next advertisement or end more; those wait for the next poll.
    auto due = std::move(endings_);
    endings_.clear();
    for (Ending& e : due)
        if (e.onEnd) e.onEnd(e.how);
}

} // namespace stuntline
