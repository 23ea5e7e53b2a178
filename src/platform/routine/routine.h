#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed by the engine's scheduler.
//
//   Routine Countdown::run() {
//       co_await waitSeconds(1.0f);   // game time: frozen while the time scale is 0
//       co_await nextFrame();         // the next frame's routine phase, whatever the time scale
//       co_await endOfFrame();        // this frame's end (after render), or the next one's
//       co_await other();             // runs another routine inline and continues when it ends
//   }
//
// Waits, as a table:
//   waitSeconds(t), t > 0   resumes in the routine phase of the first frame whose game time
//                           reaches start + t; never in the frame it was asked
//   waitSeconds(t), t <= 0  resumes in the next frame's routine phase, like nextFrame()
//   time scale 0            game-time waits do not advance; frame waits do
//   owner deactivated       every routine of the component is stopped and never resumed, even
//                           if the object is activated again; its frames are destroyed
//   owner destroyed         the same
// A routine that throws is logged as an exception line and stopped.
//
// No awaiter hands control straight to another frame (no await_suspend returns a handle): that
// becomes a tail call some browsers' WebAssembly refuses. A routine awaiting another, or ending
// into the one that awaits it, names the frame to run next in its task, and the scheduler resumes
// it in a loop, so a chain of any depth runs at a constant stack depth.

#include "platform/routine/coroutine.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace stuntline {

class Scheduler;
struct RoutineTask;

// A handle that can stop a started routine. Empty when the routine could not start. Stale
// handles (routine finished or stopped) are harmless.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        void await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineTask* task = nullptr;
        Handle continuation; // the routine that awaits this one, if any

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    // Awaiting a routine runs it inside the caller's task.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() { return !child || child.done(); }
        void await_suspend(Handle parent);
        void await_resume();
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    explicit operator bool() const { return static_cast<bool>(handle_); }
    NestedAwaiter operator co_await() && { return NestedAwaiter{std::exchange(handle_, {})}; }

    // Hands the frame over to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

enum class WaitKind { None, Frame, Seconds, EndOfFrame, Until, Routine };

// What a task waits for; the scheduler reads it after each resume.
struct Wait {
    WaitKind kind = WaitKind::None;
    double until = 0.0;            // Seconds: game time to reach
    int64_t askedInFrame = 0;      // never resumed in the same phase pass that asked
    std::function<bool()> ready;   // Until
    RoutineHandle other;           // Routine: wait until that one is over
};

struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

WaitAwaiter waitSeconds(float seconds);
WaitAwaiter nextFrame();
WaitAwaiter endOfFrame();
// Resumes in the routine phase of the first frame in which `ready` returns true (checked once
// per frame); how web requests and other outside work wake a routine.
WaitAwaiter waitUntil(std::function<bool()> ready);
// Waits until another started routine has finished or been stopped.
WaitAwaiter waitFor(RoutineHandle other);

} // namespace stuntline
