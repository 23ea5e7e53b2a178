/*
 * Tracks which button each pointer is holding, in a map filled on Down and emptied on Up or
 * CancelAll. The constructor routes the input's pointer events to handle(), and letGo() ends a
 * single hold. Entries are Refs, so a held button that has since gone is dropped without a call.
 */
#include "platform/ui/pointer_presses.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/widgets.h"

namespace stuntline {

PointerPresses::PointerPresses(Engine& engine) : engine_(engine) {
    engine_.input().setPointerHandler([this](const PointerEvent& event) { handle(event); });
}

PointerPresses::~PointerPresses() { engine_.input().setPointerHandler(nullptr); }

void PointerPresses::handle(const PointerEvent& event) {
    switch (event.kind) {
    case PointerEvent::Kind::Down: {
        letGo(event.pointer, nullptr); // its release never came
        Button* b = buttonAt(engine_.loadedScenes(), event.position, event.canvasSize);
        if (!b) return;
        held_[event.pointer] = b;
        b->pointerDown();
        return;
    }
    case PointerEvent::Kind::Up: letGo(event.pointer, &event); return;
    case PointerEvent::Kind::CancelAll: {
        // Taken first: a let-go may run hooks that reach back into the input.
        auto held = std::move(held_);
        // A moved-from map need not be empty.
        held_.clear();
        for (auto& [pointer, button] : held)
            if (Button* b = button.get()) b->pointerUp(false);
        return;
    }
    case PointerEvent::Kind::Move: return;
    }
}

void PointerPresses::letGo(int64_t pointer, const PointerEvent* at) {
    auto it = held_.find(pointer);
    if (it == held_.end()) return;
    Button* b = it->second.get();
    // Erased before pointerUp, whose actions may reach back here and change the map.
    held_.erase(it);
    if (!b) return;
    // Hit-tested afresh, so a button covered since the press gets no tap.
    bool over = at && buttonAt(engine_.loadedScenes(), at->position, at->canvasSize) == b;
    b->pointerUp(over);
}

} // namespace stuntline
