// The real ICMP pinger: a real echo to 127.0.0.1, the addresses it refuses, and what it says when
// the system allows no ICMP socket. Slow and lost replies are the scripted pinger's job.

#include "net_test_support.h"

#include "platform/net/icmp_pinger.h"

#include <algorithm>

namespace stuntline {
namespace {

// Adds log counting to the network fixture. The log is the only place where the pinger says why a
// probe got no reply, so these tests read it along with the probe's time, where -1 means no reply.
class PingTest : public testing::NetFixture {
protected:
    int linesWith(LogLevel level, std::string_view part) const {
        // begin and end come from two calls, so recent() must return the same container both
        // times.
        return int(std::count_if(log.recent().begin(), log.recent().end(), [&](const LogLine& l) {
            return l.level == level && l.text.find(part) != std::string::npos;
        }));
    }
};

TEST_F(PingTest, EchoFromLoopbackReportsItsReplyTime) {
    IcmpPinger pinger(log);
    // As a service the pinger is driven by the engine's frames; the datagram test does not
    // register it and calls poll itself.
    engine.addService(pinger);
    auto probe = pinger.start("127.0.0.1");
    ASSERT_TRUE(probe);
    ASSERT_TRUE(stepUntil([&] { return probe->isDone(); })) << "a probe always ends";
    if (logged(LogLevel::Info, "no ICMP socket")) {
        // A machine that allows neither socket kind: no reply, and the reason said once.
        EXPECT_EQ(probe->time(), -1);
    } else {
        EXPECT_GE(probe->time(), 0);
        EXPECT_LT(probe->time(), 4000) << "a reply, not the give-up";
    }
    auto second = pinger.start("127.0.0.1");
    ASSERT_TRUE(stepUntil([&] { return second->isDone(); }));
    // Only whether a reply came is compared, since the two times may differ.
    EXPECT_EQ(second->time() >= 0, probe->time() >= 0) << "each probe gets its own reply";
    EXPECT_LE(linesWith(LogLevel::Info, "no ICMP socket"), 1);
    // The engine belongs to the fixture and outlives this local pinger, so it must let go of it
    // first.
    engine.removeService(pinger);
}

// Headless, the reply of a probe is seen at the first poll after it was sent, whatever the load.
TEST_F(PingTest, AHeadlessPollWaitsForTheReplyOfEachProbeSentBeforeIt) {
    IcmpPingerOptions options;
    options.waitForReplies = true;
    IcmpPinger pinger(log, options);
    for (int round = 0; round < 5; ++round) {
        auto probe = pinger.start("127.0.0.1");
        pinger.poll();
        ASSERT_TRUE(probe->isDone()) << "round " << round;
        if (!logged(LogLevel::Info, "no ICMP socket")) {
            EXPECT_GE(probe->time(), 0) << "a reply, not the give-up";
        }
    }
}

TEST_F(PingTest, WithNoSocketAllowedEveryProbeEndsWithNoReplyAndOneLineSaysWhy) {
    IcmpPingerOptions options;
    options.allowDatagram = false;
    options.allowRaw = false;
    IcmpPinger pinger(log, options);
    for (int i = 0; i < 3; ++i) {
        auto probe = pinger.start("127.0.0.1");
        // With both socket kinds off the probe is finished on return, without a poll or a frame.
        EXPECT_TRUE(probe->isDone());
        EXPECT_EQ(probe->time(), -1);
    }
    // Three probes share one explanation, so repeated pings do not fill the log.
    EXPECT_EQ(linesWith(LogLevel::Info, "no ICMP socket"), 1);
}

TEST_F(PingTest, TheDatagramSocketAloneEitherRepliesOrSaysWhyNot) {
    IcmpPingerOptions options;
    options.allowRaw = false;
    IcmpPinger pinger(log, options);
    auto probe = pinger.start("127.0.0.1");
    ASSERT_TRUE(stepUntil([&] {
        pinger.poll();
        return probe->isDone();
    }));
    if (probe->time() < 0) {
        EXPECT_EQ(linesWith(LogLevel::Info, "ping_group_range"), 1);
    }
}

TEST_F(PingTest, AnythingButAnIpv4LiteralIsAnErrorAndNoReply) {
    IcmpPinger pinger(log);
    for (const char* address : {"localhost", "", "127.0.1", "127.0.0.1.5", "127.0.0.256", "::1", " 127.0.0.1",
                                "127.0.0.1\n", "0x7f.0.0.1", "127.0.0.1:80"}) {
        SCOPED_TRACE(address);
        // Clears earlier lines, so the error found below belongs to this address.
        log.takeRecent();
        auto probe = pinger.start(address);
        EXPECT_TRUE(probe->isDone()) << "refused at once, nothing sent";
        EXPECT_EQ(probe->time(), -1);
        EXPECT_TRUE(logged(LogLevel::Error, "is not an IPv4 address literal"));
    }
    log.takeRecent();
    pinger.start(std::string(5000, '9'));
    // The single line expected here makes it correct to measure the first entry: 5000 digits must
    // shrink to a message under 120 characters.
    ASSERT_EQ(log.recent().size(), 1u);
    EXPECT_LT(log.recent()[0].text.size(), 120u) << "a long value is quoted as a short excerpt";
}

} // namespace
} // namespace stuntline
