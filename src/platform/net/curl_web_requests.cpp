/*
 * Runs web requests over libcurl, which is loaded at run time, with one multi handle shared by the
 * network transfers. startCurl ties an easy handle to its WebTransfer, poll reads file requests,
 * drives the multi handle and drops what has ended, and collectFinished turns libcurl's messages
 * into results. libcurl holds raw pointers into each WebTransfer, so release has to run before one
 * is destroyed.
 */
#include "platform/net/web_requests.h"

#include "platform/net/request_transfer.h"

#include <curl/curl.h>

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace stuntline {

using detail::WebTransfer;
// libcurl may write up to CURL_ERROR_SIZE bytes into the buffer it is given; a smaller one would
// be overrun.
static_assert(sizeof(WebTransfer::errorBuffer) >= CURL_ERROR_SIZE);

namespace {

// libcurl is loaded at the first transfer over the network, not linked: with the TLS, Kerberos and
// directory libraries it brings it costs some 10 ms before main and 8 MiB resident, and the
// shipped settings read every document from bundled files. Its functions go by their own names
// here, so the calls below read as libcurl's (the type-checking macros of curl.h included).
#define STUNTLINE_CURL_FUNCTIONS(F)                                                                                  \
    F(curl_global_init) F(curl_easy_init) F(curl_easy_setopt) F(curl_easy_getinfo) F(curl_easy_cleanup)               \
    F(curl_easy_strerror) F(curl_multi_init) F(curl_multi_add_handle) F(curl_multi_remove_handle)                     \
    F(curl_multi_perform) F(curl_multi_poll) F(curl_multi_info_read) F(curl_multi_cleanup)
// decltype only takes the type from curl.h and leaves no symbol to link. Inside this namespace the
// pointer hides the global function of the same name.
#define STUNTLINE_CURL_POINTER(name) decltype(&::name) name = nullptr;
STUNTLINE_CURL_FUNCTIONS(STUNTLINE_CURL_POINTER)
#undef STUNTLINE_CURL_POINTER

// True once libcurl is loaded, with every function above, and set up. Main thread; once.
bool curlReady() {
    // A failure is remembered too: if the library or one function is missing, ready stays false
    // and later calls do not try again.
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) return;
        bool found = true;
#define STUNTLINE_CURL_FIND(name)                                                                                    \
    name = reinterpret_cast<decltype(name)>(dlsym(library, #name));                                                  \
    found = found && name;
        STUNTLINE_CURL_FUNCTIONS(STUNTLINE_CURL_FIND)
#undef STUNTLINE_CURL_FIND
        ready = found && curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    });
    return ready;
}

size_t collectBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<WebTransfer*>(user);
    const size_t n = size * count;
    // Tests the room left: with a cap of 1000 and 900 bytes held, 100 more fit and 101 do not. The
    // inner min keeps the subtraction from wrapping, and overCap lets collectFinished tell this
    // from other write errors.
    if (n > t.cap - std::min(t.cap, t.result.body.size())) {
        t.overCap = true;
        return 0; // aborts the transfer with a write error
    }
    t.result.body.append(data, n);
    return n;
}

} // namespace

// ---- the service on libcurl ------------------------------------------------------------------

// libcurl is set up at the first transfer over the network (files are read without it).
WebRequests::WebRequests(WebRequestLimits limits) : limits_(std::move(limits)) {}

WebRequests::~WebRequests() {
    for (auto& t : transfers_) {
        // Easy handles leave the multi handle and are freed before it is cleaned up, the order
        // libcurl asks for.
        release(*t);
        if (!t->done) fail(*t, "web requests shut down");
    }
    transfers_.clear();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void WebRequests::startCurl(WebTransfer& t) {
    if (!multi_ && curlReady()) multi_ = curl_multi_init();
    CURL* easy = multi_ ? curl_easy_init() : nullptr;
    if (!easy) {
        t.service = nullptr;
        fail(t, "libcurl could not be set up");
        return;
    }
    // 0.25 seconds gives 250 ms. The floor of 1 matters because libcurl takes a total time-out of
    // 0 as none.
    const long timeoutMs = std::max(1L, long(limits_.timeoutSeconds * 1000.0));
    curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str());
    // collectFinished gets the transfer back through this pointer, so `t` must stay at its address
    // until release.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Holds redirects to the same two protocols, so a reply cannot lead on to a file or another
    // scheme.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits_.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // Stops a reply whose announced size is over the cap; collectBody catches one that announces
    // none.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t.cap));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Stuntline");
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        t.service = nullptr;
        fail(t, "libcurl refused the transfer");
        return;
    }
    // Set only once the multi handle holds it, so release never removes a handle that was not
    // added.
    t.easy = easy;
}

void WebRequests::release(WebTransfer& t) {
    if (t.easy) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    t.service = nullptr;
}

void WebRequests::poll() {
    if (transfers_.empty()) return;
    for (auto& t : transfers_)
        if (t->isFile && !t->ended) readFile(t);
    if (multi_) {
        auto* multi = static_cast<CURLM*>(multi_);
        // Without waitForReplies each poll makes one step and returns. With it the loop blocks
        // until no transfer is active, sleeping at most 100 ms at a time.
        for (;;) {
            int active = 0;
            curl_multi_perform(multi, &active);
            collectFinished();
            // Each transfer's own time-out bounds the wait.
            if (!limits_.waitForReplies || active == 0) break;
            curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
    }
    std::erase_if(transfers_, [](const std::shared_ptr<WebTransfer>& t) { return t->ended; });
}

void WebRequests::collectFinished() {
    auto* multi = static_cast<CURLM*>(multi_);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        WebTransfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        // Until an owned entry matches, `t` is compared but not followed. The search also yields
        // the shared pointer that land takes.
        auto held = std::find_if(transfers_.begin(), transfers_.end(),
                                 [t](const std::shared_ptr<WebTransfer>& p) { return p.get() == t; });
        if (!t || held == transfers_.end()) continue;
        // Copied out because the message does not outlive removing its handle, which release does.
        const CURLcode code = msg->data.result;
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        t->result.status = status;
        // CURLE_OK says only that the exchange completed: a 404 arrives here and ends with ok
        // false and "HTTP status 404".
        if (code == CURLE_OK) {
            t->result.ok = status >= 200 && status < 300;
            if (!t->result.ok) t->result.error = "HTTP status " + std::to_string(status);
        } else if (t->overCap || code == CURLE_FILESIZE_EXCEEDED) {
            detail::setFailure(*t, detail::overCapError(t->cap));
        } else {
            detail::setFailure(*t, t->errorBuffer[0] ? std::string(t->errorBuffer) : std::string(curl_easy_strerror(code)));
        }
        release(*t);
        detail::land(*held);
    }
}

} // namespace stuntline
