#include "platform/app/frame_hold.h"

#include <gtest/gtest.h>

#include <vector>

namespace stuntline {
namespace {

using namespace std::chrono_literals;

// A clock that moves 10 us at each reading (the loop's own work) and jumps to where a sleep
// asks; `wakeEarly` sleeps end that much short, as a signal would end them.
struct FakeFrameClock {
    SteadyClock::time_point time{};
    int readings = 0;
    std::vector<SteadyClock::time_point> sleeps;
    SteadyClock::duration wakeEarly{0};
    int earlyWakes = 0;
    FrameClock clock() {
        return {[this] {
                    ++readings;
                    time += 10us;
                    return time;
                },
                [this](SteadyClock::time_point t) {
                    sleeps.push_back(t);
                    time = std::max(time, earlyWakes-- > 0 ? t - wakeEarly : t);
                }};
    }
};

TEST(FrameHold, SleepsToTheDeadlineWithoutSpinningOnTheClock) {
    FakeFrameClock fake;
    const SteadyClock::time_point until = fake.time + 16ms;
    holdUntil(until, fake.clock());
    EXPECT_GE(fake.time, until);
    ASSERT_EQ(fake.sleeps.size(), 1u);
    EXPECT_EQ(fake.sleeps[0], until);
    EXPECT_LE(fake.readings, 2);
}

TEST(FrameHold, ASleepCutShortSleepsAgainAndAPassedDeadlineReturnsAtOnce) {
    FakeFrameClock cut;
    cut.wakeEarly = 5ms;
    cut.earlyWakes = 1;
    const SteadyClock::time_point until = cut.time + 16ms;
    holdUntil(until, cut.clock());
    EXPECT_GE(cut.time, until);
    EXPECT_EQ(cut.sleeps.size(), 2u);

    FakeFrameClock late;
    late.time += 1s;
    holdUntil(late.time - 1ms, late.clock());
    EXPECT_TRUE(late.sleeps.empty());
    EXPECT_EQ(late.readings, 1);
}

} // namespace
} // namespace stuntline
