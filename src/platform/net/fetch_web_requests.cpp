#include "platform/net/web_requests.h"

#include "platform/net/request_transfer.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

// The browser's transfers: emscripten_fetch (XMLHttpRequest underneath), with the desktop's
// time-out, body cap and refusals (the schemes are checked, and file:// read from the preloaded
// data, before anything reaches here). The page's own fetch follows redirects to http and https
// only, as the desktop's does, though to the browser's limit rather than ours. Under node there is
// no XMLHttpRequest: http and https fail at once with an error text, file:// is served as ever.
// Fetches finish on the thread that started them, between frames, and are collected by the next
// poll, which finishes the completion reserved at the request: no frame waits for the network.

namespace stuntline {

using detail::WebTransfer;

namespace {

EM_JS(int, stuntline_fetch_available, (), { return typeof XMLHttpRequest !== 'undefined' ? 1 : 0; });

WebTransfer* transferOf(emscripten_fetch_t* fetch) { return static_cast<WebTransfer*>(fetch->userData); }

void fetchEnded(emscripten_fetch_t* fetch) {
    WebTransfer* t = transferOf(fetch);
    if (!t || t->ended || t->replied || t->overCap) return;
    t->replied = true;
    const long status = long(fetch->status);
    t->result.status = status;
    if (status == 0) {
        // No response came: refused, unreachable, timed out, or blocked by the page's policy.
        detail::setFailure(*t, fetch->statusText[0] ? std::string("no response: ") + fetch->statusText : "no response");
        return;
    }
    if (fetch->numBytes > t->cap) {
        detail::setFailure(*t, detail::overCapError(t->cap));
        return;
    }
    t->result.body.assign(fetch->data, std::size_t(fetch->numBytes));
    t->result.ok = status >= 200 && status < 300;
    if (!t->result.ok) t->result.error = "HTTP status " + std::to_string(status);
}

// A body announced or arriving larger than the cap is given up at the next poll.
void fetchProgress(emscripten_fetch_t* fetch) {
    WebTransfer* t = transferOf(fetch);
    if (!t || t->ended) return;
    if (fetch->totalBytes > t->cap || fetch->dataOffset + fetch->numBytes > t->cap) t->overCap = true;
}

} // namespace

WebRequests::WebRequests(WebRequestLimits limits) : limits_(std::move(limits)) {}

WebRequests::~WebRequests() {
    for (auto& t : transfers_) {
        release(*t);
        if (!t->done) fail(*t, "web requests shut down");
    }
    transfers_.clear();
}

void WebRequests::startCurl(WebTransfer& t) {
    if (!stuntline_fetch_available()) {
        t.service = nullptr;
        fail(t, "no web requests here: this runtime has no XMLHttpRequest");
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = (unsigned long)std::max(1.0, limits_.timeoutSeconds * 1000.0);
    attr.userData = &t;
    attr.onsuccess = fetchEnded;
    attr.onerror = fetchEnded;
    attr.onprogress = fetchProgress;
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, t.url.c_str());
    if (!fetch) {
        t.service = nullptr;
        fail(t, "the browser refused the request");
        return;
    }
    t.easy = fetch;
}

void WebRequests::release(WebTransfer& t) {
    if (auto* fetch = static_cast<emscripten_fetch_t*>(t.easy)) {
        // Closing a running fetch aborts it; its handlers are not called after.
        fetch->userData = nullptr;
        emscripten_fetch_close(fetch);
        t.easy = nullptr;
    }
    t.service = nullptr;
}

void WebRequests::poll() {
    if (transfers_.empty()) return;
    for (auto& t : transfers_)
        if (t->isFile && !t->ended) readFile(t);
    collectFinished();
    std::erase_if(transfers_, [](const std::shared_ptr<WebTransfer>& t) { return t->ended; });
}

void WebRequests::collectFinished() {
    for (auto& t : transfers_) {
        if (t->isFile || !t->easy) continue;
        if (t->overCap && !t->replied) {
            detail::setFailure(*t, detail::overCapError(t->cap));
            t->replied = true;
        }
        // Seen by the game when its completion is delivered, as on the desktop.
        if (t->replied) {
            release(*t);
            detail::land(t);
        }
    }
}

} // namespace stuntline
