#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context (made current on open), vsync, and the
// events that feed the engine. One per process, on the main thread. In a browser the same window is
// the page's canvas with an OpenGL ES 3.0 context (gl_context_request.h), and what the page reports
// beside SDL (page_events.h: the device's tilt, Back, the page hidden, the canvas's size) joins
// the events below as the desktop's would.
//
// pollEvents() runs between frames and queues what SDL reports in the engine's input, to be
// applied in the next frame's input phase (platform/input/input.h); it writes no game state itself:
//   screen      a screen size event with the drawable size in pixels, first, when it differs from
//               the last one queued (the first poll, a resize, fullscreen)
//   keys        key events (letters, digits, arrows, space, escape, return, either shift);
//               auto-repeat is dropped; a phone's Back key is a Back event
//   mouse/touch pointer events: down, move and up of the mouse and of each finger, in
//               canvas coordinates (reference pixels, origin at the centre, y up, see
//               platform/ui/canvas_layout.h) with the canvas size they are on. The presses of
//               the buttons under them are made from these in the next frame's input phase
//               (platform/ui/pointer_presses.h), never here.
//   controller  a gamepad snapshot of the first connected game controller (sticks y up, triggers
//               0..1), read after the events, and the tilt its left stick gives, as a phone held
//               that way would (level without one); each queued when it changed
//   focus       a focus event, false when the window loses focus or is minimised (the game
//               pauses there), true when it is back; on the loss a CancelAll pointer event before
//               it lets go of every held button
//   quit        quitRequested() turns true (closing the window, or the desktop asks)
//   ads         while the engine's AdStage shows a full-screen advertisement, the game gets no keys,
//               pointer, touch or controller: what it held is let go when the advertisement
//               comes, presses and Escape (or Back) are queued as advertisement presses for the
//               stage (platform/ads/ad_stage_input.h). A press on a visible banner goes to the
//               stage too. Focus, resize and quit work as ever.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace stuntline {

class Engine;
class Log;

struct WindowOptions {
    glm::ivec2 size{1280, 720};
    bool fullscreen = false; // the desktop's resolution, borderless
    bool vsync = true;       // adaptive where the driver has it, else plain; off runs unpaced
    std::string title = "Stuntline";
};

// "1280x720" (also with 'X'); nullopt unless both sides are whole numbers from 16 to 16384.
std::optional<glm::ivec2> parseResolution(std::string_view text);

class Window {
public:
    // Opens the window and its context. nullptr, with an error line, when there is no display,
    // the window cannot be made, or the driver has no OpenGL 3.3 core context.
    static std::unique_ptr<Window> open(const WindowOptions& options, Log& log);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void pollEvents(Engine& engine);
    void swap();

    bool quitRequested() const { return quitRequested_; }
    // As the window last saw it; the game's view is Input::focused(), from the focus events.
    bool focused() const { return focused_; }

    glm::ivec2 drawableSize() const;
    bool minimised() const;
    // -1 adaptive vsync, 1 vsync, 0 none.
    int swapInterval() const { return swapInterval_; }
    // Of the display the window is on, in frames per second (60 when the display does not say).
    int refreshRate() const;
    void setFullscreen(bool fullscreen);

    // The GL function loader of this window's context, for GlRenderer::create.
    using ProcLoader = void* (*)(const char*);
    static ProcLoader procLoader();

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
    bool quitRequested_ = false;
    bool focused_ = true;
    int swapInterval_ = 0;
};

} // namespace stuntline
