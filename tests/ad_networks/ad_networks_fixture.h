#pragma once
// A headless engine with the four ad networks on it, stepped frame by frame. Each case may change
// the settings before the networks are made (make()); the first use makes them with defaults.

#include "platform/ads/ad_networks.h"
#include "support/engine_fixture.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace stuntline::testing {

// Receives AppLovin's event texts as the listener object's component would.
class EventTextRecorder : public Component {
public:
    void onCreate() override {
        onMessage(std::string(AppLovinSdk::kEventMessage), [this](std::string_view text) { texts.emplace_back(text); });
    }
    std::vector<std::string> texts;
};

class AdNetworksFixture : public EngineFixture {
protected:
    AdNetworksFixture() {
        for (AdNetwork n : kAdNetworks) settings.behaviour(n) = {1.0, 0.5};
    }
    AdNetworks& make() {
        if (!networks) networks = std::make_unique<AdNetworks>(engine, settings);
        return *networks;
    }
    AdNetworks& ads() { return make(); }
    AdStage& stage() { return make().stage(); }
    // Frames of 1/60 s covering `seconds`, one more so that what is due then has happened, and one
    // more for the events the networks raise in that frame's services phase, which reach the game
    // in the next frame's input phase.
    void runFor(double seconds) { frames(int(std::ceil(seconds * 60.0 - 1e-6)) + 2); }

    AdNetworkSettings settings;
    std::unique_ptr<AdNetworks> networks; // after the engine: gone before it, as in the game
};

} // namespace stuntline::testing
