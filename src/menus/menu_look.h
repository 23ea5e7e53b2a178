#pragma once
// The "menus" section of the settings file: the tuning of the menu scene's look. Missing values
// keep their defaults; a value of the wrong type or out of range is an error line and its default.
//
//   "menus": {
//     "podiumTurnDegreesPerSecond": 12,   0 to 90; 0 holds the podium still
//     "podiumTurnsAtLowQuality": false,   whether the podium turns at the low render quality
//     "accentColor": [1.0, 0.72, 0.1]     red, green, blue, each 0 to 1: each screen's main action
//   }

#include <glm/vec4.hpp>

namespace stuntline {
class Log;
class Settings;
} // namespace stuntline

namespace stuntline::menus {

struct MenuLook {
    float podiumTurnDegreesPerSecond = 12.0f;
    bool podiumTurnsAtLowQuality = false;
    glm::vec4 accentColor{1.0f, 0.72f, 0.1f, 1.0f};
};

// No settings (a test engine): the defaults.
MenuLook readMenuLook(const Settings* settings, Log& log);

} // namespace stuntline::menus
