#pragma once
// Steps `engine` a frame at a time until `done` holds or 20 s of real time have passed (a bound
// for a slow machine, not a measure); returns whether it held. For waits on other threads (web
// requests, icon fetches) whose answers land in a frame's input phase.

#include "platform/core/engine.h"

#include <chrono>
#include <functional>
#include <thread>

namespace stuntline::testing {

inline bool stepUntil(Engine& engine, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace stuntline::testing
