/*
 * Turns a session's header, frames and end into bytes and reads them back. The encoders append to
 * the caller's buffer and check no bounds; those are enforced on reading. A Cursor holds on to its
 * first error, so a parse can make several reads in a row and look at the error once before its
 * result is handed out. JournalReader starts a new Cursor for each record from its saved position
 * and moves that position on only after a whole record, so header() has to succeed before next().
 */
#include "platform/journal/journal_format.h"

#include "platform/input/input_event_codec.h"

#include <cstring>

namespace stuntline {

namespace {

constexpr char kMagic[4] = {'S', 'T', 'L', 'J'};
constexpr uint8_t kFrameRecord = 'F';
constexpr uint8_t kEndRecord = 'E';

// Seven bits to a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
// 0x02. Testing at the bottom of the loop lets zero still write its one byte.
void putNumber(uint64_t v, std::vector<uint8_t>& out) {
    do {
        uint8_t byte = v & 0x7f;
        v >>= 7;
        out.push_back(v ? byte | 0x80 : byte);
    } while (v);
}

void putFixed(uint64_t v, int bytes, std::vector<uint8_t>& out) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void putText(const std::string& text, std::vector<uint8_t>& out) {
    putNumber(text.size(), out);
    out.insert(out.end(), text.begin(), text.end());
}

void putActions(const std::vector<JournalAction>& actions, std::vector<uint8_t>& out) {
    putNumber(actions.size(), out);
    for (const JournalAction& action : actions) {
        putNumber(action.size(), out);
        for (const std::string& word : action) putText(word, out);
    }
}

// A cursor over the bytes; running out marks the journal cut short, a bad value marks it refused.
// The first failure sticks and every read after it returns zeros.
class Cursor {
public:
    Cursor(std::span<const uint8_t> bytes, size_t at) : bytes_(bytes), at_(at) {}

    bool ok() const { return !error; }
    size_t at() const { return at_; }
    bool atEnd() const { return at_ == bytes_.size(); }

    bool take(size_t n) {
        if (error) return false;
        // Compared with what is left, not by adding n to at_, so that a huge n cannot wrap around
        // and pass.
        if (bytes_.size() - at_ < n) {
            error = JournalError{"cut short at byte " + std::to_string(bytes_.size()), true};
            return false;
        }
        return true;
    }
    uint8_t u8() {
        if (!take(1)) return 0;
        return bytes_[at_++];
    }
    uint64_t fixed(int n) {
        if (!take(size_t(n))) return 0;
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= uint64_t(bytes_[at_++]) << (8 * i);
        return v;
    }
    uint64_t number(const char* what, uint64_t most) {
        uint64_t v = 0;
        for (int shift = 0; shift < 70; shift += 7) {
            uint8_t byte = u8();
            if (error) return 0;
            // The tenth byte has room for bit 63 alone, so anything above 1 there, a continuation
            // bit included, would not fit in 64 bits.
            if (shift == 63 && byte > 1) break;
            v |= uint64_t(byte & 0x7f) << shift;
            if (!(byte & 0x80)) {
                // One spelling per number, as the writer spells it.
                if (byte == 0 && shift > 0) break;
                if (v > most) refuse(std::string(what) + " " + std::to_string(v) + " is more than " + std::to_string(most));
                return error ? 0 : v;
            }
        }
        refuse(std::string(what) + " is not a number");
        return 0;
    }
    std::string text(const char* what) {
        uint64_t size = number(what, kLongestJournalText);
        // The size is held against the bytes left before the string is built, so a false size
        // cannot make it allocate more than the input holds. After an error size is 0 and take
        // still answers false.
        if (!take(size_t(size))) return {};
        std::string out(reinterpret_cast<const char*>(bytes_.data() + at_), size_t(size));
        at_ += size_t(size);
        return out;
    }
    std::span<const uint8_t> rest() const { return bytes_.subspan(at_); }
    void skip(size_t n) { at_ += n; }
    void refuse(std::string why) {
        // The offset is where the cursor stands, which for a byte or number just read is the
        // position after it.
        if (!error) error = JournalError{"byte " + std::to_string(at_) + ": " + std::move(why), false};
    }
    std::optional<JournalError> error;

private:
    std::span<const uint8_t> bytes_;
    size_t at_;
};

std::vector<JournalAction> readActions(Cursor& in) {
    std::vector<JournalAction> actions;
    uint64_t count = in.number("action count", kMostFrameActions);
    // The ok() test ends the loop at the first failure, so a large count over few bytes does not
    // go on adding empty actions.
    for (uint64_t i = 0; i < count && in.ok(); ++i) {
        uint64_t words = in.number("word count", kMostActionWords);
        if (in.ok() && words == 0) in.refuse("an action without words");
        JournalAction action;
        for (uint64_t w = 0; w < words && in.ok(); ++w) action.push_back(in.text("word size"));
        actions.push_back(std::move(action));
    }
    return actions;
}

} // namespace

void encodeJournalHeader(const JournalHeader& header, std::vector<uint8_t>& out) {
    out.insert(out.end(), std::begin(kMagic), std::end(kMagic));
    out.push_back(kJournalFormat);
    out.push_back(kInputEventFormat);
    putText(header.buildId, out);
    putFixed(header.settingsHash, 8, out);
    putFixed(header.seed, 8, out);
    // An absent index goes out as -1, four bytes of 0xFF; header() casts back through int32_t and
    // makes it nullopt again.
    putFixed(uint32_t(int32_t(header.launch.level.value_or(-1))), 4, out);
    putFixed(uint32_t(int32_t(header.launch.vehicle.value_or(-1))), 4, out);
    out.push_back(header.launch.autopilot ? 1 : 0);
    // An absent scene and an empty one are both written as a text of size 0, so an empty one reads
    // back as absent.
    putText(header.launch.scene.value_or(""), out);
}

void encodeJournalFrame(const JournalFrame& frame, std::vector<uint8_t>& out) {
    out.push_back(kFrameRecord);
    putNumber(uint64_t(frame.frame), out);
    putActions(frame.actions, out);
    putNumber(frame.events.size(), out);
    for (const InputEvent& event : frame.events) encodeInputEvent(event, out);
    putNumber(frame.deliveries.size(), out);
    for (uint64_t completion : frame.deliveries) putNumber(completion, out);
}

void encodeJournalEnd(const JournalEnd& end, std::vector<uint8_t>& out) {
    out.push_back(kEndRecord);
    putActions(end.actions, out);
    // One byte holds the status, so only its low eight bits are kept: -1 reads back as 255.
    out.push_back(uint8_t(end.status));
}

std::variant<JournalHeader, JournalError> JournalReader::header() {
    Cursor in(bytes_, 0);
    // Fewer than four bytes are not compared at all; the fixed read below then reports the header
    // as cut short instead of as another kind of file.
    if (bytes_.size() >= 4 && std::memcmp(bytes_.data(), kMagic, 4) != 0) return JournalError{"not a journal"};
    in.fixed(4);
    uint8_t format = in.u8();
    if (in.ok() && format != kJournalFormat)
        in.refuse("journal format " + std::to_string(format) + ", this build reads " + std::to_string(kJournalFormat));
    uint8_t eventFormat = in.u8();
    if (in.ok() && eventFormat != kInputEventFormat)
        in.refuse("input event format " + std::to_string(eventFormat) + ", this build reads " +
                  std::to_string(kInputEventFormat));
    JournalHeader h;
    h.buildId = in.text("build id size");
    h.settingsHash = in.fixed(8);
    h.seed = in.fixed(8);
    // After an earlier error fixed() gives 0, which passes as index 0 here; that does no harm, as
    // the header is thrown away when in.error is set.
    auto index = [&in](const char* what) -> std::optional<int> {
        int32_t v = int32_t(uint32_t(in.fixed(4)));
        if (v < -1) in.refuse(std::string(what) + " " + std::to_string(v) + " is not an index");
        if (v < 0) return std::nullopt;
        return v;
    };
    h.launch.level = index("level");
    h.launch.vehicle = index("vehicle");
    uint8_t autopilot = in.u8();
    if (autopilot > 1) in.refuse("autopilot is " + std::to_string(autopilot) + ", not 0 or 1");
    h.launch.autopilot = autopilot == 1;
    std::string scene = in.text("scene size");
    if (!scene.empty()) h.launch.scene = std::move(scene);
    if (in.error) {
        failed_ = in.error;
        if (in.error->cutShort) failed_->message = "the header is cut short";
        return *failed_;
    }
    at_ = in.at();
    headerRead_ = true;
    eventFormat_ = eventFormat;
    return h;
}

JournalReader::Record JournalReader::next() {
    if (failed_) return *failed_;
    if (!headerRead_) return *(failed_ = JournalError{"the header was not read"});
    Cursor in(bytes_, at_);
    // A cut is reported by the last whole frame instead of a byte offset: bytes that stop inside
    // frame 13 give "cut short after frame 12". The error is stored, so later calls return it
    // again.
    auto fail = [this](JournalError error) -> Record {
        if (error.cutShort) error.message = "cut short after frame " + std::to_string(lastFrame_);
        failed_ = std::move(error);
        return *failed_;
    };
    if (ended_) return *(failed_ = JournalError{"nothing after the end"});
    // Bytes that stop exactly between two records are still a cut, because the end record has not
    // been seen. The empty message is filled in by fail.
    if (in.atEnd()) return fail({"", true});
    uint8_t kind = in.u8();
    if (kind == kEndRecord) {
        JournalEnd end;
        end.actions = readActions(in);
        end.status = in.u8();
        if (in.error) return fail(*in.error);
        // The end is the journal's last byte: what follows it was not written by a session.
        if (!in.atEnd()) return fail({"byte " + std::to_string(in.at()) + ": bytes after the end of the session"});
        at_ = in.at();
        ended_ = true;
        return end;
    }
    // at_ has not moved since this record began, so the offset given is that of the kind byte.
    if (kind != kFrameRecord) return fail({"byte " + std::to_string(at_) + ": unknown record kind " + std::to_string(kind)});
    JournalFrame frame;
    frame.frame = int64_t(in.number("frame number", uint64_t(INT64_MAX)));
    // lastFrame_ starts at 0, which makes 1 the only first frame accepted; a gap, a repeat and a
    // step back fail alike.
    if (in.ok() && frame.frame != lastFrame_ + 1)
        in.refuse("frame " + std::to_string(frame.frame) + " follows frame " + std::to_string(lastFrame_));
    frame.actions = readActions(in);
    uint64_t events = in.number("event count", kMostFrameEvents);
    for (uint64_t i = 0; i < events && in.ok(); ++i) {
        auto decoded = decodeInputEvent(in.rest(), eventFormat_);
        // The opening words of the decoder's message tell a cut from bad data, so the two must
        // change together. Asking take for one byte more than remains makes the cursor record the
        // cut itself.
        if (auto* e = std::get_if<InputEventError>(&decoded)) {
            // An event that runs past the last byte is a cut, not garbage.
            if (e->message.rfind("input event cut short", 0) == 0) in.take(in.rest().size() + 1);
            else in.refuse("event " + std::to_string(i + 1) + " of frame " + std::to_string(frame.frame) + ": " + e->message);
            break;
        }
        auto& d = std::get<DecodedInputEvent>(decoded);
        frame.events.push_back(d.event);
        in.skip(d.size);
    }
    // If an event failed, number returns 0 here and the loop below does not run.
    uint64_t deliveries = in.number("delivery count", kMostFrameDeliveries);
    for (uint64_t i = 0; i < deliveries && in.ok(); ++i) {
        uint64_t completion = in.number("completion number", UINT64_MAX);
        if (in.ok() && completion == 0) in.refuse("completion number 0");
        frame.deliveries.push_back(completion);
    }
    // A partly filled frame is dropped before at_ and lastFrame_ change, so lastFrame() counts
    // whole frames only.
    if (in.error) return fail(*in.error);
    at_ = in.at();
    lastFrame_ = frame.frame;
    return frame;
}

} // namespace stuntline
