#pragma once
// An event of an ad-network SDK: any number of handlers, added and removed by the game, called in
// the order they were added. AdQuestion is the kind whose handlers answer (Chartboost's
// "should display?"): the answer is yes unless a handler says no. Thread-safe: a handler may be added or removed on one thread while
// the SDK raises the event on another (AdMob raises its events on a callback thread of its own).
// Handlers run outside the lock, on the raising thread, and may add or remove handlers; one
// removed while the event is being raised may still receive that raise.

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace stuntline {

template <class Result, class... Args>
class AdHandlers {
public:
    using Handler = std::function<Result(Args...)>;
    using Subscription = uint64_t;

    Subscription add(Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_.push_back({++lastId_, std::move(handler)});
        return lastId_;
    }
    void remove(Subscription id) {
        std::lock_guard lock(mutex_);
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    void clear() {
        std::lock_guard lock(mutex_);
        handlers_.clear();
    }
    size_t size() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }

protected:
    std::vector<std::function<Result(Args...)>> snapshot() const {
        std::lock_guard lock(mutex_);
        std::vector<std::function<Result(Args...)>> out;
        for (const Entry& e : handlers_) out.push_back(e.handler);
        return out;
    }

private:
    struct Entry {
        Subscription id;
        Handler handler;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> handlers_;
    Subscription lastId_ = 0;
};

template <class... Args>
class AdEvent : public AdHandlers<void, Args...> {
public:
    // Raises the event (the SDK's side; tests raise events this way too).
    void emit(Args... args) const {
        for (const auto& handler : this->snapshot())
            if (handler) handler(args...);
    }
};

template <class... Args>
class AdQuestion : public AdHandlers<bool, Args...> {
public:
    // Asks every handler (all of them, in order); true unless one answered false.
    bool ask(Args... args) const {
        bool yes = true;
        for (const auto& handler : this->snapshot())
            if (handler && !handler(args...)) yes = false;
        return yes;
    }
};

} // namespace stuntline
