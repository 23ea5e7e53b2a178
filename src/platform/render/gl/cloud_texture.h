#pragma once
// The sky's cloud cover as a repeating grey texture: smooth value noise in octaves, worked out once
// when the world pass is built, so the sky reads one texel a pixel instead of working out noise.

#include <cstdint>
#include <vector>

namespace stuntline::gl {

// size x size coverage values 0..255 (rows from the top), repeating at the edges; size a power of two.
std::vector<uint8_t> cloudCoverage(int size);

} // namespace stuntline::gl
