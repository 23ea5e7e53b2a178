// Timed routines: the waits' table, ownership, nesting, stopping and failure.

#include "support/engine_fixture.h"

#include "platform/routine/routine.h"

#include <memory>

namespace stuntline {
namespace {

using testing::EngineFixture;

// Checks the scheduler's timing and lifetime rules by starting coroutines on components, stepping
// the engine a counted number of frames and comparing counters. Starting a routine runs it at once
// to its first wait; later parts run inside frames(), so each test starts, steps, then reads. Host
// supplies the shared routines, whose steps counter goes up when a wait finishes, or once a frame
// in the endless one. Tests that need their own order of events declare a small component inside
// the test body. Expected frame counts rest on 60 frames making one second at time scale 1.
struct Host : Component {
    int steps = 0;
    int lateSeen = 0;
    std::vector<std::string> trace;
    void onLateUpdate() override { ++lateSeen; }

    Routine waitGame(float seconds) {
        co_await waitSeconds(seconds);
        ++steps;
    }
    // With n = 0 the loop body is skipped, so the routine ends without waiting at all; the stale
    // handle test depends on that.
    Routine waitFrames(int n) {
        for (int i = 0; i < n; ++i) co_await nextFrame();
        ++steps;
    }
    Routine waitEnds(int n) {
        for (int i = 0; i < n; ++i) co_await endOfFrame();
        ++steps;
    }
    Routine done() {
        ++steps;
        co_return;
    }
    // Has no end of its own: it goes on until stopped or its object is deactivated.
    Routine forever() {
        for (;;) {
            co_await nextFrame();
            ++steps;
        }
    }
};

class Routines : public EngineFixture {
protected:
    // The pointer is borrowed from the scene's object. Tests may deactivate that object, but none
    // destroys it, so host stays valid through each body.
    void SetUp() override {
        open([this](Scene& s) { host = &s.createObject("host").addComponent<Host>(); });
    }
    int64_t frameNow() const { return engine.clock().frameCount(); }
    Host* host = nullptr;
};

// One row: start a wait of this many seconds at this time scale, run framesRun frames, then expect
// stepsExpected finished waits (0 or 1).
struct WaitCase {
    const char* name;
    float seconds;
    float timeScale;
    int framesRun;
    int stepsExpected;
};

TEST_F(Routines, GameTimeWaitsAsATable) {
    const WaitCase cases[] = {
        {"one second needs 60 frames", 1.0f, 1.0f, 59, 0},
        {"one second done at 60 frames", 1.0f, 1.0f, 60, 1},
        {"zero waits a frame", 0.0f, 1.0f, 1, 1},
        {"negative waits a frame", -3.0f, 1.0f, 1, 1},
        {"zero never finishes in the asking frame", 0.0f, 1.0f, 0, 0},
        {"time scale 0 freezes it", 1.0f, 0.0f, 600, 0},
        {"time scale 2 halves it", 1.0f, 2.0f, 30, 1},
    };
    for (const WaitCase& c : cases) {
        host->steps = 0;
        // Scale multiplies the game time each frame adds: at 2, 30 frames give 30 * 2 / 60 = 1
        // second, so the one second wait is done.
        engine.setTimeScale(c.timeScale);
        host->startRoutine(host->waitGame(c.seconds));
        frames(c.framesRun);
        EXPECT_EQ(host->steps, c.stepsExpected) << c.name;
        // Rows that end unfinished leave a wait pending. Without this, the 59-frame row's routine
        // would finish during the next row and make its count 2 instead of 1.
        host->stopAllRoutines();
    }
    engine.setTimeScale(1.0f);
}

TEST_F(Routines, FrameWaitsIgnoreTheTimeScale) {
    engine.setTimeScale(0.0f);
    host->startRoutine(host->waitFrames(3));
    // At scale 0 this wait gains no time, so the single step counted below can only come from the
    // frame wait.
    host->startRoutine(host->waitGame(1.0f));
    frames(3);
    EXPECT_EQ(host->steps, 1) << "only the frame wait is done";
}

TEST_F(Routines, EndOfFrameComesAfterLateUpdateAndTenWaitsTakeTenFrames) {
    struct Order : Component {
        int late = 0;
        // Stays -1 if the routine never resumes, which no late update count can equal.
        int lateAtResume = -1;
        void onLateUpdate() override { ++late; }
        Routine run() {
            co_await endOfFrame();
            lateAtResume = late;
        }
    };
    auto& order = scene().createObject("order").addComponent<Order>();
    // This frame brings late to 1 before the routine starts. The next one raises it to 2 and then
    // resumes the routine; resuming ahead of the late update would record 1.
    frames(1);
    order.startRoutine(order.run());
    frames(1);
    EXPECT_EQ(order.lateAtResume, 2) << "resumed after this frame's late update";

    // Each wait takes a frame of its own, even when the next is asked for at the end of a frame,
    // so nine frames leave the loop on its tenth wait.
    host->startRoutine(host->waitEnds(10));
    frames(9);
    EXPECT_EQ(host->steps, 0);
    frames(1);
    EXPECT_EQ(host->steps, 1);
}

TEST_F(Routines, DeactivationStopsRoutinesForGood) {
    host->startRoutine(host->forever());
    host->startRoutine(host->waitGame(0.5f));
    frames(2);
    EXPECT_EQ(host->steps, 2);
    host->object().setActive(false);
    // The tasks are gone as soon as setActive returns, with no frame run in between.
    EXPECT_EQ(engine.scheduler().taskCount(), 0u);
    host->object().setActive(true);
    // 120 frames are 2 seconds, well past the half second wait, so a routine that had survived
    // would show up in steps.
    frames(120);
    EXPECT_EQ(host->steps, 2) << "never resumed, also after activation";
}

TEST_F(Routines, ARoutineThatEndsBeforeItsFirstWaitLeavesAStaleHandle) {
    frames(1); // outside any walk, where a finished task is freed at once
    RoutineHandle done = host->startRoutine(host->waitFrames(0));
    // A handle being true means the start was accepted, not that the routine still runs; isRunning
    // answers that.
    EXPECT_TRUE(done);
    EXPECT_EQ(host->steps, 1);
    EXPECT_FALSE(engine.scheduler().isRunning(done));
    host->stopRoutine(done); // harmless
    frames(1);
    EXPECT_EQ(host->steps, 1);
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefused) {
    host->object().setActive(false);
    EXPECT_FALSE(host->startRoutine(host->forever()));
    EXPECT_TRUE(logged(LogLevel::Error, "routine not started"));
}

// A routine over before its first wait (a probe answered at once) is gone when start returns;
// its handle stays distinct, and starting more afterwards is unaffected (ASan and TSan saw the
// freed task read here).
TEST_F(Routines, ARoutineOverBeforeItsFirstWaitStillGivesAHandle) {
    RoutineHandle first = host->startRoutine(host->done());
    RoutineHandle second = host->startRoutine(host->done());
    EXPECT_TRUE(first);
    EXPECT_NE(first, second);
    EXPECT_EQ(host->steps, 2);
    host->stopRoutine(first); // nothing left to stop
    frames(1);
    EXPECT_EQ(errors(), 0);
}

// Counts frame destructions: a stopped routine's locals must be destroyed, inner frames first.
struct Guard {
    // Written to from the destructor, so the vector must outlive the coroutine frame holding the
    // guard.
    std::vector<std::string>* trace;
    std::string name;
    ~Guard() { trace->push_back("~" + name); }
};

TEST_F(Routines, NestedRoutinesRunInlineAndStopTogether) {
    struct Nest : Component {
        std::vector<std::string> trace;
        Routine inner() {
            Guard g{&trace, "inner"};
            trace.push_back("inner start");
            co_await waitSeconds(10.0f);
            trace.push_back("inner end");
        }
        Routine quick() {
            trace.push_back("quick");
            co_return;
        }
        Routine outer() {
            Guard g{&trace, "outer"};
            co_await quick();
            trace.push_back("after quick");
            co_await inner();
            trace.push_back("outer end");
        }
    };
    auto& nest = scene().createObject("nest").addComponent<Nest>();
    RoutineHandle h = nest.startRoutine(nest.outer());
    EXPECT_EQ(nest.trace, (std::vector<std::string>{"quick", "after quick", "inner start"}))
        << "runs at once up to the first wait";
    frames(5);
    // Destroys the suspended frames before returning: both guards report without another frame
    // being run, and neither "end" line is reached.
    nest.stopRoutine(h);
    EXPECT_EQ(nest.trace, (std::vector<std::string>{"quick", "after quick", "inner start", "~inner", "~outer"}));
    EXPECT_FALSE(engine.scheduler().isRunning(h));
    nest.stopRoutine(h); // stale handle: harmless
}

// Each level awaits the next; without the scheduler's loop every level would add to the stack.
TEST_F(Routines, DeepChainsRunAtAFlatStack) {
    struct Chain : Component {
        int reached = 0;
        int unwound = 0;
        bool waitAtBottom = false;
        // Counts reached on the way down and unwound on the way back, so a chain started at depth
        // d has d + 1 levels, and a gap between the counts shows levels that never resumed.
        Routine level(int depth) {
            ++reached;
            if (depth > 0) co_await level(depth - 1);
            else if (waitAtBottom) co_await nextFrame();
            ++unwound;
        }
    };
    constexpr int kDepth = 100000;
    auto& chain = scene().createObject("chain").addComponent<Chain>();
    RoutineHandle h = chain.startRoutine(chain.level(kDepth));
    EXPECT_EQ(chain.reached, kDepth + 1);
    EXPECT_EQ(chain.unwound, kDepth + 1) << "over before its first wait";
    EXPECT_FALSE(engine.scheduler().isRunning(h));

    chain.reached = chain.unwound = 0;
    chain.waitAtBottom = true;
    h = chain.startRoutine(chain.level(kDepth));
    EXPECT_EQ(chain.unwound, 0);
    frames(1);
    EXPECT_EQ(chain.unwound, kDepth + 1) << "unwinds from the routine phase";
    EXPECT_FALSE(engine.scheduler().isRunning(h));

    chain.reached = chain.unwound = 0;
    // waitAtBottom is still true, so the whole chain is suspended when it is stopped; unwound
    // staying 0 shows that no level ran past its await.
    h = chain.startRoutine(chain.level(kDepth));
    chain.stopRoutine(h);
    frames(1);
    EXPECT_EQ(chain.unwound, 0) << "stopped whole, innermost frame first";
    EXPECT_EQ(engine.scheduler().taskCount(), 0u);
}

TEST_F(Routines, ARoutineThatThrowsIsLoggedAndStopped) {
    struct Bad : Component {
        Routine run() {
            // Waiting first makes the exception come out of a resume inside the frame loop rather
            // than out of startRoutine.
            co_await nextFrame();
            throw std::runtime_error("bad data");
        }
    };
    auto& bad = scene().createObject("bad").addComponent<Bad>();
    RoutineHandle h = bad.startRoutine(bad.run());
    frames(2);
    EXPECT_TRUE(logged(LogLevel::Exception, "bad data"));
    EXPECT_FALSE(engine.scheduler().isRunning(h));
}

TEST_F(Routines, ARoutineMayDeactivateItsOwnObject) {
    struct Self : Component {
        int after = 0;
        Routine run() {
            co_await nextFrame();
            // A coroutine can only be destroyed while suspended, so the one making this call has
            // to reach its next wait before its frame can go.
            object().setActive(false);
            ++after; // runs on to its next wait, then never again
            co_await nextFrame();
            ++after;
        }
    };
    auto& self = scene().createObject("self").addComponent<Self>();
    self.startRoutine(self.run());
    frames(5);
    EXPECT_EQ(self.after, 1);
}

TEST_F(Routines, WaitForAnotherRoutine) {
    struct Pair : Component {
        bool done = false;
        Routine slow() { co_await waitSeconds(0.5f); }
        Routine waiter(RoutineHandle other) {
            co_await waitFor(other);
            done = true;
        }
    };
    auto& p = scene().createObject("pair").addComponent<Pair>();
    RoutineHandle slow = p.startRoutine(p.slow());
    p.startRoutine(p.waiter(slow));
    frames(29);
    EXPECT_FALSE(p.done);
    // The slow routine is due on frame 30. Two frames are run, so the waiter may resume in that
    // same frame or in the one after.
    frames(2);
    EXPECT_TRUE(p.done);
}

TEST_F(Routines, DelayedCallsFollowGameTimeAndOutliveDeactivationButNotDestroy) {
    struct Caller : Component {
        int calls = 0;
        void hit() { ++calls; }
    };
    auto& c = scene().createObject("caller").addComponent<Caller>();
    c.invoke(&Caller::hit, 1.0f);
    // Deactivation ends routines but leaves delayed calls pending, and their time keeps counting.
    c.object().setActive(false);
    frames(59);
    EXPECT_EQ(c.calls, 0);
    frames(1);
    EXPECT_EQ(c.calls, 1) << "still called while inactive";

    // The object is still inactive here, and a new delayed call is accepted all the same.
    c.invoke(&Caller::hit, 0.5f);
    EXPECT_TRUE(c.isInvoking());
    // From here on only the scheduler is read, as c refers to a component of the destroyed object.
    // The 60 frames also run past the half second at which the call was due.
    engine.destroy(c.object());
    frames(60);
    EXPECT_EQ(engine.scheduler().taskCount(), 0u);
}

} // namespace
} // namespace stuntline
