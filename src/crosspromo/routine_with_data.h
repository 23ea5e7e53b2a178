#pragma once
// Runs a routine on an owner and keeps the value it hands back, for a routine that waits for it
// with co_await waitFor(data.routine) and then reads data.result(). Routines do not yield values
// here, so the target writes its value into the slot it is given.
//
// The slot and the target live in state shared with the running routine, so the routine never
// reaches into a RoutineWithData that is gone; it stops with its owner like any routine.

#include "platform/routine/routine.h"

#include <any>
#include <functional>
#include <memory>

namespace stuntline {
class Component;
}

namespace stuntline::Brenlow {

class RoutineWithData {
public:
    using Target = std::function<Routine(std::any& result)>;

    // Starts Run() on `owner` at once (up to its first wait); `routine` is its handle, empty
    // when the owner is not active.
    RoutineWithData(Component& owner, Target target);

    RoutineHandle routine;
    // The last value the target wrote; empty until it wrote one.
    const std::any& result() const { return state_->result; }
    const Target& target() const { return state_->target; }

private:
    struct State {
        std::any result;
        Target target;
    };
    // A member, not a static: clang's function sanitizer cannot build free coroutines.
    Routine Run(Routine target);
    std::shared_ptr<State> state_;
};

} // namespace stuntline::Brenlow
