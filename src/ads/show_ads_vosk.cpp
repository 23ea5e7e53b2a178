/*
 * Passes each request straight to one network's SDK, looked up from the engine at every call, so a
 * network that is not offered makes the call do nothing. Most formats are shown only if the SDK
 * says one is ready. The two optional objects, simple and rewarded, are switched by some of the
 * operations. Only the VideoNet rewarded path carries a result callback, which ends in
 * HandleShowResult.
 */
#include "ads/show_ads_vosk.h"

#include "ads/admob_vosk.h"
#include "ads/check_internet_connectivity.h"
#include "platform/ads/applovin_sdk.h"
#include "platform/ads/chartboost_sdk.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"
#include "shell/data_vosk.h"

namespace stuntline {

void ShowAds_Vosk::onStart() {
    // Without the shared connectivity checker the launch has no advertisements (settings without
    // "ads"), and it sends no requests either.
    if (!CheckInternetConnectivity::_instance) return;
    ChartboostSdk* cb = engine().service<ChartboostSdk>();
    if (!cb) return;
    // Each location is requested only if it holds no interstitial yet.
    if (!cb->hasInterstitial("MainMenuEnd")) cb->cacheInterstitial("MainMenuEnd");
    if (!cb->hasInterstitial("MainMenuStart")) {
        cb->cacheInterstitial("MainMenuStart");
        engine().log().info("Cache ChartBoost MM Start");
    }
    if (!cb->hasInterstitial("Static")) cb->cacheInterstitial("Static");
    if (!cb->hasInterstitial("GameLoopEnd")) cb->cacheInterstitial("GameLoopEnd");
}

// Shows the location's interstitial if one is cached; otherwise this call shows nothing and only
// requests one, so that a later call can show it.
void ShowAds_Vosk::chartboostAt(const std::string& location) {
    ChartboostSdk* cb = engine().service<ChartboostSdk>();
    if (!cb) return;
    if (cb->hasInterstitial(location)) cb->showInterstitial(location);
    else cb->cacheInterstitial(location);
}

void ShowAds_Vosk::ChartBoostMMEnd() { chartboostAt("MainMenuEnd"); }
void ShowAds_Vosk::ChartBoostGLEnd() { chartboostAt("GameLoopEnd"); }
void ShowAds_Vosk::ChartBoostStatic() { chartboostAt("Static"); }

// The same show-or-cache choice as chartboostAt, written out here to log each outcome.
void ShowAds_Vosk::ChartBoost() {
    Log& log = engine().log();
    log.info("ChartBoost MainMenuStart");
    ChartboostSdk* cb = engine().service<ChartboostSdk>();
    if (cb && cb->hasInterstitial("MainMenuStart")) {
        cb->showInterstitial("MainMenuStart");
        log.info("ChartBoost Shown MainMenuStart");
    } else {
        log.info("ChartBoost not available MainMenuStart");
        if (cb) cb->cacheInterstitial("MainMenuStart");
    }
}

void ShowAds_Vosk::AdMobBanner() { AdMob_Vosk::RequestBanner(); }

// When none is ready this does nothing, and it does not ask for one either.
void ShowAds_Vosk::AdMobInterstitial() {
    if (AdMob_Vosk::IsInterstitialReady()) AdMob_Vosk::ShowInterstitial();
}

void ShowAds_Vosk::HideAdMobBanner() { AdMob_Vosk::HideBanner(); }
void ShowAds_Vosk::DestroyAdMobBanner() { AdMob_Vosk::DestroyBanner(); }

void ShowAds_Vosk::ShowAppLovin() {
    AppLovinSdk* al = engine().service<AppLovinSdk>();
    if (al && al->hasPreloadedInterstitial()) al->showInterstitial();
}

void ShowAds_Vosk::ShowAppLovinRewarded() {
    // Comes before the readiness test, so both objects are hidden even if no video follows.
    hideBoth();
    AppLovinSdk* al = engine().service<AppLovinSdk>();
    if (al && al->isIncentInterstitialReady()) al->showRewardedInterstitial();
}

void ShowAds_Vosk::ShowAppLovinBanner() {
    if (AppLovinSdk* al = engine().service<AppLovinSdk>()) al->showAd(AppLovinSdk::kCentre, AppLovinSdk::kBottom);
}

void ShowAds_Vosk::HideAppLovinBanner() {
    if (AppLovinSdk* al = engine().service<AppLovinSdk>()) al->hideAd();
}

// Either reference may be unset; the other object is still hidden.
void ShowAds_Vosk::hideBoth() {
    if (rewarded) rewarded->setActive(false);
    if (simple) simple->setActive(false);
}

// Turns simple on only when a video is about to be shown, so it stays hidden when VideoNet is
// missing or not ready. The show call passes no result callback, so this video pays nothing
// through HandleShowResult.
void ShowAds_Vosk::ShowVideoNet() {
    hideBoth();
    VideoNetSdk* vn = engine().service<VideoNetSdk>();
    if (vn && vn->isReady()) {
        if (simple) simple->setActive(true);
        vn->show();
    }
}

bool ShowAds_Vosk::showVideoNetRewarded() {
    VideoNetSdk* vn = engine().service<VideoNetSdk>();
    if (!vn || !vn->isReady(VideoNetSdk::kRewardedPlacement)) return false;
    // The callback captures the engine and not this component, which may be destroyed before the
    // result arrives; the engine must outlive the video.
    Engine* e = &engine();
    vn->show(VideoNetSdk::kRewardedPlacement, ShowOptions{[e](ShowResult r) { HandleShowResult(*e, r); }});
    return true;
}

void ShowAds_Vosk::ShowVideoNetRewardedAd() {
    hideBoth();
    // The answer is ignored on purpose of this operation: with VideoNet not ready, no other
    // network is tried.
    showVideoNetRewarded();
}

// Tries VideoNet first and turns to AppLovin only if nothing was shown, so one request never
// starts two videos. Unlike the two single-network rewarded calls, it leaves simple and rewarded
// as they are.
void ShowAds_Vosk::ShowRewardedAd() {
    if (showVideoNetRewarded()) return;
    AppLovinSdk* al = engine().service<AppLovinSdk>();
    if (al && al->isIncentInterstitialReady()) al->showRewardedInterstitial();
}

void ShowAds_Vosk::EnableRewarded() {
    if (rewarded) rewarded->setActive(true);
}

void ShowAds_Vosk::EnableSimple() {
    if (simple) simple->setActive(true);
}

// Of the three results only Finished pays; a skipped or failed video is just logged.
void ShowAds_Vosk::HandleShowResult(Engine& engine, ShowResult result) {
    switch (result) {
    case ShowResult::Failed: engine.log().error("The ad failed to be shown."); break;
    case ShowResult::Skipped: engine.log().info("The ad was skipped before reaching the end."); break;
    case ShowResult::Finished:
        engine.log().info("The ad was successfully shown.");
        Data_Vosk::RewardedAdWatched(engine);
        break;
    }
}

} // namespace stuntline
