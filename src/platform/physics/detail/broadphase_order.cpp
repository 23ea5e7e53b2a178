#include "platform/physics/detail/broadphase_order.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace stuntline::physics_detail {

namespace {

// 21 bits of x spread to every third bit of 63.
uint64_t spread(uint64_t x) {
    x &= 0x1fffff;
    x = (x | x << 32) & 0x1f00000000ffffull;
    x = (x | x << 16) & 0x1f0000ff0000ffull;
    x = (x | x << 8) & 0x100f00f00f00f00full;
    x = (x | x << 4) & 0x10c30c30c30c30c3ull;
    x = (x | x << 2) & 0x1249249249249249ull;
    return x;
}

} // namespace

std::vector<size_t> broadphaseOrder(const std::vector<btVector3>& centres) {
    const size_t n = centres.size();
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    btVector3 hi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    for (const btVector3& c : centres) {
        lo.setMin(c);
        hi.setMax(c);
    }
    // Morton code of each centre in the batch's bounds, ties broken by index.
    std::vector<std::pair<uint64_t, size_t>> keyed(n);
    for (size_t i = 0; i < n; ++i) {
        uint64_t code = 0;
        for (int axis = 0; axis < 3; ++axis) {
            btScalar span = hi[axis] - lo[axis];
            btScalar t = span > 0 ? (centres[i][axis] - lo[axis]) / span : btScalar(0);
            if (!(t >= 0)) t = 0; // also NaN
            t = std::min(t, btScalar(1));
            code |= spread(uint64_t(std::lround(double(t) * 0x1fffff))) << axis;
        }
        keyed[i] = {code, i};
    }
    std::sort(keyed.begin(), keyed.end());

    // Bit-reversed positions along the curve: the first of them spread over the whole batch,
    // each next one fills the largest gap left. Read backwards it spreads just as well, which
    // matters because Bullet later moves static objects to its fixed tree in reverse order.
    int bits = 0;
    while ((size_t(1) << bits) < n) ++bits;
    std::vector<size_t> order;
    order.reserve(n);
    for (size_t i = 0; i < (size_t(1) << bits); ++i) {
        size_t r = 0;
        for (int b = 0; b < bits; ++b) r |= ((i >> b) & 1u) << (bits - 1 - b);
        if (r < n) order.push_back(keyed[r].second);
    }
    return order;
}

} // namespace stuntline::physics_detail
