#pragma once
// Keyboard, pointer and accelerometer state for one frame. Key and pointer events are queued
// between frames (by the window or the automation driver) and applied together, in the order
// they came, at the start of the next frame, so "went down / went up this frame" holds for the
// whole frame. Queued events are also the record from which a session can be replayed: every
// press of an on-screen button by the mouse or a finger arrives as a pointer event, and the
// pointer handler (platform/ui/pointer_presses.h) turns it into the press in that same phase.

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace stuntline {

enum class Key : int {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Up, Down, Left, Right, Space, Escape, Return, LeftShift,
    Count
};

// "A".."Z" (either case), "0".."9", "UP", "DOWN", "LEFT", "RIGHT", "SPACE", "ESCAPE", "RETURN", "SHIFT".
std::optional<Key> keyFromName(std::string_view name);
std::string_view keyName(Key key);

// The first connected game controller, as the window last read it. Axes run -1..1 (sticks,
// x to the right) and 0..1 (triggers).
struct GamepadState {
    bool connected = false;
    float leftX = 0.0f;
    float leftY = 0.0f;
    float leftTrigger = 0.0f;
    float rightTrigger = 0.0f;
    bool south = false; // A / cross
    bool east = false;  // B / circle
    bool west = false;  // X / square
    bool north = false; // Y / triangle
    bool leftShoulder = false;
    bool rightShoulder = false;
    bool start = false;
};

struct KeyEvent {
    Key key;
    bool down;
};

// The mouse or one finger going down, moving or coming up, in canvas coordinates (reference
// pixels, origin at the centre, y up; platform/ui/canvas_layout.h). CancelAll lets go of every
// pointer without a tap (the window lost focus); its position is not used.
struct PointerEvent {
    static constexpr int64_t kMouse = std::numeric_limits<int64_t>::min();
    enum class Kind { Down, Move, Up, CancelAll };

    Kind kind = Kind::Move;
    int64_t pointer = kMouse; // the mouse, or a finger's id
    glm::vec2 position{0.0f};
    glm::vec2 canvasSize{1280.0f, 720.0f}; // the canvas the position is on, as CanvasFit fits it
};

struct WheelEvent {
    glm::vec2 notches{0.0f};
};

class Input {
public:
    using PointerHandler = std::function<void(const PointerEvent&)>;

    void queueKey(Key key, bool down) { queued_.emplace_back(KeyEvent{key, down}); }
    void queuePointer(const PointerEvent& event) { queued_.emplace_back(event); }
    // Wheel notches turned: y away from the player, x to the right.
    void queueWheel(glm::vec2 notches) { queued_.emplace_back(WheelEvent{notches}); }
    // Applies the queued events in order: called by the engine at the start of a frame. A
    // pointer event first moves `pointer` and `pointerHeld`, then goes to the pointer handler,
    // which may run button actions there.
    void beginFrame();
    // One handler at a time; empty removes it (pointer events then only move the pointer).
    void setPointerHandler(PointerHandler handler) { pointerHandler_ = std::move(handler); }

    bool isHeld(Key key) const { return held_[index(key)]; }
    bool wentDown(Key key) const { return down_[index(key)]; }
    bool wentUp(Key key) const { return up_[index(key)]; }
    // The wheel notches of this frame.
    glm::vec2 wheel() const { return wheel_; }

    // Pointer position on the 1280x720 reference canvas (the last pointer event's), and whether
    // the mouse or any finger is down.
    glm::vec2 pointer{0.0f};
    bool pointerHeld = false;
    // Device tilt as gravity in g, x to the right; the desktop feeds it from a stick or the mouse.
    glm::vec3 acceleration{0.0f, -1.0f, 0.0f};
    GamepadState gamepad;

private:
    static size_t index(Key key) { return size_t(key); }
    void apply(const KeyEvent& e);
    void apply(const PointerEvent& e);
    void apply(const WheelEvent& e) { wheel_ += e.notches; }

    std::vector<std::variant<KeyEvent, PointerEvent, WheelEvent>> queued_;
    std::set<int64_t> pointersDown_;
    PointerHandler pointerHandler_;
    glm::vec2 wheel_{0.0f};
    std::array<bool, size_t(Key::Count)> held_{};
    std::array<bool, size_t(Key::Count)> down_{};
    std::array<bool, size_t(Key::Count)> up_{};
};

} // namespace stuntline
