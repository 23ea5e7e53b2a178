/*
 * Makes the build's name once from compile-time macros, hashing the running executable through
 * Linux's /proc/self/exe when the commit is empty.
 */
#include "platform/app/build_id.h"

#include <cstdint>
#include <cstdio>
#include <fstream>

namespace stuntline {

namespace {

std::string binaryHash() {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    if (!in) return "unknown";
    uint64_t h = 14695981039346656037ull; // FNV-1a, 64 bits
    char buf[1 << 16];
    // The last, short block makes read fail but still leaves its bytes in gcount; without that
    // second test they would be missing from the hash.
    while (in.read(buf, sizeof buf) || in.gcount() > 0)
        for (std::streamsize i = 0; i < in.gcount(); ++i) h = (h ^ uint8_t(buf[i])) * 1099511628211ull;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

} // namespace

const std::string& buildId() {
    static const std::string id = [] {
        std::string commit = STUNTLINE_BUILD_COMMIT;
        return std::string(STUNTLINE_BUILD_VERSION) + "+" + (commit.empty() ? "binary." + binaryHash() : commit);
    }();
    return id;
}

} // namespace stuntline
