// Reachability: the override modes, and how often the interfaces are read in auto mode.

#include "platform/net/reachability.h"

#include <gtest/gtest.h>

namespace stuntline {
namespace {

using namespace std::chrono_literals;

// Runs NetworkReachability on an injected interface reader and, where time matters, an injected
// clock, so the results do not depend on the machine's network. Counting the reader's calls beside
// each answer shows whether a mode consulted the interfaces or decided alone. The second test
// follows one object across a clock step and two mode changes.
TEST(Reachability, ModesOverrideTheInterfaces) {
    struct Case {
        const char* name;
        bool interfaceUp;
        Reachability expected;
        int reads;
    };
    const Case cases[] = {
        {"auto", true, Reachability::ViaLocalNetwork, 1},
        {"auto", false, Reachability::NotReachable, 1},
        {"none", true, Reachability::NotReachable, 0},
        {"local", false, Reachability::ViaLocalNetwork, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mode = reachabilityModeFromName(c.name);
        ASSERT_TRUE(mode);
        EXPECT_EQ(reachabilityModeName(*mode), c.name);
        int reads = 0;
        NetworkReachability r(*mode, [&] {
            ++reads;
            return c.interfaceUp;
        });
        EXPECT_EQ(r.reachability(), c.expected);
        EXPECT_EQ(reads, c.reads);
    }
    // Names match exactly: wrong case, a trailing space and an empty name all give no mode.
    for (const char* bad : {"", "Auto", "wifi", "none "}) EXPECT_FALSE(reachabilityModeFromName(bad)) << bad;
}

TEST(Reachability, InterfacesAreReadAtMostOnceASecond) {
    auto now = std::chrono::steady_clock::time_point{} + 100s;
    bool up = false;
    int reads = 0;
    NetworkReachability r(ReachabilityMode::Auto, [&] {
        ++reads;
        return up;
    }, [&] { return now; });
    EXPECT_EQ(r.reachability(), Reachability::NotReachable);
    up = true;
    now += 999ms;
    EXPECT_EQ(r.reachability(), Reachability::NotReachable) << "the last read still holds";
    EXPECT_EQ(reads, 1);
    // 999 ms + 1 ms makes the read exactly one second old, which is enough for a new one.
    now += 1ms;
    EXPECT_EQ(r.reachability(), Reachability::ViaLocalNetwork);
    EXPECT_EQ(reads, 2);

    // Going through None and back keeps the last read: the clock has not moved, so Auto answers
    // from it and the count stays 2.
    r.setMode(ReachabilityMode::None);
    EXPECT_EQ(r.reachability(), Reachability::NotReachable);
    r.setMode(ReachabilityMode::Auto);
    EXPECT_EQ(r.reachability(), Reachability::ViaLocalNetwork);
    EXPECT_EQ(reads, 2);
}

} // namespace
} // namespace stuntline
