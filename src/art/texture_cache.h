#pragma once
// Generated textures kept in the data folder, so a launch reads back what an earlier one made.
// A cached file is outside input: it is used only when its header names the same texture, version
// and size and its checksum matches; anything else is made afresh (an error line for a damaged
// file, none when there was no file yet) and written back whole.

#include "platform/render/texture_image.h"

#include <functional>
#include <string>

namespace stuntline {

class DataFolder;
class Log;

// `make` builds the texture named `name` at `version`; bump the version whenever `make` changes.
TextureRef cachedTexture(DataFolder* folder, Log* log, const std::string& name, int version,
                         const std::function<TextureImage()>& make);

// The cache file's bytes for an image, and the image back from them (nothing when they do not
// hold exactly that texture at that version), for tests.
std::string encodeTextureCache(const TextureImage& image, int version);
bool decodeTextureCache(const std::string& bytes, const std::string& name, int version, TextureImage& out);

} // namespace stuntline
