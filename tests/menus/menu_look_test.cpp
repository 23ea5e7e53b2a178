// The menus' tuning from the settings file ("menus") and the podium that turns by it.

#include "menu_fixture.h"

#include "menus/menu_look.h"
#include "menus/podium_turn.h"
#include "platform/config/settings.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"
#include "gameplay/rotator.h"
#include "support/scratch_folder_test.h"

#include <cmath>
#include <fstream>

namespace stuntline::menus {
namespace {

// Reads a MenuLook from JSON text through a real settings file in the scratch folder, and counts
// the log lines that reading leaves.
class MenuLookSettings : public stuntline::testing::ScratchFolderTest {
protected:
    MenuLookSettings() : ScratchFolderTest("menu-look") { log.keepRecent(true); }
    MenuLook read(const std::string& json) {
        std::ofstream(dir / "settings.json") << json;
        Settings settings = Settings::load(dir / "settings.json", log);
        // Drops what earlier reads and the load itself logged, so errors() covers only the
        // readMenuLook() call below.
        log.takeRecent();
        return readMenuLook(&settings, log);
    }
    // Counts every kept line whatever its level, so a case expecting 0 also fails on a mere
    // warning.
    size_t errors() const { return log.recent().size(); }
    Log log;
};

TEST_F(MenuLookSettings, ValuesInRangeAreTakenAndEveryBadOneKeepsItsDefault) {
    // Expected defaults come from a default MenuLook, so retuning the turn speed or the accent
    // leaves most rows valid; the rows with a literal false do rely on that flag being off by
    // default.
    const MenuLook d;
    struct Case {
        const char* json;
        float turn;
        bool low;
        glm::vec4 accent;
        // One line per refused value: a turn of "fast" and a flag of 1 give 2, while a "menus"
        // that is not an object gives 1 for the whole section. The range ends are accepted, so 0
        // and 90 pass and 90.5 does not. An accent needs three parts from 0 to 1, and its alpha
        // comes out as 1.
        size_t errors;
    } cases[] = {
        {"{}", d.podiumTurnDegreesPerSecond, d.podiumTurnsAtLowQuality, d.accentColor, 0},
        {R"({"menus": {"podiumTurnDegreesPerSecond": 30, "podiumTurnsAtLowQuality": true,
             "accentColor": [0.2, 0.4, 1]}})",
         30.0f, true, {0.2f, 0.4f, 1.0f, 1.0f}, 0},
        {R"({"menus": {"podiumTurnDegreesPerSecond": 0, "accentColor": [0, 0, 0]}})", 0.0f, false,
         {0.0f, 0.0f, 0.0f, 1.0f}, 0},
        {R"({"menus": {"podiumTurnDegreesPerSecond": 90}})", 90.0f, false, d.accentColor, 0},
        {R"({"menus": {"podiumTurnDegreesPerSecond": 90.5}})", d.podiumTurnDegreesPerSecond, false, d.accentColor, 1},
        {R"({"menus": {"podiumTurnDegreesPerSecond": -1}})", d.podiumTurnDegreesPerSecond, false, d.accentColor, 1},
        {R"({"menus": {"podiumTurnDegreesPerSecond": "fast", "podiumTurnsAtLowQuality": 1}})",
         d.podiumTurnDegreesPerSecond, false, d.accentColor, 2},
        {R"({"menus": {"accentColor": [1, 0.5]}})", d.podiumTurnDegreesPerSecond, false, d.accentColor, 1},
        {R"({"menus": {"accentColor": [1, 0.5, 1.5]}})", d.podiumTurnDegreesPerSecond, false, d.accentColor, 1},
        {R"({"menus": {"accentColor": "gold"}})", d.podiumTurnDegreesPerSecond, false, d.accentColor, 1},
        {R"({"menus": [1, 2]})", d.podiumTurnDegreesPerSecond, false, d.accentColor, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        MenuLook look = read(c.json);
        EXPECT_FLOAT_EQ(look.podiumTurnDegreesPerSecond, c.turn);
        EXPECT_EQ(look.podiumTurnsAtLowQuality, c.low);
        EXPECT_EQ(look.accentColor, c.accent);
        EXPECT_EQ(errors(), c.errors);
    }
    // Without a settings file (a test engine) the look is the default, silently.
    Log quiet;
    quiet.keepRecent(true);
    EXPECT_EQ(readMenuLook(nullptr, quiet).accentColor, d.accentColor);
    EXPECT_TRUE(quiet.recent().empty());
}

TEST(PodiumTurn, TurnsInGameSecondsAndHoldsStillAtLowQualityUnlessAllowed) {
    struct Case {
        int quality;
        bool atLow;
        float timeScale;
        // At 12 degrees per second, 60 frames make one second and so 12 degrees; a time scale of 0
        // or a forbidden low quality (0) makes 0.
        float expectYaw; // after one second of frames
    } cases[] = {
        {1, false, 1.0f, 12.0f}, {2, false, 1.0f, 12.0f}, {0, false, 1.0f, 0.0f},
        {0, true, 1.0f, 12.0f},  {1, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("quality " + std::to_string(c.quality) + (c.atLow ? ", turns at low" : "") + ", time scale " +
                     std::to_string(c.timeScale));
        testing::MenuLaunch launch;
        launch.renderer.setQuality(c.quality);
        PodiumTurn* turn = nullptr;
        launch.open([&](Scene& scene) {
            turn = &scene.createObject("podium").addComponent<PodiumTurn>();
            turn->degreesPerSecond = 12.0f;
            turn->turnsAtLowQuality = c.atLow;
        });
        // Lets the podium start before the time scale changes and the first yaw is taken, so only
        // the 60 frames below are measured.
        launch.frames(1);
        launch.engine.clock().setTimeScale(c.timeScale);
        float before = turn->yaw();
        launch.frames(60);
        EXPECT_NEAR(turn->yaw() - before, c.expectYaw, 0.05f);
        // The object itself must have turned, not just the component's number. The angle read from
        // the rotation may be negative, so it is brought into 0 to 360 first: -10 becomes 350.
        EXPECT_NEAR(std::fmod(yawDegrees(turn->object().transform().rotation()) + 360.0f, 360.0f), turn->yaw(), 0.05f);
    }
}

} // namespace
} // namespace stuntline::menus
