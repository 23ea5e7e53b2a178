#pragma once
// Turns the input's pointer events into presses of the on-screen buttons, in the input phase of
// the frame (Input::beginFrame), so every press by the mouse or a finger is in the input record.
//
//   Down       presses the button under the point (hit_test.h); that pointer holds it. A Down
//              from a pointer whose Up never came lets go of its old button first, untapped.
//   Up         lets go of the button that pointer holds, tapping it when the point is still
//              over it (Button::pointerUp).
//   CancelAll  lets go of every held button without a tap.
//   Move       nothing here (the input's pointer position follows it).
//
// Each pointer (the mouse, each finger) holds its own button, so throttle and steering can be
// held together. One per engine: it installs itself as the input's pointer handler for its
// lifetime and must go before the engine does.

#include "platform/core/ref.h"

#include <cstdint>
#include <map>

namespace stuntline {

class Button;
class Engine;
struct PointerEvent;

class PointerPresses {
public:
    explicit PointerPresses(Engine& engine);
    ~PointerPresses();
    PointerPresses(const PointerPresses&) = delete;
    PointerPresses& operator=(const PointerPresses&) = delete;

private:
    void handle(const PointerEvent& event);
    void letGo(int64_t pointer, const PointerEvent* at);

    Engine& engine_;
    std::map<int64_t, Ref<Button>> held_;
};

} // namespace stuntline
