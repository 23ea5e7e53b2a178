#pragma once
// One request's state, shared by its handle (web_request.h) and the service that carries it out
// (web_requests.h: libcurl on the desktop, the browser's fetch on the web). Main thread only.

#include "platform/core/main_thread_queue.h"
#include "platform/net/web_request.h"

#include <cstddef>
#include <memory>
#include <string>

namespace stuntline {

class WebRequests;

namespace detail {

struct WebTransfer {
    WebRequests* service = nullptr; // null once finished or when the service is gone
    void* easy = nullptr;           // what carries it out: libcurl's easy handle, or the browser's fetch
    bool isFile = false;
    bool ended = false; // the service is through with it
    bool done = false;  // the game sees the result (with a queue, from the completion's delivery)
    MainThreadQueue::Completion arrival;
    bool taken = false;
    bool overCap = false;
    bool replied = false; // the browser's fetch ended; the next poll collects it
    std::size_t cap = 0;
    std::string url;
    WebText result;
    char errorBuffer[256] = {}; // libcurl's CURL_ERROR_SIZE
};

inline void setFailure(WebTransfer& t, std::string error) {
    t.result.ok = false;
    t.result.body.clear();
    t.result.error = std::move(error);
}

// Refused, cancelled or shut down: the game's own doing, seen at once; a reserved delivery is let go.
inline void fail(WebTransfer& t, std::string error) {
    setFailure(t, std::move(error));
    t.ended = true;
    t.done = true;
    t.arrival.finish();
}

// A transfer the poll saw end: the game sees it when its completion is delivered.
inline void land(const std::shared_ptr<WebTransfer>& t) {
    t->ended = true;
    if (!t->arrival) {
        t->done = true;
        return;
    }
    t->arrival.add([weak = std::weak_ptr<WebTransfer>(t)] {
        if (auto transfer = weak.lock()) transfer->done = true;
    });
    t->arrival.finish();
}

inline std::string overCapError(std::size_t cap) { return "body larger than " + std::to_string(cap) + " bytes"; }

} // namespace detail
} // namespace stuntline
