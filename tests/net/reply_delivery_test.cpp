// Web replies and pings reach the game through the main-thread queue: a reply the service's poll
// saw end is seen only when the completion reserved at the request is delivered, and a window's
// session that saw a reply late is replayed with the reply in the same frame.

#include "loopback_server.h"
#include "net_test_support.h"

#include "platform/core/component.h"
#include "platform/core/main_thread_queue.h"
#include "platform/net/icmp_pinger.h"
#include "platform/net/web_requests.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace stuntline {
namespace {

using testing::LoopbackServer;
using Arrival = MainThreadQueue::Arrival;

class ReplyDelivery : public testing::NetFixture {
protected:
    ReplyDelivery() {
        limits.timeoutSeconds = 5;
        limits.fileBase = folder.path();
        folder.write("reply.txt", "from a file");
    }
    LoopbackServer server;
    WebRequestLimits limits;
};

// What the game can see of each request; a poll must never change it, only a drain.
struct Seen {
    bool late, file, probe;
    bool operator==(const Seen&) const = default;
};

TEST_F(ReplyDelivery, APollNeverHandsAReplyToTheGameOnlyTheCompletionsDeliveryDoes) {
    for (bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "window");
        MainThreadQueue queue(&log);
        queue.setArrival(headless ? Arrival::Waited : Arrival::WhenReady);
        limits.waitForReplies = headless;
        WebRequests web(limits);
        web.deliverThrough(queue);
        IcmpPingerOptions options;
        options.waitForReplies = headless;
        IcmpPinger pinger(log, options);
        pinger.deliverThrough(queue);

        WebTextRequest late = web.getText(server.url("/late/120"));
        WebTextRequest file = web.getText("file://reply.txt");
        WebTextRequest refused = web.getText("gopher://127.0.0.1/");
        EXPECT_TRUE(refused.done()) << "a refusal is seen at once, as before";
        auto probe = pinger.start("127.0.0.1");
        const bool probeSent = !probe->isDone(); // not when the machine allows no ICMP socket

        auto seen = [&] { return Seen{late.done(), file.done(), probe->isDone()}; };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int drains = 0;
        while (seen() != Seen{true, true, true} && std::chrono::steady_clock::now() < deadline) {
            const Seen before = seen();
            web.poll();
            pinger.poll();
            ASSERT_EQ(seen(), before) << "a poll handed a reply out";
            queue.drain();
            ++drains;
            if (!headless) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(seen(), (Seen{true, true, true}));
        // Headless, everything asked before the first poll arrives at the second drain, however
        // slow the server; a window's late reply comes when it comes.
        if (headless) {
            EXPECT_EQ(drains, 2);
        } else {
            EXPECT_GT(drains, 2);
        }
        WebText reply = late.take();
        EXPECT_EQ(reply.body, "late but there") << reply.error;
        EXPECT_EQ(file.take().body, "from a file");
        if (probeSent && !logged(LogLevel::Info, "no ICMP socket")) {
            EXPECT_GE(probe->time(), 0);
        }
        EXPECT_EQ(queue.pending(), 0u);
    }
}

// Asks for a late reply, a file and a ping on its first frame, and notes the frame each is seen in.
struct Asker : Component {
    Asker(WebRequests& web, Pinger& pinger, std::string lateUrl)
        : web(web), pinger(pinger), lateUrl(std::move(lateUrl)) {}
    void onStart() override {
        late.emplace(web.getText(lateUrl));
        file.emplace(web.getText("file://reply.txt"));
        probe = pinger.start("127.0.0.1");
    }
    void onUpdate() override {
        const int64_t frame = engine().clock().frameCount();
        if (!lateFrame && late->done()) lateFrame = frame, lateBody = late->take().body;
        if (!fileFrame && file->done()) fileFrame = frame, fileBody = file->take().body;
        if (!probeFrame && probe->isDone()) probeFrame = frame;
    }
    bool finished() const { return lateFrame && fileFrame && probeFrame; }

    WebRequests& web;
    Pinger& pinger;
    std::string lateUrl;
    std::optional<WebTextRequest> late, file;
    std::unique_ptr<PingProbe> probe;
    std::optional<int64_t> lateFrame, fileFrame, probeFrame;
    std::string lateBody, fileBody;
};

TEST_F(ReplyDelivery, AWindowsLateReplyIsReplayedInTheFrameTheSessionSawIt) {
    using Schedule = std::map<int64_t, std::vector<uint64_t>>;
    struct Session {
        std::optional<int64_t> lateFrame, fileFrame, probeFrame;
        std::string lateBody, fileBody;
        Schedule deliveries;
    };
    // A window's session when `recorded` is empty, else its replay, headless and scheduled.
    auto session = [&](const Schedule* recorded) {
        testing::EngineStack stack(testing::StackOptions{.audio = false});
        Engine& engine = stack.engine;
        MainThreadQueue& queue = engine.mainThreadQueue();
        queue.setArrival(recorded ? Arrival::Scheduled : Arrival::WhenReady);
        WebRequestLimits sessionLimits = limits;
        sessionLimits.waitForReplies = recorded != nullptr;
        WebRequests web(sessionLimits);
        web.deliverThrough(queue);
        IcmpPingerOptions options;
        options.waitForReplies = recorded != nullptr;
        IcmpPinger pinger(stack.log, options);
        pinger.deliverThrough(queue);
        engine.addService(web);
        engine.addService(pinger);
        Session out;
        queue.setDeliveryObserver([&](uint64_t n) { out.deliveries[engine.clock().frameCount()].push_back(n); });
        Asker* asker = nullptr;
        engine.scenes().add("ask", [&](Scene& s) {
            asker = &s.createObject("asker").addComponent<Asker>(web, pinger, server.url("/late/150"));
        });
        engine.scenes().open(0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!(asker && asker->finished()) && std::chrono::steady_clock::now() < deadline) {
            if (recorded) {
                auto due = recorded->find(engine.clock().frameCount() + 1);
                queue.scheduleNextDrain(due == recorded->end() ? std::vector<uint64_t>{} : due->second);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(2)); // a window's frame time
            }
            engine.step();
        }
        EXPECT_TRUE(asker && asker->finished());
        if (asker) {
            out.lateFrame = asker->lateFrame, out.fileFrame = asker->fileFrame, out.probeFrame = asker->probeFrame;
            out.lateBody = asker->lateBody, out.fileBody = asker->fileBody;
        }
        queue.setDeliveryObserver({});
        engine.removeService(pinger);
        engine.removeService(web);
        return out;
    };
    const Session window = session(nullptr);
    ASSERT_TRUE(window.lateFrame && window.fileFrame);
    EXPECT_GT(*window.lateFrame, *window.fileFrame + 5) << "the reply came late";
    const Session replay = session(&window.deliveries);
    EXPECT_EQ(replay.lateFrame, window.lateFrame);
    EXPECT_EQ(replay.fileFrame, window.fileFrame);
    EXPECT_EQ(replay.probeFrame, window.probeFrame);
    EXPECT_EQ(replay.lateBody, "late but there");
    EXPECT_EQ(replay.fileBody, "from a file");
    EXPECT_EQ(replay.deliveries, window.deliveries);
}

} // namespace
} // namespace stuntline
