#pragma once
// A sprite: the part of a texture an image widget shows, with its pivot and its pixels per unit.

#include <memory>

#include <glm/vec2.hpp>

namespace stuntline {

class Texture;

struct SpriteRect {
    int x = 0, y = 0; // from the texture's top left
    int width = 0, height = 0;
};

struct Sprite {
    static constexpr float kPixelsPerUnit = 40.0f;

    std::shared_ptr<Texture> texture;
    SpriteRect rect;
    glm::vec2 pivot{0.5f, 0.5f}; // share of the rect, from its bottom left
    float pixelsPerUnit = kPixelsPerUnit;

    int width() const { return rect.width; }
    int height() const { return rect.height; }
    glm::vec2 sizeInUnits() const { return glm::vec2(float(rect.width), float(rect.height)) / pixelsPerUnit; }
};

// The whole texture, pivot at the centre, 40 pixels per unit; nullptr without a texture.
std::shared_ptr<const Sprite> makeSprite(std::shared_ptr<Texture> texture);

} // namespace stuntline
