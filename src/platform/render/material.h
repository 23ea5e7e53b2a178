#pragma once
// A surface look shared by renderers: colour, how much it glows, how shiny it is, and an
// optional texture that the colour tints. An edge fringe is a thin strip along a mesh's edge whose
// corners' alpha runs from 1 on the edge to 0 outside: drawn over what is behind it, about a pixel
// wide whatever its size on screen, where the quality smooths edges (else not drawn).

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
    bool edgeFringe = false; // the mesh is an edge fringe (MeshBuilder::edgeFringe)
};

using MaterialRef = std::shared_ptr<const Material>;

inline MaterialRef makeMaterial(std::string name, glm::vec4 color, float emission = 0.0f, float shininess = 0.2f) {
    return std::make_shared<const Material>(Material{std::move(name), color, emission, shininess, nullptr, 0.0f});
}

inline MaterialRef makeTexturedMaterial(std::string name, TextureRef texture, glm::vec4 color = glm::vec4(1.0f),
                                        float emission = 0.0f, float shininess = 0.2f, float flow = 0.0f) {
    return std::make_shared<const Material>(Material{std::move(name), color, emission, shininess, std::move(texture), flow});
}

inline MaterialRef makeEdgeFringeMaterial(const Material& of) {
    Material m = of;
    m.name += " fringe";
    m.edgeFringe = true;
    return std::make_shared<const Material>(std::move(m));
}

} // namespace stuntline
