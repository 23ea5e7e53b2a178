#pragma once
// Play-testing a level without a finger: a fresh headless session (player data in memory) that
// goes straight to the level, lets the autopilot drive it and reports how the run went. Used by
// the level table test and the run benchmarks.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>

namespace stuntline {

struct LevelRunResult {
    int level = 0;
    int vehicle = 0;
    int timeLimit = 0;
    int timeLeft = 0;
    int stars = 0;       // 0 unless finished
    int coinsPicked = 0;
    bool finished = false;
    bool failed = false;
    double gameSeconds = 0.0; // from the start of the run scene to the outcome
    double wallSeconds = 0.0;
    long frames = 0;
    // Of the vehicle's pose, frame by frame: the same inputs and binary give the same hash.
    uint64_t poseHash = 0;
};

struct LevelRunOptions {
    std::filesystem::path shippedData;
    int level = 0;
    int vehicle = 0;
    // Called after every frame of the run with the frame's wall time.
    std::function<void(std::chrono::nanoseconds)> onFrame;
};

LevelRunResult runLevelWithAutopilot(const LevelRunOptions& options);

} // namespace stuntline
