// The command line: every option, both value forms, and the refusals that exit with status 2.

#include "platform/app/command_line.h"

#include <gtest/gtest.h>

namespace stuntline {
namespace {

// Feeds argument lists to parseCommandLine and checks which side of the returned variant comes
// back, a filled CommandLine or a CommandLineError with a text. The accepted lists go through
// parsed, which records a failure without stopping and falls back to a default CommandLine, so
// std::get never throws and the field checks still run. The refused lists call the parser
// directly, since there an error is the expected result.
CommandLine parsed(std::vector<std::string> args) {
    auto r = parseCommandLine(args);
    EXPECT_TRUE(std::holds_alternative<CommandLine>(r));
    return std::holds_alternative<CommandLine>(r) ? std::get<CommandLine>(r) : CommandLine{};
}

TEST(CommandLineTest, OptionsAndValues) {
    // The lone "-" is taken as the value of --script, not refused as an option without a name.
    auto cl = parsed({"--headless", "--data-dir", "/tmp/d", "--config=/etc/s.json", "--script", "-", "--seconds",
                      "2.5"});
    EXPECT_TRUE(cl.headless);
    EXPECT_EQ(cl.dataDir, "/tmp/d");
    EXPECT_EQ(cl.config, "/etc/s.json");
    EXPECT_EQ(cl.script, "-");
    EXPECT_EQ(cl.seconds, 2.5);
    EXPECT_TRUE(parsed({"--help"}).help);
    EXPECT_TRUE(parsed({"--version"}).version);
    EXPECT_FALSE(parsed({}).headless);
    auto w = parsed({"--fullscreen", "--resolution", "1920x1080", "--level", "3", "--vehicle=2", "--autopilot"});
    EXPECT_TRUE(w.fullscreen);
    EXPECT_EQ(w.resolution, "1920x1080");
    EXPECT_EQ(w.level, 3);
    EXPECT_EQ(w.vehicle, 2);
    EXPECT_TRUE(w.autopilot);
    auto rec = parsed({"--record", "s.journal", "--script=-"});
    EXPECT_EQ(rec.record, "s.journal");
    EXPECT_FALSE(rec.headless);
    auto rep = parsed({"--replay=s.journal", "--data-dir", "/tmp/d"});
    EXPECT_EQ(rep.replay, "s.journal");
    EXPECT_TRUE(rep.headless) << "a replay runs headless";
}

TEST(CommandLineTest, BadInputIsRefusedWithAMessage) {
    // Each list must fail on its own. The last two bound --seconds from above: 2.5 is accepted,
    // 86400.5 is not. A replay is refused beside --record, --script, --level, --scene or
    // --seconds, yet accepts --data-dir above.
    const std::vector<std::vector<std::string>> bad = {
        {"--fly"}, {"--seconds"}, {"--seconds", "soon"}, {"--seconds", "-1"}, {"--seconds", "nan"},
        {"--data-dir"}, {"--script="}, {"--headless=yes"}, {"headless"}, {"--level", "-1"}, {"--level", "x"},
        {"--record"}, {"--replay="}, {"--replay", "j", "--record", "k"}, {"--replay", "j", "--script", "s"},
        {"--replay", "j", "--level", "1"}, {"--replay", "j", "--scene", "AdsTest"}, {"--replay", "j", "--seconds", "1"},
        {"--vehicle"}, {"--resolution", "big"}, {"--resolution", "1280x"}, {"--resolution", "8x8"},
        {"--resolution", "99999999x720"}, {"--fullscreen=1"}, {"--seconds", "1e308"}, {"--seconds", "86400.5"},
    };
    for (const auto& args : bad) {
        auto r = parseCommandLine(args);
        // Stops here on a wrong alternative, because std::get below would throw.
        ASSERT_TRUE(std::holds_alternative<CommandLineError>(r)) << args[0];
        EXPECT_FALSE(std::get<CommandLineError>(r).message.empty());
    }
}

} // namespace
} // namespace stuntline
