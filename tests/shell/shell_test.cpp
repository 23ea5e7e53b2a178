// The shell: the start-up switch, screen scaling, object switching and the key helpers.

#include "support/engine_fixture.h"

#include "platform/core/collider.h"
#include "platform/core/screen.h"
#include "scenes/build_list.h"
#include "shell/app_controller_vosk.h"
#include "shell/data_vosk.h"
#include "shell/player_keys.h"
#include "shell/scene_switch_vosk.h"

#include <cmath>

namespace stuntline {
namespace {

using testing::EngineFixture;

class Shell : public EngineFixture {};

TEST_F(Shell, StartupSceneSwitchesToHomeAfterItsTime) {
    addBuildList(engine.scenes());
    engine.scenes().open(0);
    auto* switcher = engine.findFirst<SceneSwitch_Vosk>();
    ASSERT_NE(switcher, nullptr);
    EXPECT_EQ(switcher->time, 2) << "no settings: the scene's own delay";
    EXPECT_EQ(engine.scenes().activeIndex(), 0);
    // The delay starts counting in the first frame, not at open(), so 120 frames are not enough
    // and the switch comes on frame 121.
    frames(2 * 60);
    EXPECT_EQ(engine.scenes().activeIndex(), 0) << "the switch is scheduled in the first frame";
    frames(1);
    EXPECT_EQ(engine.scenes().activeName(), "home");
    EXPECT_EQ(engine.scenes().activeIndex(), 1);
}

TEST_F(Shell, ThreeSecondsMeansThreeSecondsAndTheHooksObjectStaysOnce) {
    addBuildList(engine.scenes());
    engine.scenes().open(0);
    // Set before any frame has run, since the first frame schedules the switch with the value it
    // finds. The change then takes effect on frame 181.
    engine.findFirst<SceneSwitch_Vosk>()->time = 3;
    frames(3 * 60);
    EXPECT_EQ(engine.scenes().activeIndex(), 0);
    frames(1);
    EXPECT_EQ(engine.scenes().activeName(), "home");
    engine.scenes().load("game");
    frames(1);
    engine.scenes().load("home");
    frames(1);
    // Home is entered twice, with the game scene between. All loaded scenes are searched because
    // an object that survives loads need not sit in the active one; each match adds 1 to the
    // count.
    int copies = 0;
    for (Scene* s : engine.loadedScenes())
        for (SceneObject* o : s->objects()) copies += o->getComponent<Data_Vosk>() != nullptr;
    EXPECT_EQ(copies, 1);
}

TEST(AppControllerVosk, ScalingAsATable) {
    struct Case {
        // The two-argument pointer type picks that overload of each function; the one-argument
        // form is tested further down.
        float (*fn)(float, float);
        float value, screen, expected;
    };
    // The M functions scale from a 1280 x 720 design to the screen, the R functions from the
    // screen back to it. 360 of 720 on a 1080 screen gives 540; 960 of 1920 gives 640 of 1280.
    const Case cases[] = {
        {AppController_Vosk::getMWidth, 1280, 1920, 1920},
        {AppController_Vosk::getRHeight, 1080, 1080, 720},
        {AppController_Vosk::getMHeight, 360, 1080, 540},
        {AppController_Vosk::getRWidth, 960, 1920, 640},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(c.fn(c.value, c.screen), c.expected);
    // The division by 100 is part of the result: the same order of float operations.
    float v = 333.0f * 100.0f;
    v = v / 1280.0f;
    v = v / 100.0f;
    // Compared bit for bit, so rearranging the formula may break it through rounding alone. The
    // steps are 33300, 26.015625, about 0.26016, then about 355.37.
    EXPECT_EQ(AppController_Vosk::getMWidth(333.0f, 1366.0f), v * 1366.0f);
    // A screen size of 0 follows the float rules: 10 / 0 gives infinity and 0 / 0 gives NaN.
    EXPECT_TRUE(std::isinf(AppController_Vosk::getRWidth(10.0f, 0.0f)));
    EXPECT_TRUE(std::isnan(AppController_Vosk::getRHeight(0.0f, 0.0f)));
    Screen::setSize(1920, 1080);
    EXPECT_FLOAT_EQ(AppController_Vosk::getMWidth(1280.0f), 1920.0f);
    // The screen size is static and outlasts this test, so it is set back for those that run
    // later.
    Screen::setSize(1280, 720);
}

TEST_F(Shell, ButtonsOffAndCollidersOffFollowTheListAndReportWhatIsGone) {
    std::vector<Ref<SceneObject>> list;
    Ref<SceneObject> gone;
    open([&](Scene& s) {
        for (int i = 0; i < 3; ++i) {
            auto& o = s.createObject("b" + std::to_string(i));
            o.addComponent<Collider>();
            list.push_back(o);
        }
        gone = s.createObject("gone");
    });
    AppController_Vosk::ButtonsOff({}, false); // nothing to do
    // Added last, so the lost object is entry 3, counted from 0, of 4. The reference stays in the
    // list after the destroy and reads as empty, which is the case under test.
    list.push_back(gone);
    engine.destroy(*gone);
    frames(1);
    // Has to be checked before the next call, which logs a "ButtonsOff" error of its own.
    EXPECT_FALSE(logged(LogLevel::Error, "ButtonsOff")) << "an empty list has nothing to report";
    AppController_Vosk::ButtonsOff(list, false);
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(list[i]->activeSelf());
    EXPECT_TRUE(logged(LogLevel::Error, "ButtonsOff: entry 3 of 4 is gone; skipped"));
    // Switches the objects back on, so that the collider check starts from active objects.
    AppController_Vosk::ButtonsOff(list, true);
    AppController_Vosk::CollidersOff(list, false);
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(list[i]->getComponent<Collider>()->enabled());
    EXPECT_TRUE(logged(LogLevel::Error, "CollidersOff: entry 3 of 4 is gone; skipped"));
    auto& bare = scene().createObject("bare");
    AppController_Vosk::CollidersOff({Ref<SceneObject>(bare)}, true);
    EXPECT_TRUE(logged(LogLevel::Error, "\"bare\" has no collider"));
}

TEST_F(Shell, KeyHelpers) {
    EXPECT_EQ(vehicleKey(0), "Vehicle0");
    EXPECT_EQ(vehicleKey(12), "Vehicle12");

    struct Case {
        int32_t stored;
        int32_t expected;
        bool error;
    };
    // With a count of 5 the valid indices are 0 to 4, so 5 and -1 both fall back to 0. The `error`
    // column tells that apart from a stored 0, which is valid and gives the same result.
    for (Case c : {Case{3, 3, false}, Case{0, 0, false}, Case{5, 0, true}, Case{-1, 0, true}}) {
        store.setInt("CurrentVehicle", c.stored);
        // Empties the recent log lines, so an error from an earlier case is not found again by
        // logged().
        log.takeRecent();
        EXPECT_EQ(readListIndex(store, log, "CurrentVehicle", 5), c.expected) << c.stored;
        EXPECT_EQ(logged(LogLevel::Error, "\"CurrentVehicle\""), c.error) << c.stored;
    }

    store.setInt("Coins", 100);
    EXPECT_EQ(addCoins(store, 50), 150);
    EXPECT_EQ(store.getInt("Coins"), 150);
    // The plain sum would pass INT32_MAX by 490, and signed overflow is undefined in C++, so the
    // balance has to stop at the maximum.
    store.setInt("Coins", INT32_MAX - 10);
    EXPECT_EQ(addCoins(store, 500), INT32_MAX) << "a reward never wraps the balance";
}

} // namespace
} // namespace stuntline
