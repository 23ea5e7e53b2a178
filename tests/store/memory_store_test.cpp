// How a number stored as one type reads as the other. The conversion lives in MemoryStore, which
// is also SqliteStore's cache; the contract tests check that the database keeps each type.

#include "platform/store/memory_store.h"

#include <bit>
#include <gtest/gtest.h>
#include <limits>

namespace stuntline {
namespace {

constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

TEST(MemoryStore, ReadsOfAnotherTypeConvertOnlyBetweenNumbers) {
    struct Case {
        const char* key;
        StoreValue stored;
        int32_t asInt;
        float asFloat;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Defaults are 7 and 7.5, so a fallback to the default shows.
    const Case cases[] = {
        {"int", int32_t(3), 3, 3.0f},
        {"negInt", int32_t(-40), -40, -40.0f},
        {"intPastFloat", int32_t(16777217), 16777217, 16777216.0f},
        {"intMax", kIntMax, kIntMax, 2147483648.0f},
        {"floatUp", 2.75f, 2, 2.75f},
        {"floatDown", -2.75f, -2, -2.75f},
        {"floatNegHalf", -0.5f, 0, -0.5f},
        {"floatDenormal", std::numeric_limits<float>::denorm_min(), 0,
         std::numeric_limits<float>::denorm_min()},
        {"floatBelowLimit", 2147483520.0f, 2147483520, 2147483520.0f},
        {"floatAtLimit", 2147483648.0f, kIntMax, 2147483648.0f},
        {"floatAtNegLimit", -2147483648.0f, kIntMin, -2147483648.0f},
        {"floatPastNegLimit", -2147483904.0f, kIntMin, -2147483904.0f},
        {"floatHuge", 3e9f, kIntMax, 3e9f},
        {"floatInf", inf, kIntMax, inf},
        {"floatNegInf", -inf, kIntMin, -inf},
        {"floatNaN", nan, 7, nan},
        {"numberText", std::string("12"), 7, 7.5f},
        {"emptyText", std::string(), 7, 7.5f},
    };
    MemoryStore store;
    for (auto& c : cases)
        store.set(c.key, c.stored);
    for (auto& c : cases) {
        EXPECT_EQ(store.getInt(c.key, 7), c.asInt) << c.key;
        EXPECT_EQ(std::bit_cast<uint32_t>(store.getFloat(c.key, 7.5f)), std::bit_cast<uint32_t>(c.asFloat))
            << c.key;
        EXPECT_TRUE(store.hasKey(c.key)) << c.key;
    }
    EXPECT_EQ(store.size(), std::size(cases));
}

} // namespace
} // namespace stuntline
