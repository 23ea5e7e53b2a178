// Every level of the level mode, driven by the autopilot with the free vehicle: each must be
// finished within its time. Each level is its own case, so CTest runs them side by side; each
// prints its row of the level table.

#include "scenes/level_run.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace stuntline {
namespace {

class LevelTable : public ::testing::TestWithParam<int> {};

TEST_P(LevelTable, AutopilotFinishesInTime) {
    LevelRunOptions options;
    options.shippedData = STUNTLINE_DATA_DIR;
    options.level = GetParam();
    LevelRunResult r = runLevelWithAutopilot(options);
    std::printf("| %2d | %3d s | %3d s | %d | %3d |\n", r.level, r.timeLimit, r.timeLeft, r.stars, r.coinsPicked);
    EXPECT_TRUE(r.finished) << "level " << r.level << " not finished (failed: " << r.failed << ")";
    EXPECT_GT(r.timeLeft, 0);
    EXPECT_GE(r.stars, 1);
}

TEST(LevelRun, SameInputsSameRun) {
    LevelRunOptions options;
    options.shippedData = STUNTLINE_DATA_DIR;
    options.level = 3;
    LevelRunResult first = runLevelWithAutopilot(options);
    LevelRunResult second = runLevelWithAutopilot(options);
    EXPECT_TRUE(first.finished);
    EXPECT_EQ(first.frames, second.frames);
    EXPECT_EQ(first.poseHash, second.poseHash);
    EXPECT_EQ(first.timeLeft, second.timeLeft);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelTable, ::testing::Range(0, 25));

} // namespace
} // namespace stuntline
