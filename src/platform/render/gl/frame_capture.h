#pragma once
// Pictures of frames as PNG files: the frame the window shows, read back as it is, or the same
// frame drawn again at a multiple of its size into a framebuffer of its own. Captures asked for
// during a frame are taken at the end of its render, after the frame is drawn and before the
// window swaps. Every capture that cannot be taken or written gives an error line.

#include "platform/render/gl/render_targets.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace stuntline {
class Log;
}

namespace stuntline::gl {

// The pixels of `frameBuffer` (0: the back buffer), bottom row first; false for an empty size.
bool readFrame(unsigned frameBuffer, glm::ivec2 size, std::vector<uint8_t>& rgba);

class FrameCapture {
public:
    explicit FrameCapture(Log& log) : log_(log) {}

    // The largest framebuffer side the driver takes, for checking scales when they are asked for.
    void setMaxTargetSize(int pixels) { maxTargetSize_ = pixels; }
    // Queues `path` at `scale` times `screen`; false, with an error line, for a scale outside 1..8
    // or a size the driver cannot draw.
    bool request(std::string path, int scale, glm::ivec2 screen);
    // Queues a capture of the window's own frame, whatever its size.
    void requestShown(std::string path) { queue_.push_back({std::move(path), 1}); }
    bool pending() const { return !queue_.empty(); }

    // Draws a frame again into `frameBuffer` at `size`, for captures above scale 1.
    using Redraw = std::function<void(unsigned frameBuffer, glm::ivec2 size)>;
    // Takes every queued capture of the frame just drawn at `window`.
    void takeQueued(glm::ivec2 window, const Redraw& redraw);
    // Writes the back buffer at `window` now; false, with an error line, when it cannot.
    bool writeShown(const std::string& path, glm::ivec2 window);

private:
    struct Request {
        std::string path;
        int scale;
    };
    Log& log_;
    std::vector<Request> queue_;
    ColorTarget target_;
    int maxTargetSize_ = 0;
};

} // namespace stuntline::gl
