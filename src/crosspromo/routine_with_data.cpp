#include "crosspromo/routine_with_data.h"

#include "platform/core/component.h"

namespace stuntline::Brenlow {

RoutineWithData::RoutineWithData(Component& owner, Target target)
    : state_(std::make_shared<State>(State{{}, std::move(target)})) {
    // Made here, outside any routine: the target only starts when Run() awaits it.
    Routine child = state_->target ? state_->target(state_->result) : Routine();
    routine = owner.startRoutine(Run(std::move(child)));
}

Routine RoutineWithData::Run(Routine target) {
    // Taken before the first wait, while this object surely exists: from here on only the shared
    // state is touched, and it lives as long as the target may write its result.
    std::shared_ptr<State> keep = state_;
    co_await std::move(target);
}

} // namespace stuntline::Brenlow
