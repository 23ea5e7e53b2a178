#pragma once
// The game clock. Time changes in one place: the engine advances it once at the start of each
// frame; everything else only reads it. Game time follows the global time scale, unscaled time
// does not.

#include <cstdint>

namespace stuntline {

class Clock {
public:
    static constexpr float kFixedDeltaTime = 1.0f / 60.0f;

    // Starts a frame that lasted `unscaledDelta` seconds of real (or fixed headless) time.
    void beginFrame(float unscaledDelta);

    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    int64_t frameCount() const { return frameCount_; }

    float timeScale() const { return timeScale_; }
    // Negative and non-finite scales are refused (kept as they were); false when refused.
    bool setTimeScale(float scale);

private:
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    int64_t frameCount_ = 0;
    float timeScale_ = 1.0f;
};

} // namespace stuntline
