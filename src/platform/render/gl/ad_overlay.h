#pragma once
// The ad stage drawn over everything, after the interface: the visible banners, then the
// full-screen advertisement on screen (a dark cover, the test creative naming its network and
// format, the close button once it is there, a video's progress bar, a rewarded video's skip
// button), each part where AdOverlayLayout puts it, so presses meet what is drawn.

#include <glm/vec2.hpp>

namespace stuntline {
class AdStage;
}

namespace stuntline::gl {

class FontAtlas;
class QuadBatch;

// Appends to `batch`; `windowPixels` is the drawable size. Without a loaded font texts draw nothing.
void buildAdOverlay(const AdStage& stage, glm::vec2 windowPixels, const FontAtlas& font, QuadBatch& batch);

} // namespace stuntline::gl
