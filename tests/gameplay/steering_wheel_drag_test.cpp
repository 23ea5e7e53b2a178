// The on-screen wheel follows a held pointer around its centre and lets go when released.

#include "support/engine_fixture.h"

#include "gameplay/steering_wheel_drag.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/steering_wheel.h"

namespace stuntline {
namespace {

class WheelDrag : public testing::EngineFixture {
protected:
    void SetUp() override {
        open([this](Scene& s) {
            auto& o = s.createObject("wheel");
            wheel = &o.addComponent<SteeringWheel>();
            wheel->rect.position = {100.0f, 0.0f};
            grip = &o.addComponent<Button>();
            auto& drag = o.addComponent<SteeringWheelDrag>();
            drag.wheel = wheel;
            drag.grip = grip;
        });
        frames(1);
    }
    SteeringWheel* wheel = nullptr;
    Button* grip = nullptr;
};

TEST_F(WheelDrag, AHeldPointerTurnsTheWheelAndALandingNeverJumps) {
    engine.input().pointer = {100.0f, 100.0f}; // straight above the centre
    grip->pointerDown();
    frames(1);
    EXPECT_FLOAT_EQ(wheel->angle(), 0.0f) << "the landing point turns nothing";
    EXPECT_TRUE(wheel->pressed);
    engine.input().pointer = {200.0f, 0.0f}; // a quarter turn clockwise
    frames(1);
    EXPECT_GT(wheel->angle(), 45.0f);
    EXPECT_GT(wheel->steer(), 0.0f) << "clockwise steers right";
    grip->pointerUp(false);
    frames(1);
    EXPECT_FALSE(wheel->pressed);
}

} // namespace
} // namespace stuntline
