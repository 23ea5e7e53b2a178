/*
 * Builds the ad stage and the four network SDKs, publishes each to the engine under its type and
 * registers them for polling; the destructor undoes both. All four SDKs are given the same stage,
 * so their advertisements compete for one screen.
 */
#include "platform/ads/ad_networks.h"

#include "platform/core/engine.h"

namespace stuntline {

// Members are built in the order the header declares them. The stage comes first because the input
// hand-over and every SDK are given it, and for the same reason it is destroyed last.
AdNetworks::AdNetworks(Engine& engine, const AdNetworkSettings& s)
    : engine_(engine), stage_(engine.clock()), stageInput_(engine.input(), stage_),
      admob_(stage_, engine.log(), engine.mainThreadQueue(), s.behaviour(AdNetwork::AdMob), s.seed),
      chartboost_(stage_, engine.log(), engine.mainThreadQueue(), s.behaviour(AdNetwork::Chartboost), s.seed, s.chartboostId,
                  s.chartboostSignature),
      applovin_(engine, stage_, s.behaviour(AdNetwork::AppLovin), s.seed),
      videoNet_(stage_, engine.log(), engine.mainThreadQueue(), s.behaviour(AdNetwork::VideoNet), s.seed) {
    engine.provide<AdNetworks>(this);
    engine.provide<AdStage>(&stage_);
    engine.provide<CanvasCover>(&stage_);
    engine.provide<AdMobSdk>(&admob_);
    engine.provide<ChartboostSdk>(&chartboost_);
    engine.provide<AppLovinSdk>(&applovin_);
    engine.provide<VideoNetSdk>(&videoNet_);
    engine.addService(stage_);
    engine.addService(admob_);
    engine.addService(chartboost_);
    engine.addService(applovin_);
    engine.addService(videoNet_);
}

AdNetworks::~AdNetworks() {
    // This body runs before the members are destroyed, so the engine lets go of the services while
    // the objects still exist.
    for (PlatformService* s : std::initializer_list<PlatformService*>{&stage_, &admob_, &chartboost_, &applovin_,
                                                                     &videoNet_})
        engine_.removeService(*s);
    engine_.provide<AdNetworks>(nullptr);
    engine_.provide<AdStage>(nullptr);
    engine_.provide<CanvasCover>(nullptr);
    engine_.provide<AdMobSdk>(nullptr);
    engine_.provide<ChartboostSdk>(nullptr);
    engine_.provide<AppLovinSdk>(nullptr);
    engine_.provide<VideoNetSdk>(nullptr);
}

AdLoadQueue& AdNetworks::loads(AdNetwork network) {
    switch (network) {
    case AdNetwork::AdMob: return admob_.loads();
    case AdNetwork::Chartboost: return chartboost_.loads();
    case AdNetwork::AppLovin: return applovin_.loads();
    case AdNetwork::VideoNet: return videoNet_.loads();
    }
    // Reached only by a value outside the enumeration.
    return admob_.loads();
}

void AdNetworks::fill(AdNetwork network, bool on) {
    loads(network).forceFill(on);
    // Switching VideoNet's fill on also retries its failed loads; nothing is retried here for the
    // other networks.
    if (network == AdNetwork::VideoNet && on) videoNet_.retryFailedLoads();
}

} // namespace stuntline
