#pragma once
// What enters a frame from outside the game's code, one event at a time. The set is closed: each
// kind below is all the engine learns of that part of the outside world, so a session's events,
// queued in order, are enough to play it again (input_event_codec.h writes them down).

#include <cstdint>
#include <limits>
#include <variant>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace stuntline {

enum class Key : int {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Up, Down, Left, Right, Space, Escape, Return, LeftShift,
    Count
};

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
    bool operator==(const GamepadState&) const = default;
};

struct KeyEvent {
    Key key;
    bool down;
    bool operator==(const KeyEvent&) const = default;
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
    bool operator==(const PointerEvent&) const = default;
};

// Wheel notches turned: y away from the player, x to the right.
struct WheelEvent {
    glm::vec2 notches{0.0f};
    bool operator==(const WheelEvent&) const = default;
};

// The controller as it is now, whole (sent when it changes).
struct GamepadEvent {
    GamepadState state;
    bool operator==(const GamepadEvent&) const = default;
};

// Device tilt as gravity in g, x to the right.
struct TiltEvent {
    glm::vec3 acceleration{0.0f, -1.0f, 0.0f};
    bool operator==(const TiltEvent&) const = default;
};

// The window or the app gained or lost the player's attention (lost also when minimised).
struct FocusEvent {
    bool focused = true;
    bool operator==(const FocusEvent&) const = default;
};

// The size of the screen the game draws on, in pixels.
struct ScreenSizeEvent {
    int width = 1280;
    int height = 720;
    bool operator==(const ScreenSizeEvent&) const = default;
};

// The screen's safe area as insets in pixels from each edge (a notch, rounded corners, a home
// indicator).
struct SafeAreaEvent {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const SafeAreaEvent&) const = default;
};

// How long the frame lasted, in seconds of real (or fixed headless) time.
struct TimeStepEvent {
    float seconds = 1.0f / 60.0f;
    bool operator==(const TimeStepEvent&) const = default;
};

// A press meant for the advertisement on screen rather than the game: one at a canvas point on a
// canvas of `canvasSize` (its close or skip button, the cover, a banner), or the back key.
struct AdPressEvent {
    enum class Kind { Press, Back };
    Kind kind = Kind::Press;
    glm::vec2 position{0.0f};
    glm::vec2 canvasSize{1280.0f, 720.0f};
    bool operator==(const AdPressEvent&) const = default;
};

// A phone's Back key.
struct BackEvent {
    bool operator==(const BackEvent&) const = default;
};

// The order of the alternatives is part of the recorded format (input_event_codec.h): add new
// kinds at the end.
using InputEvent = std::variant<KeyEvent, PointerEvent, WheelEvent, GamepadEvent, TiltEvent, FocusEvent,
                                ScreenSizeEvent, SafeAreaEvent, TimeStepEvent, AdPressEvent, BackEvent>;

} // namespace stuntline
