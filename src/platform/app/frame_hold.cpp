#include "platform/app/frame_hold.h"

namespace stuntline {

void holdUntil(SteadyClock::time_point until, const FrameClock& clock) {
    // A sleep may end early on a signal: sleep again for what is left.
    while (clock.now() < until) clock.sleepUntil(until);
}

} // namespace stuntline
