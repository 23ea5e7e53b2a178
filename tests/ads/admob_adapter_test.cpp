// The AdMob adapter: requests at start and after shows, readiness, banners and their layout, the
// handlers' lines, and the close handler's request handed from the SDK's callback thread to the
// main thread (the tsan preset runs these for races).

#include "ads_fixture.h"

#include "platform/core/engine.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/scene.h"
#include "platform/log/log.h"

#include <algorithm>

namespace stuntline::testing {
namespace {

class AdMobAdapter : public AdsFixture {
protected:
    // Only the adapter, with its identifiers set as AdsIds_Vosk sets them.
    void start(bool withAppId = true) {
        ads();
        if (withAppId) AdMob_Vosk::appId = "test-app";
        AdMob_Vosk::bannerID = "banner";
        AdMob_Vosk::interstitialID = "interstitial";
        engine.scenes().add("test", [](Scene& scene) { scene.createObject("AdMob").addComponent<AdMob_Vosk>(); });
        engine.scenes().open(0);
        frames(2); // started, and its loads under way
    }
    int requests() const { return networks->stage().requests(AdNetwork::AdMob); }
    // Lines seen so far: the handlers' lines come through the queue in their events' frames.
    bool said(const std::string& text) {
        auto lines = log.snapshot();
        return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; });
    }
};

TEST_F(AdMobAdapter, ReadinessBeforeTheFirstLoadIsFalseAndRequestsAgainEachTime) {
    start();
    ASSERT_EQ(requests(), 1);
    EXPECT_FALSE(AdMob_Vosk::IsInterstitialReady());
    EXPECT_FALSE(AdMob_Vosk::IsInterstitialReady());
    frames(1);
    EXPECT_EQ(requests(), 3);
}

TEST_F(AdMobAdapter, AShowAndItsCloseLeaveOneNewInterstitialLoading) {
    start();
    runFor(0.5);
    ASSERT_TRUE(AdMob_Vosk::IsInterstitialReady());
    AdMob_Vosk::ShowInterstitial();
    auto afterShow = AdMob_Vosk::interstitial;
    frames(1);
    EXPECT_EQ(requests(), 2);
    ASSERT_TRUE(stage().close());
    frames(2); // the stage ends it, the next frame hears of it
    EXPECT_TRUE(said("HandleInterstitialClosed event received"));
    frames(2); // the handed-over request runs in an input phase, its load starts in the next
    EXPECT_EQ(requests(), 3);
    EXPECT_NE(AdMob_Vosk::interstitial, afterShow) << "the close's request replaced the show's";
    runFor(0.5);
    EXPECT_TRUE(AdMob_Vosk::interstitial->isLoaded());
}

TEST_F(AdMobAdapter, ASecondBannerRequestLeavesTwoAndHideTouchesOnlyTheSecond) {
    start();
    runFor(0.5);
    AdMob_Vosk::RequestBanner();
    runFor(0.5);
    ASSERT_EQ(stage().banners().size(), 2u);
    AdMob_Vosk::HideBanner();
    EXPECT_TRUE(stage().banners()[0].banner.visible);
    EXPECT_FALSE(stage().banners()[1].banner.visible);
}

TEST_F(AdMobAdapter, WithoutAnAppIdTheSdkIsNotStartedButBothAdsAreRequested) {
    start(false);
    EXPECT_FALSE(ads().admob().initialized());
    EXPECT_EQ(requests(), 1);
    runFor(0.5);
    EXPECT_EQ(stage().banners().size(), 1u);
}

struct LayoutCase {
    BannerPosition position;
    BannerSize size;
    const char* stagePosition;
    const char* stageSize;
};

class Layouts : public AdMobAdapter, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layouts, TheBannerSitsWhereItsPositionAndSizeSay) {
    AdMob_Vosk::bannerPosition = GetParam().position;
    AdMob_Vosk::bannerSize = GetParam().size;
    start();
    runFor(0.5);
    ASSERT_EQ(stage().banners().size(), 1u);
    EXPECT_EQ(stage().banners()[0].banner.position, GetParam().stagePosition);
    EXPECT_EQ(stage().banners()[0].banner.size, GetParam().stageSize);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Layouts,
    ::testing::Values(LayoutCase{BannerPosition::Bottom, BannerSize::Banner, "Bottom", "Banner"},
                      LayoutCase{BannerPosition::Top, BannerSize::SmartBanner, "Top", "SmartBanner"},
                      LayoutCase{BannerPosition::TopLeft, BannerSize::MediumRectangle, "TopLeft", "MediumRectangle"},
                      LayoutCase{BannerPosition::BottomRight, BannerSize::IABBanner, "BottomRight", "IABBanner"},
                      LayoutCase{BannerPosition::Center, BannerSize::Leaderboard, "Center", "Leaderboard"}));

TEST_F(AdMobAdapter, AFailedLoadIsLoggedWithTheSdksMessage) {
    networkSettings.behaviour(AdNetwork::AdMob).fill = 0.0;
    start();
    runFor(0.5);
    auto lines = log.snapshot();
    auto starts = [&](const std::string& prefix) {
        return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) {
            return l.text.rfind(prefix, 0) == 0 && l.text.size() > prefix.size();
        });
    };
    EXPECT_TRUE(starts("HandleFailedToReceiveAd event received with message: "));
    EXPECT_TRUE(starts("HandleInterstitialFailedToLoad event received with message: "));
}

// Many rounds of show and close while the main thread keeps asking: the close handlers log on the
// callback thread and hand their requests over; only the main thread touches `interstitial`.
TEST_F(AdMobAdapter, CloseHandlersOnTheCallbackThreadHandTheirRequestsToTheMainThread) {
    networkSettings.behaviour(AdNetwork::AdMob).latency = 0.0;
    start();
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 10 && !AdMob_Vosk::interstitial->isLoaded(); ++i) frames(1);
        ASSERT_TRUE(AdMob_Vosk::IsInterstitialReady()) << "round " << round;
        AdMob_Vosk::ShowInterstitial();
        frames(1);
        ASSERT_TRUE(stage().close());
        frames(3); // the close heard a frame after the stage ends it, its request the frame after
    }
    auto lines = log.snapshot();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const LogLine& l) { return l.text == "HandleInterstitialClosed event received"; }),
              20);
    frames(1); // what the last frame's polls answered reaches this one
    EXPECT_EQ(engine.mainThreadQueue().pending(), 0u);
}

// A close that arrives once the adapter's object is gone posts a request that is dropped.
TEST_F(AdMobAdapter, ARequestPostedAfterTheAdapterIsGoneIsDropped) {
    networkSettings.behaviour(AdNetwork::AdMob).latency = 0.0;
    start();
    runFor(0.1);
    ASSERT_TRUE(AdMob_Vosk::IsInterstitialReady());
    AdMob_Vosk::ShowInterstitial();
    frames(1);
    int before = requests();
    engine.destroy(*engine.findObject("AdMob"));
    frames(1);
    ASSERT_TRUE(stage().close());
    frames(1);
    frames(2);
    EXPECT_EQ(requests(), before);
}

} // namespace
} // namespace stuntline::testing
