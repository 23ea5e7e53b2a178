/*
 * Fills an EffectsSettings from the JSON settings by walking a table that ties each dotted path to
 * a field and its range. read() starts from the defaults, reports groups of the wrong shape, then
 * lets readEntry() overwrite one field at a time, so a bad value costs one error line and only its
 * own entry. forQuality() later derives a cheaper copy from the result.
 */
#include "platform/config/effects_settings.h"

#include "platform/log/log.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace stuntline {

namespace {

// Stream formatting keeps six significant digits and drops trailing zeros, so an error line shows
// 40 rather than 40.000000 and the float 0.35 without its rounding tail.
std::string plain(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// One entry of the section: where it is under "effects", and its range.
struct Entry {
    const char* path;
    std::variant<bool*, int*, float*> field;
    // Inclusive bounds for int and float fields; a bool entry leaves both at 0, unread.
    double lo = 0.0, hi = 0.0;
};

// The pointers lead into the caller's object, so the table must not outlive it. A new setting is
// read only once it has a row here.
std::vector<Entry> entries(EffectsSettings& e) {
    return {
        {"camera.on", &e.camera.on},
        {"camera.topSpeed", &e.camera.topSpeed, 1.0, 200.0},
        {"camera.fovGain", &e.camera.fovGain, 0.0, 40.0},
        {"camera.distanceGain", &e.camera.distanceGain, 0.0, 10.0},
        {"camera.smoothing", &e.camera.smoothing, 0.5, 30.0},
        {"speedometer.on", &e.speedometer.on},
        {"nitro.on", &e.nitro.on},
        {"nitro.fovKick", &e.nitro.fovKick, 0.0, 30.0},
        {"nitro.push", &e.nitro.push, 0.0, 5.0},
        {"nitro.flameCount", &e.nitro.flameCount, 8.0, 256.0},
        {"nitro.speedLines", &e.nitro.speedLines},
        {"lowTime.on", &e.lowTime.on},
        {"lowTime.seconds", &e.lowTime.seconds, 1.0, 60.0},
        {"lowTime.tick", &e.lowTime.tick},
        {"shake.on", &e.shake.on},
        {"shake.strength", &e.shake.strength, 0.0, 2.0},
        {"shake.seconds", &e.shake.seconds, 0.05, 3.0},
        {"explosion.on", &e.explosion.on},
        {"explosion.debris", &e.explosion.debris, 0.0, 200.0},
        {"explosion.flash", &e.explosion.flash},
        {"explosion.smoke", &e.explosion.smoke},
        {"splash.on", &e.splash.on},
        {"splash.droplets", &e.splash.droplets, 0.0, 400.0},
        {"splash.ripples", &e.splash.ripples},
        {"coinPop.on", &e.coinPop.on},
        {"coinPop.seconds", &e.coinPop.seconds, 0.2, 3.0},
        {"finish.on", &e.finish.on},
        {"finish.panelDelaySeconds", &e.finish.panelDelaySeconds, 0.0, 10.0},
        {"finish.confetti", &e.finish.confetti},
        {"finish.banner", &e.finish.banner},
        {"finish.starPopSeconds", &e.finish.starPopSeconds, 0.0, 2.0},
    };
}

const Json* member(const Json& object, const std::string& key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

void readEntry(const Json& section, const Entry& entry, Log& log) {
    const std::string path = entry.path;
    const size_t dot = path.find('.');
    const Json* group = member(section, path.substr(0, dot));
    if (!group) return;
    if (!group->is_object()) return; // reported once per group by read()
    const Json* v = member(*group, path.substr(dot + 1));
    if (!v) return;
    const std::string name = "settings: effects." + path;
    if (auto* flag = std::get_if<bool*>(&entry.field)) {
        if (v->is_boolean()) **flag = v->get<bool>();
        else log.error(name + " must be true or false; using " + (**flag ? "true" : "false"));
        return;
    }
    const bool whole = std::holds_alternative<int*>(entry.field);
    // Nothing has written this field yet, so what it holds is still the default that the error
    // line reports.
    const double def = whole ? double(*std::get<int*>(entry.field)) : double(*std::get<float*>(entry.field));
    if (v->is_number()) {
        const double x = v->get<double>();
        // Both bounds are accepted and a whole-number field refuses fractions: for flameCount 8
        // and 256 pass, 10.5 fails. Checking the range before the cast below keeps the int
        // conversion in range.
        if (std::isfinite(x) && x >= entry.lo && x <= entry.hi && (!whole || x == std::floor(x))) {
            if (whole) *std::get<int*>(entry.field) = int(x);
            else *std::get<float*>(entry.field) = float(x);
            return;
        }
    }
    log.error(name + " must be " + (whole ? "a whole number" : "a number") + " from " + plain(entry.lo) + " to " +
              plain(entry.hi) + "; using " + plain(def));
}

} // namespace

EffectsSettings EffectsSettings::read(const Json& settingsDocument, Log& log) {
    EffectsSettings out;
    const Json* section = member(settingsDocument, "effects");
    if (!section) return out;
    if (!section->is_object()) {
        log.error("settings: effects must be an object; every effect keeps its defaults");
        return out;
    }
    // Reported here per group, because readEntry() runs once per row: a "shake" that is a number
    // gives one line, not three.
    for (const auto& [key, value] : section->items()) {
        if (!value.is_object())
            log.error("settings: effects." + key + " must be an object; its effect keeps its defaults");
    }
    for (const Entry& entry : entries(out)) readEntry(*section, entry, log);
    return out;
}

EffectsSettings EffectsSettings::forQuality(int quality) const {
    // Works on a copy, so call it on the settings as read: applied to its own result it would
    // halve the droplets again, 90 to 45 to 22.
    EffectsSettings out = *this;
    if (quality > 0) return out;
    out.nitro.speedLines = false;
    // Halves but stays at the table's lower bound: 72 becomes 36, 10 becomes 8 rather than 5.
    out.nitro.flameCount = std::max(8, nitro.flameCount / 2);
    out.explosion.debris = 0;
    out.explosion.smoke = false;
    out.splash.ripples = false;
    out.splash.droplets /= 2;
    return out;
}

} // namespace stuntline
