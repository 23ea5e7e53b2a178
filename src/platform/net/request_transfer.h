#pragma once
// One request's state, shared by its handle (web_request.h) and the service that carries it out
// (web_requests.h: libcurl on the desktop, the browser's fetch on the web). Main thread only.

#include "platform/net/web_request.h"

#include <cstddef>
#include <string>

namespace stuntline {

class WebRequests;

namespace detail {

struct WebTransfer {
    WebRequests* service = nullptr; // null once finished or when the service is gone
    void* easy = nullptr;           // what carries it out: libcurl's easy handle, or the browser's fetch
    bool isFile = false;
    bool done = false;
    bool taken = false;
    bool overCap = false;
    std::size_t cap = 0;
    std::string url;
    WebText result;
    char errorBuffer[256] = {}; // libcurl's CURL_ERROR_SIZE
};

// Ends the transfer as failed, with nothing of a body.
inline void fail(WebTransfer& t, std::string error) {
    t.result.ok = false;
    t.result.body.clear();
    t.result.error = std::move(error);
    t.done = true;
}

inline std::string overCapError(std::size_t cap) { return "body larger than " + std::to_string(cap) + " bytes"; }

} // namespace detail
} // namespace stuntline
