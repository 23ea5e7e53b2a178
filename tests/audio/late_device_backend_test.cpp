// The backend that plays on before the sound device opens and hands its music over once it does.

#include "platform/audio/late_device_backend.h"

#include "platform/audio/null_audio_backend.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

namespace stuntline {
namespace {

AudioClipPtr clip(Log& log, const char* name, double seconds) {
    return AudioClip::create(log, name, 1, std::vector<float>(size_t(seconds * AudioClip::kSampleRate), 0.1f));
}

TEST(LateDeviceBackend, TheMusicStartedBeforeTheDeviceOpensPlaysOnItAtItsGainWithThePause) {
    Log log;
    LateDeviceBackend late;
    AudioClipPtr music = clip(log, "music", 4.0), click = clip(log, "click", 0.05), ended = clip(log, "ended", 4.0);
    VoiceId musicVoice = late.start(music, 0.6f, true);
    VoiceId clickVoice = late.start(click, 1.0f, false);
    VoiceId stopped = late.start(ended, 1.0f, true);
    late.stop(stopped);
    late.setGain(musicVoice, 0.4f);
    late.advance(0.02);
    late.setPaused(true);
    EXPECT_TRUE(late.playing(musicVoice));
    EXPECT_TRUE(late.playing(clickVoice));

    auto owned = std::make_unique<NullAudioBackend>();
    NullAudioBackend& device = *owned;
    late.connect(std::move(owned));
    ASSERT_TRUE(late.connected());
    // Only the looping voice still playing moves, at the gain it has now; the device is paused.
    ASSERT_EQ(device.voices().size(), 1u);
    EXPECT_EQ(device.voices()[0].clip, music);
    EXPECT_FLOAT_EQ(device.voices()[0].gain, 0.4f);
    EXPECT_TRUE(device.voices()[0].loop);
    EXPECT_TRUE(device.paused());
    EXPECT_TRUE(late.playing(musicVoice));
    EXPECT_FALSE(late.playing(clickVoice));
    EXPECT_FALSE(late.playing(stopped));

    // From here calls reach the device under the ids given before, and new ids are never old ones.
    late.setGain(musicVoice, 0.2f);
    EXPECT_FLOAT_EQ(device.voices()[0].gain, 0.2f);
    VoiceId after = late.start(click, 1.0f, false);
    EXPECT_NE(after, kNoVoice);
    for (VoiceId old : {musicVoice, clickVoice, stopped}) EXPECT_NE(after, old);
    EXPECT_EQ(device.voices().size(), 2u);
    late.stop(musicVoice);
    EXPECT_FALSE(late.playing(musicVoice));
    EXPECT_EQ(device.voices().size(), 1u);
}

TEST(LateDeviceBackend, NoDeviceKeepsTheBookAndASecondDeviceIsRefused) {
    Log log;
    LateDeviceBackend late;
    AudioClipPtr music = clip(log, "music", 1.0);
    VoiceId voice = late.start(music, 1.0f, false);
    late.connect(nullptr);
    EXPECT_FALSE(late.connected());
    EXPECT_TRUE(late.playing(voice));
    late.advance(1.5);
    EXPECT_FALSE(late.playing(voice));

    auto first = std::make_unique<NullAudioBackend>();
    NullAudioBackend& device = *first;
    late.connect(std::move(first));
    late.connect(std::make_unique<NullAudioBackend>());
    late.start(music, 1.0f, true);
    EXPECT_EQ(device.voices().size(), 1u);
}

} // namespace
} // namespace stuntline
