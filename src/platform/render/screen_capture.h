#pragma once
// Saving what is on screen as a picture file. The windowed app provides one on the engine
// (engine.provide<ScreenCapture>(&capture)); headless runs draw nothing and provide none, so
// callers must treat a missing service as "no capture here".

#include <filesystem>

namespace stuntline {

class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    // Saves a frame as a PNG at `file`, `scale` times the screen resolution in each direction
    // (1 or more). The frame may be the one being drawn or the next, so the file may appear only
    // at the end of the frame. False when the capture cannot be taken or queued; the reason is
    // the implementation's to log.
    virtual bool capture(const std::filesystem::path& file, int scale) = 0;
};

} // namespace stuntline
