#include "platform/net/icmp_pinger.h"

#include "platform/core/main_thread_queue.h"
#include "platform/log/log.h"
#include "platform/net/probe_landing.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

// A page cannot send ICMP. In a browser the probe is an HTTP request to http://ADDRESS/: any
// response, of any status, is the reply, timed from the request to its end; no response (refused,
// unreachable, no reply before the give-up time, or the browser offline) is no reply. Under node,
// where the headless game runs, there is no page to ask from: a loopback address replies at the
// first poll after the request, in 0 ms, as the desktop's headless ping to it does, and any other
// address is done with no reply there.

namespace stuntline {

namespace {

EM_JS(int, stuntline_page_present, (), { return typeof XMLHttpRequest !== 'undefined' ? 1 : 0; });
EM_JS(int, stuntline_page_online, (), {
    return (typeof navigator === 'undefined' || navigator.onLine !== false) ? 1 : 0;
});

std::string excerpt(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 40)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (text.size() > 40) out += "...";
    return out;
}

} // namespace

struct IcmpPinger::Probe {
    bool ended = false; // the pinger is through with it
    int endedMs = -1;
    bool replied = false; // the browser's request ended; the next poll collects it
    int repliedMs = -1;
    bool done = false; // the game sees it (with a queue, from the completion's delivery)
    int timeMs = -1;
    MainThreadQueue::Completion arrival;
    bool loopback = false;
    double sentMs = 0.0;
    emscripten_fetch_t* fetch = nullptr;

    // At the request (no reply possible): seen at once.
    void finish(int ms) {
        end(ms);
        done = true;
        timeMs = ms;
    }
    void end(int ms) {
        ended = true;
        endedMs = ms;
        close();
    }
    void close() {
        if (!fetch) return;
        fetch->userData = nullptr;
        emscripten_fetch_close(fetch);
        fetch = nullptr;
    }
    ~Probe() { close(); }
};

namespace {

// The browser's answer waits for the next poll, as a reply on the desktop's socket does.
void probeEnded(emscripten_fetch_t* fetch) {
    auto* p = static_cast<IcmpPinger::Probe*>(fetch->userData);
    if (!p || p->ended || p->replied) return;
    p->replied = true;
    p->repliedMs = fetch->status > 0 ? int(std::max(0.0, emscripten_get_now() - p->sentMs)) : -1;
    p->fetch = nullptr; // closed here, once
    fetch->userData = nullptr;
    emscripten_fetch_close(fetch);
}


} // namespace

IcmpPinger::IcmpPinger(Log& log, IcmpPingerOptions options) : log_(log), options_(options) {}

IcmpPinger::~IcmpPinger() = default;

std::unique_ptr<PingProbe> IcmpPinger::start(std::string_view address) {
    auto p = std::make_shared<Probe>();
    auto probe = std::make_unique<detail::ProbeView<Probe>>(p);
    const std::string text(address);
    in_addr target{};
    if (text.empty() || text.size() > 15 || ::inet_pton(AF_INET, text.c_str(), &target) != 1) {
        log_.error("ping: \"" + excerpt(address) + "\" is not an IPv4 address literal, no reply");
        p->finish(-1);
        return probe;
    }
    p->sentMs = emscripten_get_now();
    if (!stuntline_page_present()) {
        p->loopback = (ntohl(target.s_addr) >> 24) == 127;
        // The poll that ends it comes after the next frame's drain: due at the one after, as on the desktop.
        if (queue_) p->arrival = queue_->expect(std::weak_ptr<const Probe>(p), 2);
        running_.push_back(p);
        return probe;
    }
    if (!stuntline_page_online()) {
        log_.info("ping " + text + ": the browser is offline, no reply");
        p->finish(-1);
        return probe;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "HEAD");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = (unsigned long)std::max(1.0, options_.giveUpSeconds * 1000.0);
    attr.userData = p.get();
    attr.onsuccess = probeEnded;
    attr.onerror = probeEnded;
    const std::string url = "http://" + text + "/";
    p->fetch = emscripten_fetch(&attr, url.c_str());
    if (!p->fetch) {
        log_.info("ping " + text + ": the browser refused the request, no reply");
        p->finish(-1);
        return probe;
    }
    if (queue_) p->arrival = queue_->expect(std::weak_ptr<const Probe>(p), 2);
    running_.push_back(p);
    return probe;
}

void IcmpPinger::poll() {
    const double now = emscripten_get_now();
    for (auto& weak : running_) {
        auto p = weak.lock();
        if (!p || p->ended) continue;
        if (p->replied) {
            p->end(p->repliedMs);
        } else if (!p->fetch) {
            p->end(p->loopback ? 0 : -1); // under node: due at this poll
        } else if (now - p->sentMs >= options_.giveUpSeconds * 1000.0) {
            p->end(-1);
        }
    }
    std::erase_if(running_, [](const std::weak_ptr<Probe>& w) {
        auto p = w.lock();
        if (p && p->ended) detail::landProbe(p);
        return !p || p->ended;
    });
}

} // namespace stuntline
