// The window's events as the engine sees them: keys, the pointer in canvas coordinates, presses
// and releases of the buttons under the mouse or each finger, focus; and the windowed loop.
// Events are pushed into SDL's queue as the desktop would deliver them. Needs a display.

#include "gl_fixture.h"

#include "platform/ads/ad_overlay_layout.h"
#include "platform/ads/ad_stage.h"
#include "platform/ads/ad_stage_input.h"
#include "platform/app/main_loop.h"
#include "platform/app/window_loop.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/pointer_presses.h"
#include "platform/ui/widgets.h"

#include <SDL.h>

namespace stuntline::testing {
namespace {

// Drives real SDL events through the window into the engine and checks what the input record, the
// buttons and the advertisement stage make of them. The helpers queue events; pollEvents() takes
// them off SDL's queue, and the next engine.step() applies them as one frame's input. Calling
// pollEvents() without step() lets a test look at the moment between the two. Positions are given
// in canvas coordinates and converted for a 1280x720 window. The derived fixture adds an
// advertisement stage on top of the same scene and buttons.
class GlWindow : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        // A skip or fatal failure in the base SetUp leaves only that function, so it has to be
        // checked here before the scene is used without a window.
        if (IsSkipped() || HasFatalFailure()) return;
        open([](Scene&) {});
        // Drops whatever opening the window left in the queue, so that a stray focus or motion
        // event does not mix with the ones a test pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SceneObject& canvas = scene().createObject("Canvas");
        left = &makeButton(canvas, "left", {-300, 0});
        right = &makeButton(canvas, "right", {300, 0});
    }
    Button& makeButton(SceneObject& canvas, const char* name, glm::vec2 at) {
        SceneObject& o = scene().createObject(name, &canvas);
        Button& b = o.addComponent<Button>();
        b.rect.position = at;
        b.rect.size = {200, 120};
        // The handler keeps the name as a bare pointer, so it must outlive the button; the callers
        // pass string literals. Binding under the button's own name lets taps tell which one
        // fired.
        b.bind(std::string("Test.") + name, [this, name] { taps.push_back(name); });
        return b;
    }
    Uint32 windowId() const { return SDL_GetWindowID(SDL_GL_GetCurrentWindow()); }
    // Canvas point to window point (y down) at the reference size.
    static glm::ivec2 windowPoint(glm::vec2 canvas) { return {int(640 + canvas.x), int(360 - canvas.y)}; }

    // Fills in the scancode and leaves the keycode at zero, so a key is told by its place on the
    // keyboard. A repeat is an ordinary key-down with the repeat flag set.
    void key(SDL_Scancode code, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = windowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = code;
        SDL_PushEvent(&e);
    }
    // Motion and button events use different members of SDL's union, so the type decides which one
    // is filled. A button event carries its own position; a test can press somewhere without
    // moving there first.
    void mouse(Uint32 type, glm::vec2 canvas) {
        SDL_Event e{};
        glm::ivec2 at = windowPoint(canvas);
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = windowId();
            e.motion.x = at.x;
            e.motion.y = at.y;
        } else {
            e.button.windowID = windowId();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = at.x;
            e.button.y = at.y;
        }
        SDL_PushEvent(&e);
    }
    // SDL gives touch positions as fractions of the window, not pixels: canvas {-300, 0} is window
    // point (340, 360), sent as 340/1280 = 0.266 and 360/720 = 0.5. The touch device is the same
    // for all fingers, so the finger id alone tells them apart.
    void finger(Uint32 type, SDL_FingerID id, glm::vec2 canvas) {
        SDL_Event e{};
        glm::ivec2 at = windowPoint(canvas);
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = float(at.x) / 1280.0f;
        e.tfinger.y = float(at.y) / 720.0f;
        e.tfinger.windowID = windowId();
        SDL_PushEvent(&e);
    }
    // Pushes the notice of a focus change; the desktop's real focus stays where it is.
    void focus(bool gained) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId();
        e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&e);
    }
    // One frame: everything queued so far is taken in together, so a press and release pushed
    // before the same poll() land in one step.
    void poll() {
        window->pollEvents(engine);
        engine.step();
    }

    // What the game session installs: the presses are made from the input record.
    PointerPresses presses{engine};
    // Set in SetUp, and still null if it returned early.
    Button* left = nullptr;
    Button* right = nullptr;
    // Names in the order tapped. Nothing clears it during a test, so later checks count the
    // earlier taps too.
    std::vector<std::string> taps;
};

TEST_F(GlWindow, KeysReachTheEngineOncePerPressWithoutRepeats) {
    key(SDL_SCANCODE_W, true);
    key(SDL_SCANCODE_RSHIFT, true);
    poll();
    EXPECT_TRUE(engine.input().wentDown(Key::W));
    EXPECT_TRUE(engine.input().isHeld(Key::LeftShift)) << "either shift";
    // Sent without a key-up in between, as a held key does, so W must stay held while wentDown
    // turns false.
    key(SDL_SCANCODE_W, true, true);
    poll();
    EXPECT_FALSE(engine.input().wentDown(Key::W)) << "auto-repeat is not a new press";
    EXPECT_TRUE(engine.input().isHeld(Key::W));
    key(SDL_SCANCODE_W, false);
    key(SDL_SCANCODE_F1, true); // a key the game has no name for
    poll();
    EXPECT_TRUE(engine.input().wentUp(Key::W));
    EXPECT_FALSE(engine.input().isHeld(Key::W));
    key(SDL_SCANCODE_AC_BACK, true);
    poll();
    EXPECT_TRUE(engine.input().backPressed()) << "a phone's Back key is the Back event";
    EXPECT_FALSE(engine.input().wentDown(Key::Escape));
}

TEST_F(GlWindow, AClickTapsTheButtonUnderThePointer) {
    // {-290, 10} becomes window point (350, 350), and the engine must turn it back; the tolerance
    // of 1 allows for whole-pixel rounding.
    mouse(SDL_MOUSEMOTION, {-290, 10});
    poll();
    EXPECT_NEAR(engine.input().pointer.x, -290.0f, 1.0f) << "canvas coordinates, origin at the centre";
    EXPECT_NEAR(engine.input().pointer.y, 10.0f, 1.0f) << "y up";

    mouse(SDL_MOUSEBUTTONDOWN, {-300, 0});
    poll();
    EXPECT_TRUE(left->pressed);
    EXPECT_TRUE(engine.input().pointerHeld);
    EXPECT_TRUE(taps.empty()) << "a tap completes on release";
    mouse(SDL_MOUSEBUTTONUP, {-300, 0});
    poll();
    EXPECT_FALSE(left->pressed);
    EXPECT_FALSE(engine.input().pointerHeld);
    EXPECT_EQ(taps, std::vector<std::string>{"left"});

    // Pressed on one button, released over the other: neither is tapped, the first lets go.
    mouse(SDL_MOUSEBUTTONDOWN, {-300, 0});
    // The release decides: with the press on the left button and the release on the right, the
    // count stays at the 1 from the click before.
    mouse(SDL_MOUSEBUTTONUP, {300, 0});
    poll();
    EXPECT_FALSE(left->pressed);
    EXPECT_FALSE(right->pressed);
    EXPECT_EQ(taps.size(), 1u);

    // Nothing under the pointer: nothing happens.
    mouse(SDL_MOUSEBUTTONDOWN, {0, 300});
    mouse(SDL_MOUSEBUTTONUP, {0, 300});
    poll();
    EXPECT_EQ(taps.size(), 1u);
}

TEST_F(GlWindow, WheelNotchesReachTheInputForOneFrame) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = windowId();
    e.wheel.y = -2;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
    // SDL_PushEvent copies the event, so the same one can be changed and sent again. Clearing y
    // leaves the second event purely sideways: (0, -2) plus a flipped (1, 0) adds up to (-1, -2).
    e.wheel.y = 0;
    e.wheel.x = 1;
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED; // "natural" scrolling: the notch means the other way
    SDL_PushEvent(&e);
    poll();
    EXPECT_EQ(engine.input().wheel(), glm::vec2(-1, -2));
    poll();
    EXPECT_EQ(engine.input().wheel(), glm::vec2(0)) << "notches are not held";
}

TEST_F(GlWindow, EachFingerHoldsItsOwnButtonAndFocusLossLetsGo) {
    std::vector<bool> focusSeen;
    // Records focus changes as the engine hands them out, which shows when they arrive as well as
    // what they say.
    int listener = engine.input().addListener([&](const InputEvent& e) {
        if (const auto* f = std::get_if<FocusEvent>(&e)) focusSeen.push_back(f->focused);
    });
    finger(SDL_FINGERDOWN, 1, {-300, 0});
    finger(SDL_FINGERDOWN, 2, {300, 0});
    poll();
    EXPECT_TRUE(left->pressed);
    EXPECT_TRUE(right->pressed);
    finger(SDL_FINGERUP, 1, {-300, 0});
    poll();
    EXPECT_FALSE(left->pressed);
    EXPECT_TRUE(right->pressed) << "the other finger still holds it";
    EXPECT_TRUE(engine.input().pointerHeld);
    EXPECT_EQ(taps, std::vector<std::string>{"left"});

    focus(false);
    // Polls without stepping: the event has left SDL's queue, but the input record must not show
    // it yet.
    window->pollEvents(engine);
    EXPECT_TRUE(focusSeen.empty()) << "the focus change waits for the next frame's input";
    EXPECT_TRUE(engine.input().focused());
    engine.step();
    EXPECT_FALSE(right->pressed) << "nothing stays held while the window is away";
    EXPECT_FALSE(engine.input().pointerHeld);
    EXPECT_EQ(taps.size(), 1u) << "letting go on focus loss taps nothing";
    EXPECT_FALSE(window->focused());
    EXPECT_FALSE(engine.input().focused());
    focus(true);
    poll();
    EXPECT_EQ(focusSeen, (std::vector<bool>{false, true}));
    EXPECT_TRUE(engine.input().focused());
    // The listener refers to the local focusSeen, so it must be gone before the test body ends.
    engine.input().removeListener(listener);
}

TEST_F(GlWindow, TheFirstControllerFillsTheGamepadStateAndTilt) {
    // Controllers are looked for once a frame is out.
    window->swap();
    // A controller as SDL's virtual device: it comes, is pushed, and goes.
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // A handle of the test's own, needed to set the virtual device's axes and buttons.
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_TRUE(stick) << SDL_GetError();
    poll();
    ASSERT_TRUE(engine.input().gamepad().connected);
    // SDL's stick axes run from -32768 to 32767 with y growing downwards, so this pushes fully
    // left and fully away. Virtual values take effect when SDL next updates its joysticks, here in
    // pollEvents().
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1);
    window->pollEvents(engine);
    EXPECT_FALSE(engine.input().gamepad().south) << "read by the window, applied only in the next frame";
    EXPECT_EQ(engine.input().acceleration(), glm::vec3(0.0f, -1.0f, 0.0f));
    engine.step();
    const GamepadState& pad = engine.input().gamepad();
    EXPECT_NEAR(pad.leftX, -1.0f, 0.01f);
    EXPECT_NEAR(pad.leftY, 1.0f, 0.01f) << "pushed away is up";
    EXPECT_NEAR(pad.rightTrigger, 1.0f, 0.01f);
    EXPECT_NEAR(pad.leftTrigger, 0.0f, 0.01f) << "a trigger at rest";
    EXPECT_TRUE(pad.south);
    EXPECT_TRUE(pad.start);
    EXPECT_FALSE(pad.east);
    EXPECT_NEAR(engine.input().acceleration().x, -1.0f, 0.01f) << "the stick tilts the device left";

    // Gives up the test's handle before the device is taken away; the next poll() then notices the
    // loss.
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    poll();
    EXPECT_FALSE(engine.input().gamepad().connected);
    EXPECT_EQ(engine.input().acceleration(), glm::vec3(0.0f, -1.0f, 0.0f)) << "level again once it is gone";
}

TEST_F(GlWindow, TheWindowedLoopDrawsFramesWithTheRendererAsTheService) {
    NullRenderer headless;
    headless.setQuality(2);
    // Stands for the renderer in use before the window's loop starts. Its quality of 2 differs
    // from the window renderer's 0, so the check below can tell that the value was carried over.
    engine.provide<Renderer>(&headless);
    renderer->setQuality(0);
    LoopOptions options;
    options.headless = false;
    // Ends the loop by itself; without a limit the test would wait for someone to close the
    // window.
    options.seconds = 0.2;
    EXPECT_EQ(runWindowed(engine, *window, *renderer, options), 0);
    EXPECT_GE(engine.clock().unscaledTime(), 0.2 - 1e-6);
    EXPECT_EQ(engine.service<Renderer>(), renderer.get());
    EXPECT_EQ(engine.service<ScreenCapture>(), renderer.get());
    EXPECT_EQ(renderer->quality(), 2) << "the quality chosen so far carries over";
    EXPECT_EQ(renderer->lastFrame().windowSize, glm::ivec2(1280, 720)) << "frames were drawn through the hook";
    // Takes the loop's render hook off before teardown, so that no later step draws through it.
    engine.setRenderHook(nullptr);
}


// An advertisement on the stage: the game underneath gets no key, click or touch until it is
// closed, and lets go of what it held when it came.
class GlWindowAd : public GlWindow {
protected:
    // Makes the stage known both as the provided AdStage and as one of the engine's services;
    // TearDown has to undo both.
    void SetUp() override {
        GlWindow::SetUp();
        engine.provide<AdStage>(&stage);
        engine.addService(stage);
    }
    // Goes in reverse of SetUp. The stage is a member of this class and dies before the base
    // fixture's members, so the engine must let go of it here.
    void TearDown() override {
        engine.removeService(stage);
        engine.provide<AdStage>(nullptr);
        GlWindow::TearDown();
    }
    // Presents an advertisement with the default format and notes how it ends in ends.
    void showInterstitial() {
        AdStage::Presentation p;
        p.network = AdNetwork::AdMob;
        p.onEnd = [this](AdEnd how) { ends.push_back(how); };
        ASSERT_TRUE(stage.present(std::move(p)));
    }
    AdStage stage{engine.clock()};
    // Must stay declared after stage, which it is built from, since members are constructed in
    // order of declaration.
    AdStageInput stageInput{engine.input(), stage}; // what the ad networks install
    std::vector<AdEnd> ends;
};

TEST_F(GlWindowAd, AnAdvertisementTakesThePointerTouchAndKeysUntilItIsClosed) {
    key(SDL_SCANCODE_W, true);
    mouse(SDL_MOUSEBUTTONDOWN, {-300, 0});
    poll();
    ASSERT_TRUE(left->pressed);
    ASSERT_TRUE(engine.input().isHeld(Key::W));

    showInterstitial();
    poll();
    EXPECT_FALSE(left->pressed) << "let go when the advertisement came";
    EXPECT_FALSE(engine.input().isHeld(Key::W));
    EXPECT_FALSE(engine.input().pointerHeld);

    // This release belongs to the press made before the advertisement came, and must not complete
    // a tap on the left button.
    mouse(SDL_MOUSEBUTTONUP, {-300, 0});
    mouse(SDL_MOUSEBUTTONDOWN, {300, 0});
    mouse(SDL_MOUSEBUTTONUP, {300, 0});
    finger(SDL_FINGERDOWN, 1, {-300, 0});
    finger(SDL_FINGERUP, 1, {-300, 0});
    key(SDL_SCANCODE_SPACE, true);
    key(SDL_SCANCODE_ESCAPE, true); // no close button yet: nothing
    poll();
    EXPECT_TRUE(taps.empty());
    EXPECT_FALSE(right->pressed);
    EXPECT_FALSE(engine.input().wentDown(Key::Space));
    EXPECT_FALSE(engine.input().wentDown(Key::Escape));
    ASSERT_TRUE(stage.showing());

    // Counts the delay in frames at 60 a second, with two to spare: a delay of 5 seconds would
    // take 302 polls.
    for (int i = 0; i < int(AdStage::kCloseDelay * 60) + 2; ++i) poll();
    // Asks the layout for the same 1280x720 canvas as the window, so the point passes through
    // mouse() like a button's.
    const glm::vec2 close = AdOverlayLayout::forCanvas({1280, 720}).closeButton.centre;
    mouse(SDL_MOUSEBUTTONDOWN, close);
    mouse(SDL_MOUSEBUTTONUP, close);
    window->pollEvents(engine);
    EXPECT_TRUE(stage.showing()) << "the press is queued for the stage, not acted on at once";
    engine.step();
    EXPECT_FALSE(stage.showing()) << "its close button closes it";
    EXPECT_EQ(ends, std::vector<AdEnd>{AdEnd::Closed});

    mouse(SDL_MOUSEBUTTONDOWN, {-300, 0});
    mouse(SDL_MOUSEBUTTONUP, {-300, 0});
    // Space went down during the advertisement and was never released, so it is let go first to
    // make the next key-down a fresh press.
    key(SDL_SCANCODE_SPACE, false);
    key(SDL_SCANCODE_SPACE, true);
    poll();
    EXPECT_EQ(taps, std::vector<std::string>{"left"}) << "the game has its input back";
    EXPECT_TRUE(engine.input().wentDown(Key::Space));
}

TEST_F(GlWindowAd, TheAdvertisementIsDrawnOverTheInterfaceAndABannerAtItsEdge) {
    SceneObject& panel = scene().createObject("Panel", scene().find("Canvas"));
    Image& white = panel.addComponent<Image>("panel");
    // Covers the whole canvas, so bright pixels mean the interface shows and their absence means
    // something lies over it.
    white.rect.size = {1280, 720};
    AdBanner banner;
    banner.position = "Bottom";
    banner.visible = true;
    stage.addBanner(banner);
    Picture withBanner = shoot("ad_banner");
    auto bright = [](glm::vec3 c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; };
    auto blue = [](glm::vec3 c) { return c.b > 0.6f && c.r < 0.4f; };
    // share() gives the part of a rectangle's pixels that pass the test, with y counted down from
    // the top: rows 680 to 700 of 720 are the bottom strip.
    EXPECT_GT(withBanner.share(600, 680, 680, 700, blue), 0.5f) << "the banner strip at the bottom";
    EXPECT_GT(withBanner.share(600, 300, 680, 340, bright), 0.9f) << "the interface above it";

    showInterstitial();
    Picture covered = shoot("ad_interstitial");
    EXPECT_LT(covered.share(0, 0, 60, 60, bright), 0.05f) << "the cover over the interface's corner";
    EXPECT_GT(covered.share(300, 460, 980, 560, blue), 0.5f) << "the creative in the network's colour";

    stage.finish();
    AdStage::Presentation video;
    video.network = AdNetwork::VideoNet;
    video.format = AdFormat::Rewarded;
    video.videoSeconds = 0.1;
    // The finished advertisement must be reported before the stage takes another, so this step
    // comes before present().
    engine.step(); // the interstitial's end goes out
    ASSERT_TRUE(stage.present(std::move(video)));
    // Enough to start the video but not end it: at 60 frames a second three steps are 0.05 of its
    // 0.1 seconds. The checks below need the progress bar to end between x = 400 and x = 1000.
    for (int i = 0; i < 3; ++i) engine.step();
    Picture player = shoot("ad_rewarded");
    auto dark = [](glm::vec3 c) { return c.r < 0.15f && c.g < 0.15f && c.b < 0.15f; };
    // Cannot overlap with blue: red below 0.45 and blue within 0.1 of it keeps blue under 0.55,
    // while the other test asks for more than 0.6. So the two networks' pictures are told apart.
    auto grey = [](glm::vec3 c) { return c.r > 0.2f && c.r < 0.45f && std::abs(c.r - c.b) < 0.1f; };
    // Counts dark and bright together, so both the button's face and its lettering pass.
    EXPECT_GT(player.share(1080, 622, 1220, 658, [&](glm::vec3 c) { return dark(c) || bright(c); }), 0.85f)
        << "the skip button, bottom right";
    EXPECT_GT(player.share(300, 460, 980, 560, grey), 0.5f) << "the video network's player";
    EXPECT_GT(player.share(45, 688, 400, 692, bright), 0.8f) << "the progress bar's played part";
    EXPECT_LT(player.share(1000, 688, 1230, 692, bright), 0.2f) << "and what is left";
}

} // namespace
} // namespace stuntline::testing
