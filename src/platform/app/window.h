#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context (made current on open), vsync, and the
// events that feed the engine. One per process, on the main thread.
//
// pollEvents() runs between frames and turns what SDL reports into the engine's input:
//   keys        Input::queueKey (letters, digits, arrows, space, escape, return, either shift);
//               auto-repeat is dropped
//   mouse/touch Input::queuePointer: down, move and up of the mouse and of each finger, in
//               canvas coordinates (reference pixels, origin at the centre, y up, see
//               platform/ui/canvas_layout.h) with the canvas size they are on. The presses of
//               the buttons under them are made from these in the next frame's input phase
//               (platform/ui/pointer_presses.h), never here.
//   controller  Input::gamepad from the first connected game controller (sticks y up, triggers
//               0..1), read after the events; its left stick also tilts Input::acceleration, as
//               a phone held that way would
//   resize      Screen::setSize with the drawable size in pixels
//   focus       the focus handler, false when the window loses focus or is minimised (the game
//               pauses there), true when it is back; on the loss a CancelAll pointer event lets
//               go of every held button
//   quit        quitRequested() turns true (closing the window, or the desktop asks)
//   ads         while the engine's AdStage shows a full-screen advertisement, the game gets no keys,
//               pointer, touch or controller: what it held is let go when the advertisement
//               comes, presses go to the stage's buttons and Escape to its back key. A press on
//               a visible banner goes to the stage too. Focus, resize and quit work as ever.

#include <functional>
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
    bool focused() const { return focused_; }
    // Called from pollEvents with the new focus state.
    void setFocusHandler(std::function<void(bool focused)> handler) { onFocus_ = std::move(handler); }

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
    void updateScreenSize();

    std::unique_ptr<Impl> impl_;
    bool quitRequested_ = false;
    bool focused_ = true;
    int swapInterval_ = 0;
    std::function<void(bool)> onFocus_;
};

} // namespace stuntline
