#pragma once
// The size of the screen the game draws on, in pixels. One per process, like the display itself:
// the main loop sets it (1280x720 when headless), the window updates it on resize.

namespace stuntline {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static void setSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
};

} // namespace stuntline
