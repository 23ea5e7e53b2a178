#include "platform/net/icmp_pinger.h"

#include "platform/log/log.h"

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
    bool done = false;
    int timeMs = -1;
    bool loopback = false;
    double sentMs = 0.0;
    emscripten_fetch_t* fetch = nullptr;

    void finish(int ms) {
        done = true;
        timeMs = ms;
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

class HttpProbe final : public PingProbe {
public:
    explicit HttpProbe(std::shared_ptr<IcmpPinger::Probe> state) : state_(std::move(state)) {}
    bool isDone() const override { return state_->done; }
    int time() const override { return state_->done ? state_->timeMs : -1; }

private:
    std::shared_ptr<IcmpPinger::Probe> state_;
};

void probeEnded(emscripten_fetch_t* fetch) {
    auto* p = static_cast<IcmpPinger::Probe*>(fetch->userData);
    if (!p || p->done) return;
    p->fetch = nullptr; // closed below, once
    p->done = true;
    p->timeMs = fetch->status > 0 ? int(std::max(0.0, emscripten_get_now() - p->sentMs)) : -1;
    fetch->userData = nullptr;
    emscripten_fetch_close(fetch);
}

} // namespace

IcmpPinger::IcmpPinger(Log& log, IcmpPingerOptions options) : log_(log), options_(options) {}

IcmpPinger::~IcmpPinger() = default;

std::unique_ptr<PingProbe> IcmpPinger::start(std::string_view address) {
    auto p = std::make_shared<Probe>();
    auto probe = std::make_unique<HttpProbe>(p);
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
    running_.push_back(p);
    return probe;
}

void IcmpPinger::poll() {
    const double now = emscripten_get_now();
    for (auto& weak : running_) {
        auto p = weak.lock();
        if (!p || p->done) continue;
        if (!p->fetch) {
            p->finish(p->loopback ? 0 : -1); // under node: due at this poll
        } else if (now - p->sentMs >= options_.giveUpSeconds * 1000.0) {
            p->finish(-1);
        }
    }
    std::erase_if(running_, [](const std::weak_ptr<Probe>& w) {
        auto p = w.lock();
        return !p || p->done;
    });
}

} // namespace stuntline
