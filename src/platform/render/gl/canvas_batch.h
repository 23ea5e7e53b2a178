#pragma once
// The interface of one frame as quads: every active widget of the canvas trees, in draw order,
// on the reference canvas fitted to the window (see platform/ui/canvas_layout.h).
//   Image    its textureSprite's picture stretched over its rectangle and tinted by its colour,
//            else its sprite's look in its colour; either cut at fillAmount from the left. Looks:
//            "panel" rounded with a lighter rim, "button" a rounded face with depth (a darker
//            lip below, a sheen above its middle), "buttonSelected" that with a light rim, "bar"
//            with round ends, an icon's name (icon_shapes.h) that vector icon, anything else a
//            plain rectangle
//   Button   tints the Image on its own object: darker and sunk onto its lip while pressed, grey
//            when not interactable
//   Text     glyphs of the font, aligned in its rectangle, lines on '\n', with a soft shadow
//   ParticleEffect on a canvas object: its particles, flat, sized by the object's rectangle
//   Modal    the whole canvas dimmed by its backdrop, before anything of its object
// Colours with alpha 0 draw nothing. Without a loaded font texts draw nothing. Whatever a scrolling
// list clips (platform/ui/canvas_layout.h) carries its clip, in window pixels.
// An Image's or Text's quads (a text's glyphs, not their shadow) go through the active
// MeshEffects of its object (platform/ui/mesh_effect.h) every frame before they are drawn.

#include <vector>

#include <glm/vec2.hpp>

namespace stuntline {
class Scene;
}

namespace stuntline::gl {

class FontAtlas;
class QuadBatch;

// Appends to `batch`; `windowPixels` is the drawable size, `now` the game time.
void buildCanvas(const std::vector<Scene*>& scenes, glm::vec2 windowPixels, const FontAtlas& font, double now,
                 QuadBatch& batch);

} // namespace stuntline::gl
