#pragma once
// What the kill test's child writes under key "k<i>": a value made from i alone, so the parent
// can check any acknowledged write without being told its value. Ints, floats (NaNs included)
// and strings of varying length, so the database grows and splits pages as a real one would.

#include "platform/store/store.h"

#include <bit>
#include <string>

namespace stuntline::test {

inline std::string killKey(int32_t i) {
    return 'k' + std::to_string(i);
}

inline StoreValue killValue(int32_t i) {
    uint32_t mixed = uint32_t(i) * 2654435761u;
    switch (i % 3) {
    case 0:
        return int32_t(mixed);
    case 1:
        return std::bit_cast<float>(mixed);
    default: {
        std::string s = 'v' + std::to_string(i);
        for (int r = 0; r < i % 40; ++r)
            s += " it's \"odd\"\n";
        return s;
    }
    }
}

inline void writeKillValue(Store& store, int32_t i) {
    StoreValue v = killValue(i);
    if (auto* n = std::get_if<int32_t>(&v))
        store.setInt(killKey(i), *n);
    else if (auto* f = std::get_if<float>(&v))
        store.setFloat(killKey(i), *f);
    else
        store.setString(killKey(i), std::get<std::string>(v));
}

} // namespace stuntline::test
