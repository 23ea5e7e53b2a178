// Keys press and release the five driving widgets exactly as touch does.

#include "gameplay/control_buttons.h"
#include "gameplay/gamepad_driving.h"
#include "platform/ui/widgets.h"
#include "support/engine_stack.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace stuntline {
namespace {

// The values index `widgets` and the characters of `flags()`, so the name list and the assignments
// in the fixture must keep this order.
enum Widget { Race, Brake, LeftSteer, RightSteer, Nitro, WidgetCount };

// Runs `ControlButtons` in a real scene: input is queued, a step lets the component act on it, and
// the widgets' pressed flags are compared as a string of five digits.
class ControlButtonsTest : public ::testing::Test, protected testing::EngineStack {
protected:
    ControlButtonsTest() : EngineStack(testing::StackOptions{.audio = false}) {
        engine.scenes().add("game", [this](Scene& scene) {
            auto& canvas = scene.createObject("Canvas");
            const char* names[] = {"race", "brake", "left", "right", "nitro"};
            for (int i = 0; i < WidgetCount; ++i) widgets[i] = &scene.createObject(names[i], &canvas).addComponent<Button>();
            controls = &scene.createObject("ControlButtons").addComponent<ControlButtons>();
            controls->raceButton = widgets[Race];
            controls->brakeButton = widgets[Brake];
            controls->leftButton = widgets[LeftSteer];
            controls->rightButton = widgets[RightSteer];
            controls->nitroButton = widgets[Nitro];
        });
        // The callback above fills `widgets` and `controls`, so the scene must be opened before a
        // case uses either.
        engine.scenes().open(0);
        engine.step();
    }

    // Steps once per event, so two calls in a row are seen in separate frames and the flags can be
    // read right after.
    void key(Key k, bool down) {
        engine.input().queueKey(k, down);
        engine.step();
    }
    // The pressed flags in widget order, as "10000".
    std::string flags() const {
        std::string out;
        for (Button* w : widgets) out += w->pressed ? '1' : '0';
        return out;
    }
    // The flags with a single widget pressed: `only(Brake)` is "01000".
    static std::string only(Widget w) {
        std::string out(WidgetCount, '0');
        out[size_t(w)] = '1';
        return out;
    }

    std::array<Button*, WidgetCount> widgets{};
    ControlButtons* controls = nullptr;
};

struct Binding {
    Key key;
    Widget widget;
};
// Nitro has one key and the other four widgets two each, which is why the pairs further down leave
// nitro out.
const Binding kBindings[] = {
    {Key::W, Race},       {Key::Up, Race},       {Key::S, Brake},       {Key::Down, Brake}, {Key::A, LeftSteer},
    {Key::Left, LeftSteer}, {Key::D, RightSteer}, {Key::Right, RightSteer}, {Key::F, Nitro},
};

TEST_F(ControlButtonsTest, EachKeyPressesAndReleasesItsOwnWidget) {
    for (const Binding& b : kBindings) {
        key(b.key, true);
        EXPECT_EQ(flags(), only(b.widget)) << keyName(b.key) << " down";
        // A frame without a key event must leave the flag alone.
        engine.step();
        EXPECT_EQ(flags(), only(b.widget)) << keyName(b.key) << " held: the flag stays";
        key(b.key, false);
        EXPECT_EQ(flags(), "00000") << keyName(b.key) << " up";
    }
}

// With W and Up both down, letting go of W clears race although Up is still held. The component
// acts on key transitions, not on whether some bound key is down.
TEST_F(ControlButtonsTest, ReleasingEitherOfTwoHeldKeysLetsGo) {
    const Binding pairs[][2] = {{{Key::W, Race}, {Key::Up, Race}},
                                {{Key::S, Brake}, {Key::Down, Brake}},
                                {{Key::A, LeftSteer}, {Key::Left, LeftSteer}},
                                {{Key::D, RightSteer}, {Key::Right, RightSteer}}};
    for (const auto& pair : pairs) {
        for (int released = 0; released < 2; ++released) {
            const Key gone = pair[released].key;
            const Key kept = pair[1 - released].key;
            key(pair[0].key, true);
            key(pair[1].key, true);
            key(gone, false);
            // Without this the empty flags could simply mean that both keys were up.
            ASSERT_TRUE(engine.input().isHeld(kept));
            EXPECT_EQ(flags(), "00000") << keyName(gone) << " released while " << keyName(kept) << " is held";
            engine.step();
            EXPECT_EQ(flags(), "00000") << "holding " << keyName(kept) << " alone does not press again";
            // Lets go of the remaining key, so the next round starts with none held and its
            // presses are real transitions.
            key(kept, false);
        }
    }
}

TEST_F(ControlButtonsTest, WithoutKeyEventsTouchDecides) {
    // Presses the widgets directly, past the key input, as fingers would.
    for (Button* w : widgets) w->pointerDown();
    engine.step();
    // None of these is bound to a widget, so pressing and releasing them must not clear what the
    // fingers hold.
    for (Key other : {Key::Space, Key::G, Key::Return}) {
        key(other, true);
        key(other, false);
    }
    EXPECT_EQ(flags(), "11111") << "fingers hold every widget; no key of theirs moved";

    widgets[Race]->pointerUp();
    key(Key::D, false); // not held: no transition
    EXPECT_EQ(flags(), "01111");

    key(Key::S, true);
    key(Key::S, false);
    EXPECT_EQ(flags(), "00111") << "a key release clears the flag a finger holds";

    key(Key::W, true);
    widgets[Race]->pointerUp();
    // W is still down during this step, so a component that pressed again for a held key would
    // turn race back on.
    engine.step();
    EXPECT_EQ(flags(), "00111") << "a finger's release clears the flag a key holds";
}

TEST_F(ControlButtonsTest, AWidgetNotSetIsPassedOver) {
    controls->nitroButton.reset();
    // F goes first: its unset widget must neither stop the component nor keep the W after it from
    // working.
    key(Key::F, true);
    key(Key::W, true);
    EXPECT_EQ(flags(), only(Race));
}

// The keyboard and a controller hold one set of widgets (the keyboard's by the names of its own
// fields) and press it the same way: the last event decides, and letting go taps nothing.
TEST_F(ControlButtonsTest, KeysAndAControllerPressOneSetOfWidgetsTheSameWay) {
    int taps = 0;
    widgets[Race]->bind("Test.Race", [&] { ++taps; });
    auto& pad = engine.scenes().active()->createObject("GamepadDriving").addComponent<GamepadDriving>();
    pad.controls = controls->controls;
    // The widget set as `raceButton` is read here as `throttle`, so both names must reach the same
    // button.
    EXPECT_EQ(pad.controls.throttle.get(), widgets[Race]);
    // A connected pad at rest is stepped first, so the trigger pull below arrives as a change.
    GamepadState state;
    state.connected = true;
    engine.input().queueGamepad(state);
    engine.step();

    key(Key::W, true);
    state.rightTrigger = 1.0f;
    engine.input().queueGamepad(state);
    engine.step();
    EXPECT_EQ(flags(), only(Race));
    key(Key::W, false);
    EXPECT_EQ(flags(), "00000") << "the key's release lets go although the trigger is held";
    // One queued state lets go of the right trigger and pulls the left, so a single step must move
    // the press from race to brake.
    state.rightTrigger = 0.0f;
    state.leftTrigger = 1.0f;
    engine.input().queueGamepad(state);
    engine.step();
    EXPECT_EQ(flags(), only(Brake));
    key(Key::S, true);
    // The left trigger is still at 1.0 here, yet the key's release, being the last event, clears
    // brake.
    key(Key::S, false);
    EXPECT_EQ(flags(), "00000");
    // Race was pressed and let go above, so a release that counted as a click would have raised
    // `taps`.
    EXPECT_EQ(taps, 0) << "a driver letting go is no tap";
}

} // namespace
} // namespace stuntline
