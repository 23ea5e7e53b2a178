// The promo panels' seeded picks: the same on every standard library, and on libstdc++ the very
// picks std::uniform_int_distribution and std::shuffle make, so the desktop shows what it showed.

#include "crosspromo/seeded_picks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace stuntline::Brenlow {
namespace {

// Pinned, so a build on another library is held to the same picks.
TEST(SeededPicks, AFixedSeedGivesTheSamePicksEverywhere) {
    std::mt19937 random(1);
    std::vector<uint32_t> picks;
    for (int i = 0; i < 8; ++i) picks.push_back(seededBelow(random, 5));
    EXPECT_EQ(picks, (std::vector<uint32_t>{2, 4, 3, 4, 0, 0, 1, 4}));
    std::vector<int32_t> odd(9), even(10);
    std::iota(odd.begin(), odd.end(), 0);
    std::iota(even.begin(), even.end(), 0);
    seededShuffle(odd, random);
    seededShuffle(even, random);
    EXPECT_EQ(odd, (std::vector<int32_t>{5, 8, 1, 7, 4, 3, 2, 6, 0}));
    EXPECT_EQ(even, (std::vector<int32_t>{3, 4, 0, 8, 6, 9, 5, 2, 1, 7}));
}

#if defined(__GLIBCXX__)
TEST(SeededPicks, MatchLibstdcxxForEverySeedAndLength) {
    for (uint32_t seed = 0; seed < 2000; ++seed) {
        for (uint32_t count : {1u, 2u, 3u, 7u, 100u, 65537u, 0x7fffffffu}) {
            std::mt19937 theirs(seed), ours(seed);
            std::uniform_int_distribution<int32_t> uniform(0, int32_t(count - 1));
            for (int k = 0; k < 4; ++k) ASSERT_EQ(uint32_t(uniform(theirs)), seededBelow(ours, count)) << seed;
        }
        // Odd and even lengths, and one too long for two positions from a draw.
        for (size_t length : {0, 1, 2, 5, 8, 33, 70000}) {
            if (length > 1000 && seed % 100 != 0) continue;
            std::vector<int32_t> theirList(length);
            std::iota(theirList.begin(), theirList.end(), 0);
            std::vector<int32_t> ourList = theirList;
            std::mt19937 theirs(seed), ours(seed);
            std::shuffle(theirList.begin(), theirList.end(), theirs);
            seededShuffle(ourList, ours);
            ASSERT_EQ(ourList, theirList) << "seed " << seed << ", length " << length;
            ASSERT_EQ(theirs(), ours()) << "as many draws";
        }
    }
}
#endif

} // namespace
} // namespace stuntline::Brenlow
