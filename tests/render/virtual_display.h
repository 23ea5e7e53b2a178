#pragma once
// A display for the screen tests. With DISPLAY (or WAYLAND_DISPLAY) set, that one is used. Without,
// this process starts an Xvfb server of its own: the server picks a free display number itself
// (-displayfd), so parallel test processes never race for one, and it is ended by its pid when the
// process exits (or dies: the server gets SIGTERM with its parent).

#include <string>

namespace stuntline::testing {

// True once DISPLAY names a display this process can use. False, with the reason in `error`, when
// there is none and Xvfb is missing or does not come up within `startSeconds`. Call from the main
// thread before any window opens; later calls return the first call's answer.
bool ensureDisplay(std::string& error, int startSeconds = 120);

} // namespace stuntline::testing
