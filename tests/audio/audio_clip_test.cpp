// Clips as the backends receive them, and the null backend's book of voices.

#include "platform/audio/audio_clip.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace stuntline {
namespace {

// Checks that AudioClip hands out whole frames of finite samples between -1 and 1, whether they
// are given at once or made later by a callback, and that NullAudioBackend follows its voices by
// id as time is advanced by hand. In the clip cases the log is a second result: the number of kept
// lines tells a cleaned or refused clip from one accepted quietly.
TEST(AudioClip, CleansBadSamplesAndRefusesBadChannelCounts) {
    Log log;
    log.keepRecent(true);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // Five values on two channels make two whole frames, so the trailing -3.0 goes. NaN and -inf
    // become 0, and 2.0 is clamped to 1.
    auto stereo = AudioClip::create(log, "s", 2, {0.5f, nan, 2.0f, -inf, -3.0f});
    ASSERT_TRUE(stereo);
    EXPECT_EQ(stereo->samples(), (std::vector<float>{0.5f, 0.0f, 1.0f, 0.0f})) << "half frame dropped, rest cleaned";
    EXPECT_EQ(stereo->frames(), 2u);
    // One line covers the whole clip, however many of its samples were bad.
    ASSERT_EQ(log.recent().size(), 1u);
    EXPECT_EQ(log.recent()[0].level, LogLevel::Error);

    // Emptied so that the count below holds the three refusals alone.
    log.takeRecent();
    for (int channels : {0, 3, -1}) EXPECT_FALSE(AudioClip::create(log, "x", channels, {0.0f})) << channels;
    EXPECT_EQ(log.recent().size(), 3u);

    log.takeRecent();
    auto second = AudioClip::create(log, "one second", 2, std::vector<float>(2 * AudioClip::kSampleRate, 0.1f));
    EXPECT_DOUBLE_EQ(second->duration(), 1.0);
    EXPECT_DOUBLE_EQ(AudioClip::create(log, "empty", 1, {})->duration(), 0.0);
    EXPECT_TRUE(log.recent().empty()) << "clean clips make no lines";
}

// A deferred clip is as long as it says at once, makes its samples only when they are read, once
// for every reader, and is fitted and cleaned like any other.
TEST(AudioClip, ADeferredClipMakesItsSamplesOnceWhenFirstRead) {
    Log log;
    log.keepRecent(true);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<float> made;
        std::vector<float> read;
    };
    // Every case asks for 2 frames of 2 channels, so 4 samples: a short result is padded with
    // zeros, a long one is cut after the fourth.
    const Case cases[] = {
        {"exact", {0.1f, -0.2f, 0.3f, -0.4f}, {0.1f, -0.2f, 0.3f, -0.4f}},
        {"short", {0.1f}, {0.1f, 0.0f, 0.0f, 0.0f}},
        {"long", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}, {0.1f, 0.2f, 0.3f, 0.4f}},
        {"dirty", {nan, 3.0f, -2.0f, 0.5f}, {0.0f, 1.0f, -1.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int made = 0;
        // The callback holds made and c by reference, so the clip must be read before this pass of
        // the loop ends.
        AudioClipPtr clip = AudioClip::deferred(log, c.name, 2, 2, [&] {
            ++made;
            return c.made;
        });
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->frames(), 2u);
        EXPECT_DOUBLE_EQ(clip->duration(), 2.0 / AudioClip::kSampleRate);
        EXPECT_EQ(made, 0) << "nothing has read the samples yet";
        EXPECT_EQ(clip->samples(), c.read);
        EXPECT_EQ(clip->samples(), c.read);
        EXPECT_EQ(made, 1);
    }
    EXPECT_TRUE(log.recent().empty()) << "the game's own synthesis is cleaned without a line";
    EXPECT_FALSE(AudioClip::deferred(log, "x", 3, 1, [] { return std::vector<float>{0.0f}; }));
    EXPECT_EQ(log.recent().size(), 1u) << "a channel count it cannot play is still refused with a line";
}

TEST(NullAudioBackend, EndedVoicesStayEndedAndIdsAreNeverReused) {
    Log log;
    NullAudioBackend backend(1);
    auto blip = AudioClip::create(log, "blip", 1, std::vector<float>(441, 0.0f)); // 10 ms
    VoiceId first = backend.start(blip, 0.5f, false);
    EXPECT_EQ(backend.start(blip, 0.5f, false), kNoVoice) << "one channel, taken";
    // Advancing by exactly the clip's length is enough to end the voice and free the only channel.
    backend.advance(0.01);
    EXPECT_FALSE(backend.playing(first));

    VoiceId second = backend.start(blip, 0.5f, false);
    EXPECT_NE(second, first) << "the channel is reused, the id is not";
    // Were the old id matched by channel, this 0.9 would replace the 0.5 checked below.
    backend.setGain(first, 0.9f);
    backend.stop(first);
    ASSERT_TRUE(backend.playing(second)) << "a stale id never reaches the voice now on its channel";
    EXPECT_FLOAT_EQ(backend.voice(second)->gain, 0.5f);
    // Frees the only channel; otherwise the next start would be refused for lack of one, whatever
    // the clip.
    backend.stop(second);

    VoiceId empty = backend.start(AudioClip::create(log, "empty", 1, {}), 1.0f, true);
    EXPECT_NE(empty, kNoVoice);
    EXPECT_FALSE(backend.playing(empty)) << "an empty clip is over at once, looping or not";
    EXPECT_EQ(backend.start(nullptr, 1.0f, false), kNoVoice);
}

} // namespace
} // namespace stuntline
