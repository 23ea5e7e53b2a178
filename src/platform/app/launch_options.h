#pragma once
// What the command line asks of the launch beyond the main loop, for the scenes to read:
// go straight to the run (or to a named scene) after the start-up scene, and drive the run with
// the autopilot.

#include <optional>
#include <string>

namespace stuntline {

struct LaunchOptions {
    bool straightToGame = false;
    bool autopilot = false;
    std::optional<std::string> scene; // a scene of the build list, by name (development)
};

} // namespace stuntline
