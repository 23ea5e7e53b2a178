#include "crosspromo/routine_with_data.h"

#include "platform/core/component.h"

namespace stuntline::Brenlow {

RoutineWithData::RoutineWithData(Component& owner, Target target)
    : state_(std::make_shared<State>(State{{}, std::move(target)})) {
    routine = owner.startRoutine(Run(state_));
}

Routine RoutineWithData::Run(std::shared_ptr<State> state) {
    if (state->target) co_await state->target(state->result);
}

} // namespace stuntline::Brenlow
