// Each stand-in's events, in the order the real SDK sends them, for each outcome: filled or not,
// shown and closed, played out or skipped; and what each puts on the stage.

#include "ad_networks_fixture.h"
#include "event_journal.h"

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

#include <string>
#include <vector>

namespace stuntline::testing {
namespace {

using Strings = std::vector<std::string>;

class NetworkEvents : public AdNetworksFixture {
protected:
    // The handlers belong to this one ad object, so a replacement made by create stays silent
    // until it is connected too. They capture the fixture, and AdMob calls them on its callback
    // thread.
    void connect(InterstitialAd& ad) {
        ad.onAdLoaded.add([this] { journal.add("loaded"); });
        ad.onAdFailedToLoad.add([this](const std::string& m) { journal.add("failed: " + m); });
        ad.onAdOpening.add([this] { journal.add("opening"); });
        ad.onAdClosed.add([this] { journal.add("closed"); });
        ad.onAdLeavingApplication.add([this] { journal.add("left"); });
    }
    // What the callback thread raised for the frames run so far: each event is due in the frame
    // that handed it over, and that frame's drain waited for it.
    Strings admobEvents() { return journal.take(); }
    // Written from the AdMob callback thread as well as the test's own, so its entries and thread
    // ids are reached only under its mutex.
    EventJournal journal;
};

// ---- AdMob ---------------------------------------------------------------------------------------

TEST_F(NetworkEvents, AdMobInterstitialEventsComeInOrderOnTheSdksOwnThread) {
    // A case with show set but no fill checks that showing an ad which never loaded neither opens
    // anything nor adds an event after the failure.
    struct Case {
        bool fill;
        bool show;
        Strings expected;
    };
    const Case cases[] = {
        {true, false, {"loaded"}},
        {true, true, {"loaded", "opening", "closed"}},
        {false, true, {"failed: No fill"}},
    };
    // The cases share one SDK and one stage, so the request and show counts checked after the loop
    // are totals over all three.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fill ? "filled" : "no fill") + (c.show ? ", shown" : ""));
        ads().fill(AdNetwork::AdMob, c.fill);
        auto ad = InterstitialAd::create(ads().admob(), "ca-app-pub-test/interstitial");
        connect(*ad);
        ad->loadAd(AdRequest::Builder().addTestDevice("123456789012345").build());
        // No frame has run since the load, so even a filled ad must not be ready yet; the answer
        // comes in a later frame.
        EXPECT_FALSE(ad->isLoaded());
        runFor(0.5);
        EXPECT_EQ(ad->isLoaded(), c.fill);
        if (c.show) {
            ad->show();
            EXPECT_EQ(stage().showing().has_value(), c.fill);
            EXPECT_FALSE(ad->isLoaded()) << "an interstitial shows once";
            frames(1);
            stage().close();
            frames(2); // the stage ends it, the next frame hears of it
        }
        EXPECT_EQ(admobEvents(), c.expected);
    }
    // Taking the entries leaves the recorded thread ids in place, so this covers the events of all
    // three cases, not just the last. A single event raised on the test's thread would add a
    // second id and fail it.
    EXPECT_EQ(journal.threads(), std::set<std::thread::id>{ads().admob().callbackThreadId()});
    EXPECT_NE(ads().admob().callbackThreadId(), std::this_thread::get_id());
    // The unfilled load counts as a request, giving three, but only the filled and shown case
    // leaves a record on the stage, giving one.
    EXPECT_EQ(stage().requests(AdNetwork::AdMob), 3);
    ASSERT_EQ(stage().shown().size(), 1u);
    EXPECT_EQ(stage().shown()[0].network, AdNetwork::AdMob);
    EXPECT_EQ(stage().shown()[0].format, AdFormat::Interstitial);
}

// The second ad has no handlers until after the close, so the three journal entries can only come
// from the first, whose last reference in the test is already gone. Were its events tied to that
// reference, the closing one would be lost.
TEST_F(NetworkEvents, AShownInterstitialStillReportsItsCloseAfterTheGameReplacedItsReference) {
    auto ad = InterstitialAd::create(ads().admob(), "unit");
    connect(*ad);
    ad->loadAd({});
    runFor(0.5);
    ad->show();
    // As the adapter does: a new interstitial at once after the show, replacing the only reference.
    ad = InterstitialAd::create(ads().admob(), "unit");
    ad->loadAd({});
    frames(1);
    stage().close();
    frames(2); // the stage ends it, the next frame hears of it
    EXPECT_EQ(admobEvents(), (Strings{"loaded", "opening", "closed"}));
    runFor(0.5);
    EXPECT_TRUE(ad->isLoaded());

    // Its loaded event has gone, to no handler, in the frame that answered the load.
    connect(*ad);
    // Handlers were attached just before, so the empty journal at the end shows that destroy
    // silences the ad, and not merely that nobody was listening. The later load and show must be
    // ignored as well.
    ad->destroy();
    EXPECT_FALSE(ad->isLoaded());
    ad->loadAd({});
    ad->show();
    runFor(1.0);
    EXPECT_TRUE(admobEvents().empty()) << "a destroyed ad raises nothing";
    EXPECT_FALSE(stage().showing());
}

TEST_F(NetworkEvents, ALoadAgainReplacesThePendingOneAndAnAdOutlivingItsSdkDoesNothing) {
    auto ad = InterstitialAd::create(ads().admob(), "unit");
    connect(*ad);
    ad->loadAd({});
    frames(10);
    ad->loadAd({});
    // Long enough for both loads to be answered had the first stayed pending, so one entry instead
    // of two shows that the second load cancelled it.
    runFor(0.6);
    EXPECT_EQ(admobEvents(), Strings{"loaded"}) << "the first load's answer is dropped";
    // The SDK goes away while the test still holds the ad. Each call after this must return
    // without reaching the SDK, and readiness must read false although the ad had loaded.
    networks.reset();
    EXPECT_FALSE(ad->isLoaded());
    ad->loadAd({});
    ad->show();
    ad->destroy();
}

TEST_F(NetworkEvents, AdMobBannersGoOnScreenWhenLoadedAndEachKeepsItsOwnState) {
    EXPECT_FALSE(ads().admob().initialized());
    ads().admob().initialize("ca-app-pub-test~app");
    EXPECT_TRUE(ads().admob().initialized());

    auto first = BannerView::create(ads().admob(), "banner", AdSize::SmartBanner, AdPosition::Bottom);
    first->onAdLoaded.add([this] { journal.add("first loaded"); });
    first->loadAd({});
    frames(1);
    EXPECT_TRUE(stage().banners().empty()) << "not before it has loaded";
    runFor(0.5);
    // Created once the first banner is already on the stage, which fixes the order checked below:
    // index 0 is the first banner and index 1 the second.
    auto second = BannerView::create(ads().admob(), "banner", AdSize::Banner, AdPosition::Top);
    second->loadAd({});
    first.reset(); // the game's reference replaced: the banner stays on screen
    runFor(0.5);
    ASSERT_EQ(stage().banners().size(), 2u);
    // These refer to the stage's own entries, which is how the checks below see hide take effect.
    // Neither may be used after the destroy, which removes an entry from that list.
    const AdBanner& a = stage().banners()[0].banner;
    const AdBanner& b = stage().banners()[1].banner;
    EXPECT_EQ(a.position, "Bottom");
    EXPECT_EQ(a.size, "SmartBanner");
    EXPECT_EQ(a.sizeDp, glm::vec2(0, 32));
    EXPECT_EQ(b.position, "Top");
    EXPECT_TRUE(a.visible && b.visible);

    second->hide();
    EXPECT_TRUE(a.visible) << "hiding the current banner leaves the first";
    EXPECT_FALSE(b.visible);
    second->show();
    EXPECT_TRUE(second->visible());
    second->destroy();
    EXPECT_EQ(stage().banners().size(), 1u);
    EXPECT_EQ(stage().requests(AdNetwork::AdMob), 0) << "banner loads are not interstitial requests";

    // Turned off only after the first two banners have loaded, so just the third fails. It must
    // add nothing to the stage, where one banner is left after the destroy.
    ads().fill(AdNetwork::AdMob, false);
    auto failing = BannerView::create(ads().admob(), "banner", AdSize::Banner, AdPosition::Top);
    failing->onAdFailedToLoad.add([this](const std::string& m) { journal.add("failed: " + m); });
    failing->loadAd({});
    runFor(0.5);
    // Two banners loaded but only the first had a loaded handler, hence one loaded entry.
    EXPECT_EQ(admobEvents(), (Strings{"first loaded", "failed: No fill"}));
    EXPECT_EQ(stage().banners().size(), 1u);
}

// ---- Chartboost ----------------------------------------------------------------------------------

class ChartboostEvents : public NetworkEvents {
protected:
    // Chartboost raises its events on the SDK and not on an ad object, so each entry carries the
    // location to tell the interstitials apart. The handler for shouldDisplayInterstitial also
    // answers: its return value decides whether the show goes ahead.
    void subscribe() {
        ChartboostSdk& cb = ads().chartboost();
        cb.didCacheInterstitial.add([this](const std::string& l) { journal.add("didCacheInterstitial " + l); });
        cb.didFailToLoadInterstitial.add([this](const std::string& l, CBImpressionError e) {
            journal.add("didFailToLoadInterstitial " + l + " " + std::string(cbImpressionErrorName(e)));
        });
        cb.shouldDisplayInterstitial.add([this](const std::string& l) {
            journal.add("shouldDisplayInterstitial " + l);
            return allowDisplay;
        });
        cb.didDisplayInterstitial.add([this](const std::string& l) { journal.add("didDisplayInterstitial " + l); });
        cb.didCloseInterstitial.add([this](const std::string& l) { journal.add("didCloseInterstitial " + l); });
        cb.didDismissInterstitial.add([this](const std::string& l) { journal.add("didDismissInterstitial " + l); });
    }
    // Read each time the SDK asks, so a test can change the answer between two shows without
    // subscribing again.
    bool allowDisplay = true;
};

TEST_F(ChartboostEvents, CacheShowAndCloseReportInChartboostsOrderPerLocation) {
    subscribe();
    ChartboostSdk& cb = ads().chartboost();
    cb.cacheInterstitial("MainMenuEnd");
    cb.cacheInterstitial("MainMenuEnd"); // already loading: nothing more
    // MainMenuEnd was requested before this and still gets its ad, while Static, requested after
    // it, fails. Fill is therefore settled when the load starts, not when its answer arrives.
    ads().fill(AdNetwork::Chartboost, false);
    cb.cacheInterstitial("Static");
    runFor(0.5);
    EXPECT_TRUE(cb.hasInterstitial("MainMenuEnd"));
    EXPECT_FALSE(cb.hasInterstitial("Static"));
    EXPECT_FALSE(cb.hasInterstitial("GameLoopEnd"));
    EXPECT_EQ(journal.take(), (Strings{"didCacheInterstitial MainMenuEnd", "didFailToLoadInterstitial Static NoAdFound"}));
    // Three cache calls make two requests, since the repeated MainMenuEnd call joined the load
    // already under way.
    EXPECT_EQ(stage().requests(AdNetwork::Chartboost), 2);
    cb.cacheInterstitial("MainMenuEnd");
    EXPECT_EQ(stage().requests(AdNetwork::Chartboost), 2) << "cached already";

    cb.showInterstitial("MainMenuEnd");
    // Read before any frame runs: the question is put inside showInterstitial itself, while the
    // display event waits for a later frame.
    EXPECT_EQ(journal.take(), Strings{"shouldDisplayInterstitial MainMenuEnd"}) << "asked at the show";
    ASSERT_TRUE(stage().showing());
    EXPECT_EQ(stage().showing()->record.location, "MainMenuEnd");
    EXPECT_FALSE(cb.hasInterstitial("MainMenuEnd")) << "shown, so no longer cached";
    frames(1);
    stage().close();
    frames(2); // the stage ends it, the next frame hears of it
    EXPECT_EQ(journal.take(), (Strings{"didDisplayInterstitial MainMenuEnd", "didCloseInterstitial MainMenuEnd",
                                       "didDismissInterstitial MainMenuEnd"}));
    runFor(5.0);
    EXPECT_FALSE(cb.hasInterstitial("MainMenuEnd")) << "no automatic caching";
}

TEST_F(ChartboostEvents, ADeclinedOrCrowdedDisplayKeepsTheInterstitialAndAnUncachedShowLoadsFirst) {
    subscribe();
    ChartboostSdk& cb = ads().chartboost();
    cb.cacheInterstitial("Static");
    runFor(0.5);
    journal.take();
    allowDisplay = false;
    cb.showInterstitial("Static");
    EXPECT_FALSE(stage().showing());
    EXPECT_TRUE(cb.hasInterstitial("Static"));
    allowDisplay = true;

    // Puts another network's ad on the stage directly, so that Chartboost's next show finds the
    // screen taken.
    AdStage::Presentation other;
    other.network = AdNetwork::AdMob;
    ASSERT_TRUE(stage().present(std::move(other)));
    cb.showInterstitial("Static");
    frames(1);
    // The first question belongs to the declined show, which raises nothing more. The second was
    // answered yes and then failed on the occupied stage, so the handler is asked before the stage
    // is tried. Both shows leave the interstitial cached.
    EXPECT_EQ(journal.take(), (Strings{"shouldDisplayInterstitial Static", "shouldDisplayInterstitial Static",
                                       "didFailToLoadInterstitial Static ImpressionAlreadyVisible"}));
    EXPECT_TRUE(cb.hasInterstitial("Static"));
    stage().close();

    cb.showInterstitial("GameLoopEnd");
    frames(1);
    EXPECT_FALSE(stage().showing()) << "it loads first";
    runFor(0.5);
    ASSERT_TRUE(stage().showing());
    EXPECT_EQ(stage().showing()->record.location, "GameLoopEnd");
    frames(1);
    // For an uncached location the question follows the load rather than the show call, so the
    // cache event comes first. The display then happens with no second show call.
    EXPECT_EQ(journal.take(), (Strings{"didCacheInterstitial GameLoopEnd", "shouldDisplayInterstitial GameLoopEnd",
                                       "didDisplayInterstitial GameLoopEnd"}));
}

TEST_F(ChartboostEvents, TheSettingsGiveTheAppIdAndHandlersComeAndGo) {
    // The settings are filled in before the SDK is first reached and supply its identifiers; a
    // later setAppId overrides them.
    settings.chartboostId = "cb-app";
    settings.chartboostSignature = "cb-signature";
    ChartboostSdk& cb = ads().chartboost();
    EXPECT_EQ(cb.appId(), "cb-app");
    EXPECT_EQ(cb.appSignature(), "cb-signature");
    cb.setAppId("other", "sig");
    EXPECT_EQ(cb.appId(), "other");

    EXPECT_EQ(cb.subscriptions(), 0u);
    // Adding a handler returns the token that removes it. The subscription count spans all the
    // SDK's events, so one handler on each of two events makes 2.
    auto a = cb.didCompleteRewardedVideo.add([this](const std::string& l, int reward) {
        journal.add("didCompleteRewardedVideo " + std::to_string(reward) + " " + l);
    });
    auto b = cb.didPauseClickForConfirmation.add([] {});
    EXPECT_EQ(cb.subscriptions(), 2u);
    cb.didCompleteRewardedVideo.emit("Default", 5);
    EXPECT_EQ(journal.take(), Strings{"didCompleteRewardedVideo 5 Default"}) << "tests raise what the stand-in never does";
    cb.didCompleteRewardedVideo.remove(a);
    cb.didPauseClickForConfirmation.remove(b);
    EXPECT_EQ(cb.subscriptions(), 0u);
    EXPECT_TRUE(cb.shouldDisplayMoreApps.ask("Default")) << "nobody says no";
}

// ---- AppLovin ------------------------------------------------------------------------------------

class AppLovinEvents : public NetworkEvents {
protected:
    void SetUp() override {
        // AppLovin finds its listener by object name, so this name must match the one passed to
        // setUnityAdListener. The recorder pointer is set while the scene is built and is null
        // until then.
        open([this](Scene& s) { recorder = &s.createObject("AppLovinListener").addComponent<EventTextRecorder>(); });
        frames(1);
    }
    // The key has to be set before the SDK is initialised; with an empty one it stays
    // uninitialised, though the listener is still registered.
    void start(std::string key = "applovin-test-key") {
        AppLovinSdk& al = ads().applovin();
        al.setSdkKey(std::move(key));
        al.initializeSdk();
        al.setUnityAdListener("AppLovinListener");
    }
    Strings texts() { return std::exchange(recorder->texts, {}); }
    EventTextRecorder* recorder = nullptr;
};

TEST_F(AppLovinEvents, EventTextsReachTheListenersComponentsInTheSdksOrder) {
    struct Case {
        const char* name;
        bool rewarded;
        bool fill;
        bool playOut;
        Strings expected;
    };
    // The two rewarded cases differ in one text: played out, the fourth is REWARDAPPROVEDINFO with
    // amount and currency; closed early, it is USERCLOSEDEARLY. A case without fill is shown as
    // well, and its lone LOADFAILED proves that such a show sends nothing.
    const Case cases[] = {
        {"interstitial", false, true, false, {"LOADEDINTER", "DISPLAYEDINTER", "HIDDENINTER"}},
        {"rewarded, watched", true, true, true,
         {"LOADEDREWARDED", "VIDEOBEGAN", "VIDEOSTOPPED", "REWARDAPPROVEDINFO|10|coins", "HIDDENREWARDED"}},
        {"rewarded, closed early", true, true, false,
         {"LOADEDREWARDED", "VIDEOBEGAN", "VIDEOSTOPPED", "USERCLOSEDEARLY", "HIDDENREWARDED"}},
        {"interstitial, no fill", false, false, false, {"LOADFAILED"}},
        {"rewarded, no fill", true, false, false, {"LOADFAILED"}},
    };
    start();
    AppLovinSdk& al = ads().applovin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ads().fill(AdNetwork::AppLovin, c.fill);
        c.rewarded ? al.loadRewardedInterstitial() : al.preloadInterstitial();
        runFor(0.5);
        EXPECT_EQ(c.rewarded ? al.isIncentInterstitialReady() : al.hasPreloadedInterstitial(), c.fill);
        c.rewarded ? al.showRewardedInterstitial() : al.showInterstitial();
        if (c.fill) {
            ASSERT_TRUE(stage().showing());
            EXPECT_EQ(stage().showing()->record.format, c.rewarded ? AdFormat::Rewarded : AdFormat::Interstitial);
            frames(1);
            c.playOut ? stage().finish() : stage().close();
        } else {
            EXPECT_FALSE(stage().showing());
        }
        frames(2); // the stage ends it, the next frame hears of it
        EXPECT_EQ(texts(), c.expected);
    }
    // Five cases, five loads: showing without a loaded ad starts no new request, unlike
    // Chartboost's show.
    EXPECT_EQ(stage().requests(AdNetwork::AppLovin), 5);
}

TEST_F(AppLovinEvents, LoadsBeforeTheSdkStartedFailAndRawTextsGoOutAsTheSdkWould) {
    // Registers the listener without starting the SDK, so the failure text has somewhere to go
    // when the load is refused.
    ads().applovin().setUnityAdListener("AppLovinListener");
    ads().applovin().preloadInterstitial();
    frames(1);
    EXPECT_EQ(texts(), Strings{"LOADFAILED"});
    EXPECT_TRUE(logged(LogLevel::Error, "AppLovin"));
    start("");
    EXPECT_FALSE(ads().applovin().initialized()) << "no key, no start";

    ads().deliverAppLovinEvent("REWARDAPPROVEDINFO|10|coins");
    EXPECT_TRUE(texts().empty()) << "delivered in the next frame";
    frames(1);
    EXPECT_EQ(texts(), Strings{"REWARDAPPROVEDINFO|10|coins"});
}

TEST_F(AppLovinEvents, TheBannerTakesAppLovinsPositionValuesOrDp) {
    start();
    AppLovinSdk& al = ads().applovin();
    struct Case {
        float x, y;
        const char* position;
    };
    // The SDK's constants translate to a named place, with a centred axis left out of the name
    // unless both are centred. Other numbers are taken as an offset in dp, so 20 and 40 give
    // "20,40".
    const Case cases[] = {{AppLovinSdk::kCentre, AppLovinSdk::kBottom, "Bottom"},
                          {AppLovinSdk::kLeft, AppLovinSdk::kTop, "TopLeft"},
                          {AppLovinSdk::kCentre, AppLovinSdk::kCentre, "Center"},
                          {AppLovinSdk::kRight, AppLovinSdk::kCentre, "Right"},
                          {20.0f, 40.0f, "20,40"}};
    al.showAd(AppLovinSdk::kCentre, AppLovinSdk::kBottom);
    EXPECT_TRUE(stage().banners().empty());
    runFor(0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        al.showAd(c.x, c.y);
        // Each further showAd moves the same banner, so the stage holds one throughout and a
        // single LOADEDBANNER arrives by the end.
        ASSERT_EQ(stage().banners().size(), 1u);
        EXPECT_EQ(stage().banners()[0].banner.position, c.position);
        EXPECT_TRUE(stage().banners()[0].banner.visible);
    }
    EXPECT_EQ(stage().banners()[0].banner.offset, glm::vec2(20, 40));
    al.hideAd();
    EXPECT_FALSE(stage().banners()[0].banner.visible);
    frames(1);
    EXPECT_EQ(texts(), Strings{"LOADEDBANNER"});
}

// ---- VideoNet ------------------------------------------------------------------------------------

TEST_F(NetworkEvents, VideoNetResultsSayHowTheVideoEndedOrWhyItWasNotShown) {
    VideoNetSdk& vn = ads().videoNet();
    std::vector<ShowResult> results;
    ShowOptions options{[&](ShowResult r) { results.push_back(r); }};

    // Shown before initialize, so it must fail, and the result must still wait for the next frame
    // as a successful one would.
    vn.show(VideoNetSdk::kRewardedPlacement, options);
    EXPECT_TRUE(results.empty()) << "never inside the show";
    frames(1);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed}) << "not initialised";

    vn.initialize("1234567", false);
    EXPECT_FALSE(vn.testMode());
    EXPECT_FALSE(vn.isReady());
    runFor(0.5);
    EXPECT_TRUE(vn.isReady());
    EXPECT_TRUE(vn.isReady(VideoNetSdk::kRewardedPlacement));
    EXPECT_FALSE(vn.isReady("elsewhere"));
    EXPECT_EQ(stage().requests(AdNetwork::VideoNet), 2) << "both placements load at the start";

    struct Case {
        std::string_view placement;
        bool playOut;
        AdFormat format;
        ShowResult expected;
    };
    // A full run gives Finished and a close gives Skipped. The last placement does not exist, so
    // its show fails without reaching the stage and its format is never compared.
    const Case cases[] = {{VideoNetSdk::kRewardedPlacement, true, AdFormat::Rewarded, ShowResult::Finished},
                          {VideoNetSdk::kRewardedPlacement, false, AdFormat::Rewarded, ShowResult::Skipped},
                          {VideoNetSdk::kDefaultPlacement, true, AdFormat::Video, ShowResult::Finished},
                          {"elsewhere", true, AdFormat::Video, ShowResult::Failed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.placement));
        results.clear();
        runFor(0.5); // the placement has loaded again since its last show
        vn.show(c.placement, options);
        if (c.expected != ShowResult::Failed) {
            ASSERT_TRUE(stage().showing());
            EXPECT_EQ(stage().showing()->record.format, c.format);
            EXPECT_FALSE(vn.isReady(c.placement)) << "it loads again after a show";
            frames(1);
            // Closing cuts the video short, while running for its full length lets the stage end
            // it by itself, without a call to finish.
            if (!c.playOut) stage().close();
            else runFor(AdStage::kVideoSeconds);
        }
        frames(2); // the stage ends it, the next frame hears of it
        EXPECT_EQ(results, std::vector<ShowResult>{c.expected});
    }
    // The plain show has no result to give.
    runFor(0.5);
    vn.show();
    EXPECT_TRUE(stage().showing());
    stage().finish();
    frames(1);
    vn.initialize("other", true);
    EXPECT_EQ(vn.gameId(), "1234567") << "the second initialisation is ignored";
}

TEST_F(NetworkEvents, AVideoNetPlacementWithoutFillTriesAgainLaterOrAtOnceWhenFillIsForcedOn) {
    ads().fill(AdNetwork::VideoNet, false);
    VideoNetSdk& vn = ads().videoNet();
    vn.initialize("1234567", true);
    runFor(0.5);
    EXPECT_FALSE(vn.isReady());
    EXPECT_EQ(stage().requests(AdNetwork::VideoNet), 2);
    // Covers one retry interval and a margin, so each of the two placements asks once more and the
    // count goes from 2 to 4.
    runFor(VideoNetSdk::kRetrySeconds + 0.5);
    EXPECT_EQ(stage().requests(AdNetwork::VideoNet), 4) << "each placement tried again once";
    EXPECT_FALSE(vn.isReady());
    ads().fill(AdNetwork::VideoNet, true);
    // Checked with no frame run since fill was turned on: the change itself starts both loads,
    // taking the count from 4 to 6 without waiting out the retry interval.
    EXPECT_EQ(stage().requests(AdNetwork::VideoNet), 6);
    runFor(0.5);
    EXPECT_TRUE(vn.isReady());
    EXPECT_TRUE(vn.isReady(VideoNetSdk::kRewardedPlacement));
}

} // namespace
} // namespace stuntline::testing
