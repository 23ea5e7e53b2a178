#pragma once
// Picks from a seeded std::mt19937 that come out the same on every standard library. The engine's
// sequence is fixed by the standard, but how std::uniform_int_distribution and std::shuffle turn
// it into picks is each library's own, so a phone's or a browser's libc++ would show another app
// than the desktop for the same seed. These follow libstdc++'s way, so the desktop keeps its picks.

#include <cstdint>
#include <random>
#include <vector>

namespace stuntline::Brenlow {

// A number in [0, count), count > 0, as std::uniform_int_distribution draws it on libstdc++.
uint32_t seededBelow(std::mt19937& random, uint32_t count);

// The list in a random order, as std::shuffle orders it on libstdc++.
void seededShuffle(std::vector<int32_t>& list, std::mt19937& random);

} // namespace stuntline::Brenlow
