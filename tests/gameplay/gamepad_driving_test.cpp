// A game controller presses the same control widgets as touch and keys, and only on changes of
// its own input, so the last device used wins.

#include "support/engine_fixture.h"

#include "gameplay/gamepad_driving.h"
#include "platform/ui/widgets.h"

namespace stuntline {
namespace {

// Feeds controller states into the engine's input and checks which on-screen buttons
// GamepadDriving presses. SetUp builds one scene whose six buttons fill the component's widget
// fields, then each test changes pad, queues it, steps frames and reads the buttons or the pause
// count.
class Gamepad : public testing::EngineFixture {
protected:
    void SetUp() override {
        open([this](Scene& s) {
            auto& pad = s.createObject("pad").addComponent<GamepadDriving>();
            // The order here fixes the indices used below: 0 throttle, 1 brake, 2 left, 3 right, 4
            // nitro, 5 pause. Case::widget depends on it.
            Ref<Button>* fields[] = {&pad.controls.throttle, &pad.controls.brake, &pad.controls.left,
                                     &pad.controls.right,    &pad.controls.nitro, &pad.pauseButton};
            for (int i = 0; i < 6; ++i) {
                buttons[i] = &s.createObject("b" + std::to_string(i)).addComponent<Button>();
                *fields[i] = buttons[i];
            }
            buttons[5]->bind("GameManager.Pause", [this] { ++pauses; });
        });
        // A connected controller at rest is the starting point, so a later state differs from it
        // only in what a test sets.
        pad.connected = true;
        engine.input().queueGamepad(pad);
        frames(1);
    }
    Button* buttons[6] = {};
    int pauses = 0;
    GamepadState pad; // what the controller shows, queued when it changes
};

TEST_F(Gamepad, InputsPressTheirWidgets) {
    struct Case {
        const char* name;
        void (*set)(GamepadState&);
        int widget;
    };
    const Case cases[] = {
        {"right trigger", [](GamepadState& p) { p.rightTrigger = 0.8f; }, 0},
        {"A", [](GamepadState& p) { p.south = true; }, 0},
        {"left trigger", [](GamepadState& p) { p.leftTrigger = 1.0f; }, 1},
        {"stick left", [](GamepadState& p) { p.leftX = -0.9f; }, 2},
        {"stick right", [](GamepadState& p) { p.leftX = 0.5f; }, 3},
        {"X", [](GamepadState& p) { p.west = true; }, 4},
    };
    for (const Case& c : cases) {
        pad = GamepadState{};
        pad.connected = true;
        c.set(pad);
        engine.input().queueGamepad(pad);
        frames(1);
        // All five driving widgets are compared, so an input that also pressed a neighbour would
        // fail.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(buttons[i]->pressed, i == c.widget) << c.name << " widget " << i;
        pad = GamepadState{};
        pad.connected = true;
        engine.input().queueGamepad(pad);
        frames(1);
        EXPECT_FALSE(buttons[c.widget]->pressed) << c.name << " released";
    }
}

TEST_F(Gamepad, AStickAtRestNeverOverridesAFingerAndStartTapsPause) {
    buttons[0]->pointerDown(); // a finger on the throttle
    frames(3);
    EXPECT_TRUE(buttons[0]->pressed);
    // Start stays held through all three frames, yet the bound handler may run only once.
    pad.start = true;
    engine.input().queueGamepad(pad);
    frames(3);
    EXPECT_EQ(pauses, 1) << "once per press";
}

} // namespace
} // namespace stuntline
