// The SDL_mixer backend on SDL's dummy driver: what reaches the mixer's channels, and what the
// device is fed (read through SDL_mixer's post-mix hook). Waits are bounded polls of a device
// running in real time: they check what happens, never how fast.

#include "platform/audio/null_audio_backend.h"
#include "platform/audio/sdl_mixer_backend.h"
#include "platform/log/log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <string_view>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace stuntline {
namespace {

using namespace std::chrono_literals;

// Polls `done` until it holds or `limit` has passed.
template <class Done>
bool within(std::chrono::milliseconds limit, Done done) {
    // The steady clock is unaffected by changes to the system time, which could otherwise cut the
    // wait short or stretch it.
    auto end = std::chrono::steady_clock::now() + limit;
    // The condition is asked before the deadline, so it is tested at least once even with a limit
    // of zero, and a result that arrives during the last sleep still counts.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// What the device is fed, for a 16-bit stereo device: buffers mixed and the last loud frame.
struct Heard {
    // postMix runs on SDL's audio thread while the test reads from its own, so the counters and
    // the last frame are touched under this lock.
    std::mutex mutex;
    int buffers = 0;
    int loudFrames = 0;
    int left = 0;
    int right = 0;

    // SDL_mixer takes a plain C function and hands back the pointer it was registered with, so
    // this is static and finds its object through `self`, set in listen().
    static void SDLCALL postMix(void* self, Uint8* stream, int len) {
        auto& heard = *static_cast<Heard*>(self);
        std::lock_guard lock(heard.mutex);
        ++heard.buffers;
        const auto* samples = reinterpret_cast<const Sint16*>(stream);
        // `len` is in bytes: 4096 bytes are 2048 samples, or 1024 left and right pairs. Testing i
        // + 1 keeps the right sample of the last pair inside the buffer.
        for (int i = 0; i + 1 < len / int(sizeof(Sint16)); i += 2) {
            // Silent frames are skipped so that left and right keep the last loud frame. A frame
            // with one silent side still counts as loud.
            if (samples[i] == 0 && samples[i + 1] == 0) continue;
            ++heard.loudFrames;
            heard.left = samples[i];
            heard.right = samples[i + 1];
        }
    }
    // Starts a new count without removing the hook; buffers mixed from now on are added to zero.
    void reset() {
        std::lock_guard lock(mutex);
        buffers = loudFrames = left = right = 0;
    }
    int buffersMixed() {
        std::lock_guard lock(mutex);
        return buffers;
    }
    int loud() {
        std::lock_guard lock(mutex);
        return loudFrames;
    }
};

class SdlMixerBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        log.keepRecent(true);
        // SDL reads this variable when it opens audio, so it must be set before create(). The
        // final 1 overwrites a value already in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        backend = SdlMixerBackend::create(log);
        ASSERT_NE(backend, nullptr) << "the dummy driver always opens";
    }
    void TearDown() override {
        // The hook goes first: it holds a pointer to `heard`, which dies with the fixture.
        // Removing it does no harm in tests that did not call listen().
        Mix_SetPostMix(nullptr, nullptr);
        backend.reset();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    // A clip holding one value per side for `seconds`.
    AudioClipPtr tone(double seconds, float left = 0.5f, int channels = 1, float right = 0.0f) {
        // 0.5 s gives 22050 frames. A mono clip ignores `right`, and the device then plays the
        // left value on both sides.
        size_t frames = size_t(seconds * AudioClip::kSampleRate);
        std::vector<float> samples;
        for (size_t i = 0; i < frames; ++i) {
            samples.push_back(left);
            if (channels == 2) samples.push_back(right);
        }
        return AudioClip::create(log, "tone", channels, std::move(samples));
    }

    void listen() {
        auto device = backend->device();
        // Heard reads the stream as 16-bit stereo, so another format would be misread. A failed
        // ASSERT leaves just this helper, not the test; with no hook installed, hear() then times
        // out and returns false.
        ASSERT_EQ(device.format, AUDIO_S16SYS);
        ASSERT_EQ(device.channels, 2);
        Mix_SetPostMix(&Heard::postMix, &heard);
    }
    // Waits until `frames` loud frames have been fed since the last reset.
    bool hear(int frames = 1) {
        return within(2000ms, [&] { return heard.loud() >= frames; });
    }

    bool logged(LogLevel level, std::string_view part) const {
        for (const LogLine& line : log.recent())
            if (line.level == level && line.text.find(part) != std::string::npos) return true;
        return false;
    }

    Log log;
    Heard heard;
    // Declared after the log it was created with, so it would be destroyed before it even without
    // the reset in TearDown.
    std::unique_ptr<SdlMixerBackend> backend;
};

TEST_F(SdlMixerBackendTest, OpensTheDeviceWithSixteenChannels) {
    auto device = backend->device();
    EXPECT_EQ(device.frequency, AudioClip::kSampleRate);
    EXPECT_EQ(device.channels, 2);
    // An argument of -1 asks for the number of channels without changing it.
    EXPECT_EQ(Mix_AllocateChannels(-1), SdlMixerBackend::kChannels);
    EXPECT_TRUE(logged(LogLevel::Info, "audio device open: dummy"));
}

TEST_F(SdlMixerBackendTest, OneShotPlaysThenEnds) {
    auto click = tone(0.05);
    VoiceId voice = backend->start(click, 1.0f, false);
    ASSERT_NE(voice, kNoVoice);
    EXPECT_TRUE(backend->playing(voice));
    // Asks SDL_mixer directly, so the backend's own answer is checked against what the mixer is
    // really doing.
    EXPECT_TRUE(Mix_Playing(backend->channel(voice)));
    EXPECT_TRUE(within(2000ms, [&] { return !backend->playing(voice); })) << "a 50 ms clip ends";
    backend->stop(voice); // stopping an ended voice is harmless
    EXPECT_FALSE(backend->playing(voice));
}

TEST_F(SdlMixerBackendTest, OneShotsOfOneClipEachGetAChannel) {
    auto click = tone(0.5);
    VoiceId first = backend->start(click, 1.0f, false);
    VoiceId second = backend->start(click, 1.0f, false);
    ASSERT_NE(first, kNoVoice);
    ASSERT_NE(second, kNoVoice);
    EXPECT_NE(first, second);
    EXPECT_NE(backend->channel(first), backend->channel(second));
    EXPECT_TRUE(backend->playing(first));
    EXPECT_TRUE(backend->playing(second));
    // With -1, Mix_Playing counts the playing channels of the whole mixer.
    EXPECT_EQ(Mix_Playing(-1), 2);
    EXPECT_EQ(backend->convertedClips(), 1u) << "one clip is converted once";
}

TEST_F(SdlMixerBackendTest, GainBecomesTheChannelVolume) {
    auto hum = tone(0.1);
    // The clip lasts 0.1 s; looping keeps its channel alive for the whole table below.
    VoiceId voice = backend->start(hum, 0.75f, true);
    int ch = backend->channel(voice);
    ASSERT_GE(ch, 0);
    // The mixer's full volume is 128, so 0.75 becomes 96. Passing -1 reads the volume without
    // setting it.
    EXPECT_EQ(Mix_Volume(ch, -1), 96);

    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float gain;
        int volume;
    };
    // Gain is limited to 0..1 and multiplied by 128, as in 0.25 to 32. Negative gains have to be
    // clamped before they reach the mixer: Mix_Volume takes a negative number as a query, so after
    // the 1.5 row a raw negative would leave the channel at 128.
    for (const Case& c : {Case{0.0f, 0}, Case{0.25f, 32}, Case{0.5f, 64}, Case{1.0f, 128}, Case{1.5f, 128},
                          Case{-0.5f, 0}, Case{std::nanf(""), 0}, Case{inf, 128}, Case{-inf, 0}}) {
        backend->setGain(voice, c.gain);
        EXPECT_EQ(Mix_Volume(ch, -1), c.volume) << "gain " << c.gain;
    }
}

TEST_F(SdlMixerBackendTest, TheDeviceHearsClipsConvertedAtTheirGain) {
    listen();
    // A constant clip makes every loud frame the same: the clip's value times the gain.
    struct Case {
        const char* what;
        int channels;
        float left, right, gain;
        int heardLeft, heardRight;
    };
    // Full scale is 32767: 0.5 gives 16383, half gain makes that 8191, and -0.25 gives -8191. The
    // mono rows expect the same value on both sides.
    for (const Case& c : {Case{"mono", 1, 0.5f, 0.0f, 1.0f, 16383, 16383},
                          Case{"mono at half gain", 1, 0.5f, 0.0f, 0.5f, 8191, 8191},
                          Case{"stereo", 2, 0.5f, -0.25f, 1.0f, 16383, -8191}}) {
        auto clip = tone(0.2, c.left, c.channels, c.right);
        VoiceId voice = backend->start(clip, c.gain, true);
        // Reset after the start, with the previous row's voice already stopped, so the loud frames
        // counted and the last one kept belong to this row.
        heard.reset();
        ASSERT_TRUE(hear(2048)) << c.what;
        {
            // The audio thread is still writing, so the lock makes both sides come from one frame.
            // The block ends before stop(): the mixer's callback waits for this mutex, and a mixer
            // call that waited for the callback while the test held it would deadlock.
            std::lock_guard lock(heard.mutex);
            // The tolerance of 2 allows for rounding in the conversion and again when the gain is
            // applied.
            EXPECT_NEAR(heard.left, c.heardLeft, 2) << c.what;
            EXPECT_NEAR(heard.right, c.heardRight, 2) << c.what;
        }
        backend->stop(voice);
    }
}

TEST_F(SdlMixerBackendTest, PauseHoldsEveryVoiceTheOnesStartedLaterIncluded) {
    listen();
    auto hum = tone(0.1);
    VoiceId before = backend->start(hum, 1.0f, true);
    backend->setPaused(true);
    // For a single channel Mix_Paused returns 1 or 0; with -1, as further down, it counts the
    // paused channels.
    EXPECT_EQ(Mix_Paused(backend->channel(before)), 1);

    VoiceId during = backend->start(tone(0.05), 0.5f, false);
    ASSERT_NE(during, kNoVoice);
    int ch = backend->channel(during);
    EXPECT_EQ(Mix_Paused(ch), 1) << "a voice started while paused waits";
    EXPECT_EQ(Mix_Volume(ch, -1), 64) << "at its own gain once resumed";

    // The reset drops loud buffers mixed before the pause. Waiting for four new ones then proves
    // the device is still running, so a loud count of 0 means silence and not a stopped device.
    heard.reset();
    ASSERT_TRUE(within(2000ms, [&] { return heard.buffersMixed() >= 4; })) << "the device keeps running";
    EXPECT_EQ(heard.loud(), 0) << "nothing is heard while paused";
    EXPECT_TRUE(backend->playing(before));
    EXPECT_TRUE(backend->playing(during)) << "a paused 50 ms one-shot does not run out";

    backend->setPaused(false);
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_TRUE(hear());
    // Once resumed, the 50 ms one-shot runs out as usual while the loop carries on.
    EXPECT_TRUE(within(2000ms, [&] { return !backend->playing(during); }));
    EXPECT_TRUE(backend->playing(before));
}

TEST_F(SdlMixerBackendTest, LoopingVoicePlaysUntilStopped) {
    auto beat = tone(0.05);
    // Serves as the clock: it plays the same clip as the loop, so once it has ended the loop has
    // had time for about one full pass.
    VoiceId once = backend->start(beat, 1.0f, false);
    VoiceId loop = backend->start(beat, 1.0f, true);
    ASSERT_TRUE(within(2000ms, [&] { return !backend->playing(once); }));
    EXPECT_TRUE(backend->playing(loop)) << "it outlives a one-shot of the same clip";

    // Read before stop(), because the backend answers -1 for the channel of a voice that has
    // ended.
    int ch = backend->channel(loop);
    backend->stop(loop);
    EXPECT_FALSE(backend->playing(loop));
    EXPECT_EQ(Mix_Playing(ch), 0);
    EXPECT_EQ(backend->channel(loop), -1);
}

TEST_F(SdlMixerBackendTest, WhenEveryChannelIsBusyNewVoicesAreRefused) {
    auto hum = tone(0.1);
    std::vector<VoiceId> voices;
    // These voices loop, so none ends on its own and frees a channel while the refusals are being
    // checked.
    for (int i = 0; i < SdlMixerBackend::kChannels; ++i) voices.push_back(backend->start(hum, 1.0f, true));
    for (VoiceId v : voices) ASSERT_NE(v, kNoVoice);

    EXPECT_EQ(backend->start(hum, 1.0f, false), kNoVoice);
    EXPECT_EQ(backend->start(hum, 1.0f, true), kNoVoice);
    for (VoiceId v : voices) EXPECT_TRUE(backend->playing(v)) << "nothing heard is cut";

    // The sixth voice stands for whichever one stops. Its channel is then the single free one, so
    // the next voice has to land there, and the old id must not come back to life with it.
    int freed = backend->channel(voices[5]);
    backend->stop(voices[5]);
    VoiceId next = backend->start(hum, 1.0f, false);
    ASSERT_NE(next, kNoVoice);
    EXPECT_EQ(backend->channel(next), freed);
    EXPECT_FALSE(backend->playing(voices[5]));
}

TEST_F(SdlMixerBackendTest, AVoiceWhoseChannelWasReusedStaysEnded) {
    VoiceId old = backend->start(tone(0.05), 1.0f, false);
    int ch = backend->channel(old);
    // The channel can be taken again only after the first voice has ended, so the test waits here
    // before starting the second.
    ASSERT_TRUE(within(2000ms, [&] { return !backend->playing(old); }));

    VoiceId now = backend->start(tone(0.1), 0.5f, true);
    ASSERT_EQ(backend->channel(now), ch) << "the lowest free channel is taken again";
    EXPECT_NE(now, old);
    EXPECT_FALSE(backend->playing(old));
    EXPECT_EQ(backend->channel(old), -1);

    // Had this reached the new voice, its volume would read 0 instead of 64.
    backend->setGain(old, 0.0f);
    backend->stop(old);
    EXPECT_TRUE(backend->playing(now)) << "the old id cannot stop the new voice";
    EXPECT_EQ(Mix_Volume(ch, -1), 64) << "nor change its volume";
}

TEST_F(SdlMixerBackendTest, ClipsWithoutSoundAndUnknownVoices) {
    // Looping is the harder case: a loop with no samples would have no end of its own. The id is
    // real, but no mixer channel plays, as the count below shows.
    VoiceId empty = backend->start(AudioClip::create(log, "empty", 2, {}), 1.0f, true);
    EXPECT_NE(empty, kNoVoice);
    EXPECT_FALSE(backend->playing(empty)) << "an empty clip ends as it starts, looping or not";
    EXPECT_EQ(Mix_Playing(-1), 0);

    EXPECT_EQ(backend->start(nullptr, 1.0f, false), kNoVoice);
    // An id that was not given out must be answered without being used to reach a channel:
    // playing() says false, channel() says -1, and setGain() and stop() do nothing. kNoVoice is
    // among them, so a caller may pass on the result of a refused start.
    for (VoiceId unknown : {kNoVoice, VoiceId(3), VoiceId(12345678), std::numeric_limits<VoiceId>::max()}) {
        EXPECT_FALSE(backend->playing(unknown));
        EXPECT_EQ(backend->channel(unknown), -1);
        backend->setGain(unknown, 1.0f);
        backend->stop(unknown);
    }
}

TEST_F(SdlMixerBackendTest, ConvertedCopiesLiveWhileTheClipOrAChannelNeedsThem) {
    listen();
    // Four of these clips hold the same samples. Converted copies are counted per clip, not per
    // content, so each one adds its own.
    auto kept = tone(0.05);
    auto dropped = tone(0.05);
    auto music = tone(0.1);
    auto later = tone(0.05);
    auto last = tone(0.05);
    VoiceId shot = backend->start(dropped, 1.0f, false);
    backend->start(kept, 1.0f, false);
    VoiceId loop = backend->start(music, 1.0f, true);
    EXPECT_EQ(backend->convertedClips(), 3u);

    // Letting go of the clip is not enough to drop its copy while a channel still reads it, hence
    // the wait for the one-shot to end.
    dropped.reset();
    music.reset(); // the backend keeps what its looping channel reads
    ASSERT_TRUE(within(2000ms, [&] { return !backend->playing(shot); }));
    backend->start(later, 1.0f, false);
    // From three copies, the dropped clip's goes and the one for `later` comes, so the total is
    // again 3.
    EXPECT_EQ(backend->convertedClips(), 3u) << "kept, music (still looping) and later; the ended one is dropped";
    heard.reset();
    // `later` supplies at most 2205 loud frames of its own, so 4096 can be reached only if the
    // loop is still sounding.
    EXPECT_TRUE(hear(4096)) << "the loop still plays from its copy";

    // Nothing else refers to the music clip by now, so stopping its channel removes the last use
    // of the copy.
    backend->stop(loop);
    backend->start(last, 1.0f, false);
    EXPECT_EQ(backend->convertedClips(), 3u) << "kept, later and last; music went with its channel";
    // The test still owns this clip, so its copy has outlived the ended voice and serves the
    // second start.
    backend->start(kept, 1.0f, false);
    EXPECT_EQ(backend->convertedClips(), 3u) << "a clip held in the device's format is not converted again";
}

TEST(SdlMixerBackendOpening, FailsCleanlyAndLeavesNothingBehind) {
    Log log;
    log.keepRecent(true);
    auto errors = [&] {
        size_t n = 0;
        // takeRecent() also empties the log, so each call counts the errors since the one before.
        // The comparison adds 1 or 0.
        for (const LogLine& line : log.takeRecent()) n += line.level == LogLevel::Error;
        return n;
    };

    // An unknown driver name is an error, unlike a machine without a device, which the last test
    // expects to see logged as information.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    EXPECT_EQ(SdlMixerBackend::create(log), nullptr);
    EXPECT_EQ(errors(), 1u);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    // The same failure reached through openAudioBackend yields the null backend, so the caller
    // still has something to play on, with the one error line kept.
    auto fallback = openAudioBackend(log, true);
    EXPECT_NE(dynamic_cast<NullAudioBackend*>(fallback.get()), nullptr);
    EXPECT_EQ(errors(), 1u);

    // The dummy driver would open, so getting the null backend on the next line is due to the
    // `false` argument and not to a failure.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_NE(dynamic_cast<NullAudioBackend*>(openAudioBackend(log, false).get()), nullptr);
    EXPECT_EQ(errors(), 0u) << "headless never touches the device";
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    {
        // The braces close this device before the check that the audio subsystem has been given
        // back.
        auto device = openAudioBackend(log, true);
        EXPECT_NE(dynamic_cast<SdlMixerBackend*>(device.get()), nullptr) << "a failed open leaves SDL reusable";
        // The clip is 0.1 s long and loops, so the voice is still there to be checked after the
        // second backend has been refused.
        VoiceId voice = device->start(AudioClip::create(log, "hum", 1, std::vector<float>(4410, 0.5f)), 1.0f, true);
        EXPECT_EQ(SdlMixerBackend::create(log), nullptr) << "SDL_mixer is one per process";
        EXPECT_EQ(errors(), 1u);
        EXPECT_TRUE(device->playing(voice)) << "the refused second backend left the first alone";
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "closing gives the audio subsystem back";
    // The temporary backend closes at the end of this statement; that it opens at all shows the
    // earlier close was complete.
    EXPECT_NE(SdlMixerBackend::create(log), nullptr);
}

// Everything written to the process's stderr while `run` runs.
template <class Run>
std::string stderrOf(Run run) {
    // Text buffered before the switch must reach the real stderr, not the capture.
    std::fflush(stderr);
    // mkstemp writes the chosen name over the X characters, so the path has to be a writable
    // array.
    char path[] = "/tmp/stuntline_stderr_XXXXXX";
    int capture = mkstemp(path);
    // `run` is not called in this case. The caller's log then stays empty, and its check for one
    // line fails.
    if (capture < 0) return "(no capture file)";
    // The open descriptor keeps the file alive after its name is gone, so nothing is left on disk
    // even if the test crashes.
    unlink(path);
    // Redirects the descriptor and not just the C stream, so a library that writes to descriptor 2
    // directly is caught too. The duplicate is what brings the real stderr back.
    int saved = dup(2);
    dup2(capture, 2);
    run();
    // Flushed before switching back, or buffered text would miss the capture.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    char buffer[4096];
    // The duplicated descriptors share one file position, which the writes have left at the end.
    lseek(capture, 0, SEEK_SET);
    // read() returns 0 at the end and -1 on an error, and both stop the loop; `got` is signed for
    // that reason.
    for (ssize_t got; (got = read(capture, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(got));
    close(capture);
    return text;
}

// No sound card is a normal machine, not a fault: one information line, and neither ALSA nor SDL
// writes lines of its own. The two ways SDL finds no device here: ALSA with no PCM configured
// (ALSA complains through its error handler), and a device whose output cannot be opened.
TEST(SdlMixerBackendOpening, NoDeviceIsOneInformationLine) {
    struct Case {
        const char* driver;
        const char* variable;
        const char* value;
    };
    for (const Case& c : {Case{"alsa", "ALSA_CONFIG_PATH", "/dev/null"},
                          Case{"disk", "SDL_DISKAUDIOFILE", "/nonexistent/stuntline/sound.raw"}}) {
        SCOPED_TRACE(c.driver);
        Log log;
        log.keepRecent(true);
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        setenv(c.variable, c.value, 1);
        // Declared outside the lambda because stderrOf returns just the text; the backend comes
        // out through the capture by reference.
        std::unique_ptr<SdlMixerBackend> backend;
        std::string written = stderrOf([&] { backend = SdlMixerBackend::create(log); });
        // Unset before the checks, so that an ASSERT leaving the test early cannot pass this
        // setting on to later ones. The other tests here set the driver variable for themselves.
        unsetenv(c.variable);
        EXPECT_EQ(backend, nullptr);
        std::vector<LogLine> lines = log.takeRecent();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Info);
        EXPECT_EQ(lines[0].text, "no sound device: playing silent");
        EXPECT_EQ(written.find("ALSA lib"), std::string::npos) << written;
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
}

} // namespace
} // namespace stuntline
