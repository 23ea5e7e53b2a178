#pragma once
// The persistent key-value store of player data: integers, floats and strings under
// case-sensitive keys. Reads never fail (an absent key yields the caller's default); every write
// is durable before the call returns unless the store has reported that it fell back to memory.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace stuntline {

using StoreValue = std::variant<int32_t, float, std::string>;

struct StoreEntry {
    std::string key;
    StoreValue value;
};

class Store {
public:
    virtual ~Store() = default;

    // A key stored with another type reads as the default, except int <-> float, which convert.
    virtual int32_t getInt(std::string_view key, int32_t def = 0) const = 0;
    virtual float getFloat(std::string_view key, float def = 0.0f) const = 0;
    virtual bool hasKey(std::string_view key) const = 0;

    virtual void setInt(std::string_view key, int32_t value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;

    // Every stored key in key order, for the automation driver's dump.
    virtual std::vector<StoreEntry> entries() const = 0;

    // A calm moment (a pause, a scene switch; the game wires it to the engine's signal): the
    // store may do housekeeping here, but never waits on the disk.
    virtual void idle() {}
};

} // namespace stuntline
