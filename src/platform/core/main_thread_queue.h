#pragma once
// Calls handed to the main thread by other threads (an SDK's callback thread, a worker), drained
// by the engine in the services phase. Each call is tied to an owner: a call whose owner has
// expired by the time of the drain is dropped without running, so nothing runs against a
// component or service that is gone. A thread that posts must be stopped before the queue (its
// engine) is destroyed.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace stuntline {

class Log;

class MainThreadQueue {
public:
    // With a log, a call that throws is written as an exception line; without, it is swallowed.
    explicit MainThreadQueue(Log* log = nullptr) : log_(log) {}
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // Any thread. The call runs on the main thread at the next drain, unless `owner` has expired
    // by then (an empty owner counts as expired), in which case it is dropped without running.
    // The owner is held alive while its call runs.
    void post(std::weak_ptr<const void> owner, std::function<void()> call);

    // Main thread only (the engine calls it). Runs the calls posted before the drain started, in
    // the order they were posted; calls they post wait for the next drain.
    void drain();

    // Calls waiting for a drain (any thread; a snapshot).
    std::size_t pending() const;

private:
    struct Entry {
        std::weak_ptr<const void> owner;
        std::function<void()> call;
    };
    Log* log_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

} // namespace stuntline
