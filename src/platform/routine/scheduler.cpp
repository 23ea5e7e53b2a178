#include "platform/routine/scheduler.h"

#include "platform/log/log.h"
#include "platform/time/clock.h"

#include <algorithm>
#include <exception>

namespace stuntline {

namespace {
// Keeps the scheduler from freeing tasks while any of them may still be on the call stack.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};
} // namespace

Scheduler::~Scheduler() {
    for (auto& task : tasks_) destroyFrames(*task);
}

int64_t Scheduler::currentFrame() const { return clock_.frameCount(); }
double Scheduler::currentTime() const { return clock_.time(); }

RoutineTask* Scheduler::find(uint64_t id) const {
    for (auto& task : tasks_)
        if (task->id == id) return task.get();
    return nullptr;
}

RoutineHandle Scheduler::start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    auto task = std::make_unique<RoutineTask>();
    task->id = nextId_++;
    task->owner = &owner;
    task->scheduler = this;
    task->frames.push_back(h);
    // Set before the first resume: the awaiters reach this scheduler through the promise's task to
    // read the clock and store their wait.
    h.promise().task = task.get();
    RoutineTask& ref = *task;
    const uint64_t id = ref.id; // a routine over before its first wait is collected below
    tasks_.push_back(std::move(task));
    {
        DepthGuard guard(walking_);
        resume(ref);
    }
    // A routine that ended before its first wait is freed here: its handle is already stale.
    collect();
    return RoutineHandle{id};
}

void Scheduler::resume(RoutineTask& task) {
    if (task.frames.empty() || task.finished) return;
    task.running = true;
    task.wait = Wait{};
    // A frame that starts a nested routine, or ends into the one awaiting it, suspends and names
    // the frame to run next; running it from here keeps the stack flat however deep the chain.
    for (Routine::Handle next = task.frames.back(); next; next = std::exchange(task.resumeNext, {})) next.resume();
    task.running = false;
    if (task.failed) {
        log_.exception("routine stopped by an exception: " + task.failure);
        destroyFrames(task);
    } else if (task.finished || task.stopRequested) {
        destroyFrames(task);
    }
}

void Scheduler::destroyFrames(RoutineTask& task) {
    // Innermost first: each frame is destroyed while the frames that await it still exist.
    while (!task.frames.empty()) {
        auto h = task.frames.back();
        task.frames.pop_back();
        h.destroy();
    }
    task.finished = true;
}

void Scheduler::stop(RoutineHandle handle) {
    RoutineTask* task = find(handle.id);
    if (!task || task->finished) return;
    // Its frame is executing, perhaps making this very call, so it can't be destroyed here;
    // resume() does that once the routine suspends.
    if (task->running) {
        task->stopRequested = true;
        return;
    }
    destroyFrames(*task);
    collect();
}

void Scheduler::stopAll(const Component& owner) {
    for (size_t i = 0; i < tasks_.size(); ++i) {
        RoutineTask& task = *tasks_[i];
        if (task.owner != &owner || task.finished) continue;
        if (task.running) task.stopRequested = true;
        else destroyFrames(task);
    }
    collect();
}

bool Scheduler::isRunning(RoutineHandle handle) const {
    RoutineTask* task = find(handle.id);
    return task && !task->finished;
}

void Scheduler::callLater(Component& owner, float seconds, std::function<void()> call) {
    double delay = seconds > 0.0f ? double(seconds) : 0.0;
    // With 0.5 s asked at game time 10 the call is due at 10.5; a delay of 0 still waits for a
    // later frame, as runTimedPhase() also compares askedInFrame.
    calls_.push_back(DelayedCall{&owner, clock_.time() + delay, clock_.frameCount(), std::move(call)});
}

void Scheduler::cancelCalls(const Component& owner) {
    for (auto& c : calls_)
        if (c.owner == &owner) c.cancelled = true;
}

bool Scheduler::hasCalls(const Component& owner) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const DelayedCall& c) { return c.owner == &owner && !c.cancelled; });
}

bool Scheduler::isReady(const RoutineTask& task, bool endOfFramePhase) const {
    if (task.finished || task.running || task.frames.empty()) return false;
    const Wait& w = task.wait;
    // No frame check here: a wait asked before this phase ends in the same frame, and one asked
    // during it misses the list of due tasks already made.
    if (endOfFramePhase) return w.kind == WaitKind::EndOfFrame;
    bool laterFrame = w.askedInFrame < clock_.frameCount();
    switch (w.kind) {
    case WaitKind::Frame: return laterFrame;
    case WaitKind::Seconds: return laterFrame && clock_.time() >= w.until;
    case WaitKind::Until: return laterFrame && (!w.ready || w.ready());
    // A stale or empty handle finds no task and counts as over, so waiting on it ends at the next
    // timed phase.
    case WaitKind::Routine: return !isRunning(w.other);
    case WaitKind::EndOfFrame:
    case WaitKind::None: return false;
    }
    return false;
}

void Scheduler::runTimedPhase() {
    {
        DepthGuard guard(walking_);
        // Decide who is due before resuming anyone, so a wait asked during this pass waits for a
        // later one.
        std::vector<uint64_t> due;
        for (auto& task : tasks_) {
            bool ready = false;
            try {
                ready = isReady(*task, false);
            } catch (const std::exception& e) {
                log_.exception(std::string("routine wait check failed: ") + e.what());
                destroyFrames(*task);
            }
            if (ready) due.push_back(task->id);
        }
        // Ids are looked up again because a routine resumed earlier in this loop may have stopped
        // a later one.
        for (uint64_t id : due)
            if (RoutineTask* task = find(id); task && !task->finished && !task->running) resume(*task);

        // Calls added while these run land beyond `count` and are left for a later frame.
        size_t count = calls_.size();
        for (size_t i = 0; i < count; ++i) {
            if (calls_[i].cancelled || calls_[i].askedInFrame >= clock_.frameCount() || clock_.time() < calls_[i].due)
                continue;
            calls_[i].cancelled = true;
            // Moved out first, since a callLater() from inside may reallocate calls_ and would
            // move the function while it runs.
            auto call = std::move(calls_[i].call);
            try {
                call();
            } catch (const std::exception& e) {
                log_.exception(std::string("delayed call failed: ") + e.what());
            }
        }
        std::erase_if(calls_, [](const DelayedCall& c) { return c.cancelled; });
    }
    collect();
}

void Scheduler::runEndOfFramePhase() {
    {
        DepthGuard guard(walking_);
        std::vector<uint64_t> due;
        for (auto& task : tasks_)
            if (isReady(*task, true)) due.push_back(task->id);
        for (uint64_t id : due)
            if (RoutineTask* task = find(id); task && !task->finished && !task->running) resume(*task);
    }
    collect();
}

void Scheduler::collect() {
    // A nested start() or stop() from a running routine leaves finished entries in place, keeping
    // the outer loops and references valid; the outermost call frees them.
    if (walking_ > 0) return;
    std::erase_if(tasks_, [](const std::unique_ptr<RoutineTask>& t) { return t->finished && !t->running; });
}

} // namespace stuntline
