#include "platform/render/gl/texture_cache.h"

#include "platform/image/texture.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/mip_chain.h"

#include <vector>

namespace stuntline::gl {

TextureCache::~TextureCache() {
    for (auto& [id, entry] : entries_)
        if (entry.name) DeleteTextures(1, &entry.name);
}

unsigned TextureCache::get(const std::shared_ptr<Texture>& texture) {
    if (!texture) return 0;
    if (auto it = entries_.find(texture->id()); it != entries_.end()) return it->second.name;
    Entry entry{texture, 0};
    if (texture->hasPixels() && texture->width() > 0 && texture->height() > 0) {
        std::vector<std::uint8_t> pixels = texture->takePixels();
        GenTextures(1, &entry.name);
        BindTexture(GL_TEXTURE_2D, entry.name);
        // Rows from the top go in as they are: texture position y 0 is the picture's top. Mipmapped:
        // icons are often drawn smaller than they are.
        uploadWithMips(pixels.data(), texture->width(), texture->height(), 4, GL_RGBA8, GL_RGBA);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Kept even without a GL texture, so a texture with no pixels is looked at once.
    return entries_.emplace(texture->id(), entry).first->second.name;
}

void TextureCache::collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source.expired()) {
            if (it->second.name) DeleteTextures(1, &it->second.name);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace stuntline::gl
