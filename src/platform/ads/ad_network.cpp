/*
 * Gives each network its script name and display title, and finds a network by comparing a name
 * with those of `kAdNetworks`.
 */
#include "platform/ads/ad_network.h"

namespace stuntline {

std::string_view adNetworkName(AdNetwork network) {
    switch (network) {
    case AdNetwork::AdMob: return "admob";
    case AdNetwork::Chartboost: return "chartboost";
    case AdNetwork::AppLovin: return "applovin";
    case AdNetwork::VideoNet: return "videonet";
    }
    // Reached only by a value outside the enumerators, such as a cast number.
    return "?";
}

std::string_view adNetworkTitle(AdNetwork network) {
    switch (network) {
    case AdNetwork::AdMob: return "AdMob";
    case AdNetwork::Chartboost: return "Chartboost";
    case AdNetwork::AppLovin: return "AppLovin";
    case AdNetwork::VideoNet: return "VideoNet";
    }
    return "?";
}

// The match is exact, so "AdMob" finds nothing.
std::optional<AdNetwork> adNetworkFromName(std::string_view name) {
    for (AdNetwork n : kAdNetworks)
        if (adNetworkName(n) == name) return n;
    return std::nullopt;
}

} // namespace stuntline
