// The services phase: where platform services are polled in the frame, in which order, and how
// calls and completions queued by other threads and polls reach the main thread in the input
// phase (or are dropped with their owner).

#include "support/engine_fixture.h"

#include "platform/core/component.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/platform_service.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace stuntline {
namespace {

using testing::EngineFixture;
using Journal = std::vector<std::string>;

// Runs whole frames and compares a shared journal of strings with the expected order of service
// polls, queued calls, fixed steps and updates. Services and the probe component write to the
// journal through a reference, so it has to outlive them. A per-service hook lets a case change
// the registrations, or throw, in the middle of the phase. The services are locals, so each case
// removes them from the engine before it ends. The last case counts calls instead, posted by
// several threads while frames run.
struct RecordingService : PlatformService {
    RecordingService(Journal& journal, std::string name) : journal(journal), name(std::move(name)) {}
    void poll() override {
        journal.push_back(name);
        // Runs after the name is recorded, so a hook that throws still leaves its poll in the
        // journal.
        if (onPoll) onPoll();
    }
    Journal& journal;
    std::string name;
    std::function<void()> onPoll;
};

struct UpdateProbe : Component {
    explicit UpdateProbe(Journal& journal) : journal(journal) {}
    void onUpdate() override { journal.push_back("update"); }
    Journal& journal;
};

class ServicesPhase : public EngineFixture {
protected:
    // A fixed-step hook (where physics runs) and a component's update mark the later phases.
    void openProbes() {
        // The expected journals hold one "fixed" per frame, so they also rely on each fixture
        // frame running one fixed step.
        engine.addFixedStepHook([this](float) { journal.push_back("fixed"); });
        open([this](Scene& s) { s.createObject("probe").addComponent<UpdateProbe>(journal); });
    }
};

TEST_F(ServicesPhase, PolledAfterInputBeforeFixedStepsInRegistrationOrder) {
    Journal& j = journal;
    openProbes();
    RecordingService a(j, "a"), b(j, "b");
    // b goes in first so that registration order differs from both name and declaration order.
    engine.addService(b);
    engine.addService(a);
    engine.addService(b); // once only
    a.onPoll = [&] {
        if (engine.input().wentDown(Key::Space)) j.push_back("a saw space");
    };
    // Seeing the key inside a's poll of this same frame shows that queued input is applied before
    // services are polled.
    engine.input().queueKey(Key::Space, true);
    frames(1);
    EXPECT_EQ(j, (Journal{"b", "a", "a saw space", "fixed", "update"}));

    j.clear();
    engine.removeService(b);
    frames(1);
    EXPECT_EQ(j, (Journal{"a", "fixed", "update"}));
    engine.removeService(a);
}

TEST_F(ServicesPhase, ChangesDuringAPollTakeEffectSafely) {
    Journal& j = journal;
    RecordingService a(j, "a"), b(j, "b"), late(j, "late");
    engine.addService(a);
    engine.addService(b);
    a.onPoll = [&] {
        engine.removeService(b); // not polled again, not even later in this phase
        engine.addService(late); // first polled next frame
        // One-shot: without this the poll in the second frame would remove and add again.
        a.onPoll = nullptr;
    };
    frames(1);
    EXPECT_EQ(j, (Journal{"a"}));
    frames(1);
    EXPECT_EQ(j, (Journal{"a", "a", "late"}));

    RecordingService thrower(j, "thrower");
    thrower.onPoll = [] { throw std::runtime_error("socket gone"); };
    engine.addService(thrower);
    // b rejoins behind the thrower, so its entry at the end of the journal shows that the phase
    // went on after the exception.
    engine.addService(b);
    frames(1);
    EXPECT_EQ(j, (Journal{"a", "a", "late", "a", "late", "thrower", "b"})) << "a throwing poll stops nothing";
    EXPECT_TRUE(logged(LogLevel::Exception, "socket gone"));
    for (PlatformService* s : std::vector<PlatformService*>{&a, &b, &late, &thrower}) engine.removeService(*s);
}

// One queue applied at one point, the input phase: the frame's input events, then the completions
// due in the order reserved, then the posted calls in the order posted; the services' polls come
// after, and what they finish waits for a later frame.
TEST_F(ServicesPhase, TheFramesQueueIsAppliedInTheInputPhaseInputThenCompletionsThenCalls) {
    Journal& j = journal;
    openProbes();
    RecordingService service(j, "service");
    engine.addService(service);
    MainThreadQueue& queue = engine.mainThreadQueue();
    engine.input().addListener([&](const InputEvent& event) {
        if (std::holds_alternative<KeyEvent>(event)) j.push_back("key");
    });

    auto kept = std::make_shared<int>(1);
    auto gone = std::make_shared<int>(2);
    queue.post(kept, [&] {
        j.push_back("kept");
        queue.post(kept, [&] { j.push_back("posted during the drain"); });
    });
    MainThreadQueue::Completion first = queue.expect(kept), second = queue.expect(kept);
    queue.post(gone, [&] { j.push_back("gone"); });
    queue.post({}, [&] { j.push_back("no owner"); });
    queue.post(kept, [] { throw std::runtime_error("handler failed"); });
    queue.post(kept, [&] { j.push_back("after the throw"); });
    gone.reset();
    // Finished out of order, and after the calls were posted: the order stays the reservation's.
    second.add([&] { j.push_back("second completion"); });
    second.finish();
    first.add([&] { j.push_back("first completion"); });
    first.finish();
    MainThreadQueue::Completion polled;
    service.onPoll = [&] {
        if (polled) return;
        polled = queue.expect(kept);
        polled.add([&] { j.push_back("finished in a poll"); });
        polled.finish();
    };
    engine.input().queueKey(Key::Space, true);
    EXPECT_TRUE(j.empty()) << "nothing runs before the frame";

    frames(1);
    EXPECT_EQ(j, (Journal{"key", "first completion", "second completion", "kept", "after the throw", "service",
                          "fixed", "update"}));
    EXPECT_TRUE(logged(LogLevel::Exception, "handler failed"));
    j.clear();
    frames(1);
    EXPECT_EQ(j, (Journal{"finished in a poll", "posted during the drain", "service", "fixed", "update"}));
    engine.removeService(service);
}

TEST_F(ServicesPhase, CallsPostedFromSeveralThreadsAllArriveOnTheMainThread) {
    constexpr int kThreads = 4;
    constexpr int kCallsEach = 2000;
    MainThreadQueue& queue = engine.mainThreadQueue();
    const std::thread::id mainThread = std::this_thread::get_id();

    auto owner = std::make_shared<int>(0);
    auto dropped = std::make_shared<int>(0);
    // Posters use only this weak reference, so the reset on the main thread ends the owner's life
    // while they may still be posting.
    std::weak_ptr<int> droppedRef = dropped;
    int ran = 0;            // main thread only: a race here is what the sanitizer looks for
    int offMainThread = 0;
    int ranForDropped = 0;
    std::atomic<int> started{0};

    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            ++started;
            for (int i = 0; i < kCallsEach; ++i) {
                queue.post(owner, [&] {
                    ++ran;
                    if (std::this_thread::get_id() != mainThread) ++offMainThread;
                });
                // Half the threads also post for an owner the main thread lets go mid-way.
                if (t % 2 == 0) queue.post(droppedRef, [&] { ++ranForDropped; });
            }
        });
    while (started < kThreads) frames(1);
    frames(3);
    dropped.reset();
    // Joining first means every post has been made before the last frame, which then has to drain
    // whatever is left.
    for (auto& p : posters) p.join();
    frames(1);

    EXPECT_EQ(ran, kThreads * kCallsEach);
    EXPECT_EQ(offMainThread, 0);
    // Two of the four threads post for this owner, so 2 x 2000 = 4000 is the ceiling. How many run
    // before the reset depends on timing, hence no exact count.
    EXPECT_LE(ranForDropped, (kThreads / 2) * kCallsEach);
    EXPECT_EQ(queue.pending(), 0u);
    const int before = ranForDropped;
    frames(1);
    EXPECT_EQ(ranForDropped, before) << "calls for an expired owner never run";
}

// Work finished on other threads arrives in the drain it was reserved for, in the order reserved,
// however late its thread is: a headless drain waits for it, a window's drain never does.
TEST_F(ServicesPhase, CompletionsArriveInTheFrameTheyWereReservedForWhateverTheirThreadsTiming) {
    using Arrival = MainThreadQueue::Arrival;
    struct Case {
        Arrival arrival;
        Journal afterFirstDrain;
        Journal afterSecondDrain;
    };
    const Case cases[] = {
        {Arrival::Waited, {"slow", "slow, posted", "fast"}, {"slow", "slow, posted", "fast", "two drains on"}},
        {Arrival::WhenReady, {"fast"}, {"fast", "slow", "slow, posted", "two drains on"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrival == Arrival::Waited ? "waited" : "when ready");
        MainThreadQueue queue;
        queue.setArrival(c.arrival);
        auto owner = std::make_shared<int>(0);
        Journal j;
        // A window's slow worker is held until its first drain has gone by; a headless one is
        // only slow, and the drain must wait for it.
        std::mutex gate;
        std::unique_lock hold(gate, std::defer_lock);
        if (c.arrival == Arrival::WhenReady) hold.lock();

        MainThreadQueue::Completion slow = queue.expect(owner);
        MainThreadQueue::Completion fast = queue.expect(owner);
        MainThreadQueue::Completion later = queue.expect(owner, 2);
        MainThreadQueue::Completion dropped = queue.expect(owner);
        std::thread slowWorker([&, done = std::move(slow)]() mutable {
            std::lock_guard wait(gate);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            done.add([&] { j.push_back("slow"); });
            MainThreadQueue::Completion::Scope scope(done);
            queue.post(owner, [&] { j.push_back("slow, posted"); }); // joins the completion
        });
        std::thread fastWorker([&, done = std::move(fast), two = std::move(later)]() mutable {
            two.add([&] { j.push_back("two drains on"); });
            done.add([&] { j.push_back("fast"); });
        });
        fastWorker.join();
        { MainThreadQueue::Completion gone = std::move(dropped); } // dropped work holds nothing up

        queue.drain();
        EXPECT_EQ(j, c.afterFirstDrain);
        if (hold.owns_lock()) hold.unlock();
        slowWorker.join();
        queue.drain();
        EXPECT_EQ(j, c.afterSecondDrain);
        EXPECT_EQ(queue.pending(), 0u);
    }
}

// A window's session records which completion each drain delivered; a replay with the other
// timing (what was slow is fast now, and the reverse) delivers them at the same drains.
TEST_F(ServicesPhase, AScheduledQueueDeliversCompletionsAtTheDrainsARecordedOneDid) {
    using Arrival = MainThreadQueue::Arrival;
    auto owner = std::make_shared<int>(0);
    auto session = [&](Arrival arrival, bool firstIsSlow, const std::vector<std::vector<uint64_t>>& schedule) {
        MainThreadQueue queue;
        queue.setArrival(arrival);
        std::vector<std::vector<uint64_t>> delivered;
        queue.setDeliveryObserver([&](uint64_t n) { delivered.back().push_back(n); });
        Journal j;
        MainThreadQueue::Completion first = queue.expect(owner), second = queue.expect(owner);
        std::mutex gate;
        std::unique_lock hold(gate); // the slow worker waits for the first drain to go by
        auto work = [&](MainThreadQueue::Completion done, std::string name, bool slow) {
            return std::thread([&, done = std::move(done), name, slow]() mutable {
                if (slow) std::lock_guard wait(gate);
                done.add([&j, name] { j.push_back(name); });
            });
        };
        std::thread a = work(std::move(first), "first", firstIsSlow), b = work(std::move(second), "second", !firstIsSlow);
        (firstIsSlow ? b : a).join();
        std::vector<Journal> afterDrain;
        for (size_t drain = 0; drain < 2; ++drain) {
            delivered.emplace_back();
            if (arrival == Arrival::Scheduled) {
                // A replay's slow worker is let go at once: the drain must wait for what it schedules.
                queue.scheduleNextDrain(schedule[drain]);
                if (hold.owns_lock()) hold.unlock();
            } else if (drain == 1) {
                hold.unlock();
                (firstIsSlow ? a : b).join();
            }
            queue.drain();
            afterDrain.push_back(j);
        }
        if (a.joinable()) a.join();
        if (b.joinable()) b.join();
        return std::pair(delivered, afterDrain);
    };
    auto [schedule, recorded] = session(Arrival::WhenReady, true, {});
    EXPECT_EQ(schedule, (std::vector<std::vector<uint64_t>>{{2}, {1}}));
    EXPECT_EQ(recorded, (std::vector<Journal>{{"second"}, {"second", "first"}}));
    auto [again, replayed] = session(Arrival::Scheduled, false, schedule);
    EXPECT_EQ(again, schedule);
    EXPECT_EQ(replayed, recorded);
}

} // namespace
} // namespace stuntline
