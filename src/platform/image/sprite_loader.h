#pragma once
// Sprites straight from image bytes or an image file: decoded within the limits of
// image_decoder.h, the whole image, pivot at the centre, 40 pixels per unit. Anything that does not
// decode gives nullptr and one error line "image: <source>: <reason>", never a crash.

#include "platform/image/image_decoder.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace stuntline {

class Log;
struct Sprite;

// `source` names the bytes in the error line (an address, a file name).
std::shared_ptr<const Sprite> spriteFromBytes(std::string_view bytes, std::string_view source,
                                              PixelKeeping keeping, Log& log);
// A regular file only (see platform/files/outside_file.h); a missing file is an error line too.
std::shared_ptr<const Sprite> spriteFromFile(const std::filesystem::path& path, PixelKeeping keeping,
                                             Log& log);

} // namespace stuntline
