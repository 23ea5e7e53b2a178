/*
 * Turns an address into a transfer record and gives the caller a handle that shares it. start()
 * settles refusals on the spot, passes http and https to startCurl, and leaves a file address in
 * transfers_ until readFile turns it into bytes or an error. The handle looks only at the record:
 * done() tests its flag, takeText() moves the result out once, and cancel() goes through the
 * service for as long as the record points to one. urlScheme and filePathOfUrl keep no state and
 * can be called on their own.
 */
#include "platform/net/web_requests.h"

#include "platform/files/outside_file.h"
#include "platform/net/request_transfer.h"
#include "platform/routine/routine.h"

#include <algorithm>
#include <cctype>

// What the desktop's transfers (curl_web_requests.cpp) and the browser's (fetch_web_requests.cpp)
// share: the request handle, the addresses, the refusals and the file:// reads.

namespace stuntline {

using detail::WebTransfer;

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

// ---- the request handle -------------------------------------------------------------------------

WebRequestBase& WebRequestBase::operator=(WebRequestBase&& other) noexcept {
    // The old transfer is cancelled before it is replaced; otherwise it would stay in the
    // service's list with no handle left to read it. The self check keeps a self-move from
    // cancelling its own request.
    if (this != &other) {
        cancel();
        transfer_ = std::move(other.transfer_);
    }
    return *this;
}

WebRequestBase::~WebRequestBase() { cancel(); }

// An empty handle, such as one moved from, counts as done, so awaiting it goes straight on to
// takeText, which answers "no request".
bool WebRequestBase::done() const { return !transfer_ || transfer_->done; }

void WebRequestBase::cancel() {
    if (!transfer_ || transfer_->done) return;
    if (transfer_->service) transfer_->service->cancel(*transfer_);
    else fail(*transfer_, "cancelled");
}

void WebRequestBase::await_suspend(Routine::Handle routine) {
    // The predicate holds its own share of the record, so it does not depend on this handle while
    // the routine waits.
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
        // The cast matters because passing a negative char to isalpha or tolower is undefined.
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
    // Erases the nine letters of the host and keeps the slash: localhost/a/b becomes /a/b, an
    // absolute path.
    if (rest.rfind("localhost/", 0) == 0) rest.erase(0, 9);
    // Tested before the escapes are decoded, so %3F can still put a literal question mark in a
    // file name.
    if (rest.find_first_of("?#") != std::string::npos) return refuse("file address with a query or fragment");
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '%') {
            // Both digits must be there: %41 gives 4 * 16 + 1 = 65, the letter A, while a trailing
            // %4 is refused.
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

// ---- requests, refused or read here, else handed to the transfers ------------------------------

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

void WebRequests::cancel(WebTransfer& t) {
    // When a handle cancels, its own share keeps t alive after the list drops the last line's
    // entry.
    release(t);
    fail(t, "cancelled");
    std::erase_if(transfers_, [&](const std::shared_ptr<WebTransfer>& p) { return p.get() == &t; });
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
    // With the service cleared, a cancel that comes before the result is marked done fails the
    // record directly instead of calling back into the service.
    t.service = nullptr;
    if (bytes) {
        t.result.ok = true;
        t.result.body = std::move(*bytes);
    } else {
        setFailure(t, why);
    }
    land(transfer);
}

} // namespace stuntline
