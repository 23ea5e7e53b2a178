#include "platform/net/web_requests.h"

#include "platform/core/main_thread_queue.h"
#include "platform/files/outside_file.h"
#include "platform/routine/routine.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace stuntline {

namespace detail {
struct WebTransfer {
    WebRequests* service = nullptr; // null once finished or when the service is gone
    CURL* easy = nullptr;
    bool isFile = false;
    bool ended = false; // the service is through with it
    bool done = false;  // the game sees the result (with a queue, from the completion's delivery)
    MainThreadQueue::Completion arrival;
    bool taken = false;
    bool overCap = false;
    std::size_t cap = 0;
    std::string url;
    WebText result;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};
} // namespace detail

using detail::WebTransfer;

namespace {

std::string overCapError(std::size_t cap) { return "body larger than " + std::to_string(cap) + " bytes"; }

size_t collectBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<WebTransfer*>(user);
    const size_t n = size * count;
    if (n > t.cap - std::min(t.cap, t.result.body.size())) {
        t.overCap = true;
        return 0; // aborts the transfer with a write error
    }
    t.result.body.append(data, n);
    return n;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void setFailure(WebTransfer& t, std::string error) {
    t.result.ok = false;
    t.result.body.clear();
    t.result.error = std::move(error);
}

// Refused, cancelled or shut down: the game's own doing, seen at once; a reserved delivery is let go.
void fail(WebTransfer& t, std::string error) {
    setFailure(t, std::move(error));
    t.ended = true;
    t.done = true;
    t.arrival.finish();
}

// A transfer the poll saw end: the game sees it when its completion is delivered.
void land(const std::shared_ptr<WebTransfer>& t) {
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

} // namespace

// ---- the request handle -------------------------------------------------------------------------

WebRequestBase& WebRequestBase::operator=(WebRequestBase&& other) noexcept {
    if (this != &other) {
        cancel();
        transfer_ = std::move(other.transfer_);
    }
    return *this;
}

WebRequestBase::~WebRequestBase() { cancel(); }

bool WebRequestBase::done() const { return !transfer_ || transfer_->done; }

void WebRequestBase::cancel() {
    if (!transfer_ || transfer_->done) return;
    if (transfer_->service) transfer_->service->cancel(*transfer_);
    else fail(*transfer_, "cancelled");
}

void WebRequestBase::await_suspend(Routine::Handle routine) {
    std::shared_ptr<const WebTransfer> transfer = transfer_;
    waitUntil([transfer] { return transfer->done; }).await_suspend(routine);
}

WebText WebRequestBase::takeText() {
    WebText out;
    if (!transfer_) {
        out.error = "no request";
    } else if (!transfer_->done) {
        out.error = "not finished";
    } else if (transfer_->taken) {
        out.error = "result already taken";
    } else {
        transfer_->taken = true;
        out = std::move(transfer_->result);
    }
    return out;
}

// ---- addresses ----------------------------------------------------------------------------------

std::string urlScheme(const std::string& url) {
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        bool fits = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!fits || c > 127) return {};
        scheme += char(std::tolower(c));
    }
    return scheme;
}

std::optional<std::filesystem::path> filePathOfUrl(const std::string& url, const std::filesystem::path& base,
                                                   std::string* error) {
    auto refuse = [&](const char* why) -> std::optional<std::filesystem::path> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (urlScheme(url) != "file" || url.compare(4, 3, "://") != 0) return refuse("not a file:// address");
    std::string rest = url.substr(7);
    if (rest.rfind("localhost/", 0) == 0) rest.erase(0, 9);
    if (rest.find_first_of("?#") != std::string::npos) return refuse("file address with a query or fragment");
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '%') {
            int hi = i + 2 < rest.size() ? hexValue(rest[i + 1]) : -1;
            int lo = hi >= 0 ? hexValue(rest[i + 2]) : -1;
            if (lo < 0) return refuse("file address with a bad %-escape");
            c = char(hi * 16 + lo);
            i += 2;
        }
        if (c == '\0') return refuse("file address with a NUL byte");
        path += c;
    }
    if (path.empty() || path == "/") return refuse("file address without a file");
    std::filesystem::path p(path);
    if (p.is_absolute()) return p;
    if (base.empty()) return refuse("relative file address without a folder to resolve it in");
    return base / p;
}

// ---- the service --------------------------------------------------------------------------------

WebRequests::WebRequests(WebRequestLimits limits) : limits_(std::move(limits)) {
    static std::once_flag globalInit;
    static bool curlReady = false;
    std::call_once(globalInit, [] { curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    if (curlReady) multi_ = curl_multi_init();
}

WebRequests::~WebRequests() {
    for (auto& t : transfers_) {
        release(*t);
        if (!t->done) fail(*t, "web requests shut down");
    }
    transfers_.clear();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

WebTextRequest WebRequests::getText(const std::string& url, std::optional<std::size_t> maxBodyBytes) {
    return WebTextRequest(start(url, maxBodyBytes));
}

WebBytesRequest WebRequests::getBytes(const std::string& url, std::optional<std::size_t> maxBodyBytes) {
    return WebBytesRequest(start(url, maxBodyBytes));
}

std::shared_ptr<WebTransfer> WebRequests::start(const std::string& url, std::optional<std::size_t> maxBodyBytes) {
    auto t = std::make_shared<WebTransfer>();
    t->url = url;
    t->cap = std::min(limits_.maxBodyBytes, maxBodyBytes.value_or(limits_.maxBodyBytes));
    const std::string scheme = urlScheme(url);
    if (scheme.empty()) {
        fail(*t, "address without a scheme refused");
        return t;
    }
    if (scheme != "https" && scheme != "http" && scheme != "file") {
        fail(*t, "scheme \"" + scheme + "\" refused: only https, http and file are served");
        return t;
    }
    t->service = this;
    t->isFile = scheme == "file";
    if (!t->isFile) startCurl(*t);
    if (t->done) return t;
    // The poll that ends it comes after the next frame's drain: due at the one after.
    if (queue_) t->arrival = queue_->expect(std::weak_ptr<const WebTransfer>(t), 2);
    transfers_.push_back(t);
    return t;
}

void WebRequests::startCurl(WebTransfer& t) {
    CURL* easy = multi_ ? curl_easy_init() : nullptr;
    if (!easy) {
        t.service = nullptr;
        fail(t, "libcurl could not be set up");
        return;
    }
    const long timeoutMs = std::max(1L, long(limits_.timeoutSeconds * 1000.0));
    curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits_.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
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
    t.easy = easy;
}

void WebRequests::readFile(const std::shared_ptr<WebTransfer>& transfer) {
    WebTransfer& t = *transfer;
    std::string why;
    auto path = filePathOfUrl(t.url, limits_.fileBase, &why);
    std::optional<std::string> bytes;
    if (path) {
        bytes = readOutsideFile(*path, t.cap, &why);
        if (!bytes) why = path->string() + ": " + why;
    }
    t.service = nullptr;
    if (bytes) {
        t.result.ok = true;
        t.result.body = std::move(*bytes);
    } else {
        setFailure(t, why);
    }
    land(transfer);
}

void WebRequests::release(WebTransfer& t) {
    if (t.easy) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    t.service = nullptr;
}

void WebRequests::cancel(WebTransfer& t) {
    release(t);
    fail(t, "cancelled");
    std::erase_if(transfers_, [&](const std::shared_ptr<WebTransfer>& p) { return p.get() == &t; });
}

void WebRequests::poll() {
    if (transfers_.empty()) return;
    for (auto& t : transfers_)
        if (t->isFile && !t->ended) readFile(t);
    if (multi_) {
        auto* multi = static_cast<CURLM*>(multi_);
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
        auto held = std::find_if(transfers_.begin(), transfers_.end(),
                                 [t](const std::shared_ptr<WebTransfer>& p) { return p.get() == t; });
        if (!t || held == transfers_.end()) continue;
        const CURLcode code = msg->data.result;
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        t->result.status = status;
        if (code == CURLE_OK) {
            t->result.ok = status >= 200 && status < 300;
            if (!t->result.ok) t->result.error = "HTTP status " + std::to_string(status);
        } else if (t->overCap || code == CURLE_FILESIZE_EXCEEDED) {
            setFailure(*t, overCapError(t->cap));
        } else {
            setFailure(*t, t->errorBuffer[0] ? std::string(t->errorBuffer) : std::string(curl_easy_strerror(code)));
        }
        release(*t);
        land(*held);
    }
}

} // namespace stuntline
