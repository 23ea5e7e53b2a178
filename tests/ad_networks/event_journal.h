#pragma once
// What an SDK's handlers saw, in order, from whichever thread raised it, and on which threads.

#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace stuntline::testing {

class EventJournal {
public:
    void add(std::string entry) {
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(entry));
        threads_.insert(std::this_thread::get_id());
    }
    std::vector<std::string> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(entries_, {});
    }
    std::set<std::thread::id> threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
    std::set<std::thread::id> threads_;
};

} // namespace stuntline::testing
