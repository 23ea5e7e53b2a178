#pragma once

#include <cstring>
#include <type_traits>

namespace stuntline {

// A value's bytes read as another type of the same size (std::bit_cast, which not every standard
// library the game is built on has yet).
template <class To, class From>
To bitCopy(const From& from) {
    static_assert(sizeof(To) == sizeof(From), "the same size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>, "plain bytes");
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
}

}  // namespace stuntline
