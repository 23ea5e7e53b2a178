// The journal's encoding: what is written reads back the same, and hostile bytes are refused with
// the reason, the cut-short ones as cut short.

#include "platform/journal/journal_format.h"

#include <gtest/gtest.h>

namespace stuntline {
namespace {

// Encodes small journals in memory and reads them back, whole, cut at each length, or with bytes
// changed. A journal is a header, frame records numbered from 1 and an end record. One helper
// drives the reader in that order, header first and then record after record, and gathers what it
// got up to the end or the first error. The tests compare that with what was written, or check the
// error's message and whether it counts as cut short.
JournalHeader header() {
    JournalHeader h;
    h.buildId = "1.0+abc";
    h.settingsHash = 0x0123456789abcdefull;
    h.seed = 7;
    h.launch.level = 2;
    h.launch.scene = "AdsTest";
    return h;
}

// A header, two frames (one with actions and events) and the end.
std::vector<uint8_t> sampleJournal() {
    std::vector<uint8_t> out;
    encodeJournalHeader(header(), out);
    encodeJournalFrame({1, {}, {TimeStepEvent{1.0f / 60.0f}, SafeAreaEvent{0, 10, 0, 20}}, {}}, out);
    // The second frame repeats an action and lists its completion numbers unsorted, so the
    // comparison after reading also catches a list that was sorted or stripped of duplicates.
    encodeJournalFrame({2,
                        {{"tap", "MainMenu.Play"}, {"set", "Coins", "2500"}, {"tap", "MainMenu.Play"}},
                        {KeyEvent{Key::Right, true}, PointerEvent{PointerEvent::Kind::Down, 3, {10, -20}},
                         TimeStepEvent{0.02f}},
                        {3, 1, 300}},
                       out);
    encodeJournalEnd({{{"dump"}, {"quit"}}, 0}, out);
    return out;
}

// An error does not clear what was read before it: the header and earlier frames stay. Both `end`
// and `error` are set when the end record was read but stray bytes follow it.
struct Read {
    std::optional<JournalHeader> header;
    std::vector<JournalFrame> frames;
    std::optional<JournalEnd> end;
    std::optional<JournalError> error;
};

Read readAll(std::span<const uint8_t> bytes) {
    Read r;
    JournalReader reader(bytes);
    auto h = reader.header();
    if (auto* e = std::get_if<JournalError>(&h)) {
        r.error = *e;
        return r;
    }
    r.header = std::get<JournalHeader>(h);
    // The limit makes a reader that never reaches an end or an error fail the test instead of
    // hanging it.
    for (int guard = 0; guard < 1000; ++guard) {
        auto record = reader.next();
        if (auto* e = std::get_if<JournalError>(&record)) {
            r.error = *e;
            return r;
        }
        if (auto* f = std::get_if<JournalFrame>(&record)) r.frames.push_back(std::move(*f));
        else {
            r.end = std::get<JournalEnd>(record);
            // Nothing reads after the end: bytes there are refused.
            auto after = reader.next();
            // On a complete journal this extra call gives the error "nothing after the end", which
            // is the normal finish and is not kept. Another error, as for a stray 'F' after the
            // end, is.
            if (auto* e = std::get_if<JournalError>(&after); e && e->message != "nothing after the end") r.error = *e;
            return r;
        }
    }
    ADD_FAILURE() << "the reader did not stop";
    return r;
}

TEST(JournalFormat, ReadsBackWhatWasWritten) {
    auto bytes = sampleJournal();
    Read r = readAll(bytes);
    ASSERT_FALSE(r.error) << r.error->message;
    EXPECT_EQ(*r.header, header());
    ASSERT_EQ(r.frames.size(), 2u);
    EXPECT_EQ(r.frames[0].events.size(), 2u);
    JournalFrame second{2,
                        {{"tap", "MainMenu.Play"}, {"set", "Coins", "2500"}, {"tap", "MainMenu.Play"}},
                        {KeyEvent{Key::Right, true}, PointerEvent{PointerEvent::Kind::Down, 3, {10, -20}},
                         TimeStepEvent{0.02f}},
                        {3, 1, 300}};
    EXPECT_EQ(r.frames[1], second);
    ASSERT_TRUE(r.end);
    EXPECT_EQ(*r.end, (JournalEnd{{{"dump"}, {"quit"}}, 0}));
}

TEST(JournalFormat, EveryCutIsRefusedAsCutShort) {
    auto bytes = sampleJournal();
    // Covers each length from 0 to one byte short of the whole, so cuts fall inside records as
    // well as exactly between them.
    for (size_t size = 0; size < bytes.size(); ++size) {
        Read r = readAll(std::span(bytes).first(size));
        ASSERT_TRUE(r.error) << "a journal cut to " << size << " bytes was read whole";
        EXPECT_TRUE(r.error->cutShort) << size << ": " << r.error->message;
        EXPECT_FALSE(r.end) << size;
    }
    // STLJ, the two format bytes, and the size and text of "1.0+abc" take 4 + 2 + 1 + 7 = 14
    // bytes, so a cut at 20 falls in the header fields after the build id.
    Read header = readAll(std::span(bytes).first(20));
    EXPECT_EQ(header.error->message, "the header is cut short");
    // Each record here is whole and only the end record is absent. That still counts as cut short,
    // and the message names the last frame read.
    std::vector<uint8_t> noEnd;
    encodeJournalHeader(JournalHeader{}, noEnd);
    encodeJournalFrame({1, {}, {TimeStepEvent{}}, {}}, noEnd);
    EXPECT_EQ(readAll(noEnd).error->message, "cut short after frame 1");
}

// The bytes of a journal whose first frame record is `record`.
std::vector<uint8_t> withRecord(std::vector<uint8_t> record) {
    std::vector<uint8_t> out;
    encodeJournalHeader(header(), out);
    out.insert(out.end(), record.begin(), record.end());
    // The end record puts more bytes behind the record under test, so a bad count has to be
    // refused for its value and not for running out of bytes.
    encodeJournalEnd({}, out);
    return out;
}

TEST(JournalFormat, HostileBytesAreRefusedWithTheReason) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<uint8_t> otherFormat = sampleJournal();
    // Bytes 0 to 3 hold STLJ, byte 4 the journal format and byte 5 the input event format.
    otherFormat[4] = 9;
    std::vector<uint8_t> otherEvents = sampleJournal();
    otherEvents[5] = 9;
    std::vector<uint8_t> afterEnd = sampleJournal();
    afterEnd.push_back('F');
    // Sizes take seven bits per byte, lowest first, with the top bit set while more follow: ff ff
    // ff ff 0f gives 4 x 7 + 4 = 32 one bits, 4294967295. No text follows, so the limit must be
    // checked before the bytes left, or this would be reported as cut short.
    std::vector<uint8_t> hugeText = {'S', 'T', 'L', 'J', kJournalFormat, 1, 0xff, 0xff, 0xff, 0xff, 0x0f};
    // A frame record is 'F', the frame number, then actions, events and completion numbers, each
    // list led by its count. 81 00 spells 1 in two bytes where 01 would do, and is refused so that
    // a number has one spelling. The endless number has eleven bytes, where 64 bits need at most
    // ten. Event kind 9, the time step, takes 4 payload bytes and is given 3.
    std::vector<Case> cases = {
        {"not a journal", {'P', 'K', 3, 4, 0, 0, 0}, "not a journal"},
        {"another journal format", otherFormat, "journal format 9"},
        {"another event format", otherEvents, "input event format 9"},
        {"a huge build id", hugeText, "build id size 4294967295 is more than"},
        {"a huge action count", withRecord({'F', 1, 0xff, 0xff, 0xff, 0xff, 0x7f}), "action count"},
        {"a huge event count", withRecord({'F', 1, 0, 0xff, 0xff, 0xff, 0xff, 0x0f}), "event count"},
        {"a number that never ends", withRecord({'F', 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}),
         "frame number is not a number"},
        {"a number spelt long", withRecord({'F', 0x81, 0x00, 0, 0, 0}), "frame number is not a number"},
        {"an unknown event kind", withRecord({'F', 1, 0, 1, 99, 0}), "event 1 of frame 1: input event kind 99 is unknown"},
        {"an event of the wrong size", withRecord({'F', 1, 0, 1, 9, 3, 0, 0, 0}), "has 3"},
        {"a huge delivery count", withRecord({'F', 1, 0, 0, 0xff, 0xff, 0xff, 0x7f}), "delivery count"},
        {"completion number 0", withRecord({'F', 1, 0, 0, 1, 0}), "completion number 0"},
        {"an action without words", withRecord({'F', 1, 1, 0, 0}), "an action without words"},
        {"too many words", withRecord({'F', 1, 1, 17}), "word count 17"},
        {"a frame out of order", withRecord({'F', 2, 0, 0}), "frame 2 follows frame 0"},
        {"an unknown record", withRecord({'X'}), "unknown record kind 88"},
        {"bytes after the end", afterEnd, "bytes after the end"},
    };
    for (const Case& c : cases) {
        Read r = readAll(c.bytes);
        ASSERT_TRUE(r.error) << c.name;
        // Cut short is kept for journals that merely stop early; these are wrong in what they
        // contain.
        EXPECT_FALSE(r.error->cutShort) << c.name << ": " << r.error->message;
        EXPECT_NE(r.error->message.find(c.reason), std::string::npos) << c.name << ": " << r.error->message;
    }
}

} // namespace
} // namespace stuntline
