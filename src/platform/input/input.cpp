/*
 * Names keys and turns queued events into frame state. beginFrame clears the last frame's edges
 * and wheel, then applies each event; key edges come from comparing it with held_, which carries
 * over between frames.
 */
#include "platform/input/input.h"

#include <cctype>
#include <string>

namespace stuntline {

namespace {
constexpr std::string_view kNamed[] = {"UP", "DOWN", "LEFT", "RIGHT", "SPACE", "ESCAPE", "RETURN", "SHIFT"};
// Matched to kNamed by position: a name and its key need the same index.
constexpr Key kNamedKeys[] = {Key::Up, Key::Down, Key::Left, Key::Right, Key::Space, Key::Escape, Key::Return,
                              Key::LeftShift};
} // namespace

std::optional<Key> keyFromName(std::string_view name) {
    if (name.size() == 1) {
        char c = char(std::toupper(static_cast<unsigned char>(name[0])));
        // Relies on consecutive letters in Key: 'c' gives Key::A + 2, Key::C.
        if (c >= 'A' && c <= 'Z') return Key(int(Key::A) + (c - 'A'));
        if (c >= '0' && c <= '9') return Key(int(Key::Num0) + (c - '0'));
        return std::nullopt;
    }
    std::string upper(name);
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    for (size_t i = 0; i < std::size(kNamed); ++i)
        if (upper == kNamed[i]) return kNamedKeys[i];
    return std::nullopt;
}

std::string_view keyName(Key key) {
    // Static because the returned view points into it; its order mirrors the first 36 keys.
    static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    int k = int(key);
    if (k < 36) return std::string_view(letters).substr(size_t(k), 1);
    for (size_t i = 0; i < std::size(kNamedKeys); ++i)
        if (kNamedKeys[i] == key) return kNamed[i];
    return "?";
}

void Input::beginFrame() {
    down_.fill(false);
    up_.fill(false);
    // Taken first: a button action run by the handler may queue events for the next frame.
    auto events = std::move(queued_);
    queued_.clear();
    wheel_ = glm::vec2(0.0f);
    for (const auto& event : events) std::visit([this](const auto& e) { apply(e); }, event);
}

void Input::apply(const KeyEvent& e) {
    size_t i = index(e.key);
    // A repeated down makes no new edge; down and up in one frame set both edges.
    if (e.down && !held_[i]) down_[i] = true;
    if (!e.down && held_[i]) up_[i] = true;
    held_[i] = e.down;
}

void Input::apply(const PointerEvent& e) {
    switch (e.kind) {
    case PointerEvent::Kind::Down: pointersDown_.insert(e.pointer); break;
    case PointerEvent::Kind::Up: pointersDown_.erase(e.pointer); break;
    case PointerEvent::Kind::CancelAll: pointersDown_.clear(); break;
    case PointerEvent::Kind::Move: break;
    }
    if (e.kind != PointerEvent::Kind::CancelAll) pointer = e.position;
    // Lifting one of two fingers leaves the set non-empty, so the pointer stays held.
    pointerHeld = !pointersDown_.empty();
    if (pointerHandler_) pointerHandler_(e);
}

} // namespace stuntline
