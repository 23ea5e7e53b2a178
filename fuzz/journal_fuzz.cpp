// Any bytes as a session's journal: reading never runs past them nor stops answering, and a
// journal read whole to its end encodes back to the same bytes.
#include "platform/journal/journal_format.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace stuntline;
    JournalReader reader(std::span<const uint8_t>(data, size));
    auto header = reader.header();
    const auto* h = std::get_if<JournalHeader>(&header);
    if (!h) return 0;
    std::vector<uint8_t> again;
    encodeJournalHeader(*h, again);
    // Every record takes at least a byte, so a reader that does not stop is a fault.
    for (size_t records = 0; records <= size; ++records) {
        auto record = reader.next();
        if (std::holds_alternative<JournalError>(record)) return 0;
        if (const auto* frame = std::get_if<JournalFrame>(&record)) {
            encodeJournalFrame(*frame, again);
            continue;
        }
        encodeJournalEnd(std::get<JournalEnd>(record), again);
        if (!std::holds_alternative<JournalError>(reader.next())) std::abort();
        if (again.size() != size || std::memcmp(again.data(), data, size) != 0) std::abort();
        return 0;
    }
    std::abort();
}
