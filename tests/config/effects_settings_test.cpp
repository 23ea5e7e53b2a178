// The settings' "effects" section: values in range are taken, anything else is one error line
// naming the entry and its range, and the default; low quality drops the costly effects.

#include "platform/config/effects_settings.h"
#include "platform/config/settings.h"
#include "platform/json/json.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace stuntline {
namespace {

// Runs small JSON texts and the shipped settings file through EffectsSettings::read, then checks
// the resulting values together with the lines left in the log. readFrom parses a text and falls
// back to an empty object when parsing fails, so a mistyped case is reported as a failure and not
// dereferenced. The quality case goes one step further and passes the values read to forQuality,
// which returns an adjusted copy and is compared with its source.
EffectsSettings readFrom(const std::string& text, Log& log) {
    std::string why;
    auto doc = parseJson(text, &why);
    EXPECT_TRUE(doc) << why;
    return EffectsSettings::read(doc ? *doc : Json::object(), log);
}

TEST(EffectsSettings, ValuesInRangeAreTakenAndTheRestAreAnErrorLineAndTheirDefault) {
    // The expected defaults come from a default-built object, so most cases survive a retuned
    // default. Some lambdas below hold it by reference, so it has to outlive the table.
    const EffectsSettings def;
    struct Case {
        const char* json;
        // A fragment to be found in the line, not its whole text.
        const char* error; // nullptr: no error line
        std::function<bool(const EffectsSettings&)> holds;
    };
    // Limits are inclusive: fovGain takes 40 and refuses 41, shake.seconds takes 0.05 and refuses
    // 0.04. A bad entry costs only itself: with camera given as 3, the camera keeps its defaults
    // while shake.strength is still read as 1. Unknown names such as warp or later are passed over
    // without a line. The 1e308 case is far beyond any int and must still end in the ordinary
    // range error.
    const Case cases[] = {
        {"{}", nullptr, [&](const EffectsSettings& e) { return e.camera.fovGain == def.camera.fovGain; }},
        {R"({"effects": {"camera": {"fovGain": 40, "on": false}, "lowTime": {"seconds": 5}}})", nullptr,
         [](const EffectsSettings& e) { return e.camera.fovGain == 40.0f && !e.camera.on && e.lowTime.seconds == 5; }},
        {R"({"effects": {"finish": {"panelDelaySeconds": 0}}})", nullptr,
         [](const EffectsSettings& e) { return e.finish.panelDelaySeconds == 0.0f; }},
        {R"({"effects": {"shake": {"seconds": 0.05}}})", nullptr,
         [](const EffectsSettings& e) { return e.shake.seconds == 0.05f; }},
        {R"({"effects": {"shake": {"seconds": 0.04}}})", "effects.shake.seconds must be a number from 0.05 to 3; using 0.6",
         [&](const EffectsSettings& e) { return e.shake.seconds == def.shake.seconds; }},
        {R"({"effects": {"camera": {"fovGain": 41}}})", "effects.camera.fovGain must be a number from 0 to 40",
         [&](const EffectsSettings& e) { return e.camera.fovGain == def.camera.fovGain; }},
        {R"({"effects": {"finish": {"panelDelaySeconds": -1}}})", "effects.finish.panelDelaySeconds",
         [&](const EffectsSettings& e) { return e.finish.panelDelaySeconds == def.finish.panelDelaySeconds; }},
        {R"({"effects": {"splash": {"droplets": 1e308}}})", "effects.splash.droplets must be a whole number from 0 to 400",
         [&](const EffectsSettings& e) { return e.splash.droplets == def.splash.droplets; }},
        {R"({"effects": {"lowTime": {"seconds": 2.5}}})", "effects.lowTime.seconds must be a whole number",
         [&](const EffectsSettings& e) { return e.lowTime.seconds == def.lowTime.seconds; }},
        {R"({"effects": {"nitro": {"speedLines": "yes"}}})", "effects.nitro.speedLines must be true or false; using true",
         [](const EffectsSettings& e) { return e.nitro.speedLines; }},
        {R"({"effects": {"coinPop": {"seconds": "1"}}})", "effects.coinPop.seconds must be a number",
         [&](const EffectsSettings& e) { return e.coinPop.seconds == def.coinPop.seconds; }},
        {R"({"effects": [1, 2]})", "effects must be an object",
         [&](const EffectsSettings& e) { return e.finish.panelDelaySeconds == def.finish.panelDelaySeconds; }},
        {R"({"effects": {"camera": 3, "shake": {"strength": 1}}})", "effects.camera must be an object",
         [&](const EffectsSettings& e) { return e.camera.topSpeed == def.camera.topSpeed && e.shake.strength == 1.0f; }},
        {R"({"effects": {"camera": {"warp": 9}, "later": {}}})", nullptr,
         [&](const EffectsSettings& e) { return e.camera.topSpeed == def.camera.topSpeed; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A fresh log for each case, so that lines from one never count towards the next.
        Log log;
        log.keepRecent(true);
        const EffectsSettings e = readFrom(c.json, log);
        EXPECT_TRUE(c.holds(e));
        if (!c.error) {
            // The streamed text is evaluated only when the check fails, and then the list has a
            // front to read.
            EXPECT_TRUE(log.recent().empty()) << log.recent().front().text;
            // Leaves before the search below, which cannot take a null fragment.
            continue;
        }
        // Exactly one line is required, and the assert also guards the indexing that follows.
        ASSERT_EQ(log.recent().size(), 1u);
        EXPECT_EQ(log.recent()[0].level, LogLevel::Error);
        EXPECT_NE(log.recent()[0].text.find(c.error), std::string::npos) << log.recent()[0].text;
    }
}

TEST(EffectsSettings, LowQualityDropsTheCostlyEffectsAndTheOthersKeepThemAll) {
    Log log;
    // Both counts are set here so that the halves below are known numbers, whatever the defaults
    // are.
    EffectsSettings e = readFrom(R"({"effects": {"nitro": {"flameCount": 100}, "splash": {"droplets": 90}}})", log);
    for (int quality : {1, 2}) {
        SCOPED_TRACE(quality);
        const EffectsSettings q = e.forQuality(quality);
        // Joined with &&, so a single dropped effect fails; the low quality check uses || inside
        // EXPECT_FALSE to demand that all three are off.
        EXPECT_TRUE(q.nitro.speedLines && q.splash.ripples && q.explosion.smoke);
        EXPECT_EQ(q.nitro.flameCount, 100);
        EXPECT_EQ(q.explosion.debris, e.explosion.debris);
    }
    // Quality 0 is the low one. It halves the flames from 100 to 50 and the droplets from 90 to
    // 45, but takes debris down to none.
    const EffectsSettings low = e.forQuality(0);
    EXPECT_FALSE(low.nitro.speedLines || low.splash.ripples || low.explosion.smoke);
    EXPECT_EQ(low.explosion.debris, 0);
    EXPECT_EQ(low.nitro.flameCount, 50);
    EXPECT_EQ(low.splash.droplets, 45);
    EXPECT_TRUE(low.nitro.on && low.explosion.on && low.finish.banner) << "the cheap ones stay";
    EXPECT_EQ(low.finish.panelDelaySeconds, e.finish.panelDelaySeconds) << "timing is no cost";
}

TEST(EffectsSettings, TheShippedFileReadsWithoutAnErrorAndHoldsTheFinishMoment) {
    Log log;
    log.keepRecent(true);
    // Loading and reading share this log, so an error line from either step fails the check below.
    const Settings shipped = Settings::load(std::filesystem::path(STUNTLINE_DATA_DIR) / "settings.json", log);
    const EffectsSettings e = EffectsSettings::read(shipped.document(), log);
    EXPECT_TRUE(log.recent().empty()) << log.recent().front().text;
    // Pins the shipped delay: retuning it in settings.json means changing this number as well.
    EXPECT_FLOAT_EQ(e.finish.panelDelaySeconds, 2.5f);
    EXPECT_TRUE(e.camera.on && e.nitro.on && e.lowTime.on && e.finish.on);
}

} // namespace
} // namespace stuntline
