/*
 * Registers its routes, binds a port and then serves from a background thread for as long as the
 * object lives. Handlers run on the server's threads while the test runs on its own, so what they
 * share is either atomic or guarded by the mutex. A test builds the object, asks url() for
 * addresses and may change the configuration reply between requests. Destruction first releases
 * held requests, then stops the server and joins the thread.
 */
#pragma once
// A real HTTP server on 127.0.0.1 for the web-request tests, on a port the system picks.
// Routes: /hello, /bytes (binary), /big/N and /big-chunked/N (N bytes, with and without a
// length), /slow (answers only when the test ends), /late/N (answers after N ms), /redirect/N (a chain of N redirects),
// /to-file (a redirect to a file:// address), /remote-config.json (what `remoteConfigBody` holds).
// Anything else is 404.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace stuntline::testing {

class LoopbackServer {
public:
    LoopbackServer() {
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello from loopback", "text/plain");
        });
        server_.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
            // The explicit length is needed because the first byte is NUL, which would otherwise
            // end the string at once.
            res.set_content(std::string("\x00\x01\xff\x80", 4), "application/octet-stream");
        });
        server_.Get(R"(/big/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
        });
        server_.Get(R"(/big-chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            size_t total = std::stoul(req.matches[1]);
            // `sent` lives inside the mutable lambda and carries the progress from one call of the
            // provider to the next.
            res.set_chunked_content_provider("text/plain", [total, sent = size_t(0)](size_t, httplib::DataSink& sink) mutable {
                if (sent >= total) {
                    sink.done();
                    return true;
                }
                // At most 1024 bytes go out per call: /big-chunked/2500 sends 1024, 1024 and 452,
                // and the following call ends the stream. With N = 0 the first call ends it.
                std::string chunk(std::min<size_t>(1024, total - sent), 'y');
                sent += chunk.size();
                return sink.write(chunk.data(), chunk.size());
            });
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Counted before the wait, so a test can tell that the request has reached the server
            // while its reply is still held.
            ++slowArrived;
            // Held until the test ends (bounded, so a failing test still tears down).
            for (int i = 0; i < 1000 && !stopping_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        server_.Get(R"(/late/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            // This sleep does not watch stopping_, so tearing down during such a request can take
            // the rest of its N ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoul(req.matches[1])));
            res.set_content("late but there", "text/plain");
        });
        server_.Get(R"(/redirect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            // /redirect/2 leads to /redirect/1, then to /redirect/0, which answers with text: two
            // redirects in all.
            int left = std::stoi(req.matches[1]);
            if (left == 0) res.set_content("end of the chain", "text/plain");
            else res.set_redirect("/redirect/" + std::to_string(left - 1));
        });
        server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        server_.Get("/remote-config.json", [this](const httplib::Request&, httplib::Response& res) {
            // Body and status are read under one lock, so a reply never mixes the values of two
            // setRemoteConfig calls.
            std::lock_guard lock(mutex_);
            if (remoteConfigStatus != 200) {
                res.status = remoteConfigStatus;
                return;
            }
            res.set_content(remoteConfigBody, "application/json");
        });
        // Binding happens before the thread starts, so port_ is set before anything can call
        // url().
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Gives the listening thread up to about a second (500 waits of 2 ms) to get going before
        // the constructor returns.
        for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~LoopbackServer() {
        // Must come before the join: a held /slow handler sees the flag within about 10 ms, where
        // it could otherwise keep its thread for some 10 s.
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Holds for requests handled from now on. With a status other than 200 the body is kept but
    // not sent.
    void setRemoteConfig(std::string body, int status = 200) {
        std::lock_guard lock(mutex_);
        remoteConfigBody = std::move(body);
        remoteConfigStatus = status;
    }

    std::atomic<int> slowArrived{0};

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    // Guards the two fields below, which the test writes and a server thread reads.
    std::mutex mutex_;
    std::string remoteConfigBody = "{}";
    int remoteConfigStatus = 200;
};

} // namespace stuntline::testing
