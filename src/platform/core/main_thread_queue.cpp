/*
 * Hands work from other threads to the main one: posting appends under the mutex, and draining
 * swaps the whole list out and runs it with the lock released.
 */
#include "platform/core/main_thread_queue.h"

#include "platform/log/log.h"

#include <exception>
#include <string>

namespace stuntline {

void MainThreadQueue::post(std::weak_ptr<const void> owner, std::function<void()> call) {
    // An empty function would throw std::bad_function_call when the drain ran it.
    if (!call) return;
    std::lock_guard lock(mutex_);
    entries_.push_back({std::move(owner), std::move(call)});
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void MainThreadQueue::drain() {
    std::vector<Entry> due;
    {
        std::lock_guard lock(mutex_);
        // Running the calls after the lock is released lets them post again without deadlocking on
        // this non-recursive mutex.
        due.swap(entries_);
    }
    for (Entry& entry : due) {
        std::shared_ptr<const void> alive = entry.owner.lock();
        if (!alive) continue;
        try {
            entry.call();
        } catch (const std::exception& e) {
            if (log_) log_->exception(std::string("main-thread call threw: ") + e.what());
        } catch (...) {
            if (log_) log_->exception("main-thread call threw");
        }
    }
    // The calls' captures are released here, on the main thread, with the owners already let go.
}

} // namespace stuntline
