#pragma once
// One GET request of the web-request service (web_requests.h) and its result. A request is
// awaited by a routine or polled with done(); destroying it, or stopping the routine that awaits
// it, cancels the transfer.
//
//   Routine PromoLoader::fetch() {
//       WebText reply = co_await web.getText(url);
//       if (!reply.ok) log.error("descriptor: " + reply.error);
//   }

#include "platform/routine/routine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace stuntline {

template <class Body>
struct WebResult {
    // The transfer completed and, for http and https, the status is 2xx.
    bool ok = false;
    // The HTTP status of the last response; 0 for file:// and when no response came.
    long status = 0;
    // What arrived (also for a non-2xx status); empty on a refused or failed transfer.
    Body body{};
    // Why it is not ok, for an error line; empty when ok.
    std::string error;
};
using WebText = WebResult<std::string>;
using WebBytes = WebResult<std::vector<std::uint8_t>>;

namespace detail {
struct WebTransfer;
}

class WebRequestBase {
public:
    WebRequestBase(WebRequestBase&&) noexcept = default;
    WebRequestBase& operator=(WebRequestBase&& other) noexcept;
    WebRequestBase(const WebRequestBase&) = delete;
    WebRequestBase& operator=(const WebRequestBase&) = delete;
    ~WebRequestBase();

    // The result has arrived (or the request was refused, cancelled or its service shut down).
    bool done() const;
    // Stops the transfer; the result reads as failed with the error "cancelled".
    void cancel();

    // Awaiting: resumes the routine in the first routine phase after the result arrived.
    bool await_ready() const { return done(); }
    void await_suspend(Routine::Handle routine);

protected:
    explicit WebRequestBase(std::shared_ptr<detail::WebTransfer> transfer) : transfer_(std::move(transfer)) {}
    // Moves the result out; a second take reads as failed with "result already taken".
    WebText takeText();

private:
    friend class WebRequests;
    std::shared_ptr<detail::WebTransfer> transfer_;
};

template <class Body>
class WebRequest : public WebRequestBase {
public:
    // The result, moved out; call once, after done().
    WebResult<Body> take() {
        WebText text = takeText();
        if constexpr (std::is_same_v<Body, std::string>) {
            return text;
        } else {
            WebResult<Body> out;
            out.ok = text.ok;
            out.status = text.status;
            out.body.assign(text.body.begin(), text.body.end());
            out.error = std::move(text.error);
            return out;
        }
    }
    WebResult<Body> await_resume() { return take(); }

private:
    friend class WebRequests;
    using WebRequestBase::WebRequestBase;
};

using WebTextRequest = WebRequest<std::string>;
using WebBytesRequest = WebRequest<std::vector<std::uint8_t>>;

} // namespace stuntline
