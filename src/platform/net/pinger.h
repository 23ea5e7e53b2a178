#pragma once
// A ping: one ICMP echo request to an IPv4 address, carried out in the background and polled once
// per frame. The interface lets tests put in slow replies and lost ones (the real one is
// icmp_pinger.h).

#include <memory>
#include <string_view>

namespace stuntline {

// One echo request. Main thread only.
class PingProbe {
public:
    virtual ~PingProbe() = default;
    // The reply came back, or the probe gave up (no reply in time, an address that is not an IPv4
    // literal, no ICMP socket allowed, the network refused the request).
    virtual bool isDone() const = 0;
    // Milliseconds from the request to its reply; -1 while not done and when no reply came.
    virtual int time() const = 0;
};

class Pinger {
public:
    virtual ~Pinger() = default;
    // Sends the request at once. Never null: a probe that cannot be sent is done with no reply
    // (and the reason in the log).
    virtual std::unique_ptr<PingProbe> start(std::string_view address) = 0;
};

} // namespace stuntline
