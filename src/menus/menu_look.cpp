/*
 * Builds the menu scene's look from the settings document, starting from the struct's defaults and
 * overwriting one field at a time. Each key is checked on its own, so a bad value costs an error
 * line and that field's default while the others still apply. Absent settings, section or keys
 * pass silently.
 */
#include "menus/menu_look.h"

#include "platform/config/settings.h"
#include "platform/json/json.h"
#include "platform/log/log.h"

#include <cmath>
#include <string>

namespace stuntline::menus {

namespace {
constexpr float kMaxTurn = 90.0f;
} // namespace

MenuLook readMenuLook(const Settings* settings, Log& log) {
    MenuLook look;
    if (!settings) return look;
    const Json& doc = settings->document();
    auto section = doc.find("menus");
    if (section == doc.end()) return look;
    if (!section->is_object()) {
        log.error("settings: menus is not an object, using the default menu look");
        return look;
    }
    if (auto it = section->find("podiumTurnDegreesPerSecond"); it != section->end()) {
        // The type test comes first, so only a number is converted. Both bounds are accepted: 0
        // and 90 pass, 90.5 is refused.
        if (it->is_number() && std::isfinite(it->get<double>()) && it->get<double>() >= 0.0 &&
            it->get<double>() <= kMaxTurn)
            look.podiumTurnDegreesPerSecond = float(it->get<double>());
        else
            log.error("settings: menus.podiumTurnDegreesPerSecond must be 0 to 90, got " + jsonExcerpt(*it) +
                      ", using " + std::to_string(int(look.podiumTurnDegreesPerSecond)));
    }
    if (auto it = section->find("podiumTurnsAtLowQuality"); it != section->end()) {
        if (it->is_boolean())
            look.podiumTurnsAtLowQuality = it->get<bool>();
        else
            log.error("settings: menus.podiumTurnsAtLowQuality must be true or false, got " + jsonExcerpt(*it));
    }
    if (auto it = section->find("accentColor"); it != section->end()) {
        // Channels are gathered in a local colour and copied only if all three pass, so [0.5, 2,
        // 0] leaves the whole default rather than a half-read mix. Alpha stays 1.
        bool ok = it->is_array() && it->size() == 3;
        glm::vec4 colour{1.0f};
        for (int i = 0; ok && i < 3; ++i) {
            const Json& c = (*it)[size_t(i)];
            ok = c.is_number() && std::isfinite(c.get<double>()) && c.get<double>() >= 0.0 && c.get<double>() <= 1.0;
            if (ok) colour[i] = float(c.get<double>());
        }
        if (ok)
            look.accentColor = colour;
        else
            log.error("settings: menus.accentColor must be [red, green, blue], each 0 to 1, got " + jsonExcerpt(*it));
    }
    return look;
}

} // namespace stuntline::menus
