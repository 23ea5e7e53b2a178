#pragma once
// The ad networks of one engine: the stage and the four stand-ins, made from the settings. Made,
// each becomes the engine's service of its type (AdNetworks, AdStage, AdMobSdk, ChartboostSdk,
// AppLovinSdk, VideoNetSdk) and is polled in the services phase, the stage first, so the end of an
// advertisement reaches its network's events in the same phase. Destroyed, it withdraws them
// all: components that outlive it (their scenes torn down after it) find no service and carry on.
//
// The automation hooks: fill (the network's later loads succeed / fail), close and finish (the
// stage's; false when nothing is on screen) and deliverAppLovinEvent (a raw AppLovin text as the
// SDK would send it).

#include "platform/ads/ad_network_settings.h"
#include "platform/ads/ad_stage.h"
#include "platform/ads/ad_stage_input.h"
#include "platform/ads/admob_sdk.h"
#include "platform/ads/applovin_sdk.h"
#include "platform/ads/chartboost_sdk.h"
#include "platform/ads/video_net_sdk.h"

#include <string>

namespace stuntline {

class Engine;

class AdNetworks {
public:
    AdNetworks(Engine& engine, const AdNetworkSettings& settings);
    ~AdNetworks();
    AdNetworks(const AdNetworks&) = delete;
    AdNetworks& operator=(const AdNetworks&) = delete;

    AdStage& stage() { return stage_; }
    AdMobSdk& admob() { return admob_; }
    ChartboostSdk& chartboost() { return chartboost_; }
    AppLovinSdk& applovin() { return applovin_; }
    VideoNetSdk& videoNet() { return videoNet_; }
    AdLoadQueue& loads(AdNetwork network);

    void fill(AdNetwork network, bool on);
    bool close() { return stage_.close(); }
    bool finish() { return stage_.finish(); }
    void deliverAppLovinEvent(std::string text) { applovin_.deliverEvent(std::move(text)); }

private:
    Engine& engine_;
    AdStage stage_;
    AdStageInput stageInput_;
    AdMobSdk admob_;
    ChartboostSdk chartboost_;
    AppLovinSdk applovin_;
    VideoNetSdk videoNet_;
};

} // namespace stuntline
