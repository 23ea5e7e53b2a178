#pragma once
// Input for one frame, and the one queue through which every outside event enters it. The window,
// the automation driver and the loops queue events between frames (input_event.h: keys, pointer
// and touch, wheel, gamepad, tilt, focus, screen size and safe area, the time step, advertisement
// presses, Back); the engine takes them all at the start of the next frame's input phase and
// applies them there, in the order they were queued, so "went down / went up this frame" holds
// for the whole frame and nothing queued changes the game before that point. Every press of an
// on-screen button by the mouse or a finger arrives as a pointer event, and the pointer handler
// (platform/ui/pointer_presses.h) turns it into the press in that same phase. What was applied is
// the record from which a session can be played again.

#include "platform/input/input_event.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <vector>

namespace stuntline {

// "A".."Z" (either case), "0".."9", "UP", "DOWN", "LEFT", "RIGHT", "SPACE", "ESCAPE", "RETURN", "SHIFT".
std::optional<Key> keyFromName(std::string_view name);
std::string_view keyName(Key key);

class Input {
public:
    using PointerHandler = std::function<void(const PointerEvent&)>;
    // Sees every event as it is applied, after Input's own state has taken it.
    using Listener = std::function<void(const InputEvent&)>;

    void queue(InputEvent event) { queued_.push_back(std::move(event)); }
    void queueKey(Key key, bool down) { queue(KeyEvent{key, down}); }
    void queuePointer(const PointerEvent& event) { queue(event); }
    // Wheel notches turned: y away from the player, x to the right.
    void queueWheel(glm::vec2 notches) { queue(WheelEvent{notches}); }
    void queueGamepad(const GamepadState& state) { queue(GamepadEvent{state}); }
    void queueTilt(glm::vec3 acceleration) { queue(TiltEvent{acceleration}); }
    void queueFocus(bool focused) { queue(FocusEvent{focused}); }
    void queueScreenSize(int width, int height) { queue(ScreenSizeEvent{width, height}); }
    void queueSafeArea(const SafeAreaEvent& insets) { queue(insets); }
    void queueTimeStep(float seconds) { queue(TimeStepEvent{seconds}); }
    void queueAdPress(const AdPressEvent& press) { queue(press); }
    void queueBack() { queue(BackEvent{}); }

    // What is queued for the next frame, in order.
    const std::vector<InputEvent>& queued() const { return queued_; }
    // Takes the queue whole: the engine's input phase, which then applies it with beginFrame.
    // Events queued after this (a button action run by the pointer handler) wait for the next frame.
    std::vector<InputEvent> takeQueued();
    // Starts the frame's state and applies `events` in order. A pointer event first moves
    // `pointer` and `pointerHeld`, then goes to the pointer handler, which may run button actions
    // there; each event then goes to the listeners, in the order they were added. A time step
    // changes nothing here: the engine has given it to the clock before.
    void beginFrame(std::span<const InputEvent> events);

    // One handler at a time; empty removes it (pointer events then only move the pointer).
    void setPointerHandler(PointerHandler handler) { pointerHandler_ = std::move(handler); }
    // Listeners for the kinds Input keeps no state of (the screen, advertisement presses, focus
    // changes). The id removes it; removing during a frame's events takes effect at once.
    int addListener(Listener listener);
    void removeListener(int id);

    bool isHeld(Key key) const { return held_[index(key)]; }
    bool wentDown(Key key) const { return down_[index(key)]; }
    bool wentUp(Key key) const { return up_[index(key)]; }
    // The wheel notches of this frame.
    glm::vec2 wheel() const { return wheel_; }
    // A phone's Back key went down this frame.
    bool backPressed() const { return back_; }

    // Pointer position on the 1280x720 reference canvas (the last pointer event's), and whether
    // the mouse or any finger is down.
    glm::vec2 pointer{0.0f};
    bool pointerHeld = false;
    // Device tilt as gravity in g, x to the right (the last tilt event's); the desktop feeds it
    // from a controller's stick.
    glm::vec3 acceleration() const { return acceleration_; }
    // The last gamepad snapshot.
    const GamepadState& gamepad() const { return gamepad_; }
    // Whether the player is with the game (the last focus event's; true until one says otherwise).
    bool focused() const { return focused_; }

private:
    static size_t index(Key key) { return size_t(key); }
    void apply(const KeyEvent& e);
    void apply(const PointerEvent& e);
    void apply(const WheelEvent& e) { wheel_ += e.notches; }
    void apply(const GamepadEvent& e) { gamepad_ = e.state; }
    void apply(const TiltEvent& e) { acceleration_ = e.acceleration; }
    void apply(const FocusEvent& e) { focused_ = e.focused; }
    void apply(const BackEvent&) { back_ = true; }
    void apply(const ScreenSizeEvent&) {}
    void apply(const SafeAreaEvent&) {}
    void apply(const TimeStepEvent&) {}
    void apply(const AdPressEvent&) {}

    std::vector<InputEvent> queued_;
    std::set<int64_t> pointersDown_;
    PointerHandler pointerHandler_;
    struct ListenerEntry {
        int id;
        Listener listener;
    };
    std::vector<ListenerEntry> listeners_;
    int nextListenerId_ = 1;
    glm::vec2 wheel_{0.0f};
    bool back_ = false;
    glm::vec3 acceleration_{0.0f, -1.0f, 0.0f};
    GamepadState gamepad_;
    bool focused_ = true;
    std::array<bool, size_t(Key::Count)> held_{};
    std::array<bool, size_t(Key::Count)> down_{};
    std::array<bool, size_t(Key::Count)> up_{};
};

} // namespace stuntline
