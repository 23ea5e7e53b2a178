#pragma once
// The four ad networks the game talks to, by the names the automation script and the state dump
// use: "admob", "chartboost", "applovin", "videonet" (the engine vendor's video network).

#include <array>
#include <optional>
#include <string_view>

namespace stuntline {

enum class AdNetwork { AdMob, Chartboost, AppLovin, VideoNet };

inline constexpr std::array<AdNetwork, 4> kAdNetworks{AdNetwork::AdMob, AdNetwork::Chartboost, AdNetwork::AppLovin,
                                                      AdNetwork::VideoNet};

// "admob", ...
std::string_view adNetworkName(AdNetwork network);
// "AdMob", ... as a test creative names it.
std::string_view adNetworkTitle(AdNetwork network);
std::optional<AdNetwork> adNetworkFromName(std::string_view name);

} // namespace stuntline
