#pragma once
// The one way to run work on the main thread: calls handed over by other threads (an SDK's
// callback thread, a worker), by platform services and by the main thread itself, run by the
// engine in the input phase, after the frame's input events (the drain). Each call is tied to an
// owner: a call whose owner has expired by the time it is due is dropped without running, so
// nothing runs against a component or service that is gone. A thread that posts must be stopped
// before the queue (its engine) is destroyed.
//
// Work finishing on another thread (or in a service's poll) reaches the game in a drain fixed when
// the work was asked for, never by thread timing: the main thread reserves a Completion due at a
// drain to come, the work adds its calls to it and finishes it, and the calls run at that drain,
// completions in the order they were reserved, then the plain posts in the order posted. What a
// due completion that has not finished yet does depends on the
// arrival rule:
//   Waited     (the default; headless runs, whose frames are their clock) the drain waits for it,
//              so a scripted run sees it in the same frame however loaded the machine is;
//   WhenReady  (a window's frames, which must not stall) it runs at the first drain after it
//              finished, and the drain goes on without it;
//   Scheduled  (a replay of a journal) it runs at the drain the schedule names for it, waited for
//              there, and waits on while the schedule names none.
// Completions are numbered in the order they are reserved (from 1), which the main thread alone
// decides: the number names the same work in a replay of the same inputs.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace stuntline {

class Log;

class MainThreadQueue {
    struct Slot; // one post or one completion, with its calls

public:
    enum class Arrival { Waited, WhenReady, Scheduled };

    // With a log, a call that throws is written as an exception line; without, it is swallowed.
    explicit MainThreadQueue(Log* log = nullptr) : log_(log) {}
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // Main thread, before the first drain.
    void setArrival(Arrival arrival) { arrival_ = arrival; }
    Arrival arrival() const { return arrival_; }

    // Work another thread finishes, reserved on the main thread. Any thread may add calls and
    // finish it, once; destroying it finishes it, so work that is dropped never holds a drain.
    class Completion {
    public:
        Completion() = default;
        Completion(Completion&&) noexcept = default;
        Completion& operator=(Completion&& other) noexcept;
        Completion(const Completion&) = delete;
        Completion& operator=(const Completion&) = delete;
        ~Completion() { finish(); }

        explicit operator bool() const { return slot_ != nullptr; }
        // Runs on the main thread at the completion's drain, after the calls added before it.
        void add(std::function<void()> call);
        void finish();

        // While one is open on a thread, every post() made on that thread joins this completion
        // (the handlers an SDK raises on its callback thread post as the game's code does).
        class Scope {
        public:
            explicit Scope(Completion& completion);
            ~Scope();
            Scope(const Scope&) = delete;
            Scope& operator=(const Scope&) = delete;

        private:
            Completion* previous_;
        };

    private:
        friend class MainThreadQueue;
        explicit Completion(std::shared_ptr<Slot> slot) : slot_(std::move(slot)) {}
        std::shared_ptr<Slot> slot_;
    };

    // Main thread. A completion due at the `drains`-th drain from now: 1 is the next frame's input
    // phase (or the first frame's, before any). Work a platform service finishes in its poll needs
    // 2 when reserved after the input phase: the next frame's drain comes before its poll. Its calls
    // run then (see the arrival rule) unless `owner` has expired.
    Completion expect(std::weak_ptr<const void> owner, unsigned drains = 1);

    // Any thread. The call runs on the main thread at the next drain, unless `owner` has expired
    // by then (an empty owner counts as expired), in which case it is dropped without running.
    // The owner is held alive while its call runs. Posted on a thread with a Completion's Scope
    // open, it joins that completion instead.
    void post(std::weak_ptr<const void> owner, std::function<void()> call);

    // Main thread only (the engine calls it). Runs the completions due at it in the order reserved,
    // then the calls posted before the drain started in the order posted; calls they post, and
    // completions they reserve, wait for a later drain.
    void drain();

    // Main thread. Under Scheduled arrival, the completions (by number) the next drain delivers.
    void scheduleNextDrain(std::vector<std::uint64_t> completions) { scheduled_ = std::move(completions); }
    // Main thread. Sees the number of each completion a drain delivers (its calls run, or dropped
    // with its owner), in the order delivered, before its calls run; empty removes it.
    using DeliveryObserver = std::function<void(std::uint64_t completion)>;
    void setDeliveryObserver(DeliveryObserver observer) { deliveryObserver_ = std::move(observer); }

    // Calls and completions waiting for a drain (any thread; a snapshot).
    std::size_t pending() const;
    // Drains begun so far.
    std::uint64_t drains() const { return drains_; }

private:
    Log* log_;
    Arrival arrival_ = Arrival::Waited;
    std::uint64_t drains_ = 0; // main thread only
    std::uint64_t reserved_ = 0; // main thread only: completions numbered so far
    std::vector<std::uint64_t> scheduled_;
    DeliveryObserver deliveryObserver_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Slot>> slots_; // in the order posted or reserved
};

} // namespace stuntline
