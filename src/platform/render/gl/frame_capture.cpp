/*
 * Reads finished frames back from OpenGL and writes them as PNG files. Requests wait in a queue
 * until the end of a frame; those at scale 1 copy the back buffer, and larger ones have the caller
 * draw the frame again into an offscreen target that is kept between captures. The calls need a
 * current context with the GL functions loaded.
 */
#include "platform/render/gl/frame_capture.h"

#include "platform/log/log.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/png_file.h"

namespace stuntline::gl {

bool readFrame(unsigned frameBuffer, glm::ivec2 size, std::vector<uint8_t>& rgba) {
    if (size.x <= 0 || size.y <= 0) return false;
    rgba.assign(size_t(size.x) * size_t(size.y) * 4, 0);
    BindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer);
    // A framebuffer object has no back buffer and the window has no colour attachments, so the
    // source depends on which one is bound.
    ReadBuffer(frameBuffer ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    // An RGBA row is always a multiple of four bytes, so this alignment adds no padding and the
    // rows fill the buffer exactly.
    PixelStorei(GL_PACK_ALIGNMENT, 4);
    ReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return true;
}

bool FrameCapture::request(std::string path, int scale, glm::ivec2 screen) {
    glm::ivec2 size = screen * scale;
    // The size limit starts at 0, so every request is refused until setMaxTargetSize() has been
    // called. A 1920x1080 screen at scale 4 needs a limit of at least 7680.
    if (scale < 1 || scale > 8 || size.x <= 0 || size.y <= 0 || size.x > maxTargetSize_ || size.y > maxTargetSize_) {
        log_.error("screenshot: cannot capture " + path + " at " + std::to_string(scale) + " times the screen");
        return false;
    }
    queue_.push_back({std::move(path), scale});
    return true;
}

void FrameCapture::takeQueued(glm::ivec2 window, const Redraw& redraw) {
    if (queue_.empty()) return;
    std::vector<Request> due;
    // The queue is emptied before any drawing, so a capture asked for during a redraw waits for
    // the next call.
    due.swap(queue_);
    std::vector<uint8_t> rgba;
    for (const Request& c : due) {
        std::string error;
        // The size comes from the window as it is now, which may differ from the screen size
        // checked in request().
        glm::ivec2 size = window * c.scale;
        bool read = false;
        if (c.scale == 1) {
            read = readFrame(0, window, rgba);
        } else if (target_.ensure(size, 0)) {
            redraw(target_.framebuffer(), size);
            read = readFrame(target_.framebuffer(), size, rgba);
        } else {
            error = "no " + std::to_string(size.x) + "x" + std::to_string(size.y) + " framebuffer for " + c.path;
        }
        // An error already set by a missing framebuffer is kept; the general message covers only a
        // read that failed silently.
        if (read) writePng(c.path, size.x, size.y, rgba, error);
        else if (error.empty()) error = "nothing drawn for " + c.path;
        if (!error.empty()) log_.error("screenshot: " + error);
    }
    // A redraw may leave the offscreen target bound, so drawing is pointed back at the window.
    BindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool FrameCapture::writeShown(const std::string& path, glm::ivec2 window) {
    std::vector<uint8_t> rgba;
    std::string error;
    if (!readFrame(0, window, rgba)) error = "no frame has been drawn";
    if (error.empty() && writePng(path, window.x, window.y, rgba, error)) return true;
    log_.error("screenshot: " + error);
    return false;
}

} // namespace stuntline::gl
