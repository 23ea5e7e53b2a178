/*
 * Reads the "ads" object into settings that start out as the defaults, so whatever is absent or
 * rejected simply stays as it was. member() finds a value or gives null, and boundedNumber and
 * text turn that into a usable value, logging only when something unusable is present.
 */
#include "platform/ads/ad_network_settings.h"

#include "platform/log/log.h"

#include <cmath>
#include <sstream>

namespace stuntline {

namespace {

// Null in gives null out, so lookups chain without checks: a network with no entry yields a null
// "fill", which becomes the default. The pointer refers into the document.
const Json* member(const Json* object, const std::string& key) {
    if (!object || !object->is_object()) return nullptr;
    auto it = object->find(key);
    return it == object->end() ? nullptr : &*it;
}

std::string plain(double v) {
    // Default stream precision is six digits, so the seed's upper limit appears in an error line
    // as 4.29497e+09.
    std::ostringstream out;
    out << v;
    return out.str();
}

// The number at `path` within [lo, hi], else `def` (with an error line when a value is there).
double boundedNumber(const Json* value, const std::string& path, double lo, double hi, double def, Log& log) {
    if (!value) return def;
    if (value->is_number()) {
        double v = value->get<double>();
        if (std::isfinite(v) && v >= lo && v <= hi) return v;
    }
    log.error("settings: " + path + " must be a number from " + plain(lo) + " to " + plain(hi) + "; using " +
              plain(def));
    return def;
}

std::string text(const Json* value, const std::string& path, Log& log) {
    if (!value) return {};
    if (value->is_string()) return value->get<std::string>();
    log.error("settings: " + path + " must be a text; using an empty one");
    return {};
}

} // namespace

AdNetworkSettings AdNetworkSettings::read(const Json& settingsDocument, Log& log) {
    AdNetworkSettings out;
    const Json* ads = member(&settingsDocument, "ads");
    if (!ads) return out;
    if (!ads->is_object()) {
        log.error("settings: ads must be an object; the ad networks use their defaults");
        return out;
    }
    for (AdNetwork n : kAdNetworks) {
        const std::string name(adNetworkName(n));
        const Json* entry = member(ads, name);
        if (entry && !entry->is_object()) {
            log.error("settings: ads." + name + " must be an object; using its defaults");
            // Skips just this network; the others and the seed are still read.
            continue;
        }
        AdNetworkBehaviour& b = out.behaviour(n);
        // The field's current value is passed as the default, which keeps the defaults in the
        // struct alone. A fill of 1.5 is logged and stays 1.
        b.fill = boundedNumber(member(entry, "fill"), "ads." + name + ".fill", 0.0, 1.0, b.fill, log);
        b.latency = boundedNumber(member(entry, "latency"), "ads." + name + ".latency", 0.0, 3600.0, b.latency, log);
    }
    // The upper bound is the largest uint32_t, so the cast cannot overflow; a fraction is dropped,
    // 7.9 giving 7.
    out.seed = uint32_t(boundedNumber(member(ads, "seed"), "ads.seed", 0.0, 4294967295.0, out.seed, log));
    out.chartboostId = text(member(ads, "chartboostId"), "ads.chartboostId", log);
    out.chartboostSignature = text(member(ads, "chartboostSignature"), "ads.chartboostSignature", log);
    return out;
}

} // namespace stuntline
