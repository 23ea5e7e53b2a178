#pragma once
// PNG bytes for the promo tests and benchmarks: a width x height picture of one shade.

#include <cstdint>
#include <string>

namespace stuntline::testing {

std::string testPng(int width, int height, std::uint8_t shade = 128);

} // namespace stuntline::testing
