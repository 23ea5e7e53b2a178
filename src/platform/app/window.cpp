/*
 * Opens an SDL window with a GL context and turns what SDL and the page report into the engine's
 * input queue. Window::open builds an Impl, which owns the SDL handles, and gives up with a null
 * pointer if video, window or context fails. After that pollEvents queues a frame's screen size,
 * Back presses, events and controller state, in that order. Before anything goes to the game, the
 * ad stage is asked whether it takes the input. The first swap sets a flag that lets the next poll
 * start the game controllers.
 */
#include "platform/app/window.h"

#include "platform/app/gl_context_request.h"
#include "platform/app/page_events.h"
#include "platform/ads/ad_stage.h"
#include "platform/audio/sdl_subsystem_lock.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/text/number_text.h"
#include "platform/ui/canvas_layout.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include <glm/common.hpp>

namespace stuntline {

namespace {

// Scancodes name a key's position, not the letter printed on it. The range arithmetic needs Key's
// letters, and Num1 to Num9, to stay consecutive: SDL_SCANCODE_C is two past A, so it becomes
// Key::A + 2. SDL puts 0 after 9, which is why it has a case of its own.
std::optional<Key> keyOf(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return Key(int(Key::A) + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return Key(int(Key::Num1) + (code - SDL_SCANCODE_1));
    switch (code) {
    case SDL_SCANCODE_0: return Key::Num0;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::Return;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return Key::LeftShift;
    default: return std::nullopt;
    }
}

// One side of a resolution, with both limits accepted. Window::open clamps to the same range, so
// change the two together.
std::optional<int> side(std::string_view text) {
    auto value = parseInteger<int>(text);
    if (!value || *value < 16 || *value > 16384) return std::nullopt;
    return value;
}

} // namespace

// Splits at the first x of either case: "1280x720" gives {1280, 720}. Both sides must pass, so
// "1280x8" gives nothing because 8 is below the smallest side.
std::optional<glm::ivec2> parseResolution(std::string_view text) {
    size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto w = side(text.substr(0, x)), h = side(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return glm::ivec2(*w, *h);
}

// Owns the raw SDL handles and remembers what was last queued, so that the polls can tell a change
// from a repeat.
struct Window::Impl {
    explicit Impl(Log& l) : log(l) {}
    // Undoes whatever part of the opening succeeded, since open drops a half-built Impl when it
    // fails. Handles are closed before the subsystems they belong to are quit, and only the
    // subsystems started here are quit. The lock covers just the quitting, as it covers the
    // starting elsewhere.
    ~Impl() {
        if (controller) SDL_GameControllerClose(controller);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        std::lock_guard subsystems(sdlSubsystemLock());
        if (controllersStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // After the first picture is out (the device scan is not on its path). Without controller
    // support the window still serves keys, mouse and touch.
    // While the sound device opens on its thread (it holds SDL's subsystems), they are tried again
    // at the next frame's poll.
    void startControllers() {
        if (controllersTried) return;
        // Only tries the lock, so a frame never waits here for another thread.
        std::unique_lock subsystems(sdlSubsystemLock(), std::try_to_lock);
        if (!subsystems) return;
        // Set after the lock is held and before the start is attempted: a busy lock leads to
        // another try, a failed start does not.
        controllersTried = true;
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) controllersStarted = true;
        else log.info(std::string("window: no game controllers: ") + SDL_GetError());
        openController();
    }
    // The first controller there is, when none is open.
    void openController() {
        // Does nothing while a controller is open, so it can be called on every device event. The
        // loop goes by device index, which is what SDL_GameControllerOpen takes, and moves on to
        // the next device if one does not open.
        if (controller || !controllersStarted) return;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (!SDL_IsGameController(i)) continue;
            controller = SDL_GameControllerOpen(i);
            if (controller) return;
        }
    }
    // The controller as it is now, and the tilt its left stick gives (level without one).
    void readController(GamepadState& pad, glm::vec3& tilt) {
        pad = GamepadState{};
        // Without a controller, the device's own tilt where the page reports one (a phone's browser).
        tilt = deviceTilt.value_or(glm::vec3{0.0f, -1.0f, 0.0f});
        // Leaves the pad in its default state and the tilt at the device's value or level. Past
        // this point the stick's tilt replaces the device's, even with the stick centred.
        if (!controller || !SDL_GameControllerGetAttached(controller)) return;
        // SDL's axes run from -32768 to 32767. Dividing by 32767 takes the lowest value just past
        // -1, and the clamp brings it back.
        auto axis = [&](SDL_GameControllerAxis a) {
            return std::clamp(float(SDL_GameControllerGetAxis(controller, a)) / 32767.0f, -1.0f, 1.0f);
        };
        auto button = [&](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(controller, b) != 0; };
        pad.connected = true;
        pad.leftX = axis(SDL_CONTROLLER_AXIS_LEFTX);
        // SDL counts down as positive on a stick; the sign is turned so that up is positive.
        pad.leftY = -axis(SDL_CONTROLLER_AXIS_LEFTY);
        pad.leftTrigger = std::max(0.0f, axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        pad.rightTrigger = std::max(0.0f, axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        pad.south = button(SDL_CONTROLLER_BUTTON_A);
        pad.east = button(SDL_CONTROLLER_BUTTON_B);
        pad.west = button(SDL_CONTROLLER_BUTTON_X);
        pad.north = button(SDL_CONTROLLER_BUTTON_Y);
        pad.leftShoulder = button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        pad.rightShoulder = button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
        pad.start = button(SDL_CONTROLLER_BUTTON_START);
        // Gravity as a phone tilted sideways by the stick would feel it.
        float x = pad.leftX;
        // Keeps the vector at length one: a stick at 0.6 gives {0.6, -0.8, 0}, and one pushed
        // fully right gives {1, 0, 0}. The max keeps the square root's argument from going below
        // zero.
        tilt = {x, -std::sqrt(std::max(0.0f, 1.0f - x * x)), 0.0f};
    }
    // Queued when they differ from what was queued last, so the queue holds changes, not polls.
    void queueController(Input& input, const GamepadState& pad, glm::vec3 tilt) {
        if (pad != queuedPad) input.queueGamepad(pad);
        if (tilt != queuedTilt) input.queueTilt(tilt);
        queuedPad = pad;
        queuedTilt = tilt;
    }
    void queueScreenSize(Input& input) {
        int w = 0, h = 0;
        // The size is in drawable pixels, which on a high-density display are more than the
        // window's points. Both pollEvents and the size event call this, and the comparison drops
        // the second report of the same size.
        SDL_GL_GetDrawableSize(window, &w, &h);
        if (queuedSize && *queuedSize == glm::ivec2(w, h)) return;
        queuedSize = glm::ivec2(w, h);
        input.queueScreenSize(w, h);
    }

    // Window points (y down) to canvas coordinates.
    glm::vec2 toCanvas(glm::vec2 points) const {
        // Mouse and finger positions come in points, while the canvas is fitted to pixels with y
        // up. In an 800x600 window with a 1600x1200 drawable, the point (100, 50) becomes the
        // pixel (200, 1100) before the fit is applied.
        int w = 0, h = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        // A window without area would divide by zero below, so its points all map to the origin.
        if (w <= 0 || h <= 0) return glm::vec2(0.0f);
        glm::vec2 ratio{float(dw) / float(w), float(dh) / float(h)};
        glm::vec2 pixel{points.x * ratio.x, float(dh) - points.y * ratio.y};
        return CanvasFit::forWindow({float(dw), float(dh)}).toCanvas(pixel);
    }
    glm::vec2 canvasSize() const {
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        return CanvasFit::forWindow({float(dw), float(dh)}).size;
    }

    // A pointer event at a window point (y down), on the canvas as it is fitted now.
    PointerEvent pointerAt(PointerEvent::Kind kind, int64_t pointer, glm::vec2 points) const {
        return PointerEvent{kind, pointer, toCanvas(points), canvasSize()};
    }
    // While an advertisement is up the game sees nothing: what it held is let go when the
    // advertisement comes, and what happens meanwhile goes to the advertisement.
    bool adTakesInput(Engine& engine) {
        const AdStage* ads = engine.service<AdStage>();
        bool takes = ads && ads->takesInput();
        // The letting go happens only on the change from game to advertisement. pollEvents asks
        // several times in one poll, and the later calls just return the answer.
        if (takes && !adHasInput) {
            Input& input = engine.input();
            input.queuePointer({PointerEvent::Kind::CancelAll});
            for (int k = 0; k < int(Key::Count); ++k)
                if (input.isHeld(Key(k))) input.queueKey(Key(k), false);
        }
        adHasInput = takes;
        return takes;
    }
    // A press the ad stage takes (its buttons, the cover, a banner) is queued as the stage's:
    // true when the game must not see it.
    bool adTakesPress(Engine& engine, glm::vec2 at) {
        // Unlike adTakesInput, this depends on where the press lands, so it can also take a press
        // while the game has the rest of the input.
        const AdStage* ads = engine.service<AdStage>();
        const glm::vec2 canvas = canvasSize();
        if (!ads || !ads->takesPress(at, canvas)) return false;
        engine.input().queueAdPress({AdPressEvent::Kind::Press, at, canvas});
        return true;
    }

    Log& log;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;
    // Kept apart from controllersStarted: this one stops further attempts, the other tells the
    // destructor that there is something to quit.
    bool controllersTried = false;
    bool controllersStarted = false;
    bool swapped = false; // a frame has been shown
    SDL_GameController* controller = nullptr;
    bool adHasInput = false; // an advertisement took the input over and the game let go
    GamepadState queuedPad;
    glm::vec3 queuedTilt{0.0f, -1.0f, 0.0f};
    // Empty until the first report, so the first size is queued whatever it is.
    std::optional<glm::ivec2> queuedSize;
    std::optional<glm::vec3> deviceTilt; // the latest the page reported
};

std::unique_ptr<Window> Window::open(const WindowOptions& options, Log& log) {
    auto impl = std::make_unique<Impl>(log);
    // Declared after impl on purpose. On the early return below locals are destroyed in reverse,
    // so this lock is released before the destructor of Impl takes the same one; the other way
    // round it would wait on itself.
    std::unique_lock subsystems(sdlSubsystemLock());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log.error(std::string("window: no display: ") + SDL_GetError());
        return nullptr;
    }
    impl->videoStarted = true;
    subsystems.unlock();
    // SDL reads the GL attributes when it creates the window and the context, so they are all set
    // before SDL_CreateWindow. The returned name is used only in the error message.
    const char* contextName = requestGlContext();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The options may hold a size that never went through parseResolution, so it is limited again
    // here.
    glm::ivec2 size = glm::clamp(options.size, glm::ivec2(16), glm::ivec2(16384));
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                                    size.y, flags);
    if (!impl->window) {
        log.error(std::string("window: cannot open: ") + SDL_GetError());
        return nullptr;
    }
    // Creating the context also makes it current on this thread, which the swap interval calls
    // further down need.
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        log.error(std::string("window: no ") + contextName + " context: " + SDL_GetError());
        return nullptr;
    }
    startPageEvents();
    std::unique_ptr<Window> w(new Window(std::move(impl)));
    w->swapInterval_ = 0;
    if (options.vsync) {
        // Tries adaptive sync (-1) first, which shows a late frame at once instead of waiting for
        // the next refresh, then plain sync (1). If the driver refuses both, swapInterval_ stays
        // 0.
        for (int interval : {-1, 1}) {
            if (SDL_GL_SetSwapInterval(interval) == 0) {
                w->swapInterval_ = interval;
                break;
            }
        }
    }
    // Asked for explicitly, since a driver may have sync on by default.
    if (w->swapInterval_ == 0) SDL_GL_SetSwapInterval(0);
    return w;
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

Window::ProcLoader Window::procLoader() { return &SDL_GL_GetProcAddress; }

// In pixels, not window points, so it may be larger than the size the window was opened with.
glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return {w, h};
}

int Window::refreshRate() const {
    SDL_DisplayMode mode{};
    // SDL gives a rate of 0 when the display does not specify one; that case and a failed query
    // both fall back to 60.
    if (SDL_GetWindowDisplayMode(impl_->window, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

bool Window::minimised() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_MINIMIZED) != 0; }

// Desktop fullscreen covers the screen at the desktop's own mode, without switching the display's
// resolution.
void Window::setFullscreen(bool fullscreen) {
    SDL_SetWindowFullscreen(impl_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::swap() {
    SDL_GL_SwapWindow(impl_->window);
    impl_->swapped = true;
}

// Called with the engine whose input queue it fills. The order of the steps is the order in which
// the engine gets the input, so a step moved up or down changes what a frame sees.
void Window::pollEvents(Engine& engine) {
    Impl& m = *impl_;
    Input& input = engine.input();
    // Several sources can report the same change, such as a minimise that also loses the focus, so
    // only a real change is queued. On a loss the pointers are cancelled first, because their
    // releases may never arrive here.
    auto setFocus = [&](bool focused) {
        if (focused == focused_) return;
        focused_ = focused;
        if (!focused) input.queuePointer({PointerEvent::Kind::CancelAll});
        input.queueFocus(focused);
    };
    if (m.swapped) m.startControllers();
    PageEvents page = takePageEvents();
    // The canvas follows the size the page gives it (SDL makes its pixels that times the device's
    // pixel ratio); the size event below then carries it.
    if (page.canvasSize) SDL_SetWindowSize(m.window, page.canvasSize->x, page.canvasSize->y);
    // Kept from poll to poll: the page reports a tilt only when a new one has come, and
    // readController needs the latest each time.
    if (page.tilt) m.deviceTilt = page.tilt;
    if (page.visible) setFocus(*page.visible);
    // The size first: every press below is on the canvas as it is fitted now.
    m.queueScreenSize(input);
    for (int i = 0; i < page.backs; ++i) {
        if (m.adTakesInput(engine)) input.queueAdPress({AdPressEvent::Kind::Back});
        else input.queueBack();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // With an advertisement up, only quitting, window changes and controllers coming or going
        // pass on to the switch below. Everything else ends at the continue, including key
        // releases, whose keys adTakesInput has already let go.
        if (m.adTakesInput(engine) && e.type != SDL_QUIT && e.type != SDL_WINDOWEVENT &&
            e.type != SDL_CONTROLLERDEVICEADDED && e.type != SDL_CONTROLLERDEVICEREMOVED) {
            // Escape and the system's Back key both count as Back here, and skipping repeats makes
            // a held key count once.
            if (e.type == SDL_KEYDOWN && !e.key.repeat &&
                (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK)) {
                input.queueAdPress({AdPressEvent::Kind::Back});
            } else if (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID &&
                       e.button.button == SDL_BUTTON_LEFT) {
                // The result does not matter here, because the event is kept from the game either
                // way.
                m.adTakesPress(engine, m.toCanvas({float(e.button.x), float(e.button.y)}));
            } else if (e.type == SDL_FINGERDOWN) {
                int w = 0, h = 0;
                SDL_GetWindowSize(m.window, &w, &h);
                m.adTakesPress(engine, m.toCanvas({e.tfinger.x * float(w), e.tfinger.y * float(h)}));
            }
            continue;
        }
        switch (e.type) {
        case SDL_QUIT: quitRequested_ = true; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat) break;
            // Back is a single event without a release, so only the key going down queues it.
            // Escape is not turned into Back here; it reaches the game as an ordinary key.
            if (e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
                if (e.type == SDL_KEYDOWN) input.queueBack();
            } else if (auto key = keyOf(e.key.keysym.scancode)) {
                input.queueKey(*key, e.type == SDL_KEYDOWN);
            }
            break;
        case SDL_MOUSEMOTION:
            // SDL also makes mouse events out of touches. Those are dropped here and in the button
            // and wheel cases, since the finger events already carry them and each touch would
            // count twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input.queuePointer(m.pointerAt(PointerEvent::Kind::Move, PointerEvent::kMouse,
                                           {float(e.motion.x), float(e.motion.y)}));
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (m.adTakesPress(engine, m.toCanvas({float(e.button.x), float(e.button.y)}))) break;
            // A press the stage leaves alone shares the queueing below with releases. It has
            // already passed the check there, and the event's type picks Down or Up.
            [[fallthrough]];
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            input.queuePointer(m.pointerAt(e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down
                                                                         : PointerEvent::Kind::Up,
                                           PointerEvent::kMouse, {float(e.button.x), float(e.button.y)}));
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // With flipped (natural) scrolling SDL reports the opposite sign. Turning it back
            // makes the same wheel movement give the same value under either setting.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input.queueWheel(glm::vec2(float(e.wheel.x), float(e.wheel.y)) * flip);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window, so they are scaled to points
            // first: 0.5 across an 800-point window is 400. From there they take the same path as
            // the mouse.
            int w = 0, h = 0;
            SDL_GetWindowSize(m.window, &w, &h);
            glm::vec2 points{e.tfinger.x * float(w), e.tfinger.y * float(h)};
            if (e.type == SDL_FINGERDOWN && m.adTakesPress(engine, m.toCanvas(points))) break;
            auto kind = e.type == SDL_FINGERDOWN ? PointerEvent::Kind::Down
                        : e.type == SDL_FINGERUP ? PointerEvent::Kind::Up
                                                 : PointerEvent::Kind::Move;
            // The finger's own id serves as the pointer id, so that several touches at once can be
            // told apart.
            input.queuePointer(m.pointerAt(kind, int64_t(e.tfinger.fingerId), points));
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: m.openController(); break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // A removal event carries the instance id, not the device index, so the open
            // controller's id is looked up to compare. Unplugging another controller changes
            // nothing; losing this one opens the next that is available.
            if (m.controller &&
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m.controller)) == e.cdevice.which) {
                SDL_GameControllerClose(m.controller);
                m.controller = nullptr;
                m.openController();
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            // Queued at once, so that a resize keeps its place ahead of the presses that follow it
            // in this loop.
            case SDL_WINDOWEVENT_SIZE_CHANGED: m.queueScreenSize(input); break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED: setFocus(false); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED: setFocus(true); break;
            default: break;
            }
            break;
        default: break;
        }
    }
    // Read after the loop, when SDL has taken in the events that update the controller's state and
    // any newly opened controller is in place.
    GamepadState pad;
    glm::vec3 tilt;
    m.readController(pad, tilt);
    if (m.adTakesInput(engine)) {
        // The controller's buttons and tilt do not reach the game either.
        GamepadState idle;
        // The connection is kept, so an advertisement does not look like a controller being
        // unplugged. The idle state goes through queueController like any other: held buttons are
        // released once, and the real state is queued again when it next differs.
        idle.connected = pad.connected;
        pad = idle;
        tilt = {0.0f, -1.0f, 0.0f};
    }
    m.queueController(input, pad, tilt);
}

} // namespace stuntline
