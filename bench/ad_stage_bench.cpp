// What the ad networks add to a headless frame: the engine's step with no networks, with the four
// stand-ins idle, and with an advertisement on screen, a banner up and loads answered every frame.

#include "platform/ads/ad_networks.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/store/memory_store.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace stuntline;

void BM_FrameWithAdNetworks(benchmark::State& state) {
    Log log;
    MemoryStore store;
    Engine engine(log, store);
    engine.scenes().add("empty", [](Scene&) {});
    engine.scenes().open(0);
    AdNetworkSettings settings;
    for (AdNetwork n : kAdNetworks) settings.behaviour(n) = {0.5, 0.0};
    std::unique_ptr<AdNetworks> ads;
    std::shared_ptr<InterstitialAd> interstitial;
    if (state.range(0) > 0) ads = std::make_unique<AdNetworks>(engine, settings);
    if (state.range(0) > 1) {
        ads->videoNet().initialize("1234567", true);
        auto banner = BannerView::create(ads->admob(), "banner", AdSize::SmartBanner, AdPosition::Bottom);
        banner->loadAd({});
        interstitial = InterstitialAd::create(ads->admob(), "interstitial");
        interstitial->onAdLoaded.add([] {});
        AdStage::Presentation p;
        p.format = AdFormat::Rewarded;
        p.videoSeconds = 1e9;
        ads->stage().present(std::move(p));
    }
    for (auto _ : state) {
        if (interstitial) {
            interstitial->loadAd({});
            ads->chartboost().cacheInterstitial("Static");
        }
        engine.step();
    }
}
BENCHMARK(BM_FrameWithAdNetworks)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
