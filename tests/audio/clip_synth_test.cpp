// The synthesised clips: playable as they come, repeatable, and the music loops without a click.

#include "platform/audio/clip_synth.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace stuntline {
namespace {

// One row per synthesiser: the function, then the name and channel count its clip must carry.
// Length is a range, so a sound can be retuned within it without touching the test.
struct Made {
    AudioClipPtr (*synth)(Log&);
    const char* name;
    int channels;
    double minSeconds, maxSeconds;
};

// The first two tests loop over this table, so a new synthesiser needs just a row here to be
// covered by both.
const Made kClips[] = {
    {synthButtonClick, "buttonClick", 1, 0.01, 0.15},  {synthCoinPop, "coinPop", 1, 0.05, 0.5},
    {synthCoinPick, "coinPick", 1, 0.1, 0.6},          {synthExplosion, "explosion", 1, 0.5, 2.5},
    {synthPurchase, "purchase", 1, 0.2, 1.0},          {synthLevelComplete, "levelComplete", 1, 0.5, 3.0},
    {synthMusicLoop, "music", 2, 2.0, 10.0},
};

TEST(ClipSynth, EveryClipIsAudibleFiniteAndBelowFullScale) {
    Log log;
    log.keepRecent(true);
    for (const Made& made : kClips) {
        AudioClipPtr clip = made.synth(log);
        ASSERT_TRUE(clip) << made.name;
        EXPECT_EQ(clip->name(), made.name);
        EXPECT_EQ(clip->channels(), made.channels) << made.name;
        EXPECT_GE(clip->duration(), made.minSeconds) << made.name;
        EXPECT_LE(clip->duration(), made.maxSeconds) << made.name;
        float peak = 0.0f;
        for (float s : clip->samples()) {
            ASSERT_TRUE(std::isfinite(s)) << made.name;
            // The absolute value makes a negative swing count as much as a positive one.
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_GT(peak, 0.3f) << made.name;
        EXPECT_LT(peak, 0.95f) << made.name << " leaves headroom for voices that overlap";
        // No click at the start or the end: the first and last frames are close to silence.
        EXPECT_LT(std::abs(clip->samples().front()), 0.02f) << made.name;
        // In the stereo music, front() is the first left sample and back() the last right one.
        EXPECT_LT(std::abs(clip->samples().back()), 0.02f) << made.name;
    }
    // AudioClip::create turns NaN into 0 and logs it, so a bad sample that went through it shows
    // up here, not in the isfinite check.
    EXPECT_TRUE(log.recent().empty()) << "the synthesiser never needs cleaning up after";
}

TEST(ClipSynth, SameSamplesOnEveryCall) {
    Log log;
    // Two separate calls must match exactly, so a synthesiser may not draw on a clock or on state
    // left by an earlier call.
    for (const Made& made : kClips) EXPECT_EQ(made.synth(log)->samples(), made.synth(log)->samples()) << made.name;
}

TEST(ClipSynth, MusicLoopsOnWholeBeats) {
    Log log;
    // A beat lasts 0.5 s, so a 4 s loop is 8 beats; 4.1 s would give 8.2, which differs from its
    // rounded value and fails.
    double beats = synthMusicLoop(log)->duration() / 0.5; // 120 beats a minute
    EXPECT_DOUBLE_EQ(beats, std::round(beats)) << "a loop of whole beats keeps time round the seam";
}

} // namespace
} // namespace stuntline
