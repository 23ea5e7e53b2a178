#pragma once
// A surface look shared by renderers: colour, how much it glows, how shiny it is, and an
// optional texture that the colour tints.

#include "platform/render/texture_image.h"

#include <glm/vec4.hpp>

#include <memory>
#include <string>

namespace stuntline {

struct Material {
    std::string name;
    glm::vec4 color{1.0f};
    float emission = 0.0f;  // 0 lit normally, 1 glows at full colour
    float shininess = 0.2f; // 0 matte to 1 glossy
    TextureRef texture;     // none: plain colour
    float flow = 0.0f;      // texture scroll and surface swell, for water (0: still)
};

using MaterialRef = std::shared_ptr<const Material>;

inline MaterialRef makeMaterial(std::string name, glm::vec4 color, float emission = 0.0f, float shininess = 0.2f) {
    return std::make_shared<const Material>(Material{std::move(name), color, emission, shininess, nullptr, 0.0f});
}

inline MaterialRef makeTexturedMaterial(std::string name, TextureRef texture, glm::vec4 color = glm::vec4(1.0f),
                                        float emission = 0.0f, float shininess = 0.2f, float flow = 0.0f) {
    return std::make_shared<const Material>(Material{std::move(name), color, emission, shininess, std::move(texture), flow});
}

} // namespace stuntline
