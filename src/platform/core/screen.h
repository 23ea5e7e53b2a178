#pragma once
// The size of the screen the game draws on, in pixels. One per process, like the display itself;
// only the engine's input phase sets it, from the screen size and safe area events queued in its
// input (the window queues its drawable size on the first poll and on each resize; headless, main
// queues --resolution, else it stays 1280x720; main queues the settings' safe area).
// Its safe area: the screen less the insets the system keeps for itself (a notch, rounded
// corners, a home indicator), in pixels from each edge. A phone's platform reports them; the
// desktop takes them from the settings, to try a layout. Tests may set both directly.

namespace stuntline {

struct SafeInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const SafeInsets&) const = default;
};

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static void setSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    static const SafeInsets& safeInsets() { return insets_; }
    static void setSafeInsets(SafeInsets insets) { insets_ = insets; }

private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
    static inline SafeInsets insets_{};
};

} // namespace stuntline
