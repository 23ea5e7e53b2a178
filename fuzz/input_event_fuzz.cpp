// Any bytes as recorded input events, one after another: decoding never reads past them, and what
// it takes encodes back to the same bytes.
#include "platform/input/input_event_codec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> rest(data, size);
    while (!rest.empty()) {
        auto decoded = stuntline::decodeInputEvent(rest);
        const auto* d = std::get_if<stuntline::DecodedInputEvent>(&decoded);
        if (!d) break;
        std::vector<uint8_t> again;
        stuntline::encodeInputEvent(d->event, again);
        if (again.size() != d->size || std::memcmp(again.data(), rest.data(), d->size) != 0) std::abort();
        rest = rest.subspan(d->size);
    }
    return 0;
}
