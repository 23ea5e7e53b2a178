#pragma once
// A real HTTP server on 127.0.0.1 for the promo tests: each path answers what the test put there
// (a status, a body, an optional delay before answering) and counts its requests. Anything not
// put there is 404.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace stuntline::testing {

class PromoServer {
public:
    PromoServer() {
        server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            Route route;
            {
                std::lock_guard lock(mutex_);
                ++hits_[req.path];
                auto it = routes_.find(req.path);
                if (it == routes_.end()) {
                    res.status = 404;
                    return;
                }
                route = it->second;
            }
            // Bounded, so a failing test still tears down.
            for (int waited = 0; waited < route.delayMs && !stopping_; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.status = route.status;
            res.set_content(route.body, "application/octet-stream");
        });
        // One request per connection: stopping never waits out a kept-alive connection.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~PromoServer() {
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    void put(const std::string& path, std::string body, int status = 200, int delayMs = 0) {
        std::lock_guard lock(mutex_);
        routes_[path] = Route{status, std::move(body), delayMs};
    }
    int hits(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }
    void clearHits() {
        std::lock_guard lock(mutex_);
        hits_.clear();
    }

private:
    struct Route {
        int status = 200;
        std::string body;
        int delayMs = 0;
    };
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> hits_;
};

} // namespace stuntline::testing
