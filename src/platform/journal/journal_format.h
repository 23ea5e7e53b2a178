#pragma once
// A session's journal: what entered the game from outside, frame by frame, so that a replay from
// the same starting data folder ends in the same state. Little-endian; "n" is an unsigned LEB128
// number in its shortest form (at most 10 bytes); a text is n bytes.
//   header  "STLJ", journal format u8 (kJournalFormat), input event format u8 (input_event_codec.h),
//           build id (text, at most kLongestJournalText), settings hash u64, seed u64,
//           launch: level i32, vehicle i32 (-1: none), autopilot u8, scene (text; empty: none)
//   then records, one after another:
//     'F'   a frame: its number n (the first is 1, each the one before + 1), its actions (n, then
//           each action), its events (n, then each as input_event_codec.h encodes it), the
//           completions its input phase delivered after the events (n, then each one's number n,
//           1 or more, in the order delivered: platform/core/main_thread_queue.h)
//     'E'   the end of the session: the actions after its last frame, then the exit status u8;
//           nothing may follow it (the end is read only as the journal's last record)
//   an action: a command of the automation driver run directly before the frame (a tap, a stored
//           value, ...): n words (1..kMostActionWords), each a text
// Reading is strict: a count past its bound, a frame out of order, an unknown record or event
// kind, or bytes after the end are refused with where and why; a journal whose last record is
// missing or cut off is refused as cut short, saying after which frame.

#include "platform/input/input_event.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace stuntline {

// 2: completions are delivered in the input phase, after the frame's events.
inline constexpr uint8_t kJournalFormat = 2;
inline constexpr size_t kLongestJournalText = 1u << 16;
inline constexpr size_t kMostActionWords = 16;
inline constexpr size_t kMostFrameActions = 1u << 16;
inline constexpr size_t kMostFrameEvents = 1u << 16;
inline constexpr size_t kMostFrameDeliveries = 1u << 16;

// What the command line asked of the launch that changes the session (the replay asks the same).
struct JournalLaunch {
    std::optional<int> level;
    std::optional<int> vehicle;
    bool autopilot = false;
    std::optional<std::string> scene;
    bool operator==(const JournalLaunch&) const = default;
};

struct JournalHeader {
    std::string buildId;
    uint64_t settingsHash = 0;
    uint64_t seed = 0;
    JournalLaunch launch;
    bool operator==(const JournalHeader&) const = default;
};

using JournalAction = std::vector<std::string>;

struct JournalFrame {
    int64_t frame = 0;
    std::vector<JournalAction> actions; // run before the frame, in this order
    std::vector<InputEvent> events;     // the frame's input queue, in order
    std::vector<uint64_t> deliveries;   // completions delivered in the frame, in order
    bool operator==(const JournalFrame&) const = default;
};

struct JournalEnd {
    std::vector<JournalAction> actions;
    int status = 0;
    bool operator==(const JournalEnd&) const = default;
};

void encodeJournalHeader(const JournalHeader& header, std::vector<uint8_t>& out);
void encodeJournalFrame(const JournalFrame& frame, std::vector<uint8_t>& out);
void encodeJournalEnd(const JournalEnd& end, std::vector<uint8_t>& out);

struct JournalError {
    std::string message;
    bool cutShort = false; // the bytes stop inside a record, or before the end record
};

// Reads a journal held in memory: the header, then one record at a time. Nothing it returns is
// larger than the bytes it was given.
class JournalReader {
public:
    explicit JournalReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    std::variant<JournalHeader, JournalError> header();
    // The next frame, the end, or why the journal cannot go on (then every later call says so too).
    using Record = std::variant<JournalFrame, JournalEnd, JournalError>;
    Record next();
    // The last frame read whole (0 before the first).
    int64_t lastFrame() const { return lastFrame_; }

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
    int64_t lastFrame_ = 0;
    bool headerRead_ = false;
    bool ended_ = false;
    std::optional<JournalError> failed_;
    uint8_t eventFormat_ = 0;
};

} // namespace stuntline
