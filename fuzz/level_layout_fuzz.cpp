// Any bytes as a level file: the loader reports and goes on, never crashes or throws.
#include "gameplay/course/level_layout.h"
#include "platform/log/log.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    stuntline::Log log;
    stuntline::parseLevelLayout(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", log);
    return 0;
}
