#pragma once
// What the engine draws with. The window's OpenGL renderer and the headless null renderer both
// take the render quality levels (0 low, 1 medium, 2 high) and draw once per frame.

#include "platform/image/image_decoder.h"

namespace stuntline {

class Engine;

class Renderer {
public:
    static constexpr int kQualityLevels = 3;
    virtual ~Renderer() = default;

    // Out-of-range levels are ignored.
    void setQuality(int level) {
        if (level >= 0 && level < kQualityLevels) quality_ = level;
    }
    int quality() const { return quality_; }

    virtual void render(Engine& engine) = 0;

    // What images decoded for this renderer keep: pixels until it uploads them, or (where nothing
    // is drawn) only their sizes.
    virtual PixelKeeping pixelKeeping() const { return PixelKeeping::SizeOnly; }

private:
    int quality_ = 1;
};

// Draws nothing and makes no GL call: headless runs and tests.
class NullRenderer final : public Renderer {
public:
    void render(Engine&) override { ++frames_; }
    long frames() const { return frames_; }

private:
    long frames_ = 0;
};

} // namespace stuntline
