// The recorded form of input events: every kind comes back as it went, and bytes from anywhere
// (cut short, unknown kinds, wrong sizes, values out of range, noise) are refused with a reason.

#include "platform/input/input_event_codec.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace stuntline {
namespace {

// Checks the input event codec in both directions. A list holding each of the eleven kinds is
// encoded into one buffer and read back by stepping over the size that the decoder reports for
// each event. Malformed inputs, many of them a valid encoding with one value spoiled, must be
// refused with a message naming the cause. Seeded noise must either be refused or encode back to
// exactly the bytes it was read from.
std::vector<InputEvent> everyKind() {
    GamepadState pad;
    pad.connected = true;
    pad.leftX = -1.0f;
    pad.leftY = 0.25f;
    pad.rightTrigger = 1.0f;
    pad.south = pad.north = pad.start = true;
    return {
        KeyEvent{Key::LeftShift, true},
        KeyEvent{Key::A, false},
        PointerEvent{PointerEvent::Kind::Down, PointerEvent::kMouse, {-640.0f, 359.5f}, {1280.0f, 720.0f}},
        PointerEvent{PointerEvent::Kind::CancelAll, std::numeric_limits<int64_t>::max(), {0, 0}, {1600, 720}},
        WheelEvent{{1.0f, -3.0f}},
        GamepadEvent{pad},
        GamepadEvent{},
        TiltEvent{{0.6f, -0.8f, 0.0f}},
        FocusEvent{false},
        ScreenSizeEvent{2400, 1080},
        SafeAreaEvent{120, 30, 60, 45},
        TimeStepEvent{1.0f / 60.0f},
        TimeStepEvent{0.0f},
        AdPressEvent{AdPressEvent::Kind::Press, {590.0f, 310.0f}, {1280.0f, 720.0f}},
        AdPressEvent{AdPressEvent::Kind::Back},
        BackEvent{},
    };
}

TEST(InputEventCodec, EveryKindComesBackAsItWentOneAfterAnother) {
    const std::vector<InputEvent> events = everyKind();
    std::vector<uint8_t> bytes;
    for (const InputEvent& e : events) encodeInputEvent(e, bytes);
    std::span<const uint8_t> rest(bytes);
    for (const InputEvent& e : events) {
        auto decoded = decodeInputEvent(rest);
        // The message is built only when the assertion fails, so std::get on the error alternative
        // does not throw for an event that decoded.
        ASSERT_TRUE(std::holds_alternative<DecodedInputEvent>(decoded)) << std::get<InputEventError>(decoded).message;
        const auto& d = std::get<DecodedInputEvent>(decoded);
        // Kinds in the bytes count from 1 and variant indices from 0: KeyEvent, index 0, is kind
        // 1, and BackEvent, index 10, is kind 11.
        EXPECT_EQ(d.event, e) << "kind " << e.index() + 1;
        EXPECT_LE(d.size, kLongestInputEvent);
        // Nothing separates the events in the buffer, so a wrong size here would make the next
        // event start at the wrong byte.
        rest = rest.subspan(d.size);
    }
    EXPECT_TRUE(rest.empty());
}

std::vector<uint8_t> encoded(const InputEvent& e) {
    std::vector<uint8_t> out;
    encodeInputEvent(e, out);
    return out;
}
// Overwrites four bytes in place, lowest byte first: 1.5f, which is 0x3FC00000, is stored as 00 00
// C0 3F. The range is not checked, so `at` + 4 must not go past the end of the vector.
void putFloat(std::vector<uint8_t>& b, size_t at, float v) {
    uint32_t bits = std::bit_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(bits >> (8 * i));
}

TEST(InputEventCodec, HostileBytesAreRefusedWithTheReason) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
        // The last two cases set this and carry a well-formed back event, so only the format can
        // get them refused.
        uint8_t format = kInputEventFormat;
    };
    // Starts from a valid encoding and spoils one value, so the kind and size at the front still
    // pass. Offsets count those two bytes, which puts the payload at 2.
    auto with = [](InputEvent e, auto change) {
        auto b = encoded(e);
        change(b);
        return b;
    };
    // A pointer event has its kind at 2, an eight-byte id at 3, the position at 11 and 15 and the
    // canvas at 19 and 23: 25 payload bytes. A gamepad has its buttons in the last byte. Integers
    // are stored lowest byte first too, so 0xff at 5 makes the screen width negative, and 0x10 at
    // 8, the third byte of the height, is worth 16 x 65536 = 1048576.
    const std::vector<Case> cases = {
        {"nothing", {}, "cut short"},
        {"a lone kind", {1}, "cut short"},
        {"kind 0", {0, 0}, "kind 0 is unknown"},
        {"a kind past the last", {12, 0}, "kind 12 is unknown"},
        {"kind 255 with a big size", {255, 255}, "kind 255 is unknown"},
        {"a size not the kind's", {1, 3, 0, 0, 0}, "3 payload bytes, not 2"},
        {"a back with a payload", {11, 1, 0}, "1 payload bytes, not 0"},
        {"a payload cut short", {2, 25, 0, 0, 0}, "cut short: 3 of 25"},
        {"a key past the last", {1, 2, uint8_t(Key::Count), 1}, "is not a key"},
        {"a key state of 2", {1, 2, 0, 2}, "not 0 or 1"},
        {"a pointer kind of 9", with(PointerEvent{}, [](auto& b) { b[2] = 9; }), "pointer kind 9"},
        {"a pointer at NaN", with(PointerEvent{}, [](auto& b) { putFloat(b, 11, std::nanf("")); }), "not finite"},
        {"a canvas of infinite width",
         with(PointerEvent{}, [](auto& b) { putFloat(b, 19, std::numeric_limits<float>::infinity()); }), "not finite"},
        {"a stick past full", with(GamepadEvent{}, [](auto& b) { putFloat(b, 3, 1.5f); }), "gamepad left x"},
        {"an unknown gamepad button", with(GamepadEvent{}, [](auto& b) { b.back() = 0x80; }), "unknown bit"},
        {"a negative trigger", with(GamepadEvent{}, [](auto& b) { putFloat(b, 11, -0.5f); }), "left trigger"},
        {"a tilt of a thousand g", with(TiltEvent{}, [](auto& b) { putFloat(b, 2, 1000.0f); }), "tilt"},
        {"a focus of 7", {6, 1, 7}, "not 0 or 1"},
        {"a negative screen", with(ScreenSizeEvent{}, [](auto& b) { b[5] = 0xff; }), "screen width"},
        {"a screen past the largest", with(ScreenSizeEvent{}, [](auto& b) { b[8] = 0x10; }), "screen height"},
        {"a negative inset", with(SafeAreaEvent{}, [](auto& b) { b[17] = 0xff; }), "safe area inset"},
        {"a negative step", with(TimeStepEvent{}, [](auto& b) { putFloat(b, 2, -0.1f); }), "time step"},
        {"an hour-long step and more", with(TimeStepEvent{}, [](auto& b) { putFloat(b, 2, 1e9f); }), "time step"},
        {"an advertisement press kind of 2", with(AdPressEvent{}, [](auto& b) { b[2] = 2; }), "press kind 2"},
        {"a format from a later build", encoded(BackEvent{}), "format 2 is not known", 2},
        {"format 0", encoded(BackEvent{}), "format 0 is not known", 0},
    };
    for (const Case& c : cases) {
        auto decoded = decodeInputEvent(c.bytes, c.format);
        ASSERT_TRUE(std::holds_alternative<InputEventError>(decoded)) << c.name << ": taken";
        EXPECT_NE(std::get<InputEventError>(decoded).message.find(c.reason), std::string::npos)
            << c.name << ": " << std::get<InputEventError>(decoded).message;
    }
}

// Noise: never read past the bytes (the sanitizer presets watch), and whatever is taken is exactly
// what it encodes to again, so a recording has one spelling.
TEST(InputEventCodec, NoiseIsRefusedOrReadExactly) {
    // The standard fixes the output of mt19937, so with this seed a failure comes back on the next
    // run.
    std::mt19937 random(17);
    int taken = 0;
    for (int i = 0; i < 200000; ++i) {
        // Lengths run from 0 to kLongestInputEvent + 3: some are too short for a kind and a size,
        // others leave bytes over after the longest event.
        std::vector<uint8_t> bytes(random() % (kLongestInputEvent + 4));
        for (uint8_t& b : bytes) b = uint8_t(random());
        // Most noise dies on the kind or the size: give half the cases a real head.
        if (bytes.size() >= 2 && i % 2) {
            // Picks kinds 1 to 11 and the payload size each demands: kind 4, the gamepad, gets
            // sizes[3] = 18. A new kind needs an entry in the table and a larger modulus, or only
            // unaided noise will reach it. The payload may still be shorter than the size says.
            bytes[0] = uint8_t(1 + random() % 11);
            const uint8_t sizes[] = {2, 25, 8, 18, 12, 1, 8, 16, 4, 17, 0};
            bytes[1] = sizes[bytes[0] - 1];
        }
        auto decoded = decodeInputEvent(bytes);
        if (auto* d = std::get_if<DecodedInputEvent>(&decoded)) {
            ++taken;
            ASSERT_LE(d->size, bytes.size());
            // Only the first d->size bytes are compared, because the noise may go on after the
            // event.
            EXPECT_EQ(encoded(d->event), std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(d->size)));
        }
    }
    // Without this the test would also pass with a decoder that refuses everything.
    EXPECT_GT(taken, 0) << "the noise reached the payload checks";
}

} // namespace
} // namespace stuntline
