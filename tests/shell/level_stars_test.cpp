// The best star rating kept per level, as the level selection shows it.

#include "platform/store/memory_store.h"
#include "shell/level_stars.h"
#include "shell/player_keys.h"

#include <gtest/gtest.h>

namespace stuntline {
namespace {

// Checks, on a fresh MemoryStore per test, that recordLevelStars only ever raises a level's rating
// and that storedLevelStars reads 0 where no valid one is kept.
TEST(LevelStars, KeepsTheBestRatingOfTheLevelModeOnly) {
    MemoryStore store;
    EXPECT_EQ(levelStarsKey(7), "LevelStars7");
    EXPECT_EQ(storedLevelStars(store, 0), 0) << "never finished";
    recordLevelStars(store, 0, 2);
    EXPECT_EQ(storedLevelStars(store, 0), 2);
    recordLevelStars(store, 0, 1);
    EXPECT_EQ(storedLevelStars(store, 0), 2) << "a worse run keeps the best";
    recordLevelStars(store, 0, 3);
    EXPECT_EQ(storedLevelStars(store, 0), 3);
    recordLevelStars(store, levels::LastLevel, 1);
    EXPECT_EQ(storedLevelStars(store, levels::LastLevel), 1);
    for (int32_t level : {-1, levels::FreeDrive}) {
        recordLevelStars(store, level, 3);
        // Asks for the key itself, since a reading of 0 would not show whether something had been
        // written.
        EXPECT_FALSE(store.hasKey(levelStarsKey(level))) << "level " << level;
    }
    for (int32_t stars : {0, 4, -2}) recordLevelStars(store, 5, stars);
    // One check covers all three ratings, as they went to the same, so far unrated level.
    EXPECT_FALSE(store.hasKey(levelStarsKey(5))) << "a rating outside 1 to 3 is not kept";
}

TEST(LevelStars, AValueEditedOutOfRangeReadsAsNone) {
    MemoryStore store;
    for (int32_t stored : {4, -1, 1000}) {
        store.setInt(levelStarsKey(3), stored);
        EXPECT_EQ(storedLevelStars(store, 3), 0) << stored;
        // 1 is the lowest rating, so it replaces 4 or 1000 only if the stored value counts as none
        // rather than as a better run.
        recordLevelStars(store, 3, 1);
        EXPECT_EQ(storedLevelStars(store, 3), 1) << "a real rating replaces the bad value " << stored;
    }
}

} // namespace
} // namespace stuntline
