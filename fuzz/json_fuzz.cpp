// Any bytes as a JSON document (settings, downloaded documents): parsing refuses what is too
// deep, and every value of what it accepts has a short excerpt; never a crash or a throw.
#include "platform/json/json.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto doc = stuntline::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!doc) return 0;
    std::vector<const stuntline::Json*> todo{&*doc};
    while (!todo.empty()) {
        const stuntline::Json* v = todo.back();
        todo.pop_back();
        if (stuntline::jsonExcerpt(*v, 20).size() > 20 * 6 + 8) __builtin_trap();
        if (v->is_structured())
            for (const auto& child : *v) todo.push_back(&child);
    }
    return 0;
}
