#include "crosspromo/seeded_picks.h"

#include <utility>

namespace stuntline::Brenlow {

namespace {

// Lemire's multiply-and-shift with a rejection of the few biased products, over the engine's
// 32-bit outputs: what libstdc++ does for a range that fits in 32 bits.
uint64_t below(std::mt19937& random, uint64_t count) {
    if (count > 0xffffffffull) {
        // Wider than one draw: the division form, never needed for a list of apps.
        const uint64_t range = 0xffffffffull, scaling = range / count, past = count * scaling;
        uint64_t value = 0;
        do value = uint64_t(random());
        while (value >= past);
        return value / scaling;
    }
    const uint32_t range = uint32_t(count);
    uint64_t product = uint64_t(random()) * range;
    uint32_t low = uint32_t(product);
    if (low < range) {
        const uint32_t threshold = uint32_t(-range) % range;
        while (low < threshold) {
            product = uint64_t(random()) * range;
            low = uint32_t(product);
        }
    }
    return product >> 32;
}

} // namespace

uint32_t seededBelow(std::mt19937& random, uint32_t count) { return uint32_t(below(random, count)); }

void seededShuffle(std::vector<int32_t>& list, std::mt19937& random) {
    const uint64_t size = list.size();
    if (size == 0) return;
    auto swapWith = [&](uint64_t i, uint64_t j) { std::swap(list[size_t(i)], list[size_t(j)]); };
    if (0xffffffffull / size >= size) {
        // Two swap positions from one draw; an even length swaps its second element first alone.
        uint64_t i = 1;
        if (size % 2 == 0) {
            swapWith(i, below(random, 2));
            ++i;
        }
        while (i != size) {
            const uint64_t first = i + 1, second = i + 2;
            const uint64_t both = below(random, first * second);
            swapWith(i, both / second);
            swapWith(i + 1, both % second);
            i += 2;
        }
        return;
    }
    for (uint64_t i = 1; i != size; ++i) swapWith(i, below(random, i + 1));
}

} // namespace stuntline::Brenlow
