/*
 * Keeps one value per key in an ordered map and converts numbers on reading, not on writing. The
 * numeric getters go through find and give the caller's default when the key is missing or holds a
 * string.
 */
#include "platform/store/memory_store.h"

#include <cmath>
#include <limits>

namespace stuntline {

namespace {

int32_t floatToInt(float f, int32_t def) {
    if (std::isnan(f)) return def;
    // 2^31 is exact in float; comparing against it avoids the undefined out-of-range cast.
    constexpr float kLimit = 2147483648.0f;
    if (f >= kLimit) return std::numeric_limits<int32_t>::max();
    // Strictly less, because -2147483648.0f is exactly the int32 minimum and can be cast as it is.
    if (f < -kLimit) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(f);
}

} // namespace

int32_t MemoryStore::getInt(std::string_view key, int32_t def) const {
    const StoreValue* v = find(key);
    if (!v) return def;
    if (auto* i = std::get_if<int32_t>(v)) return *i;
    if (auto* f = std::get_if<float>(v)) return floatToInt(*f, def);
    return def;
}

float MemoryStore::getFloat(std::string_view key, float def) const {
    const StoreValue* v = find(key);
    if (!v) return def;
    if (auto* f = std::get_if<float>(v)) return *f;
    // Above 2^24 not every int has its own float: 16777217 reads as 16777216.0f.
    if (auto* i = std::get_if<int32_t>(v)) return static_cast<float>(*i);
    return def;
}

bool MemoryStore::hasKey(std::string_view key) const {
    return find(key) != nullptr;
}

std::vector<StoreEntry> MemoryStore::entries() const {
    std::vector<StoreEntry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_)
        out.push_back({key, value});
    return out;
}

// Overwriting may change the value's type; the key is copied into a new string only when it is not
// yet there.
void MemoryStore::set(std::string_view key, StoreValue value) {
    auto it = values_.find(key);
    if (it != values_.end())
        it->second = std::move(value);
    else
        values_.emplace(std::string(key), std::move(value));
}

const StoreValue* MemoryStore::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

} // namespace stuntline
