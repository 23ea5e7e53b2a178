#pragma once
// What the command line asks of the launch beyond the main loop, for the scenes to read:
// go straight to the run after the start-up scene, and drive it with the autopilot.

namespace stuntline {

struct LaunchOptions {
    bool straightToGame = false;
    bool autopilot = false;
};

} // namespace stuntline
