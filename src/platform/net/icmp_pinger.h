#pragma once
// The real ping on Linux, without a shell: an unprivileged ICMP datagram socket where the kernel
// allows it (net.ipv4.ping_group_range), else a raw ICMP socket (root or CAP_NET_RAW). When
// neither may be opened, every probe is done with no reply, and one information line per pinger
// says why. Replies are read in poll(), never waited for; the reply time is taken from the
// kernel's receive stamp, so it does not depend on the frame rate. A probe with no reply gives up
// after `giveUpSeconds` of real time, so a probe always ends even while the game clock is stopped.
// With a main-thread queue to deliver through, a probe the poll saw end is seen done only when the
// completion reserved for it when it was sent is delivered (main_thread_queue.h); a probe that
// could not be sent is done at once, as without one.

#include "platform/core/platform_service.h"
#include "platform/net/pinger.h"

#include <memory>
#include <string>
#include <vector>

namespace stuntline {

class Log;
class MainThreadQueue;

struct IcmpPingerOptions {
    double giveUpSeconds = 4.0;
    // Which sockets may be tried, in this order (tests turn one off to see the other path).
    bool allowDatagram = true;
    bool allowRaw = true;
    // Headless runs, whose frames are their clock: a probe is due at the first poll after it was
    // sent, and that poll waits for its reply (up to the give-up time), so the frame that sees the
    // reply does not depend on the machine's load. A window's poll never waits.
    bool waitForReplies = false;
};

class IcmpPinger final : public Pinger, public PlatformService {
public:
    explicit IcmpPinger(Log& log, IcmpPingerOptions options = {});
    ~IcmpPinger() override;
    IcmpPinger(const IcmpPinger&) = delete;
    IcmpPinger& operator=(const IcmpPinger&) = delete;

    // Main thread, before the first probe. Not owned; it outlives the pinger.
    void deliverThrough(MainThreadQueue& queue) { queue_ = &queue; }

    std::unique_ptr<PingProbe> start(std::string_view address) override;
    // Reads what arrived for every running probe and ends those past the give-up time.
    void poll() override;

    struct Probe;

private:
    int openSocket(bool& raw);

    Log& log_;
    IcmpPingerOptions options_;
    MainThreadQueue* queue_ = nullptr;
    std::vector<std::weak_ptr<Probe>> running_;
    unsigned sequence_ = 0;
    bool explainedNoSocket_ = false;
};

} // namespace stuntline
