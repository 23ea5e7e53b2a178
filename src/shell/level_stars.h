#pragma once
// The best star rating (1 to 3) the player has earned on each level of the level mode, kept so
// the level selection can show it on the level's button. Stored under "LevelStars" followed by
// the level index ("LevelStars7"); a level never finished has no key and reads 0.

#include <cstdint>
#include <string>

namespace stuntline {

class Store;

std::string levelStarsKey(int32_t level);
// 0 for a level never finished; a stored value outside 1 to 3 (edited by hand) reads as 0.
int32_t storedLevelStars(const Store& store, int32_t level);
// Keeps the better of the stored rating and `stars`; levels outside the level mode keep nothing.
void recordLevelStars(Store& store, int32_t level, int32_t stars);

} // namespace stuntline
