// The settings panel: the stored quality, sound and steering applied at start and by the
// choices, with their marks.

#include "menus/settings_panel.h"

#include "menu_fixture.h"
#include "shell/player_keys.h"

#include <climits>
#include <optional>

namespace stuntline::menus {
namespace {

using testing::MenuLaunch;

// Launches a menu with one settings panel and keeps pointers to its widgets. Tests put keys in the
// store first, call openPanel so that the panel's start acts on them, press a choice if they need
// one, then compare store, renderer, steering flags, volume and widgets.
struct SettingsScene : MenuLaunch {
    // The panel as the scene draws it before any choice: every quality image "scene", every
    // mark and both sound icons shown.
    void openPanel() {
        // The builder fills this struct's pointers while it makes the scene, so sprites() and
        // markShown() would dereference null before openPanel has run.
        open([this](Scene& scene) {
            SceneObject& root = scene.createObject("settingsPanel");
            panel = &root.addComponent<Settings>();
            // Both names differ from the "scene" sprite the images start with, so a test can tell
            // a deselected image from one the panel did not touch.
            panel->spriteSelected = "selected";
            panel->spriteNotSelected = "notSelected";
            images[0] = &scene.createObject("low", &root).addComponent<Image>("scene");
            images[1] = &scene.createObject("medium", &root).addComponent<Image>("scene");
            images[2] = &scene.createObject("high", &root).addComponent<Image>("scene");
            panel->lowQualityImage = images[0];
            panel->mediumQualityImage = images[1];
            panel->highQualityImage = images[2];
            // Each object goes to the panel and to this struct. The index in marks equals the
            // stored steering mode, which lets the tables below compare the two directly.
            panel->buttonsHover = marks[0] = &scene.createObject("buttonsHover", &root);
            panel->tiltHover = marks[1] = &scene.createObject("tiltHover", &root);
            panel->steeringHover = marks[2] = &scene.createObject("steeringHover", &root);
            panel->soundOnSprite = soundOn = &scene.createObject("soundOn", &root);
            panel->soundOffSprite = soundOff = &scene.createObject("soundOff", &root);
        });
        // The tests look at the result of the panel's start straight after openPanel, so a frame
        // is run here.
        frames(1);
    }
    std::vector<std::string> sprites() const {
        return {images[0]->sprite, images[1]->sprite, images[2]->sprite};
    }
    // Which steering mark is shown: 0 buttons, 1 tilt, 2 wheel; -1 unless exactly one.
    int markShown() const {
        int shown = -1, count = 0;
        for (int i = 0; i < 3; ++i)
            if (marks[i]->activeSelf()) shown = i, ++count;
        // With marks 0 and 2 both shown, shown is 2 but count is 2, so the result is -1 and a mark
        // left on by an earlier choice fails the test.
        return count == 1 ? shown : -1;
    }

    Settings* panel = nullptr;
    Image* images[3] = {};
    SceneObject* marks[3] = {};
    SceneObject* soundOn = nullptr;
    SceneObject* soundOff = nullptr;
};
using SettingsTest = testing::On<SettingsScene>;

// The order is low, medium, high, the same as in sprites().
const std::vector<std::string> kLow{"selected", "notSelected", "notSelected"};
const std::vector<std::string> kMedium{"notSelected", "selected", "notSelected"};
const std::vector<std::string> kHigh{"notSelected", "notSelected", "selected"};
const std::vector<std::string> kUntouched{"scene", "scene", "scene"};

// The stored quality is one higher than the engine level: stored 3 gives level 2. Zero and 4 test
// the values just outside the range.
TEST(SettingsPanel, StartAppliesTheStoredQuality) {
    struct Case {
        // An empty optional means the key is not written at all, which differs from storing 0.
        std::optional<int32_t> stored;
        int engineLevel;
        int32_t storedAfter;
        std::vector<std::string> sprites;
        int clicks;
    };
    const Case cases[] = {
        {std::nullopt, 1, 2, kMedium, 1}, // first opening: medium applied and stored
        {1, 0, 1, kLow, 1},
        {2, 1, 2, kMedium, 1},
        {3, 2, 3, kHigh, 1},
        {0, 2, 0, kUntouched, 0}, // outside 1..3: nothing applied, the scene's look stays
        {4, 2, 4, kUntouched, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or(-1));
        // A new scene for each row keeps keys, sounds and renderer state from leaking into the
        // next one.
        SettingsScene t;
        if (c.stored) t.store.setInt(keys::QualityLevel, *c.stored);
        t.renderer.setQuality(2); // so that every level applied shows as a change but 2
        t.openPanel();
        EXPECT_EQ(t.renderer.quality(), c.engineLevel);
        // The -1 default makes a missing key fail, so the first row proves that the start wrote 2.
        EXPECT_EQ(t.store.getInt(keys::QualityLevel, -1), c.storedAfter);
        EXPECT_EQ(t.sprites(), c.sprites);
        EXPECT_EQ(t.clicks(), c.clicks);
    }
}

TEST_F(SettingsTest, QualityButtonsSelectStoreApplyAndClick) {
    openPanel();
    // Opening without a stored quality plays a click, which is dropped here so that the loop
    // counts button clicks alone.
    sounds();
    struct Step {
        void (Settings::*press)();
        int engineLevel;
        int32_t stored;
        const std::vector<std::string>& sprites;
    };
    // The panel opens on medium, so starting with high makes each step a real change from the
    // state before it.
    const Step steps[] = {
        {&Settings::SetHighQuality, 2, 3, kHigh},
        {&Settings::SetLowQuality, 0, 1, kLow},
        {&Settings::SetMediumQuality, 1, 2, kMedium},
    };
    for (const Step& s : steps) {
        (panel->*s.press)();
        EXPECT_EQ(renderer.quality(), s.engineLevel);
        EXPECT_EQ(store.getInt(keys::QualityLevel, -1), s.stored);
        EXPECT_EQ(sprites(), s.sprites);
        // Reading the clicks also clears them, which is why each press expects 1 and not a running
        // total.
        EXPECT_EQ(clicks(), 1);
    }
}

TEST(SettingsPanel, StartAppliesTheStoredSteering) {
    struct Case {
        std::optional<int32_t> stored;
        int mark;
        // Both flags false means steering by buttons; there is no third flag for it.
        bool tilt, wheel;
        int32_t storedAfter;
    };
    const Case cases[] = {
        {std::nullopt, 0, false, false, 0},
        {0, 0, false, false, 0},
        {1, 1, true, false, 1},
        {2, 2, false, true, 2},
        {5, 2, false, true, 2}, // any other mode is the wheel, and is stored as such
        {-1, 2, false, true, 2},
    };
    for (const Case& c : cases) {
        // The trace uses -100 for a missing key because -1 is one of the stored values tested.
        SCOPED_TRACE(c.stored.value_or(-100));
        SettingsScene t;
        if (c.stored) t.store.setInt(keys::Controls, *c.stored);
        // Both flags start opposite to what is expected, so a start that leaves either one alone
        // fails.
        t.steering.accelerometerSteering = !c.tilt;
        t.steering.steeringWheelSteering = !c.wheel;
        t.openPanel();
        EXPECT_EQ(t.markShown(), c.mark);
        EXPECT_EQ(t.steering.accelerometerSteering, c.tilt);
        EXPECT_EQ(t.steering.steeringWheelSteering, c.wheel);
        EXPECT_EQ(t.store.getInt(keys::Controls, -100), c.storedAfter);
        // The log carries the value as it was read, before it is normalised: a stored 5 is logged
        // as 5 although 2 is written back. A missing key is logged as 0.
        EXPECT_TRUE(t.logged(LogLevel::Info, std::to_string(c.stored.value_or(0))))
            << "the stored mode is written to the log";
    }
}

TEST_F(SettingsTest, SteeringButtonsSetMarksFlagsAndKeyWithoutAClick) {
    openPanel();
    sounds();
    struct Step {
        void (Settings::*press)();
        int mark;
        bool tilt, wheel;
        int32_t stored;
    };
    // The order makes the wheel clear the tilt flag and the buttons clear the wheel flag, then
    // sets tilt again from a state with both off.
    const Step steps[] = {
        {&Settings::SetTiltControl, 1, true, false, 1},
        {&Settings::SetSteeringnsControl, 2, false, true, 2},
        {&Settings::SetButtonsControl, 0, false, false, 0},
        {&Settings::SetTiltControl, 1, true, false, 1},
    };
    for (const Step& s : steps) {
        (panel->*s.press)();
        EXPECT_EQ(markShown(), s.mark);
        EXPECT_EQ(steering.accelerometerSteering, s.tilt);
        EXPECT_EQ(steering.steeringWheelSteering, s.wheel);
        EXPECT_EQ(store.getInt(keys::Controls, -1), s.stored);
    }
    EXPECT_EQ(clicks(), 0);
}

TEST_F(SettingsTest, SoundIconsAtStartFollowTheStoredSwitch) {
    // No "Sound" key reads as off here (the main menu writes it before this panel can open).
    openPanel();
    // The scene shows both icons at first, so one hidden and one shown proves that the start set
    // them.
    EXPECT_FALSE(soundOn->activeSelf());
    EXPECT_TRUE(soundOff->activeSelf());
}

TEST_F(SettingsTest, SetSoundTwiceRestoresKeyVolumeAndIcons) {
    store.setInt(keys::Sound, 1);
    openPanel();
    sounds();
    EXPECT_TRUE(soundOn->activeSelf());
    EXPECT_FALSE(soundOff->activeSelf());

    // The switch stores 1 minus the old value, so 1 becomes 0 here and the second call turns 0
    // back into 1.
    panel->SetSound();
    EXPECT_EQ(store.getInt(keys::Sound, -1), 0);
    EXPECT_FLOAT_EQ(listener.volume(), 0.0f);
    EXPECT_FALSE(soundOn->activeSelf());
    EXPECT_TRUE(soundOff->activeSelf());

    panel->SetSound();
    EXPECT_EQ(store.getInt(keys::Sound, -1), 1);
    EXPECT_FLOAT_EQ(listener.volume(), 1.0f);
    EXPECT_TRUE(soundOn->activeSelf());
    EXPECT_FALSE(soundOff->activeSelf());
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(errors(), 0);
}

TEST(SettingsPanel, SetSoundOnAHandEditedValueNeverOverflows) {
    // One minus 5 is -4, and one minus INT32_MAX is INT32_MIN + 2, which still fits. One minus
    // INT32_MIN does not fit in 32 bits, so the result stops at INT32_MAX.
    const int32_t cases[][2] = {{5, -4}, {INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN + 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        SettingsScene t;
        t.store.setInt(keys::Sound, c[0]);
        t.openPanel();
        t.panel->SetSound();
        EXPECT_EQ(t.store.getInt(keys::Sound, 0), c[1]);
        EXPECT_TRUE(t.logged(LogLevel::Error, "neither 0 nor 1"));
        // The odd number is stored as it is, but the volume must stay between 0 and 1 even for -4
        // or INT32_MAX.
        EXPECT_GE(t.listener.volume(), 0.0f);
        EXPECT_LE(t.listener.volume(), 1.0f);
    }
}

TEST_F(SettingsTest, BackHidesThePanelWithoutAClick) {
    openPanel();
    sounds();
    panel->Back();
    EXPECT_FALSE(panel->object().activeSelf());
    EXPECT_EQ(clicks(), 0);
}

} // namespace
} // namespace stuntline::menus
