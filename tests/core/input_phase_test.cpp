// The one queue of outside events: every kind takes effect in the input phase of the frame it was
// queued for (not when queued, and before the services see the frame), in the order queued, with
// the clock already on the frame's step; the input observer sees the frame's events first.

#include "support/engine_fixture.h"

#include "platform/ads/ad_stage.h"
#include "platform/ads/ad_stage_input.h"
#include "platform/core/platform_service.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/screen.h"
#include "platform/ui/back_key.h"
#include "platform/ui/widgets.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace stuntline::testing {
namespace {

// Runs whole engine frames and compares what Input, Screen, the clock and the advertisement stage
// report before, during and after each one. State is sampled from three places: this service's
// poll callback reads it in the services phase, while input listeners and the input observer read
// it inside the input phase. A test queues its events first and then calls runFrame, which takes
// the steps already queued, or step, which adds one of its own. Since Screen's size and insets are
// static and outlast an engine, the fixture puts them back when a test ends.
struct ProbeService : PlatformService {
    void poll() override {
        if (onPoll) onPoll();
    }
    std::function<void()> onPoll;
};

class InputPhase : public EngineFixture {
protected:
    // Services are polled in the order they were added, so the probe's poll runs after the stage's
    // and sees the stage as that frame left it.
    InputPhase() {
        engine.addService(stage);
        engine.addService(service);
    }
    // This body runs before the members are destroyed, so the engine in the base class lets go of
    // both services while they still exist. Without the Screen calls, the 1024 by 768 size or the
    // insets of one test would be the starting state of the next.
    ~InputPhase() override {
        engine.removeService(service);
        engine.removeService(stage);
        Screen::setSize(1280, 720);
        Screen::setSafeInsets({});
    }

    // The order of declaration counts: stageInput is constructed from this stage, so the stage has
    // to be built first, and it is then destroyed after stageInput.
    AdStage stage{engine.clock()};
    AdStageInput stageInput{engine.input(), stage};
    ProbeService service;
};

TEST_F(InputPhase, EveryKindTakesEffectInTheInputPhaseOfTheFrameItWasQueuedFor) {
    Input& in = engine.input();
    // A row pairs an event with a probe that renders the affected state as text, so that keys,
    // sizes and floats can go through the same comparisons. setUp does nothing by default, and
    // most rows leave it out.
    struct Case {
        const char* name;
        std::function<void()> queue;
        std::function<std::string()> probe;
        std::function<void()> setUp = [] {};
    };
    // Streams the parts left to right with a space after each: x 40, y 30 and held true give "40
    // 30 1 ". The result is never empty for the probes below, which lets an empty string mean that
    // no sample was taken.
    auto text = [](auto... parts) {
        std::ostringstream out;
        ((out << parts << ' '), ...);
        return out.str();
    };
    // The rows share one engine and nothing undoes them: W goes down with no release and focus is
    // lost with no return. A new row has to queue a value that differs from the state it finds, or
    // the before and after texts will match.
    const Case cases[] = {
        {"key", [&] { in.queueKey(Key::W, true); }, [&] { return text(in.isHeld(Key::W), in.wentDown(Key::W)); }},
        {"pointer", [&] { in.queuePointer({PointerEvent::Kind::Down, PointerEvent::kMouse, {40, 30}}); },
         [&] { return text(in.pointer.x, in.pointer.y, in.pointerHeld); }},
        {"wheel", [&] { in.queueWheel({0, 2}); }, [&] { return text(in.wheel().y); }},
        {"gamepad",
         [&] {
             GamepadState pad;
             pad.connected = true;
             pad.leftX = 0.5f;
             in.queueGamepad(pad);
         },
         [&] { return text(in.gamepad().connected, in.gamepad().leftX); }},
        {"tilt", [&] { in.queueTilt({0.6f, -0.8f, 0.0f}); }, [&] { return text(in.acceleration().x); }},
        {"focus", [&] { in.queueFocus(false); }, [&] { return text(in.focused()); }},
        {"screen size", [&] { in.queueScreenSize(2400, 1080); }, [&] { return text(Screen::width(), Screen::height()); }},
        {"safe area", [&] { in.queueSafeArea({120, 30, 60, 45}); },
         [&] { return text(Screen::safeInsets().left, Screen::safeInsets().bottom); }},
        {"time step", [&] { in.queueTimeStep(0.2f); }, [&] { return text(engine.clock().unscaledDeltaTime()); }},
        {"advertisement press",
         [&] { in.queueAdPress({AdPressEvent::Kind::Back}); }, [&] { return text(stage.showing().has_value()); },
         [&] {
             // This row's probe goes from 1 to 0: setUp puts an advertisement on show, and the
             // queued Back press takes it away.
             AdStage::Presentation p;
             p.format = AdFormat::Rewarded; // its skip button is there from the start
             // A failed ASSERT returns from this lambda alone, so the loop still carries on with
             // the row.
             ASSERT_TRUE(stage.present(std::move(p)));
         }},
        {"back", [&] { in.queueBack(); }, [&] { return text(in.backPressed()); }},
    };
    for (const Case& c : cases) {
        // An empty frame lets one-frame values from the previous row run out before the first
        // sample; a step of 0.2, for instance, gives way to the fixed step.
        engine.runFrame();
        c.setUp();
        const std::string before = c.probe();
        c.queue();
        EXPECT_EQ(c.probe(), before) << c.name << ": queued, not yet applied";
        std::string seenByServices;
        // If the poll never ran, seenByServices would stay empty and fail the last comparison. The
        // callback refers to locals of this iteration, so it is cleared right after the frame,
        // before they go.
        service.onPoll = [&] { seenByServices = c.probe(); };
        engine.runFrame();
        service.onPoll = nullptr;
        const std::string after = c.probe();
        EXPECT_NE(after, before) << c.name << ": applied in the next frame";
        EXPECT_EQ(seenByServices, after) << c.name << ": applied before the services phase";
    }
}

TEST_F(InputPhase, EventsAreAppliedInTheOrderQueuedWithTheClockOnTheFramesStep) {
    Input& in = engine.input();
    std::vector<std::string> applied;
    float stepSeen = -1.0f;
    in.addListener([&](const InputEvent& e) {
        // The -1 marks "not sampled yet", so the clock is read at the first event alone. The step
        // event is applied last, so reading 0.25 here shows that the clock moved before any event
        // was handed out.
        if (stepSeen < 0.0f) stepSeen = engine.clock().unscaledDeltaTime();
        std::visit(
            [&](const auto& event) {
                using T = std::decay_t<decltype(event)>;
                // The branches must be if constexpr because visit compiles this lambda for each
                // event type, and members such as down or width exist on their own type only. A
                // plain if would not compile.
                if constexpr (std::is_same_v<T, KeyEvent>) applied.push_back(std::string("key ") + (event.down ? "down" : "up"));
                else if constexpr (std::is_same_v<T, ScreenSizeEvent>) applied.push_back("screen " + std::to_string(event.width));
                else if constexpr (std::is_same_v<T, TiltEvent>) applied.push_back("tilt " + std::to_string(event.acceleration.x));
                else if constexpr (std::is_same_v<T, FocusEvent>) applied.push_back("focus");
                else if constexpr (std::is_same_v<T, TimeStepEvent>) applied.push_back("step");
                else applied.push_back("other");
            },
            e);
    });
    int64_t observedFrame = -1;
    std::vector<InputEvent> observed;
    engine.setInputObserver([&](int64_t frame, std::span<const InputEvent> events) {
        observedFrame = frame;
        // A span owns nothing, so the events are copied for the comparison after the frame.
        observed.assign(events.begin(), events.end());
        EXPECT_TRUE(applied.empty()) << "the observer sees the frame's events before any is applied";
    });

    in.queueKey(Key::W, true);
    in.queueScreenSize(800, 600);
    in.queueTilt({0.25f, -1.0f, 0.0f});
    in.queueKey(Key::W, false);
    in.queueFocus(false);
    in.queueScreenSize(1024, 768);
    in.queueTilt({-0.5f, -1.0f, 0.0f});
    // Taken before step adds its own event, so it holds the seven queued by hand; the observer is
    // expected to report eight.
    const std::vector<InputEvent> queued = in.queued();
    engine.step(0.25f); // the frame's step is queued last, after everything else

    EXPECT_EQ(applied, (std::vector<std::string>{"key down", "screen 800", "tilt 0.250000", "key up", "focus",
                                                 "screen 1024", "tilt -0.500000", "step"}));
    EXPECT_FLOAT_EQ(stepSeen, 0.25f) << "the first event already sees the frame's time";
    EXPECT_TRUE(in.wentDown(Key::W) && in.wentUp(Key::W) && !in.isHeld(Key::W)) << "down, then up, in one frame";
    EXPECT_EQ(glm::ivec2(Screen::width(), Screen::height()), glm::ivec2(1024, 768)) << "the later size stands";
    EXPECT_FLOAT_EQ(in.acceleration().x, -0.5f);
    EXPECT_FALSE(in.focused());
    ASSERT_EQ(observed.size(), queued.size() + 1);
    for (size_t i = 0; i < queued.size(); ++i) EXPECT_EQ(observed[i], queued[i]) << i;
    EXPECT_EQ(observed.back(), InputEvent(TimeStepEvent{0.25f}));
    EXPECT_EQ(observedFrame, engine.clock().frameCount());
    // The observer refers to this test's locals, so it is removed before they go out of scope.
    engine.setInputObserver(nullptr);
}

TEST_F(InputPhase, TimeStepsAddUpAndWhatTheInputPhaseQueuesWaitsForTheNextFrame) {
    Input& in = engine.input();
    in.queueTimeStep(0.05f);
    in.queueTimeStep(0.1f);
    engine.runFrame();
    EXPECT_FLOAT_EQ(engine.clock().unscaledDeltaTime(), 0.15f) << "a frame told of two steps lasted both";
    engine.runFrame();
    EXPECT_FLOAT_EQ(engine.clock().unscaledDeltaTime(), Clock::kFixedDeltaTime) << "none queued: the fixed step";

    // Queues a key while the frame's events are being applied. The focus event is sent once, so
    // the listener adds a single Space press and the second step has nothing that would trigger
    // another.
    int listener = in.addListener([&](const InputEvent& e) {
        if (std::holds_alternative<FocusEvent>(e)) in.queueKey(Key::Space, true);
    });
    in.queueFocus(false);
    engine.step();
    EXPECT_FALSE(in.isHeld(Key::Space)) << "queued during the input phase: the next frame's";
    EXPECT_FALSE(in.queued().empty());
    engine.step();
    EXPECT_TRUE(in.wentDown(Key::Space));
    in.removeListener(listener);
}

TEST_F(InputPhase, BackTapsTheBackButtonInTheFrameItWasQueuedFor) {
    int taps = 0;
    open([&](Scene& s) {
        SceneObject& canvas = s.createObject("Canvas");
        // BackKey sits on the canvas, and the button under it opts in through its backKey flag.
        // Counting in the bound handler checks the whole way from the queued event to the tap.
        canvas.addComponent<BackKey>();
        Button& back = s.createObject("Back", &canvas).addComponent<Button>();
        back.backKey = true;
        back.bind("Test.Back", [&] { ++taps; });
    });
    engine.step();
    engine.input().queueBack();
    EXPECT_EQ(taps, 0);
    engine.step();
    EXPECT_EQ(taps, 1);
    engine.step();
    EXPECT_EQ(taps, 1) << "once per press";
}

} // namespace
} // namespace stuntline::testing
