// Scene loads: when they take effect, what survives them, and what the store holds across them.

#include "support/engine_fixture.h"

#include "platform/store/store.h"

namespace stuntline {
namespace {

using testing::EngineFixture;

// Reads the store when its scene wakes, as a game scene reads the player's choices.
struct StoreReader : Component {
    int coinsAtCreate = -1;
    int levelAtCreate = -1;
    void onCreate() override {
        coinsAtCreate = engine().store().getInt("Coins", 0);
        levelAtCreate = engine().store().getInt("CurrentLevel", 0);
    }
};

// Writes, asks for a load, writes again: all inside one update.
struct Chooser : Component {
    bool go = false;
    void onUpdate() override {
        if (!go) return;
        go = false;
        engine().store().setInt("Coins", 700);
        engine().scenes().load("game");
        engine().store().setInt("CurrentLevel", 4);
        *loadedYet = engine().scenes().activeName() == "game";
    }
    bool* loadedYet = nullptr; // outlives this component, which goes with its scene
};

// A launch-long singleton: the first copy wins, a later copy destroys its own object.
struct Singleton : Component {
    static inline Singleton* instance = nullptr;
    void onCreate() override {
        if (instance) {
            engine().destroy(object());
            return;
        }
        instance = this;
        engine().markSurvivor(object());
    }
    void onDestroy() override {
        if (instance == this) instance = nullptr;
    }
};

class SceneFlowTest : public EngineFixture {
protected:
    void SetUp() override {
        addScene("home", [this](Scene& s) {
            chooser = &s.createObject("menu").addComponent<Chooser>();
            chooser->loadedYet = &loadedYet;
            s.createObject("SoundManager").addComponent<Singleton>();
        });
        addScene("game", [this](Scene& s) { reader = &s.createObject("manager").addComponent<StoreReader>(); });
        engine.scenes().open(0);
    }
    Chooser* chooser = nullptr;
    bool loadedYet = true;
    StoreReader* reader = nullptr;
};

TEST_F(SceneFlowTest, PlainLoadTakesEffectAtTheEndOfTheFrameWithEveryWriteStored) {
    frames(1);
    chooser->go = true;
    frames(1);
    EXPECT_FALSE(loadedYet) << "the load waits for the end of the frame";
    EXPECT_EQ(engine.scenes().activeName(), "game");
    EXPECT_EQ(engine.scenes().activeIndex(), 1);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->coinsAtCreate, 700) << "written before the request";
    EXPECT_EQ(reader->levelAtCreate, 4) << "written after the request";
}

TEST_F(SceneFlowTest, SurvivorsSurviveAndASecondCopyDestroysItself) {
    Ref<Singleton> first = Singleton::instance;
    ASSERT_TRUE(first);
    engine.scenes().load("game");
    frames(1);
    EXPECT_TRUE(first) << "marked to survive";
    EXPECT_EQ(&first->object().scene(), &engine.survivors());

    engine.scenes().load("home");
    frames(1);
    EXPECT_EQ(Singleton::instance, first.get());
    int copies = 0;
    for (Scene* s : engine.loadedScenes())
        for (SceneObject* o : s->objects())
            if (o->name() == "SoundManager" && !o->destroyRequested()) ++copies;
    EXPECT_EQ(copies, 1) << "the copy made by the second load is gone by the end of that frame";
    Singleton::instance = nullptr;
}

TEST_F(SceneFlowTest, AsyncLoadSwitchesWhenReadyAndTheOldSceneRunsUntilThen) {
    auto progress = engine.scenes().loadAsync("game");
    ASSERT_TRUE(progress);
    frames(1);
    EXPECT_EQ(engine.scenes().activeName(), "home") << "built in the background first";
    EXPECT_FALSE(progress->isDone);
    frames(1);
    EXPECT_EQ(engine.scenes().activeName(), "game");
    EXPECT_TRUE(progress->isDone);
    EXPECT_FLOAT_EQ(progress->progress, 1.0f);
    Singleton::instance = nullptr;
}

TEST_F(SceneFlowTest, UnknownScenesAreRefusedAndTheLatestRequestWins) {
    engine.scenes().load("nowhere");
    engine.scenes().load(7);
    EXPECT_TRUE(logged(LogLevel::Error, "\"nowhere\" is not in the build list"));
    EXPECT_FALSE(engine.scenes().loadPending());

    engine.scenes().loadAsync("game");
    engine.scenes().load("home");
    frames(3);
    EXPECT_EQ(engine.scenes().activeName(), "home") << "a plain load supersedes the async one";
    Singleton::instance = nullptr;
}

// The engine's calm moments, which the game wires to the store's housekeeping: a pause and each
// scene switch (after the new scene woke), nothing else.
TEST_F(SceneFlowTest, APauseAndEverySceneSwitchAreCalmMoments) {
    std::vector<std::string> calm;
    engine.addCalmMomentHook([&] { calm.push_back(engine.scenes().activeName()); });
    frames(2);
    engine.setTimeScale(0.5f);
    engine.setTimeScale(-1.0f); // refused
    engine.setTimeScale(1.0f);
    EXPECT_TRUE(calm.empty());

    engine.setTimeScale(0.0f);
    EXPECT_EQ(calm, std::vector<std::string>{"home"});
    engine.setTimeScale(1.0f);
    engine.scenes().load("game");
    frames(1);
    engine.scenes().loadAsync("home");
    frames(1);
    EXPECT_EQ(calm.size(), 2u) << "not before the background load is done";
    frames(1);
    EXPECT_EQ(calm, (std::vector<std::string>{"home", "game", "home"}));
    Singleton::instance = nullptr;
}

} // namespace
} // namespace stuntline
