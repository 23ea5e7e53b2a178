// AdMob's events arrive on the SDK's own thread while the main thread loads, asks and shows: the
// path the banner and interstitial adapter takes. Run under the tsan preset, these find the races.

#include "ad_networks_fixture.h"
#include "event_journal.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace stuntline::testing {
namespace {

class AdMobThread : public AdNetworksFixture {
protected:
    AdMobThread() {
        settings.behaviour(AdNetwork::AdMob) = {1.0, 0.0};
        make();
    }
    // Shows the current interstitial once it is loaded, then lets the player close it.
    void showAndClose(const std::shared_ptr<InterstitialAd>& ad) {
        for (int i = 0; i < 10 && !ad->isLoaded(); ++i) frames(1);
        ASSERT_TRUE(ad->isLoaded());
        ad->show();
        frames(1);
        ASSERT_TRUE(stage().close());
        frames(2); // the stage ends it, the next frame hears of it
    }
};

// The adapter's way: the close handler, on the callback thread, hands its new request to the main
// thread through the engine's queue; the main thread replaces the shared reference.
TEST_F(AdMobThread, ACloseHandlersRequestHandedToTheMainThreadReplacesTheInterstitial) {
    auto owner = std::make_shared<int>(0);
    std::shared_ptr<InterstitialAd> current; // main thread only
    std::atomic<int> closes = 0;
    EventJournal journal;
    std::function<void()> request = [&] {
        current = InterstitialAd::create(ads().admob(), "unit");
        current->onAdLoaded.add([&] { journal.add("loaded"); });
        current->onAdClosed.add([&] {
            journal.add("closed");
            ++closes;
            engine.mainThreadQueue().post(owner, [&] { request(); });
        });
        current->loadAd(AdRequest::Builder().addTestDevice("123456789012345").build());
    };
    request();
    for (int round = 0; round < 20; ++round) {
        std::shared_ptr<InterstitialAd> shown = current;
        showAndClose(shown);
        // The close handler's request came with the close, in the frame after the stage ended it.
        EXPECT_NE(current, shown) << "round " << round;
    }
    EXPECT_EQ(closes.load(), 20);
    EXPECT_EQ(journal.threads(), std::set<std::thread::id>{ads().admob().callbackThreadId()});
}

// The SDK's own way: the close handler loads the next interstitial from the callback thread
// itself, while the main thread asks and shows.
TEST_F(AdMobThread, LoadingFromTheCallbackThreadIsSafeWhileTheMainThreadAsksAndShows) {
    auto ad = InterstitialAd::create(ads().admob(), "unit");
    std::atomic<int> opened = 0, closed = 0;
    ad->onAdOpening.add([&] { ++opened; });
    ad->onAdClosed.add([&] {
        ++closed;
        ad->loadAd({});
    });
    ad->loadAd({});
    for (int round = 0; round < 20; ++round) {
        showAndClose(ad);
        frames(1);
    }
    EXPECT_EQ(opened.load(), 20);
    EXPECT_EQ(closed.load(), 20);
    EXPECT_EQ(stage().requests(AdNetwork::AdMob), 21);
}

TEST_F(AdMobThread, HandlersComeAndGoOnTheMainThreadWhileTheSdkRaisesTheirEvents) {
    auto ad = InterstitialAd::create(ads().admob(), "unit");
    std::atomic<int> raised = 0;
    ad->onAdLoaded.add([&] { ++raised; });
    for (int round = 0; round < 50; ++round) {
        ad->loadAd({});
        frames(2); // loaded: the event goes to the callback thread
        auto id = ad->onAdLoaded.add([] {});
        ad->onAdLoaded.remove(id);
    }
    EXPECT_EQ(raised.load(), 50);
    networks.reset(); // the callback thread stops with its SDK; the ad outlives it harmlessly
    EXPECT_FALSE(ad->isLoaded());
}

// However slow the callback thread is, what a handler hands to the main thread arrives in the
// frame its event was due in: the frame that answered the load, the frame after a close.
TEST_F(AdMobThread, WhatASlowHandlerPostsArrivesInTheFrameItsEventWasDueIn) {
    auto owner = std::make_shared<int>(0);
    auto ad = InterstitialAd::create(ads().admob(), "unit");
    std::vector<std::string> arrived; // main thread only
    auto slowly = [&](std::string what) {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        engine.mainThreadQueue().post(owner, [&arrived, what] { arrived.push_back(what); });
    };
    ad->onAdLoaded.add([=] { slowly("loaded"); });
    ad->onAdClosed.add([=] { slowly("closed"); });
    ad->loadAd({});
    for (int i = 0; i < 10 && !ad->isLoaded(); ++i) frames(1);
    ASSERT_TRUE(ad->isLoaded());
    EXPECT_TRUE(arrived.empty()) << "the frame that answered the load hands its event over";
    frames(1);
    EXPECT_EQ(arrived, std::vector<std::string>{"loaded"}) << "in the frame after it";
    ad->show();
    frames(1);
    ASSERT_TRUE(stage().close());
    frames(1);
    EXPECT_EQ(arrived.size(), 1u);
    frames(1);
    EXPECT_EQ(arrived, (std::vector<std::string>{"loaded", "closed"})) << "in the frame after the stage closed it";
}

} // namespace
} // namespace stuntline::testing
