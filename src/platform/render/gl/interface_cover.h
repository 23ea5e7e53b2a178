#pragma once
// Where the interface hides the world wholly: the insides of its opaque rectangles and fills, in
// window pixels, as whole-pixel boxes. The world is not shaded there (its depth is closed off
// first), and what moves there does not change the picture. Only large boxes are kept: small ones
// spare little and each costs a clear.

#include "platform/render/gl/quad_batch.h"

#include <vector>

namespace stuntline::gl {

// The opaque insides of `batch`'s axis-aligned rounded rectangles and flat fills of at least
// `minSide` pixels a side (x, y of the bottom left corner, width, height), cut to their clips.
std::vector<PixelBox> opaqueCover(const QuadBatch& batch, int minSide = 48);

} // namespace stuntline::gl
