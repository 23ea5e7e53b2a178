#pragma once
// The nitro reserve of one vehicle, from 0 to 100, starting full.
//
// On each physics step (update):
//   - in use while the nitro control is held, the throttle is at least 0.8 and the reserve is
//     above 1: the reserve drops by the consumption rate per second and the vehicle gets its
//     boost (also at rate 0, where the reserve never drops). Only the start of a step is checked,
//     so the last step of a use may end below 1; the reserve never goes below 0;
//   - otherwise, once more than one second has passed since the last use, it refills by
//     rate / 1.5 per second, up to 100.
// The update hook runs after every update, in use or not (the game fills its nitro bar from it).

#include <functional>

namespace stuntline {

class NitroReserve {
  public:
    static constexpr float kFull = 100.0f;
    static constexpr float kUsableAbove = 1.0f;
    static constexpr float kMinThrottle = 0.8f;
    static constexpr float kRefillDelay = 1.0f; // seconds after the last use
    static constexpr float kRefillDivisor = 1.5f;

    float reserve() const { return reserve_; }
    float consumptionRate() const { return rate_; }
    // Per second; negative or non-finite rates are refused (false) and the old one is kept.
    bool setConsumptionRate(float perSecond);
    bool inUse() const { return inUse_; }

    // One physics step of `seconds`; true while in use.
    bool update(float seconds, bool held, float throttle);

    // Called with the reserve after each update.
    std::function<void(float reserve)> onUpdate;

  private:
    float reserve_ = kFull;
    float rate_ = 25.0f;
    double sinceUse_ = 1e9; // seconds since the last step in use
    bool inUse_ = false;
};

} // namespace stuntline
