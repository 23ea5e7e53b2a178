/*
 * Turns queued outside events into key, pointer and wheel state for one frame, and maps keys to
 * names and back. takeQueued hands over the waiting batch; beginFrame clears the per-frame state,
 * then applies the batch event by event, passing each on to the listeners before the next is
 * applied. Held keys and pressed pointers carry over between frames.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace stuntline {

namespace {
// Entry i here names the key at entry i of kNamedKeys, so the two lists must change together.
constexpr std::string_view kNamed[] = {"UP", "DOWN", "LEFT", "RIGHT", "SPACE", "ESCAPE", "RETURN", "SHIFT"};
constexpr Key kNamedKeys[] = {Key::Up, Key::Down, Key::Left, Key::Right, Key::Space, Key::Escape, Key::Return,
                              Key::LeftShift};
} // namespace

std::optional<Key> keyFromName(std::string_view name) {
    if (name.size() == 1) {
        char c = char(std::toupper(static_cast<unsigned char>(name[0])));
        // Needs the letters, and likewise the digits, to be consecutive in Key: "c" becomes 'C', 2
        // past A, so Key::C.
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
    static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    int k = int(key);
    // The 36 letters and digits come first in Key, in the string's order: Num0 is 26 and gives
    // "0". The string is static, so the returned view stays valid.
    if (k < 36) return std::string_view(letters).substr(size_t(k), 1);
    for (size_t i = 0; i < std::size(kNamedKeys); ++i)
        if (kNamedKeys[i] == key) return kNamed[i];
    return "?";
}

std::vector<InputEvent> Input::takeQueued() {
    auto events = std::move(queued_);
    // A moved-from vector has unspecified contents; clearing it makes the queue certainly empty.
    queued_.clear();
    return events;
}

void Input::beginFrame(std::span<const InputEvent> events) {
    down_.fill(false);
    up_.fill(false);
    wheel_ = glm::vec2(0.0f);
    back_ = false;
    for (const InputEvent& event : events) {
        std::visit([this](const auto& e) { apply(e); }, event);
        // By id: a listener may remove itself or another; one added now waits for the next event.
        std::vector<int> ids;
        for (const ListenerEntry& l : listeners_) ids.push_back(l.id);
        for (int id : ids) {
            auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const ListenerEntry& l) { return l.id == id; });
            if (it == listeners_.end()) continue;
            Listener listener = it->listener; // a copy: the listener may remove itself
            listener(event);
        }
    }
}

int Input::addListener(Listener listener) {
    listeners_.push_back({nextListenerId_, std::move(listener)});
    return nextListenerId_++;
}

void Input::removeListener(int id) {
    std::erase_if(listeners_, [id](const ListenerEntry& e) { return e.id == id; });
}

// Edges are judged against held_ before it changes, so a repeated down sets nothing. A down and an
// up in one batch leave both edges set and the key not held.
void Input::apply(const KeyEvent& e) {
    size_t i = index(e.key);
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
    // CancelAll carries no usable position, so the pointer stays where it was.
    if (e.kind != PointerEvent::Kind::CancelAll) pointer = e.position;
    pointerHeld = !pointersDown_.empty();
    if (pointerHandler_) pointerHandler_(e);
}

} // namespace stuntline
