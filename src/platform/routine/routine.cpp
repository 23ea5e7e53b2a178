/*
 * Passes control between coroutine frames by writing to the RoutineTask they share. Awaiting a
 * routine pushes its frame and names it in resumeNext, its end names the awaiting frame there, and
 * a timed or conditional wait is stored in the task's wait.
 */
#include "platform/routine/routine.h"

#include "platform/routine/scheduler.h"

#include <exception>
#include <string>

namespace stuntline {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // The frame held so far is destroyed before the new one is taken; the self-assignment
        // check keeps a routine from destroying its own frame.
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    // Only a routine that was never started or awaited still owns its frame.
    if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() {
    if (!task) return;
    task->failed = true;
    try {
        // Rethrows the exception being handled so its type can be sorted out here.
        throw;
    } catch (const std::exception& e) {
        task->failure = e.what();
    } catch (...) {
        task->failure = "unknown exception";
    }
}

void Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& promise = h.promise();
    RoutineTask* task = promise.task;
    // A failed or stopped routine does not name its parent, so an exception in a nested routine
    // does not let the awaiting one carry on.
    if (task && !task->failed && !task->stopRequested && promise.continuation) task->resumeNext = promise.continuation;
    if (task && !promise.continuation) task->finished = true;
}

void Routine::NestedAwaiter::await_suspend(Handle parent) {
    RoutineTask* task = parent.promise().task;
    // Set before the child first runs, so its own waits find the task.
    child.promise().task = task;
    child.promise().continuation = parent;
    if (!task) {
        // Outside a task nothing loops over the frames: the child runs up to its first wait here.
        child.resume();
        return;
    }
    task->frames.push_back(child);
    task->resumeNext = child;
}

void Routine::NestedAwaiter::await_resume() {
    if (!child) return;
    // The child has ended and handed control back: it is the innermost frame of the task.
    if (RoutineTask* task = child.promise().task; task && !task->frames.empty() && task->frames.back() == child)
        task->frames.pop_back();
    child.destroy();
    child = {};
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    RoutineTask* task = h.promise().task;
    if (!task) return;
    wait.askedInFrame = task->scheduler->currentFrame();
    // Until now this was a duration, so time counts from the co_await: 1.5 seconds awaited at game
    // time 10 becomes 11.5.
    if (wait.kind == WaitKind::Seconds) wait.until += task->scheduler->currentTime();
    task->wait = std::move(wait);
}

WaitAwaiter waitSeconds(float seconds) {
    Wait w;
    w.kind = WaitKind::Seconds;
    // Negative and NaN durations both fail the comparison and become 0.
    w.until = seconds > 0.0f ? double(seconds) : 0.0;
    return WaitAwaiter{std::move(w)};
}

WaitAwaiter nextFrame() {
    Wait w;
    w.kind = WaitKind::Frame;
    return WaitAwaiter{std::move(w)};
}

WaitAwaiter endOfFrame() {
    Wait w;
    w.kind = WaitKind::EndOfFrame;
    return WaitAwaiter{std::move(w)};
}

WaitAwaiter waitUntil(std::function<bool()> ready) {
    Wait w;
    w.kind = WaitKind::Until;
    w.ready = std::move(ready);
    return WaitAwaiter{std::move(w)};
}

WaitAwaiter waitFor(RoutineHandle other) {
    Wait w;
    w.kind = WaitKind::Routine;
    w.other = other;
    return WaitAwaiter{std::move(w)};
}

} // namespace stuntline
