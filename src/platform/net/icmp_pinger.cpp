/*
 * Sends ICMP echo requests, each on its own non-blocking socket, and matches what comes back to
 * the probe that asked. start() checks the address, opens a socket, builds the packet and sends
 * it; poll() reads the sockets, ends answered or expired probes and hands them to landProbe, which
 * passes the result on to the handle. The handle owns the probe's state while the pinger keeps
 * only weak references, so dropping the handle abandons the probe and closes its socket. A probe
 * that fails in start() is finished there and is not polled.
 */
#include "platform/net/icmp_pinger.h"

#include "platform/core/main_thread_queue.h"
#include "platform/log/log.h"
#include "platform/net/probe_landing.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace stuntline {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr size_t kPayloadBytes = 16;

// Sums big-endian 16-bit words, takes an odd last byte as the high half of a word, folds the
// carries back in and inverts. The fold has to loop because one pass can carry again: 0x1ffff
// becomes 0x10000, then 1.
uint16_t checksum(const uint8_t* data, size_t size) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2) sum += uint32_t(data[i] << 8 | data[i + 1]);
    if (size % 2) sum += uint32_t(data[size - 1] << 8);
    while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
    return uint16_t(~sum);
}

// A short, flat excerpt of an outside value for an error line.
std::string excerpt(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 40)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (text.size() > 40) out += "...";
    return out;
}

// The nanosecond difference may be negative and the sum still comes out right: from 1.9 s to 2.1 s
// is 1'000'000'000 - 800'000'000 = 200'000'000.
int64_t nanosBetween(const timespec& from, const timespec& to) {
    return (int64_t(to.tv_sec) - int64_t(from.tv_sec)) * 1'000'000'000 + (int64_t(to.tv_nsec) - int64_t(from.tv_nsec));
}

} // namespace

// A probe ends in two stages: poll() sets ended and endedMs, and landProbe later copies them to
// done and timeMs, which the handle reads. The probe owns fd, where -1 means none.
struct IcmpPinger::Probe {
    int fd = -1;
    bool raw = false;
    bool ended = false; // the pinger is through with it
    int endedMs = -1;
    bool done = false; // the game sees it (with a queue, from the completion's delivery)
    int timeMs = -1;
    MainThreadQueue::Completion arrival;
    uint16_t id = 0;
    uint16_t sequence = 0;
    in_addr target{};
    timespec sentReal{};
    SteadyClock::time_point sentSteady;

    // At the request (no reply possible): seen at once.
    void finish(int ms) {
        end(ms);
        done = true;
        timeMs = ms;
    }
    void end(int ms) {
        ended = true;
        endedMs = ms;
        if (fd >= 0) ::close(fd);
        // Without this reset the destructor would close the same number again, which by then may
        // belong to another file.
        fd = -1;
    }
    ~Probe() {
        if (fd >= 0) ::close(fd);
    }
};

namespace {

// Reads one datagram; true when it is the reply this probe waits for, with its receive stamp.
bool readReply(IcmpPinger::Probe& p, bool& more, timespec& stamp, bool& stamped) {
    uint8_t buffer[1500];
    sockaddr_in from{};
    iovec iov{buffer, sizeof buffer};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr msg{};
    msg.msg_name = &from;
    msg.msg_namelen = sizeof from;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    ssize_t n = ::recvmsg(p.fd, &msg, MSG_DONTWAIT);
    // An interrupted read, or a datagram that turns out not to match, leaves more to try; an empty
    // socket fails with another errno and stops the caller's loop.
    more = n >= 0 || errno == EINTR;
    if (n <= 0) return false;
    size_t offset = 0;
    if (p.raw) {
        // A raw socket hands over the IP header too, and every ICMP packet the host receives.
        if (size_t(n) < sizeof(iphdr)) return false;
        // ihl counts 4-byte words, so a value of 5 puts the ICMP header at byte 20.
        offset = size_t(reinterpret_cast<const iphdr*>(buffer)->ihl) * 4;
    }
    if (size_t(n) < offset + 8 || from.sin_addr.s_addr != p.target.s_addr) return false;
    const uint8_t* icmp = buffer + offset;
    const uint16_t id = uint16_t(icmp[4] << 8 | icmp[5]);
    const uint16_t sequence = uint16_t(icmp[6] << 8 | icmp[7]);
    // A datagram socket's identifier is set by the kernel, which only hands over our replies.
    if (icmp[0] != ICMP_ECHOREPLY || sequence != p.sequence || (p.raw && id != p.id)) return false;
    stamped = false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS && c->cmsg_len >= CMSG_LEN(sizeof(timespec))) {
            std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
            stamped = true;
        }
    return true;
}

} // namespace

IcmpPinger::IcmpPinger(Log& log, IcmpPingerOptions options) : log_(log), options_(options) {}

IcmpPinger::~IcmpPinger() = default;

// Sets raw only on success, and readReply depends on it to know whether an IP header comes first.
// Returns -1 when no socket opens.
int IcmpPinger::openSocket(bool& raw) {
    std::string why;
    if (options_.allowDatagram) {
        int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd >= 0) {
            raw = false;
            return fd;
        }
        why = std::string("datagram socket: ") + std::strerror(errno) + " (this group is outside net.ipv4.ping_group_range)";
    }
    if (options_.allowRaw) {
        int fd = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd >= 0) {
            raw = true;
            return fd;
        }
        if (!why.empty()) why += ", and ";
        why += std::string("raw socket: ") + std::strerror(errno) + " (needs root or CAP_NET_RAW)";
    }
    if (!explainedNoSocket_) {
        explainedNoSocket_ = true;
        log_.info("ping: no ICMP socket may be opened, so every probe reports no reply: " +
                  (why.empty() ? std::string("no socket kind allowed") : why));
    }
    return -1;
}

std::unique_ptr<PingProbe> IcmpPinger::start(std::string_view address) {
    auto p = std::make_shared<Probe>();
    auto probe = std::make_unique<detail::ProbeView<Probe>>(p);
    const std::string text(address);
    if (text.empty() || text.size() > 15 || ::inet_pton(AF_INET, text.c_str(), &p->target) != 1) {
        log_.error("ping: \"" + excerpt(address) + "\" is not an IPv4 address literal, no reply");
        p->finish(-1);
        return probe;
    }
    p->fd = openSocket(p->raw);
    if (p->fd < 0) {
        p->finish(-1);
        return probe;
    }
    int on = 1;
    ::setsockopt(p->fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);

    p->sequence = uint16_t(++sequence_);
    // The count's low byte is mixed into the identifier's high byte: process id 0x1234 with
    // sequence 1 gives 0x1334.
    p->id = uint16_t((unsigned(::getpid()) ^ (sequence_ << 8)) & 0xffff);
    uint8_t packet[8 + kPayloadBytes] = {};
    packet[0] = ICMP_ECHO;
    packet[4] = uint8_t(p->id >> 8);
    packet[5] = uint8_t(p->id);
    packet[6] = uint8_t(p->sequence >> 8);
    packet[7] = uint8_t(p->sequence);
    for (size_t i = 0; i < kPayloadBytes; ++i) packet[8 + i] = uint8_t('S' + i);
    // The sum covers the checksum field itself, so bytes 2 and 3 must still be zero here.
    const uint16_t sum = checksum(packet, sizeof packet);
    packet[2] = uint8_t(sum >> 8);
    packet[3] = uint8_t(sum);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = p->target;
    ::clock_gettime(CLOCK_REALTIME, &p->sentReal);
    // The real-time clock is there to compare with the kernel's stamp; the steady one measures the
    // give-up time, which a change of the system clock must not affect.
    p->sentSteady = SteadyClock::now();
    if (::sendto(p->fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0) {
        log_.info("ping " + text + ": " + std::strerror(errno) + ", no reply");
        p->finish(-1);
        return probe;
    }
    // The poll that ends it comes after the next frame's drain: due at the one after.
    if (queue_) p->arrival = queue_->expect(std::weak_ptr<const Probe>(p), 2);
    running_.push_back(p);
    return probe;
}


void IcmpPinger::poll() {
    const auto giveUp = std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(options_.giveUpSeconds));
    for (auto& weak : running_) {
        auto p = weak.lock();
        if (!p || p->ended) continue;
        for (;;) {
            const auto now = SteadyClock::now();
            bool more = true;
            // The limit of 64 keeps a busy raw socket, which sees other ICMP traffic too, from
            // holding up the frame.
            for (int reads = 0; more && reads < 64 && !p->ended; ++reads) {
                timespec stamp{};
                bool stamped = false;
                if (!readReply(*p, more, stamp, stamped)) continue;
                int64_t nanos = stamped ? nanosBetween(p->sentReal, stamp)
                                        : std::chrono::duration_cast<std::chrono::nanoseconds>(now - p->sentSteady).count();
                // Whole milliseconds, rounded down: 1'999'999 ns gives 1. The floor of zero
                // matters when the system clock was set back between sending and receiving, since
                // -1 means no reply.
                p->end(int(std::max<int64_t>(0, nanos) / 1'000'000));
            }
            if (p->ended) break;
            // Tested after the reads, so a reply already waiting when a late poll comes can still
            // count.
            if (now - p->sentSteady >= giveUp) {
                p->end(-1);
                break;
            }
            if (!options_.waitForReplies) break;
            // Until something arrives on the socket or the probe gives up.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(p->sentSteady + giveUp - now);
            pollfd wait{p->fd, POLLIN, 0};
            ::poll(&wait, 1, int(std::clamp<int64_t>(left.count(), 1, 60'000)));
        }
    }
    // Landing happens inside the predicate, which runs once per entry, so an ended probe lands
    // once and leaves the list in the same pass. Entries whose handle is gone are just dropped.
    std::erase_if(running_, [](const std::weak_ptr<Probe>& w) {
        auto p = w.lock();
        if (p && p->ended) detail::landProbe(p);
        return !p || p->ended;
    });
}

} // namespace stuntline
