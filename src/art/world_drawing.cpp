#include "art/world_drawing.h"

#include "platform/core/engine.h"
#include "platform/render/renderer.h"

namespace stuntline {

// A renderer that keeps pixels until it uploads them is one that draws.
bool drawsWorld(const Engine& engine) {
    const Renderer* renderer = engine.service<Renderer>();
    return renderer && renderer->pixelKeeping() == PixelKeeping::UntilUploaded;
}

} // namespace stuntline
