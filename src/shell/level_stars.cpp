/*
 * Keeps the best star count of each level in the store, under one key per level.
 */
#include "shell/level_stars.h"

#include "platform/store/store.h"
#include "shell/player_keys.h"

namespace stuntline {

namespace {
constexpr int32_t kMaxStars = 3;
} // namespace

std::string levelStarsKey(int32_t level) { return "LevelStars" + std::to_string(level); }

int32_t storedLevelStars(const Store& store, int32_t level) {
    int32_t stars = store.getInt(levelStarsKey(level), 0);
    // A stored value outside 1 to 3 reads as 0, so any valid result can replace it.
    return stars >= 1 && stars <= kMaxStars ? stars : 0;
}

void recordLevelStars(Store& store, int32_t level, int32_t stars) {
    if (level < 0 || level > levels::LastLevel || stars < 1 || stars > kMaxStars) return;
    // With 2 stored, a 1 or 2 writes nothing and a 3 does.
    if (stars > storedLevelStars(store, level)) store.setInt(levelStarsKey(level), stars);
}

} // namespace stuntline
