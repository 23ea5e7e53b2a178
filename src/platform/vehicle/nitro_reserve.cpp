#include "platform/vehicle/nitro_reserve.h"

#include <algorithm>
#include <cmath>

namespace stuntline {

bool NitroReserve::setConsumptionRate(float perSecond) {
    if (!std::isfinite(perSecond) || perSecond < 0.0f) return false;
    rate_ = perSecond;
    return true;
}

bool NitroReserve::update(float seconds, bool held, float throttle) {
    inUse_ = held && throttle >= kMinThrottle && reserve_ > kUsableAbove;
    if (inUse_) {
        reserve_ = std::max(0.0f, reserve_ - rate_ * seconds);
        sinceUse_ = 0.0;
    } else {
        sinceUse_ += seconds;
        // Steps of 1/60 s do not add up to exactly one second; a hair of slack keeps the 60th
        // step after the last use on the waiting side, every time.
        if (sinceUse_ > kRefillDelay + 1e-4)
            reserve_ = std::min(kFull, reserve_ + rate_ / kRefillDivisor * seconds);
    }
    if (onUpdate) onUpdate(reserve_);
    return inUse_;
}

} // namespace stuntline
