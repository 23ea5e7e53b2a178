#pragma once
// The order in which a batch of static objects enters Bullet's broadphase. Its tree puts each new
// leaf beside the nearest one, so boxes that arrive in road order pile up into a chain one level
// deeper per box, and a course loads in quadratic time. Sorted along a space-filling curve and
// taken in bit-reversed order (the middle, then the quarters, and so on), they build a balanced
// tree, forwards and backwards.
// Internal to the physics package.

#include <LinearMath/btVector3.h>

#include <cstddef>
#include <vector>

namespace stuntline::physics_detail {

// Indices into `centres` (one per object: the centre of its bounding box), each once. The same
// centres give the same order.
std::vector<size_t> broadphaseOrder(const std::vector<btVector3>& centres);

} // namespace stuntline::physics_detail
