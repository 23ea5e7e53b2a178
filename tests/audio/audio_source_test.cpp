// Sources and the listener: what the backend would play, at which gain, for how long.

#include "audio_fixture.h"

#include <cmath>
#include <limits>

namespace stuntline {
namespace {

using testing::AudioFixture;
using testing::EngineStack;
using testing::StackOptions;

// Uses the fixture's default channel count; BusyChannels below sets its own.
class AudioSourceTest : public AudioFixture {};

TEST_F(AudioSourceTest, OneShotsNeverCutWhatIsStillPlaying) {
    open({"effects", "other"});
    auto click = clip("click", 0.1);
    auto theme = clip("theme", 0.5);
    source(0).clip = theme;
    // The 0.5 s theme is the source's own clip, and play() and playOneShot() treat it differently:
    // a one-shot adds a voice beside it, while a second play() replaces it.
    source(0).play();

    source(0).playOneShot(click);
    frames(1);
    source(0).playOneShot(click); // a second click one frame later
    source(1).playOneShot(click);
    EXPECT_EQ(sounding(), 4u) << "the clip and all three clicks sound together";
    EXPECT_EQ(backend.started(), (std::vector<std::string>{"theme", "click", "click", "click"}));

    // The old theme voice ends and a new one starts, so the count stays at four instead of rising
    // to five.
    source(0).play(); // restarting the clip leaves the clicks alone
    EXPECT_EQ(sounding(), 4u);

    // seconds(0.1) runs int(6.5) = 6 frames, which is the whole length of the two clicks started
    // last. The restarted theme still has 0.4 s to go.
    seconds(0.1);
    EXPECT_EQ(sounding(), 1u) << "each click ends after its own 0.1 s";
    EXPECT_TRUE(source(0).isPlaying());
    EXPECT_FALSE(source(1).isPlaying());
    // 30 more frames outlast the theme's remaining 0.4 s.
    seconds(0.5);
    EXPECT_FALSE(source(0).isPlaying());
}

TEST_F(AudioSourceTest, GainIsSourceVolumeTimesScaleTimesListenerVolume) {
    open();
    auto tone = clip("tone", 1.0);
    struct Case {
        float source, scale, listener, gain;
    };
    // The three factors are multiplied, as in 0.5 x 0.5 x 1.0 = 0.25. The last row has the
    // listener at 0 and still expects one voice, at gain 0: a muted sound is started, not skipped.
    for (const Case& c : {Case{1.0f, 1.0f, 1.0f, 1.0f}, Case{0.3f, 1.0f, 1.0f, 0.3f}, Case{0.5f, 0.5f, 1.0f, 0.25f},
                          Case{0.8f, 1.0f, 0.5f, 0.4f}, Case{1.0f, 1.0f, 0.0f, 0.0f}}) {
        // No frames run in this loop, so the one-second tone of the previous row would still be
        // sounding. stop() ends one-shots too, which leaves one voice per row.
        source().stop();
        listener.setVolume(c.listener);
        source().setVolume(c.source);
        source().playOneShot(tone, c.scale);
        ASSERT_EQ(gains().size(), 1u);
        EXPECT_FLOAT_EQ(gains()[0], c.gain) << c.source << " x " << c.scale << " x " << c.listener;
    }
}

TEST_F(AudioSourceTest, VolumeChangesReachVoicesAlreadyPlaying) {
    open();
    auto tone = clip("tone", 1.0);
    source().clip = tone;
    source().loop = true;
    source().play();
    // The scale of 0.5 stays with this voice for its life, so its gain remains half that of the
    // looping clip through each change below. gains() lists the loop first because it started
    // first.
    source().playOneShot(tone, 0.5f);

    listener.setVolume(0.5f); // the master switch going half way
    EXPECT_EQ(gains(), (std::vector<float>{0.5f, 0.25f}));
    // Worked out afresh from the current factors: 0.4 x 0.5 = 0.2 for the loop, and half of that
    // for the one-shot.
    source().setVolume(0.4f);
    EXPECT_EQ(gains(), (std::vector<float>{0.2f, 0.1f}));
    // Silence does not end a voice. Both come back at 0.4 and 0.2 below, which could not happen if
    // each change were multiplied onto the last gain, now 0.
    listener.setVolume(0.0f);
    EXPECT_EQ(gains(), (std::vector<float>{0.0f, 0.0f}));
    listener.setVolume(1.0f);
    EXPECT_EQ(gains(), (std::vector<float>{0.4f, 0.2f}));
}

TEST_F(AudioSourceTest, VolumesOutsideZeroToOneAreClampedAndNaNRefused) {
    open();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float given, kept;
        bool error;
    };
    // Infinity is clamped to 1 like other values that are too large. NaN has no nearest bound, so
    // the volume set before it, 0.7, stays.
    for (const Case& c : {Case{0.4f, 0.4f, false}, Case{0.0f, 0.0f, false}, Case{-0.5f, 0.0f, true},
                          Case{1.5f, 1.0f, true}, Case{std::numeric_limits<float>::infinity(), 1.0f, true},
                          Case{nan, 0.7f, true}}) {
        // 0.7 is neither a bound nor a value given in the table, so a refused value can be told
        // from a clamped one. Emptying the log after these two calls leaves just the lines of the
        // calls under test.
        source().setVolume(0.7f);
        listener.setVolume(0.7f);
        log.takeRecent();
        source().setVolume(c.given);
        listener.setVolume(c.given);
        EXPECT_FLOAT_EQ(source().volume(), c.kept) << c.given;
        EXPECT_FLOAT_EQ(listener.volume(), c.kept) << c.given;
        // The source and the listener each log their own line, hence two.
        EXPECT_EQ(lines(LogLevel::Error), c.error ? 2u : 0u) << c.given;
    }

    log.takeRecent();
    source().playOneShot(clip("tone", 1.0), nan);
    EXPECT_EQ(sounding(), 0u) << "a NaN scale plays nothing";
    source().playOneShot(clip("tone", 1.0), 3.0f);
    ASSERT_EQ(gains().size(), 1u);
    // Both volumes are still 0.7 because the NaN row ran last and was refused. A new row added
    // after it would change this expected gain.
    EXPECT_FLOAT_EQ(gains()[0], 0.7f * 0.7f) << "a scale above 1 counts as 1";
    EXPECT_EQ(lines(LogLevel::Error), 2u);
}

TEST_F(AudioSourceTest, GlobalPauseHoldsEveryVoiceAndTimeScaleDoesNot) {
    open();
    auto click = clip("click", 0.2);
    source().playOneShot(click);
    // Half of the 0.2 s click has played when the pause begins.
    seconds(0.1);
    listener.setPaused(true);
    EXPECT_TRUE(backend.paused());
    source().playOneShot(click); // started during the pause: waits with the rest
    // A full second is five times the click's length, so either voice would have ended if paused
    // time counted.
    seconds(1.0);
    EXPECT_EQ(sounding(), 2u) << "paused voices neither end nor move on";

    listener.setPaused(false);
    // The first click reaches 0.1 + 0.1 = 0.2 s and ends; the one started during the pause has
    // played just 0.1 s and needs the next step.
    seconds(0.1);
    EXPECT_EQ(sounding(), 1u) << "the first had 0.1 s left";
    seconds(0.1);
    EXPECT_FALSE(source().isPlaying());

    // The game's own pause is a time scale of 0: sound goes on through it.
    source().playOneShot(click);
    // The 0.2 s click must still run out with game time stopped, so voices have to advance by
    // unscaled time.
    engine.setTimeScale(0.0f);
    seconds(0.2);
    EXPECT_FALSE(source().isPlaying());
}

TEST_F(AudioSourceTest, LoopingMusicStartsWhenEnabledAndStopsWithItsSource) {
    // The clip and flags are set inside the build function because the source wakes when the build
    // is done; playOnEnable set later would miss that first enable. The fixture has already added
    // scene 0, so this one is opened as 1.
    engine.scenes().add("music", [this](Scene& scene) {
        auto& music = scene.createObject("music").addComponent<AudioSource>();
        music.clip = clip("theme", 0.5, 2);
        music.loop = true;
        music.playOnEnable = true;
        sources.push_back(&music);
    });
    engine.scenes().open(1);
    EXPECT_EQ(backend.started(), (std::vector<std::string>{"theme"})) << "plays as the scene wakes";
    // Four passes of the 0.5 s clip.
    seconds(2.0);
    EXPECT_TRUE(source().isPlaying()) << "a loop outlasts its clip";

    source().object().setActive(false);
    EXPECT_EQ(sounding(), 0u);
    source().object().setActive(true);
    EXPECT_EQ(sounding(), 1u) << "enabled again, it plays again";
    source().setEnabled(false);
    EXPECT_EQ(sounding(), 0u);

    // Enabled again first so that a loop is sounding; otherwise the zero after the destroy would
    // prove nothing.
    source().setEnabled(true);
    engine.destroy(source().object());
    // Destruction happens at the end of a frame, so one has to run. After it, source() holds a
    // pointer to a component that is gone and must not be used.
    frames(1);
    EXPECT_EQ(sounding(), 0u) << "a destroyed source leaves nothing playing";
}

TEST_F(AudioSourceTest, BadCallsAreRefusedWithAnErrorLine) {
    open();
    source().playOneShot(nullptr);
    source().play(); // no clip set
    EXPECT_EQ(lines(LogLevel::Error), 2u);

    // With a clip set, the inactive object is the one reason left to refuse the two calls below.
    source().clip = clip("tone", 1.0);
    source().object().setActive(false);
    source().play();
    source().playOneShot(source().clip);
    EXPECT_TRUE(logged(LogLevel::Error, "not active and enabled"));
    EXPECT_EQ(backend.started().size(), 0u);
}

TEST(AudioSourceWithoutListener, PlaysNothingAndSaysSoOnce) {
    // No audio is attached to this stack, so it is built by hand instead of through AudioFixture.
    EngineStack stack(StackOptions{.audio = false});
    Log& log = stack.log;
    Engine& engine = stack.engine;
    AudioSource* speaker = nullptr;
    engine.scenes().add("s", [&](Scene& scene) { speaker = &scene.createObject("speaker").addComponent<AudioSource>(); });
    engine.scenes().open(0);
    auto tone = AudioClip::create(log, "tone", 1, std::vector<float>(100, 0.0f));
    log.takeRecent(); // the scene's own lines
    speaker->playOneShot(tone);
    speaker->playOneShot(tone);
    // Setting a volume needs no listener and adds no line: the single Info line below comes from
    // the two one-shots together.
    speaker->setVolume(0.5f);
    EXPECT_FALSE(speaker->isPlaying());
    ASSERT_EQ(log.recent().size(), 1u);
    EXPECT_EQ(log.recent()[0].level, LogLevel::Info);
}

class BusyChannels : public AudioFixture {
protected:
    // Two channels make the third one-shot the first to be refused.
    BusyChannels() : AudioFixture(2) {}
};

TEST_F(BusyChannels, AOneShotWithNoFreeChannelIsDroppedNotTheOnesPlaying) {
    open();
    auto click = clip("click", 0.1);
    source().playOneShot(click);
    source().playOneShot(click);
    source().playOneShot(click);
    EXPECT_EQ(sounding(), 2u);
    EXPECT_TRUE(logged(LogLevel::Error, "every channel is busy"));
    // Six frames end both 0.1 s clicks, so the click started next sounds alone. The refused one
    // was dropped, not queued, or the count would be two.
    seconds(0.1);
    source().playOneShot(click);
    EXPECT_EQ(sounding(), 1u) << "ended voices free their channels";
}

} // namespace
} // namespace stuntline
