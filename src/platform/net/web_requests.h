#pragma once
// The web-request service: GET requests for text and for bytes on libcurl's multi interface,
// polled once per frame in the services phase, so no window's frame ever waits for the network.
//
// Only three schemes are served: https and http (through libcurl; redirects are followed up to a
// limit and only to https or http) and file (read here, from regular files only). Any other
// scheme, or none, fails at once with an error text and nothing is transferred. A file:// address
// is file:///absolute/path, file://localhost/absolute/path, or file://relative/path, which
// resolves against the folder given in the limits (the settings file's folder).
//
// Every request is bounded: a whole-transfer time-out and a cap on the body; a larger body fails
// with an error text. Loopback addresses never go through a proxy.
//
// With a main-thread queue to deliver through, a reply that a poll saw end reaches the game only
// when the completion reserved for it at the request is delivered (main_thread_queue.h): a
// headless run at a fixed frame, a window's when ready, a replay in the recorded frame. A
// refusal at the request, a cancel and the shut-down are seen at once, as without one.

#include "platform/core/platform_service.h"
#include "platform/net/web_request.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace stuntline {

class MainThreadQueue;

struct WebRequestLimits {
    double timeoutSeconds = 10.0;
    std::size_t maxBodyBytes = 4u << 20;
    long maxRedirects = 5;
    std::filesystem::path fileBase; // for file://relative/path
    // Headless runs, whose frames are their clock: a request is due at the first poll after it was
    // made, and that poll waits for it to end (each transfer's time-out bounds the wait), so the
    // frame that sees a reply does not depend on the machine's load or the server's. A window's
    // poll never waits.
    bool waitForReplies = false;
};

class WebRequests final : public PlatformService {
public:
    explicit WebRequests(WebRequestLimits limits = {});
    // Requests still running read as failed with "web requests shut down".
    ~WebRequests() override;
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    // Queued at once and moved on by each poll (a file:// address is read at the next poll). `maxBodyBytes` can only lower the
    // service's cap for this request.
    WebTextRequest getText(const std::string& url, std::optional<std::size_t> maxBodyBytes = {});
    WebBytesRequest getBytes(const std::string& url, std::optional<std::size_t> maxBodyBytes = {});

    // Main thread, before the first request. Not owned; it outlives the service.
    void deliverThrough(MainThreadQueue& queue) { queue_ = &queue; }

    // Moves the transfers on (a headless one waits for them) and finishes what ended.
    void poll() override;

    const WebRequestLimits& limits() const { return limits_; }
    // Transfers not finished yet.
    std::size_t running() const { return transfers_.size(); }

private:
    friend class WebRequestBase;
    std::shared_ptr<detail::WebTransfer> start(const std::string& url, std::optional<std::size_t> maxBodyBytes);
    void startCurl(detail::WebTransfer& transfer);
    void readFile(const std::shared_ptr<detail::WebTransfer>& transfer);
    void cancel(detail::WebTransfer& transfer);
    void release(detail::WebTransfer& transfer);
    void collectFinished();

    WebRequestLimits limits_;
    MainThreadQueue* queue_ = nullptr;
    void* multi_ = nullptr; // CURLM, kept out of this header
    std::vector<std::shared_ptr<detail::WebTransfer>> transfers_;
};

// The scheme of an address, lower-cased, or empty when it has none.
std::string urlScheme(const std::string& url);
// The path a file:// address names (see above), or nothing with the reason in *error.
std::optional<std::filesystem::path> filePathOfUrl(const std::string& url, const std::filesystem::path& base,
                                                   std::string* error = nullptr);

} // namespace stuntline
