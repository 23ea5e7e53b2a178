/*
 * Writes an input event as bytes and reads it back. Each record is a kind byte, a payload size
 * byte and the payload, numbers low byte first. Encoding picks the write overload by the event's
 * type; decoding checks the header and length first, then lets read rebuild the event through a
 * Reader that checks values and remembers the first refusal. The write overloads, the cases of
 * read and the size table describe the same layout and must change together.
 */
#include "platform/input/input_event_codec.h"

#include "platform/bits/bit_copy.h"

#include <cmath>
#include <optional>

namespace stuntline {

namespace {

// Payload sizes by kind (the variant's index + 1).
constexpr uint8_t kPayload[] = {2, 25, 8, 18, 12, 1, 8, 16, 4, 17, 0};
// This compares counts, not sizes. Each size must equal what write emits and read consumes: a
// pointer event is 1 byte of kind, 8 of id, 8 of position and 8 of canvas size, so 25.
static_assert(std::size(kPayload) == std::variant_size_v<InputEvent>, "a size for every kind");

class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
    void u8(uint8_t v) { out_.push_back(v); }
    // Shifting, rather than copying memory, fixes the byte order on any machine: 0x01020304 is
    // stored as 04 03 02 01.
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) out_.push_back(uint8_t(v >> (8 * i)));
    }
    void i32(int32_t v) { u32(uint32_t(v)); }
    void i64(int64_t v) {
        for (int i = 0; i < 8; ++i) out_.push_back(uint8_t(uint64_t(v) >> (8 * i)));
    }
    void f32(float v) { u32(bitCopy<uint32_t>(v)); }
    void vec2(glm::vec2 v) { f32(v.x); f32(v.y); }

private:
    std::vector<uint8_t>& out_;
};

// Reads a payload whose size was checked before; the first refusal sticks.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    // There is no bounds check here: decodeInputEvent passes a span of exactly the payload size
    // for the kind, and read must not take more than that.
    uint8_t u8() { return bytes_[at_++]; }
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(bytes_[at_++]) << (8 * i);
        return v;
    }
    int32_t i32() { return int32_t(u32()); }
    int64_t i64() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= uint64_t(bytes_[at_++]) << (8 * i);
        return int64_t(v);
    }
    // A byte above 1 is refused and read as false, so a decoded flag encodes back to the same
    // byte.
    bool flag(const char* what) {
        uint8_t v = u8();
        if (v > 1) refuse(std::string(what) + " is " + std::to_string(v) + ", not 0 or 1");
        return v == 1;
    }
    // NaN fails both range comparisons, hence the separate finite test. A refused value is still
    // returned (0 if not finite) so that reading can go on; the recorded error later discards the
    // event.
    float f32(const char* what, float lo, float hi) {
        float v = bitCopy<float>(u32());
        if (!std::isfinite(v) || v < lo || v > hi)
            refuse(std::string(what) + " " + (std::isfinite(v) ? std::to_string(v) : "not finite") + " is outside " +
                   std::to_string(lo) + ".." + std::to_string(hi));
        return std::isfinite(v) ? v : 0.0f;
    }
    glm::vec2 vec2(const char* what, float lo, float hi) {
        float x = f32(what, lo, hi);
        return {x, f32(what, lo, hi)};
    }
    // A signed read, so bytes FF FF FF FF give -1 and are refused when `lo` is 0.
    int side(const char* what, int lo) {
        int32_t v = i32();
        if (v < lo || v > kLargestScreenSide)
            refuse(std::string(what) + " " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." +
                   std::to_string(kLargestScreenSide));
        return v;
    }
    // Later refusals are dropped, so the message names the first bad field in payload order.
    void refuse(std::string why) {
        if (!error) error = std::move(why);
    }
    std::optional<std::string> error;

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

constexpr float kFar = 1e9f;           // canvas coordinates and sizes
constexpr float kLargestTilt = 64.0f;  // in g
constexpr float kLargestNotches = 1e6f;

void write(Writer& w, const KeyEvent& e) { w.u8(uint8_t(e.key)); w.u8(e.down); }
void write(Writer& w, const PointerEvent& e) {
    w.u8(uint8_t(e.kind)); w.i64(e.pointer); w.vec2(e.position); w.vec2(e.canvasSize);
}
void write(Writer& w, const WheelEvent& e) { w.vec2(e.notches); }
void write(Writer& w, const GamepadEvent& e) {
    const GamepadState& s = e.state;
    w.u8(s.connected); w.f32(s.leftX); w.f32(s.leftY); w.f32(s.leftTrigger); w.f32(s.rightTrigger);
    // One bit per button, south lowest: south and start together give 1 + 64 = 65. The top bit
    // stays 0, and read refuses a byte that has it set.
    w.u8(uint8_t(s.south | s.east << 1 | s.west << 2 | s.north << 3 | s.leftShoulder << 4 | s.rightShoulder << 5 |
                 s.start << 6));
}
void write(Writer& w, const TiltEvent& e) { w.f32(e.acceleration.x); w.f32(e.acceleration.y); w.f32(e.acceleration.z); }
void write(Writer& w, const FocusEvent& e) { w.u8(e.focused); }
void write(Writer& w, const ScreenSizeEvent& e) { w.i32(e.width); w.i32(e.height); }
void write(Writer& w, const SafeAreaEvent& e) { w.i32(e.left); w.i32(e.top); w.i32(e.right); w.i32(e.bottom); }
void write(Writer& w, const TimeStepEvent& e) { w.f32(e.seconds); }
void write(Writer& w, const AdPressEvent& e) { w.u8(uint8_t(e.kind)); w.vec2(e.position); w.vec2(e.canvasSize); }
void write(Writer&, const BackEvent&) {}

// `index` is the variant's index, so the cases follow the order of InputEvent's alternatives. A
// refusal does not stop a case: it goes on to return some valid event, which decodeInputEvent
// throws away once it sees the error.
InputEvent read(Reader& r, size_t index) {
    switch (index) {
    case 0: {
        uint8_t key = r.u8();
        if (key >= uint8_t(Key::Count)) r.refuse("key " + std::to_string(key) + " is not a key");
        bool down = r.flag("key state");
        // Key::A stands in for a refused key, so an out-of-range number never becomes a Key.
        return KeyEvent{key < uint8_t(Key::Count) ? Key(key) : Key::A, down};
    }
    case 1: {
        PointerEvent e;
        uint8_t kind = r.u8();
        if (kind > uint8_t(PointerEvent::Kind::CancelAll)) r.refuse("pointer kind " + std::to_string(kind) + " is unknown");
        else e.kind = PointerEvent::Kind(kind);
        e.pointer = r.i64();
        e.position = r.vec2("pointer position", -kFar, kFar);
        e.canvasSize = r.vec2("pointer canvas size", 0.0f, kFar);
        return e;
    }
    case 2: return WheelEvent{r.vec2("wheel notches", -kLargestNotches, kLargestNotches)};
    case 3: {
        GamepadState s;
        s.connected = r.flag("gamepad connected");
        s.leftX = r.f32("gamepad left x", -1.0f, 1.0f);
        s.leftY = r.f32("gamepad left y", -1.0f, 1.0f);
        s.leftTrigger = r.f32("gamepad left trigger", 0.0f, 1.0f);
        s.rightTrigger = r.f32("gamepad right trigger", 0.0f, 1.0f);
        uint8_t b = r.u8();
        if (b & 0x80) r.refuse("gamepad buttons have an unknown bit set");
        s.south = b & 1;
        s.east = b & 2;
        s.west = b & 4;
        s.north = b & 8;
        s.leftShoulder = b & 16;
        s.rightShoulder = b & 32;
        s.start = b & 64;
        return GamepadEvent{s};
    }
    case 4: {
        // The components are read in the order they were written: x and y as successive
        // declarators, z in the braces below, after both.
        float x = r.f32("tilt", -kLargestTilt, kLargestTilt), y = r.f32("tilt", -kLargestTilt, kLargestTilt);
        return TiltEvent{{x, y, r.f32("tilt", -kLargestTilt, kLargestTilt)}};
    }
    case 5: return FocusEvent{r.flag("focus")};
    case 6: {
        int w = r.side("screen width", 0);
        return ScreenSizeEvent{w, r.side("screen height", 0)};
    }
    case 7: {
        SafeAreaEvent e;
        e.left = r.side("safe area inset", 0);
        e.top = r.side("safe area inset", 0);
        e.right = r.side("safe area inset", 0);
        e.bottom = r.side("safe area inset", 0);
        return e;
    }
    case 8: return TimeStepEvent{r.f32("time step", 0.0f, kLongestTimeStep)};
    case 9: {
        AdPressEvent e;
        uint8_t kind = r.u8();
        if (kind > uint8_t(AdPressEvent::Kind::Back)) r.refuse("advertisement press kind " + std::to_string(kind) + " is unknown");
        else e.kind = AdPressEvent::Kind(kind);
        e.position = r.vec2("advertisement press position", -kFar, kFar);
        e.canvasSize = r.vec2("advertisement press canvas size", 0.0f, kFar);
        return e;
    }
    // Index 10 lands here, since decodeInputEvent has already ruled out larger ones; a Back event
    // has no payload to read.
    default: return BackEvent{};
    }
}

} // namespace

// Appends to `out`, so several events can be written one after another. Kinds start at 1, which
// leaves 0 as an invalid kind. The size byte comes from the table, not from what write produces.
void encodeInputEvent(const InputEvent& event, std::vector<uint8_t>& out) {
    out.push_back(uint8_t(event.index() + 1));
    out.push_back(kPayload[event.index()]);
    Writer w(out);
    std::visit([&w](const auto& e) { write(w, e); }, event);
}

// Reads one event from the front of `bytes` and ignores what follows it. The checks run from the
// format to the header, kind, size and length, each relying on those before it.
std::variant<DecodedInputEvent, InputEventError> decodeInputEvent(std::span<const uint8_t> bytes, uint8_t format) {
    if (format != kInputEventFormat)
        return InputEventError{"input event format " + std::to_string(format) + " is not known to this build (it reads " +
                               std::to_string(kInputEventFormat) + ")"};
    // Having at least 2 bytes also keeps the unsigned `bytes.size() - 2` below from wrapping
    // round.
    if (bytes.size() < 2) return InputEventError{"input event cut short: " + std::to_string(bytes.size()) + " of 2 header bytes"};
    const uint8_t kind = bytes[0], size = bytes[1];
    if (kind == 0 || kind > std::size(kPayload)) return InputEventError{"input event kind " + std::to_string(kind) + " is unknown"};
    const size_t index = kind - 1u;
    // The size byte must match the table exactly, so the length test and the Reader work with the
    // size read expects.
    if (size != kPayload[index])
        return InputEventError{"input event of kind " + std::to_string(kind) + " has " + std::to_string(size) +
                               " payload bytes, not " + std::to_string(kPayload[index])};
    if (bytes.size() - 2 < size)
        return InputEventError{"input event cut short: " + std::to_string(bytes.size() - 2) + " of " + std::to_string(size) +
                               " payload bytes"};
    Reader r(bytes.subspan(2, size));
    InputEvent event = read(r, index);
    if (r.error) return InputEventError{"input event of kind " + std::to_string(kind) + ": " + *r.error};
    // The second value is the number of bytes used, header included, which tells a caller where
    // the next event begins: 4 for a key event, 2 for Back.
    return DecodedInputEvent{std::move(event), size_t(2) + size};
}

} // namespace stuntline
