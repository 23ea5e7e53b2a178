#pragma once
// Keyboard, pointer and accelerometer state for one frame. Events are queued between frames (by
// the window or the automation driver) and applied together at the start of the next frame, so
// "went down / went up this frame" holds for the whole frame. Queued events are also the record
// from which a session can be replayed.

#include <array>
#include <optional>
#include <string_view>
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

class Input {
public:
    void queueKey(Key key, bool down) { queued_.push_back({key, down}); }
    // Wheel notches turned since the last frame: y away from the player, x to the right.
    void queueWheel(glm::vec2 notches) { queuedWheel_ += notches; }
    // Applies the queued events: called by the engine at the start of a frame.
    void beginFrame();

    bool isHeld(Key key) const { return held_[index(key)]; }
    bool wentDown(Key key) const { return down_[index(key)]; }
    bool wentUp(Key key) const { return up_[index(key)]; }
    // The wheel notches of this frame.
    glm::vec2 wheel() const { return wheel_; }

    // Pointer position on the 1280x720 reference canvas, and whether it is pressed.
    glm::vec2 pointer{0.0f};
    bool pointerHeld = false;
    // Device tilt as gravity in g, x to the right; the desktop feeds it from a stick or the mouse.
    glm::vec3 acceleration{0.0f, -1.0f, 0.0f};
    GamepadState gamepad;

private:
    static size_t index(Key key) { return size_t(key); }
    std::vector<KeyEvent> queued_;
    glm::vec2 queuedWheel_{0.0f};
    glm::vec2 wheel_{0.0f};
    std::array<bool, size_t(Key::Count)> held_{};
    std::array<bool, size_t(Key::Count)> down_{};
    std::array<bool, size_t(Key::Count)> up_{};
};

} // namespace stuntline
