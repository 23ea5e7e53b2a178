#include "platform/time/clock.h"

#include <algorithm>
#include <cmath>

namespace stuntline {

void Clock::beginFrame(float unscaledDelta) {
    // A stall (debugger, window drag) must not turn into one huge game step.
    unscaledDelta = std::clamp(std::isfinite(unscaledDelta) ? unscaledDelta : 0.0f, 0.0f, 0.25f);
    ++frameCount_;
    unscaledDeltaTime_ = unscaledDelta;
    deltaTime_ = unscaledDelta * timeScale_;
    unscaledTime_ += unscaledDelta;
    time_ += deltaTime_;
}

bool Clock::setTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f) return false;
    timeScale_ = scale;
    return true;
}

} // namespace stuntline
