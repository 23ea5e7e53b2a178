// The lifecycle rules game components rely on: which hooks run, how often and in which order.

#include "support/engine_fixture.h"

#include <string>
#include <vector>

namespace stuntline {
namespace {

using testing::EngineFixture;

// Records every hook into a shared journal as "name:hook".
struct Probe : Component {
    // The member binds to the caller's journal rather than copying it, so several probes can write
    // into one list and their relative order can be checked.
    Probe(std::vector<std::string>& journal, std::string name) : journal(journal), name(std::move(name)) {}
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void onUpdate() override { note("update"); }
    void onLateUpdate() override { note("late"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    // Name "a" and hook "update" give "a:update", the exact text that the tests compare and count.
    void note(const char* hook) { journal.push_back(name + ":" + hook); }
    // A reference, so the journal has to outlive the probe, including the hooks that run while its
    // object is being destroyed.
    std::vector<std::string>& journal;
    std::string name;
};

using Journal = std::vector<std::string>;

// Matches whole entries, so counting "v:destroy" does not pick up "vc:destroy".
int count(const Journal& j, const std::string& entry) { return int(std::count(j.begin(), j.end(), entry)); }

class Lifecycle : public EngineFixture {};

// Comparing the whole journal, not single counts, makes an extra hook fail the test as surely as a
// missing or misplaced one.
TEST_F(Lifecycle, FirstFrameRunsCreateEnableStartUpdateInOrder) {
    Journal& j = journal;
    open([&](Scene& s) { s.createObject("a").addComponent<Probe>(j, "a"); });
    EXPECT_EQ(j, (Journal{"a:create", "a:enable"})) << "the scene's build wakes active objects";
    frames(1);
    EXPECT_EQ(j, (Journal{"a:create", "a:enable", "a:start", "a:update", "a:late"}));
}

TEST_F(Lifecycle, StartOnceOnFirstActiveFrameEnableOnEveryActivation) {
    Journal& j = journal;
    SceneObject* obj = nullptr;
    open([&](Scene& s) {
        obj = &s.createObject("a");
        // Switched off while the scene is still being built, so the wake-up at the end of the
        // build passes this object by.
        obj->setActive(false);
        obj->addComponent<Probe>(j, "a");
    });
    frames(2);
    EXPECT_TRUE(j.empty()) << "an object that starts inactive is not created";

    obj->setActive(true);
    EXPECT_EQ(j, (Journal{"a:create", "a:enable"})) << "activation hooks run at once";
    frames(1);
    // Two full off and on cycles with no frame between them: each switch must run its hooks, even
    // though the object ends up as it began. With the first activation that makes three enables
    // and two disables, and the updates come from the one frame before and the two after.
    obj->setActive(false);
    obj->setActive(true);
    obj->setActive(false);
    obj->setActive(true);
    frames(2);
    EXPECT_EQ(count(j, "a:create"), 1);
    EXPECT_EQ(count(j, "a:start"), 1);
    EXPECT_EQ(count(j, "a:enable"), 3);
    EXPECT_EQ(count(j, "a:disable"), 2);
    EXPECT_EQ(count(j, "a:update"), 3);
}

// The parent is switched off and on again with two children under it, one active and one switched
// off by itself. activeInHierarchy takes the parents into account, while activeSelf reads the
// object's own flag, and that flag decides who wakes when the parent returns.
TEST_F(Lifecycle, ParentDeactivationReachesChildrenAndKeepsTheirOwnFlags) {
    Journal& j = journal;
    SceneObject *parent = nullptr, *child = nullptr, *offChild = nullptr;
    open([&](Scene& s) {
        parent = &s.createObject("p");
        child = &s.createObject("c", parent);
        offChild = &s.createObject("off", parent);
        offChild->setActive(false);
        child->addComponent<Probe>(j, "c");
        offChild->addComponent<Probe>(j, "off");
    });
    frames(1);
    parent->setActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(count(j, "c:disable"), 1);
    parent->setActive(true);
    // One enable from the build and one from the parent's return.
    EXPECT_EQ(count(j, "c:enable"), 2);
    EXPECT_EQ(count(j, "off:create"), 0) << "a child switched off on its own stays asleep";
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdatesButObjectStaysActive) {
    Journal& j = journal;
    Probe* probe = nullptr;
    open([&](Scene& s) { probe = &s.createObject("a").addComponent<Probe>(j, "a"); });
    frames(1);
    probe->setEnabled(false);
    frames(2);
    probe->setEnabled(true);
    frames(1);
    // The first and the last frame give one update each; the two frames in between, with the
    // component disabled, add none.
    EXPECT_EQ(count(j, "a:update"), 2);
    EXPECT_EQ(count(j, "a:disable"), 1);
    EXPECT_EQ(count(j, "a:enable"), 2);
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    Journal& j = journal;
    // Asks for the destruction from inside an update and reads its reference again straight away,
    // which shows whether the target outlives the request within the same frame.
    struct Killer : Component {
        Ref<SceneObject> victim;
        void onUpdate() override {
            // The reference reads empty once the target is gone, so it is tested before it is
            // dereferenced.
            if (!victim) return;
            engine().destroy(*victim);
            victimStillThere = bool(victim);
        }
        bool victimStillThere = false;
    };
    Killer* killer = nullptr;
    Ref<SceneObject> victim;
    open([&](Scene& s) {
        killer = &s.createObject("killer").addComponent<Killer>();
        auto& v = s.createObject("victim");
        v.addComponent<Probe>(j, "v");
        // The child is never named in the destroy call; its destroy hook can only come from its
        // parent's removal.
        s.createObject("child", &v).addComponent<Probe>(j, "vc");
        victim = v;
        killer->victim = v;
    });
    frames(1);
    EXPECT_TRUE(killer->victimStillThere) << "the target lives until the end of the frame";
    EXPECT_FALSE(victim) << "and the reference reads empty afterwards";
    EXPECT_EQ(count(j, "v:destroy"), 1);
    EXPECT_EQ(count(j, "vc:destroy"), 1) << "children go with their parent";
    EXPECT_EQ(scene().find("victim"), nullptr);
}

TEST_F(Lifecycle, DestroyAfterDelayFollowsGameTime) {
    Ref<SceneObject> obj;
    open([&](Scene& s) { obj = s.createObject("a"); });
    engine.destroy(*obj, 1.0f);
    // These 30 frames fall short of the 1.0 delay. The 120 paused ones add nothing, and the last
    // 31 bring the counted frames to 61, which is enough.
    frames(30);
    EXPECT_TRUE(obj);
    engine.setTimeScale(0.0f);
    frames(120);
    EXPECT_TRUE(obj) << "a paused game does not count down";
    engine.setTimeScale(1.0f);
    frames(31);
    EXPECT_FALSE(obj);
}

TEST_F(Lifecycle, ObjectsCreatedDuringAWalkJoinTheNextFrame) {
    Journal& j = journal;
    struct Spawner : Component {
        // Set after the component is added but before the first frame, because onUpdate
        // dereferences it without a check.
        Journal* j = nullptr;
        int spawned = 0;
        void onUpdate() override {
            // The counter is raised before the name is built, so the first update makes "s1" and
            // the third makes "s3"; later updates make nothing.
            if (spawned++ < 3) engine().createObject("spawn").addComponent<Probe>(*j, "s" + std::to_string(spawned));
        }
    };
    open([&](Scene& s) { s.createObject("spawner").addComponent<Spawner>().j = &j; });
    frames(1);
    EXPECT_EQ(count(j, "s1:create"), 1) << "created at once";
    EXPECT_EQ(count(j, "s1:update"), 0) << "but not updated in the walk that made it";
    // The second frame starts and updates s1, while the spawner makes s2 in the same walk.
    frames(1);
    EXPECT_EQ(count(j, "s1:start"), 1);
    EXPECT_EQ(count(j, "s1:update"), 1);
}

TEST_F(Lifecycle, WalksVisitOnlyComponentsWithTheHook) {
    // A course of still pieces around a few that update: a frame looks at the few, in creation
    // order, whatever joins or leaves.
    struct Still : Component {};
    Journal& j = journal;
    SceneObject* second = nullptr;
    open([&](Scene& s) {
        for (int i = 0; i < 5000; ++i) s.createObject("still").addComponent<Still>();
        s.createObject("a").addComponent<Probe>(j, "a");
        second = &s.createObject("b");
        second->addComponent<Probe>(j, "b");
        for (int i = 0; i < 5000; ++i) s.createObject("still").addComponent<Still>();
    });
    frames(2);
    // Drops the create, enable and start entries of the warm-up frames, so that the next frame
    // shows the steady state alone.
    j.clear();
    frames(1);
    EXPECT_EQ(j, (Journal{"a:update", "b:update", "a:late", "b:late"}));
    // Six visits allow three for each of the two probes; a walk that also looked at the 10,000
    // still objects would go far beyond that.
    EXPECT_LE(engine.walkVisits(), 6u) << "each walk looks at the two probes only";

    // The removal waits for the end of a frame and c starts in its first one, so two frames run
    // before the journal is cleared and measured again. The limit stays at six because one probe
    // left and one joined.
    engine.destroy(*second);
    scene().createObject("c").addComponent<Probe>(j, "c");
    frames(2);
    j.clear();
    frames(1);
    EXPECT_EQ(j, (Journal{"a:update", "c:update", "a:late", "c:late"}));
    EXPECT_LE(engine.walkVisits(), 6u);
}

TEST_F(Lifecycle, AHookThatThrowsIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Component {
        void onUpdate() override { throw std::runtime_error("boom"); }
    };
    Journal& j = journal;
    open([&](Scene& s) {
        // Created before the good object and so updated ahead of it: an exception that escaped the
        // walk would cost the probe its update. Two frames show that the following frame is not
        // lost either.
        s.createObject("bad").addComponent<Thrower>();
        s.createObject("good").addComponent<Probe>(j, "g");
    });
    frames(2);
    EXPECT_EQ(count(j, "g:update"), 2);
    EXPECT_TRUE(logged(LogLevel::Exception, "boom"));
}

TEST_F(Lifecycle, MessagesReachTheListenersOfTheNamedActiveObject) {
    struct Listener : Component {
        std::vector<std::string> got;
        void onCreate() override {
            // The argument arrives as a view, and emplace_back makes an owned string of it that
            // can still be read after the call.
            onMessage("onEvent", [this](std::string_view arg) { got.emplace_back(arg); });
        }
    };
    Listener* listener = nullptr;
    open([&](Scene& s) { listener = &s.createObject("Listener").addComponent<Listener>(); });
    // The result is the number of handlers reached. No frame runs in this test, so delivery
    // happens inside the call. A known object without a matching handler gives 0, and an unknown
    // name gives 0 and also logs an error.
    EXPECT_EQ(engine.sendMessage("Listener", "onEvent", "loaded"), 1);
    EXPECT_EQ(engine.sendMessage("Listener", "other", "x"), 0);
    EXPECT_EQ(engine.sendMessage("Nobody", "onEvent", "x"), 0);
    EXPECT_TRUE(logged(LogLevel::Error, "Nobody"));
    EXPECT_EQ(listener->got, std::vector<std::string>{"loaded"});
}

TEST_F(Lifecycle, FindFirstSkipsInactiveObjects) {
    struct Marker : Component {
        int id = 0;
    };
    open([&](Scene& s) {
        auto& a = s.createObject("a");
        a.addComponent<Marker>().id = 1;
        // The inactive marker comes first in creation order, so a search that ignored activity
        // would return id 1 instead of 2.
        a.setActive(false);
        s.createObject("b").addComponent<Marker>().id = 2;
    });
    // ASSERT ends the test on null, since the next line dereferences the result.
    ASSERT_NE(engine.findFirst<Marker>(), nullptr);
    EXPECT_EQ(engine.findFirst<Marker>()->id, 2);
}

} // namespace
} // namespace stuntline
