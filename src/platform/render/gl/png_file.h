#pragma once
// Writes frames read back from GL as PNG files (stb_image_write).

#include <cstdint>
#include <string>
#include <vector>

namespace stuntline::gl {

// `rgba` holds width x height pixels, bottom row first (as glReadPixels gives them); the file is
// written top row first, without alpha, whole or not at all (writeFileAtomically). False, with a
// message in `error`, when it cannot be written; an older file at `path` is then left as it was.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error);

} // namespace stuntline::gl
