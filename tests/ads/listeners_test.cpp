// The network event listeners: AppLovin's texts through Lovin_Vosk and AppLovinAdEventListener,
// and Chartboost's delegate. The coin-pack panel is open on the first pack where a reward counts.

#include "ads_fixture.h"

#include "ads/chartboost_listeners.h"
#include "ads/coin_pack_panel.h"
#include "ads/reward_event_text.h"
#include "platform/ads/applovin_sdk.h"
#include "platform/ads/chartboost_sdk.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/log/log.h"
#include "shell/player_keys.h"

namespace stuntline::testing {
namespace {

// Feeds AppLovin event texts and Chartboost delegate signals to their listeners and checks what
// comes of them: coins, volume, audio pause, the showing flag and the stored trace. The AppLovin
// fixture opens the launch objects with a coin-pack panel, runs half a second, then picks up the
// listener; event() delivers a text and steps one frame before the checks. The Chartboost fixture
// builds just its listener and emits the signals with no frames between.
class AppLovinEvents : public AdsFixture {
protected:
    void SetUp() override {
        engine.scenes().add("startup", [this](Scene& scene) {
            launchObjects(scene);
            panel = &scene.createObject("storePanel").addComponent<CoinPackPanel>();
        });
        // Added second, so it has build index 1, the index the reload-limit test needs for its
        // menu scene.
        engine.scenes().add("home", [](Scene&) {});
        engine.scenes().open(0);
        runFor(0.5);
        lovin = engine.findObject("AppLovinListener")->getComponent<Lovin_Vosk>();
    }
    void event(const std::string& text) {
        ads().deliverAppLovinEvent(text);
        frames(1);
    }
    CoinPackPanel* panel = nullptr;
    Lovin_Vosk* lovin = nullptr;
};

struct RewardCase {
    const char* text;
    // The amount is the chosen pack's, not the text's: 10 and 2.5 both pay 300.
    int paid;          // coins
    float volumeAfter; // the volume was 0 before
    bool reloaded;     // a new rewarded video was asked for
};

class RewardTexts : public AppLovinEvents, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardTexts, AnAppLovinRewardPaysOnlyWithANumberAndACurrency) {
    const RewardCase& c = GetParam();
    // AppLovin's rewarded video on hand is watched unheard (no network), so a reload is a new
    // request; then pack 1 is chosen, its VideoNet video skipped.
    offline();
    ads().applovin().showRewardedInterstitial();
    ASSERT_TRUE(stage().finish());
    frames(2);
    reachability.setMode(ReachabilityMode::Local);
    panel->RewardCoinPack1();
    ASSERT_TRUE(stage().close());
    frames(2);
    // Coins and volume are zeroed after both videos, so whatever those did cannot count as the
    // event's work.
    store.setInt(keys::Coins, 0);
    listener.setVolume(0.0f);
    int requests = stage().requests(AdNetwork::AppLovin);
    event(c.text);
    EXPECT_EQ(store.getInt(keys::Coins, 0), c.paid);
    EXPECT_EQ(listener.volume(), c.volumeAfter);
    EXPECT_EQ(stage().requests(AdNetwork::AppLovin) > requests, c.reloaded);
    EXPECT_EQ(storedText(keys::AdTrace), "rewarded ad is called");
}

// Volume and pay are decided apart. With 10 and no currency the number is enough to bring the
// volume from 0 to 1, but nothing is paid and nothing reloads. With ten, or an empty amount, the
// number test fails and the volume stays 0 although a currency follows.
INSTANTIATE_TEST_SUITE_P(Texts, RewardTexts,
                         ::testing::Values(RewardCase{"REWARDAPPROVEDINFO|10|coins", 300, 1.0f, true},
                                           RewardCase{"REWARDAPPROVEDINFO|10", 0, 1.0f, false},
                                           RewardCase{"REWARDAPPROVEDINFO|ten|coins", 0, 0.0f, false},
                                           RewardCase{"REWARDAPPROVEDINFO", 0, 0.0f, false},
                                           RewardCase{"REWARDAPPROVEDINFO|2.5|coins", 300, 1.0f, true},
                                           RewardCase{"REWARDAPPROVEDINFO||coins", 0, 0.0f, false}));

TEST(RewardEventText, SplitsAtEveryBar) {
    // The marker is found even after a leading x, -3 counts as a number, and the fourth field
    // changes nothing.
    auto r = readRewardEventText("xREWARDAPPROVEDINFO|-3|coins|extra");
    EXPECT_TRUE(r.rewardEvent && r.amountIsNumber && r.hasCurrency);
    // Plain digits are wanted: inf and the exponent form 1e5 are refused, though common number
    // parsers take both.
    EXPECT_FALSE(readRewardEventText("REWARDAPPROVEDINFO|inf|coins").amountIsNumber);
    EXPECT_FALSE(readRewardEventText("REWARDAPPROVEDINFO|1e5|coins").amountIsNumber);
    EXPECT_FALSE(readRewardEventText("LOADFAILED").rewardEvent);
}

TEST_F(AppLovinEvents, ARewardWhileNoNetworkIsReportedIsDropped) {
    // A pack is chosen first, so the missing payment is due to the network and not to a lack of
    // choice. Even the trace stays unwritten.
    panel->RewardCoinPack1();
    offline();
    event("REWARDAPPROVEDINFO|10|coins");
    EXPECT_EQ(store.getInt(keys::Coins, 0), 0);
    EXPECT_FALSE(store.hasKey(keys::AdTrace));
}

TEST_F(AppLovinEvents, AnInterstitialMutesAndItsEndRestoresTheVolumeThePlayerSet) {
    // With sound 1 the volume goes 1, 0, 1; with sound 0 it must stay 0, which a handler that
    // simply set full volume would fail.
    for (int sound : {1, 0}) {
        store.setInt(keys::Sound, sound);
        listener.setVolume(float(sound));
        event("DISPLAYEDINTER");
        EXPECT_EQ(listener.volume(), 0.0f);
        EXPECT_TRUE(AppController_Vosk::adShowing);
        event("HIDDENINTER");
        EXPECT_EQ(listener.volume(), float(sound)) << "sound setting " << sound;
        EXPECT_FALSE(AppController_Vosk::adShowing);
    }
}

TEST_F(AppLovinEvents, LoadFailuresReloadAtMostAHundredTimesUntilAnEventInTheMenuScene) {
    engine.scenes().load("home"); // build index 1, the menu scene
    frames(1);
    event("LOADEDINTER");
    engine.scenes().add("game", [](Scene&) {});
    engine.scenes().load("game");
    frames(1);
    // Handed straight to the listener with no frames between; of 101 failures the last asks for
    // nothing, so the count stops at 100.
    for (int i = 0; i < 101; ++i) lovin->onAppLovinEventReceived("LOADFAILED");
    EXPECT_EQ(lovin->reloads(), 100);
    engine.scenes().load("home");
    frames(1);
    // This event first clears the 100 because the menu scene is active, then counts its own
    // reload, giving 1 rather than 0.
    lovin->onAppLovinEventReceived("LOADFAILED");
    EXPECT_EQ(lovin->reloads(), 1);
}

TEST_F(AppLovinEvents, TheLightListenerOnlyPausesAndResumesAndTracesTheRawText) {
    auto& light = engine.findObject("AppLovinListener")->addComponent<AppLovinAdEventListener>();
    (void)light;
    listener.setVolume(0.5f);
    event("VIDEOBEGAN");
    EXPECT_TRUE(listener.paused());
    event("VIDEOSTOPPED");
    EXPECT_FALSE(listener.paused());
    EXPECT_EQ(storedText(keys::AdTrace), "VIDEOSTOPPED");
    listener.setPaused(true);
    event("REWARDAPPROVEDINFO|10|coins");
    EXPECT_FALSE(listener.paused());
    // The full listener stores a fixed phrase for a reward, as the reward rows show, so finding
    // the raw text proves the order of the two writes.
    EXPECT_EQ(storedText(keys::AdTrace), "REWARDAPPROVEDINFO|10|coins") << "the light listener writes last";
}

class ChartboostEvents : public AdsFixture {
protected:
    void SetUp() override {
        ads();
        engine.scenes().add("test", [this](Scene& scene) {
            cb = &scene.createObject("ChartBoostListeners").addComponent<ChartBoostListeners>();
        });
        engine.scenes().open(0);
    }
    ChartBoostListeners* cb = nullptr;
};

TEST_F(ChartboostEvents, ADisplayedInterstitialPausesTheAudioUntilItIsDismissed) {
    ads().chartboost().didDisplayInterstitial.emit("Static");
    EXPECT_TRUE(listener.paused());
    EXPECT_TRUE(AppController_Vosk::adShowing);
    ads().chartboost().didDismissInterstitial.emit("Static");
    EXPECT_FALSE(listener.paused());
    EXPECT_FALSE(AppController_Vosk::adShowing);
    EXPECT_TRUE(saw(LogLevel::Info, "didDisplayInterstitial: Static"));
    EXPECT_TRUE(saw(LogLevel::Info, "didDismissInterstitial: Static"));
}

TEST_F(ChartboostEvents, ACompletedRewardedVideoIsLoggedAndPaysNothing) {
    ads().chartboost().didCompleteRewardedVideo.emit("Default", 5);
    EXPECT_TRUE(saw(LogLevel::Info, "didCompleteRewardedVideo: reward 5 at location Default"));
    EXPECT_FALSE(store.hasKey(keys::Coins));
    ads().chartboost().didFailToLoadInterstitial.emit("Static", CBImpressionError::NoAdFound);
    EXPECT_TRUE(saw(LogLevel::Info, "didFailToLoadInterstitial: NoAdFound at location Static"));
    EXPECT_TRUE(ads().chartboost().shouldDisplayRewardedVideo.ask("Default"));
}

TEST_F(ChartboostEvents, EachEnableSubscribesAllTwentySixOnceAndEachDisableLetsGo) {
    EXPECT_EQ(ads().chartboost().subscriptions(), 26u);
    cb->object().setActive(false);
    EXPECT_EQ(ads().chartboost().subscriptions(), 0u);
    // One off-and-on through the object, one through the component: a disable that left its
    // handlers behind would give 52 here.
    cb->object().setActive(true);
    cb->setEnabled(false);
    cb->setEnabled(true);
    EXPECT_EQ(ads().chartboost().subscriptions(), 26u);
}

} // namespace
} // namespace stuntline::testing
