// What a pop-up over the world asks of the rasteriser, from the quads the canvas makes of it (no
// GL needed): the screen-wide dim is a flat fill, and a panel's rim is shaded along its edge only.

#include "platform/render/gl/canvas_batch.h"
#include "platform/render/gl/font_atlas.h"
#include "platform/render/gl/quad_batch.h"
#include "platform/ui/canvas_layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/widgets.h"
#include "support/engine_fixture.h"

#include <glm/geometric.hpp>

namespace stuntline {
namespace {

class CanvasQuads : public testing::EngineFixture {
protected:
    void SetUp() override { open([](Scene&) {}); }
    // The window pixels the quads of each mode cover, overdraw counted.
    std::map<gl::QuadMode, float> coverage(glm::vec2 window) {
        batch.clear();
        gl::buildCanvas(engine.loadedScenes(), window, font, 0.0, batch);
        std::map<gl::QuadMode, float> pixels;
        for (const gl::QuadRun& run : batch.runs())
            for (uint32_t i = run.firstIndex; i < run.firstIndex + run.indexCount; i += 3) {
                const auto& idx = batch.indices();
                glm::vec3 a = batch.vertices()[idx[i]].position, b = batch.vertices()[idx[i + 1]].position,
                          c = batch.vertices()[idx[i + 2]].position;
                pixels[run.mode] += 0.5f * std::abs(glm::cross(b - a, c - a).z);
            }
        return pixels;
    }
    gl::FontAtlas font; // none loaded: texts draw nothing
    gl::QuadBatch batch;
};

TEST_F(CanvasQuads, APopupDimsTheScreenWithAFlatFillAndShadesOnlyItsRim) {
    SceneObject& canvas = scene().createObject("Canvas");
    for (glm::vec2 size : {glm::vec2(760, 560), glm::vec2(60, 40)}) {
        SceneObject& popup = scene().createObject("popup", &canvas);
        Image& face = popup.addComponent<Image>("panel");
        face.rect.size = size;
        popup.addComponent<Modal>();
        const glm::vec2 window{1280, 720};
        std::map<gl::QuadMode, float> pixels = coverage(window);
        SCOPED_TRACE(size.x);
        EXPECT_FLOAT_EQ(pixels[gl::QuadMode::Flat], window.x * window.y);
        EXPECT_FLOAT_EQ(pixels[gl::QuadMode::RoundedRect], size.x * size.y);
        // The rim (16 px corners, 3 px wide): a band along the edge, or the whole of a small panel.
        const float band = 2.0f * (size.x + size.y) * 18.0f;
        EXPECT_LE(pixels[gl::QuadMode::Outline], std::min(band, size.x * size.y) + 1.0f);
        EXPECT_GT(pixels[gl::QuadMode::Outline], 0.0f);
        popup.setActive(false);
    }
}

} // namespace
} // namespace stuntline
