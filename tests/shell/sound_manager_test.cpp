// The launch's one sound manager: stored volumes, one instance across scene loads, and clicks
// that overlap.

#include "platform/audio/audio_source.h"
#include "shell/player_keys.h"
#include "shell/sound_manager.h"
#include "shell/sound_setup.h"
#include "support/engine_stack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

namespace stuntline {
namespace {

// One launch: the store as the player left it, the null backend, and two scenes: "start" holds
// the sound manager, "home" does not.
struct Launch : testing::EngineStack {
    // The "start" builder runs on each load of that scene and records the manager object it made,
    // so built[0] is the first manager and built[1] the copy made by a second load.
    Launch() {
        engine.scenes().add("start", [this](Scene& scene) {
            built.emplace_back(&buildSoundManager(scene));
            scene.createObject("splash");
        });
        engine.scenes().add("home", [](Scene& scene) { scene.createObject("menu"); });
    }
    // open() alone only builds the scene; the step runs a first frame, so that the tests see
    // components that have started.
    void open() {
        engine.scenes().open(0);
        engine.step();
    }
    void load(const char* scene) {
        engine.scenes().load(scene);
        engine.step();
    }
    // The voices of a clip the backend is playing.
    std::vector<NullAudioBackend::Voice> playing(std::string_view clip) {
        // Brings the backend up to date with the sources before its voices are read. The voices
        // are returned as copies, so a result is a snapshot and later steps do not change it.
        listener.sync();
        std::vector<NullAudioBackend::Voice> out;
        for (const auto& v : backend.voices())
            if (v.clip->name() == clip) out.push_back(v);
        return out;
    }
    // Counts components rather than objects, in all loaded scenes, because a manager that survives
    // loads may be outside the active one.
    int managers() const {
        int n = 0;
        for (Scene* scene : engine.loadedScenes())
            for (SceneObject* o : scene->objects()) n += int(o->getComponents<SoundManager>().size());
        return n;
    }

    // These references do not keep the objects alive: one tests false once its object is
    // destroyed, which is how the tests see that a copy was removed.
    std::vector<Ref<SceneObject>> built;
};

TEST(SoundManager, StoredVolumesSetBothSourcesWhenCreated) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        // An empty optional leaves the key out of the store, which is not the same as storing 0: a
        // missing key means full volume.
        std::optional<float> music, sound;
        float musicVolume, soundVolume;
        int errors;
    };
    // `errors` counts one for each bad value. 1.7 becomes 1.0 and -2.0 becomes 0.0, which makes
    // two. NaN compares false with both bounds, so it cannot simply be clamped and is turned down
    // as a whole.
    const Case cases[] = {
        {std::nullopt, std::nullopt, 1.0f, 1.0f, 0}, // nothing stored: both at 1.0
        {0.3f, std::nullopt, 0.3f, 1.0f, 0},
        {std::nullopt, 0.25f, 1.0f, 0.25f, 0},
        {1.7f, -2.0f, 1.0f, 0.0f, 2}, // edited by hand: clamped
        {nan, 0.5f, 1.0f, 0.5f, 1},   // unreadable: the source keeps full volume
    };
    for (const Case& c : cases) {
        // Each row gets its own launch, and the volumes are stored before open() because the
        // manager reads them when it is created.
        Launch launch;
        if (c.music) launch.store.setFloat(keys::MusicVolume, *c.music);
        if (c.sound) launch.store.setFloat(keys::SoundVolume, *c.sound);
        launch.open();
        SCOPED_TRACE(::testing::Message() << "music " << c.musicVolume << ", sound " << c.soundVolume);

        SoundManager& manager = *SoundManager::instance;
        EXPECT_FLOAT_EQ(manager.bgAudioSource->volume(), c.musicVolume);
        EXPECT_FLOAT_EQ(manager.soundsAudioSource->volume(), c.soundVolume);
        auto music = launch.playing("music");
        // ASSERT, because the lines below index the first voice.
        ASSERT_EQ(music.size(), 1u) << "the music plays by itself";
        EXPECT_TRUE(music[0].loop);
        EXPECT_FLOAT_EQ(music[0].gain, c.musicVolume) << "the music starts at the stored volume";

        manager.PlayOneShotClip(manager.buttonClickClip);
        auto click = launch.playing("buttonClick");
        ASSERT_EQ(click.size(), 1u);
        EXPECT_FLOAT_EQ(click[0].gain, c.soundVolume);
        EXPECT_EQ(launch.errors(), c.errors);
    }
}

TEST(SoundManager, ASecondLoadKeepsTheFirstAndRemovesTheCopyAtOnce) {
    Launch launch;
    launch.open();
    SoundManager* first = SoundManager::instance.get();
    ASSERT_NE(first, nullptr);

    launch.load("start"); // the scene that holds the manager, again
    ASSERT_EQ(launch.built.size(), 2u);
    EXPECT_EQ(SoundManager::instance.get(), first);
    EXPECT_FALSE(launch.built[1]) << "the copy's object is gone by the next frame";
    EXPECT_TRUE(launch.built[0]) << "the first survived the load";
    EXPECT_EQ(launch.managers(), 1);
    // started() also lists voices that have since ended, so it would show a copy that played for a
    // moment before it was removed. playing() would miss that.
    EXPECT_EQ(std::count(launch.backend.started().begin(), launch.backend.started().end(), "music"), 1)
        << "the copy never started its music";

    launch.load("home");
    launch.engine.step();
    EXPECT_EQ(SoundManager::instance.get(), first);
    EXPECT_EQ(launch.playing("music").size(), 1u) << "the music runs on through every load";
    EXPECT_EQ(launch.errors(), 0);
}

TEST(SoundManager, TwoClicksInQuickSuccessionBothSound) {
    Launch launch;
    launch.open();
    SoundManager& manager = *SoundManager::instance;
    manager.PlayOneShotClip(manager.buttonClickClip);
    // The step puts the two clicks in different frames, so the second arrives while the first is
    // still sounding.
    launch.engine.step();
    click(); // what every screen's button plays
    manager.PlayOneShotClip(manager.coinPickClip);
    // One voice comes from PlayOneShotClip() and one from click(), so both paths have to play the
    // same clip and let it overlap.
    EXPECT_EQ(launch.playing("buttonClick").size(), 2u) << "the second click does not cut the first";
    EXPECT_EQ(launch.playing("coinPick").size(), 1u);
    EXPECT_EQ(launch.playing("music").size(), 1u) << "effects never touch the music";
}

TEST(SoundManager, TheInstanceGoesWithItsEngine) {
    {
        // The inner scope destroys the whole engine while the static `instance` lives on, as
        // happens between tests in one process.
        Launch launch;
        launch.open();
        EXPECT_TRUE(SoundManager::instance);
    }
    EXPECT_FALSE(SoundManager::instance) << "no destroyed manager is reachable through the static";

    Launch next;
    next.open();
    // A leftover static would make this manager look like a second copy and remove it. ASSERT,
    // because the next line dereferences the reference.
    ASSERT_TRUE(next.built[0]) << "the next launch's first manager is not taken for a copy";
    EXPECT_EQ(SoundManager::instance.get(), next.built[0]->getComponent<SoundManager>());
}

} // namespace
} // namespace stuntline
