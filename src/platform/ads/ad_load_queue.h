#pragma once
// The loads of one ad network in flight, as the networks' test modes answer them: each request is
// answered after the network's latency on the unscaled clock, filled or not as its fill chance
// says. The fill is drawn when the request is made, from a generator seeded by the settings and
// the network, so the same run gives the same answers; a forced fill (the automation's
// `ads fill NETWORK on|off`) decides the requests made while it holds. Main thread only.

#include "platform/ads/ad_network.h"
#include "platform/ads/ad_network_settings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <vector>

namespace stuntline {

class AdStage;

class AdLoadQueue {
public:
    AdLoadQueue(AdNetwork network, AdNetworkBehaviour behaviour, uint32_t seed, AdStage& stage);

    // Starts a load. `answer` runs in a later poll, never inside this call; `counted` loads are
    // full-screen advertisements and count on the stage's requests.
    void request(std::function<void(bool filled)> answer, bool counted = true);
    // Answers the loads that are due, in the order they were made.
    void poll();

    void forceFill(std::optional<bool> filled) { forced_ = filled; }
    const std::optional<bool>& forcedFill() const { return forced_; }
    size_t pending() const { return pending_.size(); }
    AdNetwork network() const { return network_; }
    const AdNetworkBehaviour& behaviour() const { return behaviour_; }

private:
    struct Load {
        double due;
        bool filled;
        std::function<void(bool)> answer;
    };
    AdNetwork network_;
    AdNetworkBehaviour behaviour_;
    AdStage& stage_;
    std::mt19937 random_;
    std::optional<bool> forced_;
    std::vector<Load> pending_;
};

} // namespace stuntline
