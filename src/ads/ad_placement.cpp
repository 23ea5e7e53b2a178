/*
 * Decides which ad network is asked for an interstitial once a connectivity answer arrives. A
 * positive answer goes to AdsCall, which picks by location; a negative one goes straight to the
 * AdMob step. The fixed orders try their networks within one call and leave count alone, while the
 * sequence turns count into a priority, the priority into a network step, and comes back through
 * nextStep when that step misses. The flags set in AdsCall choose the Chartboost location in the
 * sequence, and AdsIds_Vosk::adsCount is shared by all placements.
 */
#include "ads/ad_placement.h"

#include "ads/admob_vosk.h"
#include "ads/ads_ids_vosk.h"
#include "platform/ads/ad_stage.h"
#include "platform/ads/applovin_sdk.h"
#include "platform/ads/chartboost_sdk.h"
#include "platform/ads/video_net_sdk.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/store.h"
#include "shell/player_keys.h"

#include <exception>
#include <optional>

namespace stuntline {

std::string_view adLocationName(AdLocation location) {
    switch (location) {
    case AdLocation::MainMenu: return "MainMenu";
    case AdLocation::Selection: return "Selection";
    case AdLocation::Pause: return "Pause";
    case AdLocation::GameEnd: return "GameEnd";
    }
    return "None";
}

// The three lookups use engine_ unchecked, so callers test it first. A null result counts as a
// miss for that network.
ChartboostSdk* AdPlacement::chartboost() const { return engine_->service<ChartboostSdk>(); }
AppLovinSdk* AdPlacement::applovin() const { return engine_->service<AppLovinSdk>(); }
VideoNetSdk* AdPlacement::videoNet() const { return engine_->service<VideoNetSdk>(); }

void AdPlacement::removeLoadingPanel() {
    if (SceneObject* panel = AdloadP.get(); panel && engine_) engine_->destroy(*panel);
    AdloadP.reset();
}

void AdPlacement::caught(const char* what, bool asException) {
    if (asException) engine_->log().exception(what);
    else engine_->log().error(what);
    removeLoadingPanel();
}

void AdPlacement::InternetResponce(bool resp, const PingProbe* /*probe*/) {
    if (!engine_) return;
    // What the networks put up now is this placement's.
    std::optional<AdStage::PlacementScope> scope;
    // The scope lasts to the end of the function, so it covers both calls below; without a stage
    // it stays empty and the networks are asked all the same.
    if (AdStage* stage = engine_->service<AdStage>()) scope.emplace(*stage, std::string(adLocationName(adLocation)));
    if (resp) AdsCall();
    else AdmobInterstitail();
}

void AdPlacement::AdsCall() {
    if (!engine_) return;
    switch (adLocation) {
    case AdLocation::MainMenu:
        isMainMenuEnd = true;
        isGameLoopEnd = false;
        isStatic = false;
        // Selection and GameEnd raise adsCount too, so a MainMenu call that follows either one
        // asks for an ad even if it is the first from the main menu.
        if (AdsIds_Vosk::adsCount >= 1) ShowMainMenuAd();
        else AdsIds_Vosk::adsCount = 1;
        return;
    case AdLocation::Selection:
        ++AdsIds_Vosk::adsCount;
        ShowSelectionAd();
        removeLoadingPanel();
        return;
    case AdLocation::Pause:
        isStatic = true;
        isMainMenuEnd = false;
        isGameLoopEnd = false;
        ShowPauseAd();
        // Reached even when a network throws a std::exception, because ShowPauseAd catches it.
        engine_->setTimeScale(0.0f);
        removeLoadingPanel();
        return;
    case AdLocation::GameEnd:
        engine_->store().setInt(keys::AdsShow, 1);
        isGameLoopEnd = true;
        isMainMenuEnd = false;
        isStatic = false;
        // The flags must be set by now: AdCallMnager reads them to choose the Chartboost location.
        AdSequence();
        ++AdsIds_Vosk::adsCount;
        removeLoadingPanel();
        return;
    }
}

void AdPlacement::chartboostThenAdMob(const std::string& showAt, const std::string& cacheAt) {
    if (!engine_) return;
    try {
        ChartboostSdk* cb = chartboost();
        if (AdsIds_Vosk::CB_Promotion && cb && cb->hasInterstitial(showAt)) {
            cb->showInterstitial(showAt);
        } else {
            if (AdsIds_Vosk::CB_Promotion && cb) cb->cacheInterstitial(cacheAt);
            if (AdMob_Vosk::IsInterstitialReady()) AdMob_Vosk::ShowInterstitial();
        }
        removeLoadingPanel();
    } catch (const std::exception& e) {
        caught(e.what(), true);
    }
}

void AdPlacement::ShowMainMenuAd() { chartboostThenAdMob("MainMenuEnd", "MainMenuEnd"); }

void AdPlacement::ShowSelectionAd() { chartboostThenAdMob("Static", "MainMenuEnd"); }

// Shows from the first network that has an ad ready: VideoNet, AppLovin, then AdMob. It catches
// nothing itself, so callers need their own try block, as ShowPauseAd and ShowGameEndAd have.
void AdPlacement::pauseOrder() {
    VideoNetSdk* vn = videoNet();
    AppLovinSdk* al = applovin();
    if (vn && vn->isReady()) {
        vn->show();
    } else if (al && al->hasPreloadedInterstitial()) {
        al->showInterstitial();
    } else {
        if (al) al->preloadInterstitial();
        if (AdMob_Vosk::IsInterstitialReady()) AdMob_Vosk::ShowInterstitial();
    }
}

void AdPlacement::ShowPauseAd() {
    if (!engine_) return;
    try {
        pauseOrder();
        removeLoadingPanel();
    } catch (const std::exception& e) {
        caught(e.what(), true);
    }
}

void AdPlacement::ShowGameEndAd() {
    if (!engine_) return;
    try {
        ChartboostSdk* cb = chartboost();
        if (AdsIds_Vosk::CB_Promotion && cb && cb->hasInterstitial("GameLoopEnd")) {
            cb->showInterstitial("GameLoopEnd");
        } else {
            if (AdsIds_Vosk::CB_Promotion && cb) cb->cacheInterstitial("GameLoopEnd");
            pauseOrder();
        }
        removeLoadingPanel();
    } catch (const std::exception& e) {
        caught(e.what(), true);
    }
}

void AdPlacement::AdSequence() {
    if (!engine_) return;
    try {
        // Example from count 0: if AdPriority0 names AdMob and nothing is loaded, nextStep makes
        // count 1 and calls back here for AdPriority1. After four misses in a row count is 4 and
        // the default case ends the walk.
        switch (count) {
        case 0: AdCallMnager(AdsIds_Vosk::AdPriority0); break;
        case 1: AdCallMnager(AdsIds_Vosk::AdPriority1); break;
        case 2: AdCallMnager(AdsIds_Vosk::AdPriority2); break;
        case 3: AdCallMnager(AdsIds_Vosk::AdPriority3); break;
        default: break;
        }
    } catch (const std::exception& e) {
        caught(e.what(), false);
    }
}

void AdPlacement::AdCallMnager(int adnum) {
    if (!engine_) return;
    try {
        switch (adnum) {
        case network_codes::Chartboost:
            // AdsCall leaves at most one flag set. With none set no location is asked, and count
            // stays as it is.
            if (isMainMenuEnd) ChartBoostInterstitalMainMenuEnd();
            else if (isGameLoopEnd) ChartBoostInterstitalGameLoopEnd();
            else if (isStatic) ChartBoostInterstitalStatic();
            break;
        case network_codes::AdMob: AdmobInterstitail(); break;
        case network_codes::VideoNet: VideoNetInterstitail(); break;
        case network_codes::AppLovin: ApplovinInterstial(); break;
        default: break;
        }
    } catch (const std::exception& e) {
        caught(e.what(), false);
    }
}

// A miss falls through to the next priority while there is one.
void AdPlacement::nextStep() {
    if (count <= 3) {
        ++count;
        AdSequence();
    }
}

// A missing service or CB_Promotion switched off counts as a miss. Unlike the fixed orders, a miss
// here caches nothing.
void AdPlacement::chartboostStep(const std::string& location) {
    if (!engine_) return;
    try {
        ChartboostSdk* cb = chartboost();
        if (AdsIds_Vosk::CB_Promotion && cb && cb->hasInterstitial(location)) {
            cb->showInterstitial(location);
            count = 0;
        } else {
            nextStep();
        }
    } catch (const std::exception& e) {
        // An error does not call nextStep, so count keeps its value: after a throw at count 2 the
        // next AdSequence starts at AdPriority2 again.
        caught(e.what(), false);
    }
}

// Runs as a step of the sequence and also directly on a negative connectivity answer. In both
// cases a miss goes on to nextStep, so a negative answer with count 0 and nothing loaded leads to
// AdPriority1.
void AdPlacement::AdmobInterstitail() {
    if (!engine_) return;
    try {
        if (AdMob_Vosk::IsInterstitialReady()) {
            AdMob_Vosk::ShowInterstitial();
            count = 0;
        } else {
            nextStep();
        }
    } catch (const std::exception& e) {
        caught(e.what(), false);
    }
}

void AdPlacement::VideoNetInterstitail() {
    if (!engine_) return;
    try {
        VideoNetSdk* vn = videoNet();
        if (vn && vn->isReady()) {
            vn->show();
            count = 0;
        } else {
            nextStep();
        }
    } catch (const std::exception& e) {
        caught(e.what(), false);
    }
}

void AdPlacement::ApplovinInterstial() {
    if (!engine_) return;
    try {
        AppLovinSdk* al = applovin();
        if (al && al->hasPreloadedInterstitial()) {
            al->showInterstitial();
            count = 0;
        } else {
            if (al) al->preloadInterstitial();
            nextStep();
        }
    } catch (const std::exception& e) {
        caught(e.what(), false);
    }
}

} // namespace stuntline
