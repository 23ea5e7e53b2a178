#pragma once
// What the settings file says about the ad-network stand-ins, under its "ads" object:
//   ads.<network>.fill     0..1, the chance that a load brings an advertisement (default 1)
//   ads.<network>.latency  seconds from a load request to its answer, 0..3600 (default 0.5)
//   ads.seed               seed of the generators that draw the fills, so runs repeat (default 1)
//   ads.chartboostId, ads.chartboostSignature   Chartboost's app id and signature, as its SDK
//                          reads them from its own settings at run time
// <network> is a name of ad_network.h. A value of the wrong type or out of range gives an error
// line naming the key and its default is used.

#include "platform/ads/ad_network.h"
#include "platform/json/json.h"

#include <array>
#include <cstdint>
#include <string>

namespace stuntline {

class Log;

struct AdNetworkBehaviour {
    double fill = 1.0;
    double latency = 0.5;
};

struct AdNetworkSettings {
    std::array<AdNetworkBehaviour, kAdNetworks.size()> networks{};
    uint32_t seed = 1;
    std::string chartboostId;
    std::string chartboostSignature;

    const AdNetworkBehaviour& behaviour(AdNetwork network) const { return networks[size_t(network)]; }
    AdNetworkBehaviour& behaviour(AdNetwork network) { return networks[size_t(network)]; }

    // From the whole settings document (its "ads" object).
    static AdNetworkSettings read(const Json& settingsDocument, Log& log);
};

} // namespace stuntline
