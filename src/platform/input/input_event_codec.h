#pragma once
// The recorded form of an input event (input_event.h), for a journal that plays a session again.
// One event is a kind byte, a payload-size byte and the payload, little-endian, floats as their
// IEEE-754 bits:
//   1 key        key u8, down u8                                        (2)
//   2 pointer    kind u8, pointer i64, position f32x2, canvas size f32x2 (25)
//   3 wheel      notches f32x2                                          (8)
//   4 gamepad    connected u8, leftX leftY leftTrigger rightTrigger f32, buttons u8 (18)
//                (bit 0 south, 1 east, 2 west, 3 north, 4 left shoulder, 5 right shoulder, 6 start)
//   5 tilt       acceleration f32x3                                     (12)
//   6 focus      focused u8                                             (1)
//   7 screen     width i32, height i32                                  (8)
//   8 safe area  left top right bottom i32                              (16)
//   9 time step  seconds f32                                            (4)
//  10 ad press   kind u8, position f32x2, canvas size f32x2             (17)
//  11 back       nothing                                                (0)
// The format carries a version (kInputEventFormat), written once by whatever holds the events;
// decoding refuses a version it does not know. Decoding is strict: an unknown kind, a size that is
// not the kind's, a flag that is not 0 or 1, an enum out of range, a float that is not finite or a
// value out of its range is refused with the reason, never guessed at.

#include "platform/input/input_event.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace stuntline {

inline constexpr uint8_t kInputEventFormat = 1;
// The longest an encoded event is: kind, size and the largest payload.
inline constexpr size_t kLongestInputEvent = 2 + 25;
// Bounds a decoded event must keep.
inline constexpr int kLargestScreenSide = 65536;
inline constexpr float kLongestTimeStep = 3600.0f;

// Appends the event's bytes to `out`.
void encodeInputEvent(const InputEvent& event, std::vector<uint8_t>& out);

struct DecodedInputEvent {
    InputEvent event;
    size_t size = 0; // bytes it took
};
struct InputEventError {
    std::string message;
};
// The event at the start of `bytes`, in the given format version.
std::variant<DecodedInputEvent, InputEventError> decodeInputEvent(std::span<const uint8_t> bytes,
                                                                   uint8_t format = kInputEventFormat);

} // namespace stuntline
