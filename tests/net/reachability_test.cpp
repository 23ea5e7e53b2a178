// Reachability: the override modes, and how often the interfaces are read in auto mode.

#include "platform/core/main_thread_queue.h"
#include "platform/net/reachability.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace stuntline {
namespace {

using namespace std::chrono_literals;

TEST(Reachability, ModesOverrideTheInterfaces) {
    struct Case {
        const char* name;
        bool interfaceUp;
        Reachability expected;
        // How often the interface callback may run: an override mode must answer without asking
        // it, hence 0 for "none" and "local".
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
        // The name must survive the round trip from text to mode and back.
        EXPECT_EQ(reachabilityModeName(*mode), c.name);
        int reads = 0;
        NetworkReachability r(*mode, [&] {
            ++reads;
            return c.interfaceUp;
        });
        EXPECT_EQ(r.reachability(), c.expected);
        EXPECT_EQ(reads, c.reads);
    }
    // Names match exactly: another case, an unknown word or a trailing space gives no mode.
    for (const char* bad : {"", "Auto", "wifi", "none "}) EXPECT_FALSE(reachabilityModeFromName(bad)) << bad;
}

TEST(Reachability, InterfacesAreReadAtMostOnceASecond) {
    // The clock is handed in and reads this variable, so adding to `now` moves time without
    // sleeping. The first read is at 100 s, a call at 100.999 s reuses it, and one at 101 s reads
    // again.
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
    now += 1ms;
    EXPECT_EQ(r.reachability(), Reachability::ViaLocalNetwork);
    EXPECT_EQ(reads, 2);

    // Override modes leave the last read alone. Back in Auto the clock has not moved since that
    // read, so its answer still holds and the count stays at 2.
    r.setMode(ReachabilityMode::None);
    EXPECT_EQ(r.reachability(), Reachability::NotReachable);
    r.setMode(ReachabilityMode::Auto);
    EXPECT_EQ(r.reachability(), Reachability::ViaLocalNetwork);
    EXPECT_EQ(reads, 2);
}

// With a queue, a re-read's answer reaches the game only with its completion's delivery, so a
// window's session journals the frame it changed in; the first read, with nothing known, is at once.
TEST(Reachability, AReReadsAnswerArrivesWithItsCompletion) {
    auto now = std::chrono::steady_clock::time_point{} + 100s;
    bool up = true;
    MainThreadQueue queue;
    NetworkReachability r(ReachabilityMode::Auto, [&] { return up; }, [&] { return now; });
    r.deliverThrough(queue);
    EXPECT_EQ(r.reachability(), Reachability::ViaLocalNetwork);
    // The first answer went straight to the caller, so nothing waits in the queue.
    EXPECT_EQ(queue.pending(), 0u);
    up = false;
    now += 1s;
    // This call reads the interface as down, but only queues that result and still gives the old
    // answer.
    EXPECT_EQ(r.reachability(), Reachability::ViaLocalNetwork) << "read, not delivered yet";
    EXPECT_EQ(queue.pending(), 1u);
    std::vector<uint64_t> delivered;
    queue.setDeliveryObserver([&](uint64_t n) { delivered.push_back(n); });
    queue.drain();
    // Completions carry numbers, and the first one reserved on this queue is 1; the direct first
    // read used none.
    EXPECT_EQ(delivered, std::vector<uint64_t>{1});
    // The clock stands still, so this is the delivered result and not another read.
    EXPECT_EQ(r.reachability(), Reachability::NotReachable);
}

} // namespace
} // namespace stuntline
