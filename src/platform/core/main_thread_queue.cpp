#include "platform/core/main_thread_queue.h"

#include "platform/log/log.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <string>

namespace stuntline {

struct MainThreadQueue::Slot {
    struct Call {
        std::weak_ptr<const void> owner;
        std::function<void()> call;
    };
    std::weak_ptr<const void> owner; // of the whole completion; a plain post's own
    std::uint64_t due = 0;            // the drain it runs at
    std::uint64_t number = 0;         // a completion's, in the order reserved; 0 for a plain post
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::vector<Call> calls;
};

namespace {
// The completion whose Scope is open on this thread, if any.
thread_local MainThreadQueue::Completion* openCompletion = nullptr;
} // namespace

MainThreadQueue::Completion& MainThreadQueue::Completion::operator=(Completion&& other) noexcept {
    if (this != &other) {
        finish();
        slot_ = std::move(other.slot_);
    }
    return *this;
}

void MainThreadQueue::Completion::add(std::function<void()> call) {
    if (!slot_ || !call) return;
    std::lock_guard lock(slot_->mutex);
    if (!slot_->done) slot_->calls.push_back({slot_->owner, std::move(call)});
}

void MainThreadQueue::Completion::finish() {
    if (!slot_) return;
    {
        std::lock_guard lock(slot_->mutex);
        slot_->done = true;
    }
    slot_->finished.notify_all();
    slot_.reset();
}

MainThreadQueue::Completion::Scope::Scope(Completion& completion) : previous_(openCompletion) {
    openCompletion = &completion;
}

MainThreadQueue::Completion::Scope::~Scope() { openCompletion = previous_; }

MainThreadQueue::Completion MainThreadQueue::expect(std::weak_ptr<const void> owner, unsigned drains) {
    auto slot = std::make_shared<Slot>();
    slot->owner = std::move(owner);
    slot->due = drains_ + (drains == 0 ? 1 : drains);
    slot->number = ++reserved_;
    std::lock_guard lock(mutex_);
    slots_.push_back(slot);
    return Completion(std::move(slot));
}

void MainThreadQueue::post(std::weak_ptr<const void> owner, std::function<void()> call) {
    if (!call) return;
    if (Completion* open = openCompletion; open && open->slot_) {
        Slot& slot = *open->slot_;
        std::lock_guard lock(slot.mutex);
        if (!slot.done) {
            slot.calls.push_back({std::move(owner), std::move(call)});
            return;
        }
    }
    auto slot = std::make_shared<Slot>();
    slot->owner = owner;
    slot->done = true; // due at the next drain, whichever it is
    slot->calls.push_back({std::move(owner), std::move(call)});
    std::lock_guard lock(mutex_);
    slots_.push_back(std::move(slot));
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return slots_.size();
}

void MainThreadQueue::drain() {
    const std::uint64_t now = ++drains_;
    std::vector<std::shared_ptr<Slot>> due;
    {
        std::lock_guard lock(mutex_);
        std::vector<std::shared_ptr<Slot>> later;
        for (auto& slot : slots_) (slot->due <= now ? due : later).push_back(std::move(slot));
        slots_.swap(later);
    }
    // Completions by number, which the main thread alone decides, then the plain posts in the order
    // posted: never the order other threads happened to reach the lock in.
    auto key = [](const std::shared_ptr<Slot>& slot) { return slot->number != 0 ? slot->number : UINT64_MAX; };
    std::stable_sort(due.begin(), due.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    const std::vector<std::uint64_t> scheduled = std::move(scheduled_);
    scheduled_.clear();
    std::vector<std::shared_ptr<Slot>> unfinished;
    for (auto& slot : due) {
        std::vector<Slot::Call> calls;
        // A replay holds back what the session it follows did not see yet, as if still unfinished.
        const bool held = arrival_ == Arrival::Scheduled && slot->number != 0 &&
                          std::find(scheduled.begin(), scheduled.end(), slot->number) == scheduled.end();
        if (held) {
            unfinished.push_back(slot);
            continue;
        }
        {
            std::unique_lock lock(slot->mutex);
            if (arrival_ != Arrival::WhenReady) slot->finished.wait(lock, [&] { return slot->done; });
            if (!slot->done) {
                unfinished.push_back(slot);
                continue;
            }
            calls.swap(slot->calls);
        }
        if (slot->number != 0 && deliveryObserver_) deliveryObserver_(slot->number);
        std::shared_ptr<const void> whole = slot->owner.lock();
        if (!whole) continue;
        for (Slot::Call& entry : calls) {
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
    }
    if (!unfinished.empty()) {
        std::lock_guard lock(mutex_);
        slots_.insert(slots_.begin(), unfinished.begin(), unfinished.end());
    }
    // The calls' captures are released here, on the main thread, with the owners already let go.
}

} // namespace stuntline
