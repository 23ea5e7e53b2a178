// The coin packs and the network front: what the panel shows, what each pack pays for finished
// VideoNet rewarded videos, and the front's own operations.

#include "ads_fixture.h"

#include "ads/coin_pack_panel.h"
#include "ads/show_ads_vosk.h"
#include "platform/ads/applovin_sdk.h"
#include "platform/ads/chartboost_sdk.h"
#include "platform/ads/video_net_sdk.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/log/log.h"
#include "platform/ui/widgets.h"
#include "shell/data_vosk.h"
#include "shell/player_keys.h"

#include <vector>

namespace stuntline::testing {
namespace {

// Plays rewarded videos against a "home" scene that holds the launch objects, a coin pack panel
// and the ShowAds front. A test chooses a pack on the panel or asks the front for a video, watch()
// plays it to the end, and the result is read from the stored coins and the panel's labels. The
// chosen pack is remembered between videos, so a video started from the front can pay it too. The
// panel and front pointers belong to the scene and are good only as long as it is loaded.
class CoinPacks : public AdsFixture {
protected:
    void SetUp() override {
        engine.scenes().add("home", [this](Scene& scene) {
            launchObjects(scene);
            SceneObject& p = scene.createObject("storePanel");
            panel = &p.addComponent<CoinPackPanel>();
            panel->coinsText = scene.createObject("coinsText", &p).addComponent<Text>("");
            panel->reward1Text = scene.createObject("reward1Text", &p).addComponent<Text>("");
            panel->reward2Text = scene.createObject("reward2Text", &p).addComponent<Text>("");
            // The panel starts hidden so that its first showing happens in openPanel(), after a
            // test has put its own balance into the store.
            p.setActive(false);
            SceneObject& f = scene.createObject("ShowAds");
            front = &f.addComponent<ShowAds_Vosk>();
            front->simple = scene.createObject("simple", &f);
            front->rewarded = scene.createObject("rewarded", &f);
        });
        engine.scenes().open(0);
        // Gives the networks time to load their first ads; watch() needs a rewarded video that is
        // ready.
        runFor(0.5);
    }
    void openPanel() { panel->object().setActive(true); }
    const std::string& text(const Ref<Text>& t) const { return t->text; }
    // Watches the VideoNet rewarded video on screen to its end and lets the result arrive.
    void watch() {
        // A failed ASSERT leaves only this helper, not the test that called it, so later checks in
        // the test still run and may fail as well.
        ASSERT_TRUE(stage().showing());
        ASSERT_TRUE(stage().finish());
        frames(2);
        runFor(0.2); // the placement loads again
    }
    CoinPackPanel* panel = nullptr;
    ShowAds_Vosk* front = nullptr;
};

TEST_F(CoinPacks, TheFirstShowingReadsTheBalanceAndBothPacksFromNothing) {
    openPanel();
    EXPECT_EQ(text(panel->coinsText), "0");
    EXPECT_EQ(text(panel->reward1Text), "0 / 1");
    EXPECT_EQ(text(panel->reward2Text), "0 / 3");
}

TEST_F(CoinPacks, PackOnePaysThreeHundredForOneVideo) {
    store.setInt(keys::Coins, 40);
    openPanel();
    // One video completes this pack: 40 stored coins plus 300 make 340, and the progress label is
    // back at "0 / 1" for the next round.
    panel->RewardCoinPack1();
    watch();
    EXPECT_EQ(store.getInt(keys::Coins, 0), 340);
    EXPECT_EQ(text(panel->coinsText), "340");
    EXPECT_EQ(text(panel->reward1Text), "0 / 1");
    EXPECT_TRUE(saw(LogLevel::Info, "The ad was successfully shown."));
    EXPECT_TRUE(saw(LogLevel::Info, "Reward Received"));
}

TEST_F(CoinPacks, PackTwoPaysFifteenHundredForEveryThirdVideo) {
    openPanel();
    struct Step {
        const char* progress;
        int coins;
        int stored;
    };
    // The third video pays 1500 and sets the stored count back to 0 in the same step; the first
    // two only move the progress.
    const Step steps[] = {{"1 / 3", 0, 1}, {"2 / 3", 0, 2}, {"0 / 3", 1500, 0}};
    for (const Step& s : steps) {
        panel->RewardCoinPack2();
        watch();
        EXPECT_EQ(text(panel->reward2Text), s.progress);
        EXPECT_EQ(store.getInt(keys::Coins, 0), s.coins);
        // The default of -1 tells a count stored as 0 from a key that was never written.
        EXPECT_EQ(store.getInt(keys::Video2Count, -1), s.stored);
    }
}

TEST_F(CoinPacks, PackTwoProgressStartsAgainWithTheScene) {
    openPanel();
    for (int i = 0; i < 2; ++i) {
        panel->RewardCoinPack2();
        watch();
    }
    EXPECT_EQ(text(panel->reward2Text), "2 / 3");
    // Marked before the load, so the connectivity checker is not destroyed together with the old
    // scene.
    engine.markSurvivor(checker->object());
    engine.scenes().load(0);
    frames(1);
    // The load destroys the old panel, so the new one is looked up after the frame in which the
    // change takes place and before openPanel() uses it.
    panel = engine.scenes().active()->find("storePanel")->getComponent<CoinPackPanel>();
    runFor(0.5);
    openPanel();
    // Two videos had brought the stored count to 2, yet the new panel begins at 0.
    EXPECT_EQ(text(panel->reward2Text), "0 / 3");
}

TEST_F(CoinPacks, AFrontRewardPaysTheLastChosenPackAndNothingBeforeAChoice) {
    openPanel();
    front->ShowVideoNetRewardedAd();
    watch();
    EXPECT_EQ(store.getInt(keys::Coins, 0), 0) << "no pack chosen yet";
    panel->RewardCoinPack1();
    watch();
    // The front does not choose a pack itself: pack one, chosen above, pays again, so 300 + 300 =
    // 600.
    front->ShowRewardedAd();
    watch();
    EXPECT_EQ(store.getInt(keys::Coins, 0), 600);
}

TEST_F(CoinPacks, ARewardWithNoPanelOpenIsLoggedAndPaysNothing) {
    openPanel();
    panel->RewardCoinPack1();
    stage().close(); // skipped
    frames(2);
    EXPECT_TRUE(saw(LogLevel::Info, "The ad was skipped before reaching the end."));
    panel->Back();
    EXPECT_FALSE(panel->object().activeSelf());
    // Pack one is still the last choice here, but with the panel closed the reward has nobody to
    // pay it out.
    Data_Vosk::RewardedAdWatched(engine);
    EXPECT_TRUE(saw(LogLevel::Info, "Reward Received"));
    EXPECT_EQ(store.getInt(keys::Coins, 0), 0);
}

TEST_F(CoinPacks, WithVideoNetNotReadyTheRewardedVideoComesFromAppLovin) {
    // Switching the fill off stops later loads only. The video already loaded must be watched
    // first, and the run time after it lets the failed reload pass.
    ads().fill(AdNetwork::VideoNet, false);
    front->ShowVideoNetRewardedAd();
    stage().finish();
    runFor(0.5);
    ASSERT_FALSE(ads().videoNet().isReady(VideoNetSdk::kRewardedPlacement));
    openPanel();
    panel->RewardCoinPack1();
    ASSERT_TRUE(stage().showing());
    EXPECT_EQ(stage().showing()->record.network, AdNetwork::AppLovin);
    EXPECT_EQ(stage().showing()->record.format, AdFormat::Rewarded);
}

TEST_F(CoinPacks, TheFrontsVideoOperationsHideBothObjectsAndShowNothingWhenNotReady) {
    ads().fill(AdNetwork::VideoNet, false);
    front->ShowVideoNet();
    stage().finish();
    runFor(0.5);
    // Counted after the loaded video has been used up, so only a showing by the last
    // ShowVideoNet() could change it.
    int before = int(stage().shown().size());
    // Both are called right before the showing, so the inactive state checked below is the one
    // ShowVideoNet() leaves behind.
    front->EnableRewarded();
    front->EnableSimple();
    front->ShowVideoNet();
    EXPECT_FALSE(front->simple->activeSelf());
    EXPECT_FALSE(front->rewarded->activeSelf());
    EXPECT_EQ(int(stage().shown().size()), before);
}

TEST_F(CoinPacks, TheFrontCachesTheFourLocationsEvenWithChartboostOff) {
    EXPECT_FALSE(AdsIds_Vosk::CB_Promotion);
    for (const char* location : {"MainMenuEnd", "MainMenuStart", "Static", "GameLoopEnd"})
        EXPECT_TRUE(ads().chartboost().hasInterstitial(location)) << location;
    EXPECT_TRUE(saw(LogLevel::Info, "Cache ChartBoost MM Start"));
}

// Settings without an "ads" object make none of the launch objects: the front's start asks nothing.
class FrontWithoutAds : public AdsFixture {};

TEST_F(FrontWithoutAds, TheFrontCachesNothingInALaunchWithoutAdvertisements) {
    ads();
    engine.scenes().add("home", [](Scene& scene) { scene.createObject("ShowAds").addComponent<ShowAds_Vosk>(); });
    engine.scenes().open(0);
    runFor(0.5);
    // Unlike the CoinPacks scene, this one is built without launchObjects(), and the front's start
    // must then make no request at all.
    EXPECT_EQ(stage().requests(AdNetwork::Chartboost), 0);
    for (const char* location : {"MainMenuEnd", "MainMenuStart", "Static", "GameLoopEnd"})
        EXPECT_FALSE(ads().chartboost().hasInterstitial(location)) << location;
    EXPECT_FALSE(saw(LogLevel::Info, "Cache ChartBoost MM Start"));
}

TEST_F(CoinPacks, ChartBoostWithNothingCachedSaysSoAndCaches) {
    // Showing uses up the cached "MainMenuStart", which is why the second call finds nothing.
    front->ChartBoost(); // shows the cached one
    stage().close();
    frames(2);
    front->ChartBoost();
    auto lines = log.snapshot();
    // Guards the index below: with fewer than two lines, size() - 2 would wrap round to a huge
    // number.
    ASSERT_GE(lines.size(), 2u);
    // Order matters here: the attempt is logged first and the miss last, with no line after it.
    EXPECT_EQ(lines[lines.size() - 2].text, "ChartBoost MainMenuStart");
    EXPECT_EQ(lines.back().text, "ChartBoost not available MainMenuStart");
    EXPECT_TRUE(saw(LogLevel::Info, "ChartBoost Shown MainMenuStart"));
}

} // namespace
} // namespace stuntline::testing
