/*
 * Turns the stage's public state into JSON for the dump without changing the stage. The ordered
 * JSON type keeps keys in the order they are assigned, so the order of the statements is the order
 * of the output.
 */
#include "platform/ads/ad_stage_snapshot.h"

#include "platform/ads/ad_overlay_layout.h"
#include "platform/ads/ad_stage.h"
#include "platform/core/screen.h"

#include <nlohmann/json.hpp>

namespace stuntline {

namespace {

using OrderedJson = nlohmann::ordered_json;

// The strip on the screen as it is now: {x, y, width, height} in pixels from the top left.
OrderedJson screenRect(const AdBanner& banner) {
    // The strip is laid out on the canvas that fits the present screen size and then converted to
    // pixels, so the result follows a resize.
    const CanvasFit fit = CanvasFit::forWindow({float(Screen::width()), float(Screen::height())});
    const glm::vec4 r = fit.toScreenPixels(bannerRect(banner, fit.size));
    return OrderedJson::array({r.x, r.y, r.z, r.w});
}

// Only a missing text becomes null; an empty one stays an empty string.
OrderedJson optionalText(const std::optional<std::string>& text) { return text ? OrderedJson(*text) : OrderedJson(); }

OrderedJson record(const AdRecord& r) {
    // Each inner list is a pair starting with a string, which makes nlohmann build an object, not
    // an array.
    return OrderedJson{{"network", adNetworkName(r.network)},
                       {"format", adFormatName(r.format)},
                       {"placement", optionalText(r.placement)},
                       {"location", optionalText(r.location)}};
}

} // namespace

nlohmann::ordered_json adStageSnapshot(const AdStage& stage) {
    OrderedJson out;
    const auto& showing = stage.showing();
    out["showing"] = showing ? record(showing->record) : OrderedJson();
    out["screen"] = showing ? OrderedJson{{"progress", showing->progress}, {"closeAvailable", showing->closeAvailable}}
                            : OrderedJson();
    // Created as an array so that it reads [] and not null when nothing has been shown.
    OrderedJson shown = OrderedJson::array();
    for (const AdRecord& r : stage.shown()) shown.push_back(record(r));
    out["shown"] = std::move(shown);
    OrderedJson requests = OrderedJson::object();
    for (AdNetwork n : kAdNetworks) requests[std::string(adNetworkName(n))] = stage.requests(n);
    out["requests"] = std::move(requests);
    if (stage.banners().empty()) {
        out["banner"] = nullptr;
    } else {
        // The last one added is given even when it is hidden.
        const AdBanner& b = stage.banners().back().banner;
        out["banner"] = OrderedJson{{"network", adNetworkName(b.network)},
                                    {"position", b.position},
                                    {"size", b.size},
                                    {"visible", b.visible},
                                    {"rect", screenRect(b)}};
    }
    return out;
}

} // namespace stuntline
