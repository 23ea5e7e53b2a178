/*
 * Wraps a texture in a sprite covering all of it, reading its size before the pointer is moved
 * away.
 */
#include "platform/image/sprite.h"

#include "platform/image/texture.h"

namespace stuntline {

std::shared_ptr<const Sprite> makeSprite(std::shared_ptr<Texture> texture) {
    if (!texture) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->rect = SpriteRect{0, 0, texture->width(), texture->height()};
    sprite->texture = std::move(texture);
    return sprite;
}

} // namespace stuntline
