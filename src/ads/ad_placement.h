#pragma once
// The state and decisions of one placement caller (AdsCallerVosk): which network is asked at one
// moment of the game flow. Held by shared pointer: the caller's pending connectivity answer keeps
// it, so the decision still finds its state when the answer arrives after the caller's object
// was deactivated or its scene unloaded (the end-of-run caller's scene goes ten frames after it
// is activated). Main thread only.
//
// The decision (AdsCall) by location:
//   MainMenu   isMainMenuEnd; the first of a launch (adsCount 0) only sets adsCount to 1,
//              later ones ShowMainMenuAd
//   Selection  adsCount + 1, ShowSelectionAd; the flags stay
//   Pause      isStatic; ShowPauseAd; then time scale 0, shown or not
//   GameEnd    "AdsShow" = 1; isGameLoopEnd; AdSequence; then adsCount + 1
// A negative connectivity answer runs AdmobInterstitail alone. The end-of-run sequence walks
// AdPriority0..3 from `count`, falling through on a miss while `count` is at most 3; a network
// that shows sets `count` to 0. A failure while asking a network is caught in its step (an error
// line) or in a fixed order (an exception line) and ends the attempt.

#include "platform/core/ref.h"

#include <string>
#include <string_view>

namespace stuntline {

class AdStage;
class AppLovinSdk;
class ChartboostSdk;
class Engine;
class PingProbe;
class SceneObject;
class VideoNetSdk;

enum class AdLocation { MainMenu, Selection, Pause, GameEnd };
// "MainMenu", "Selection", "Pause", "GameEnd"; "None" for a value outside the enumeration.
std::string_view adLocationName(AdLocation location);

class AdPlacement {
public:
    AdPlacement() = default;
    AdPlacement(const AdPlacement&) = delete;
    AdPlacement& operator=(const AdPlacement&) = delete;

    // The engine whose networks it asks; the caller sets it before each use. Until then every
    // operation does nothing.
    void setEngine(Engine& engine) { engine_ = &engine; }

    AdLocation adLocation = AdLocation::MainMenu;
    int count = 0;
    bool isMainMenuEnd = false;
    bool isGameLoopEnd = false;
    bool isStatic = false;
    Ref<SceneObject> AdloadP; // a loading panel removed at every exit; nothing puts one here

    void InternetResponce(bool resp, const PingProbe* probe);
    void AdsCall();

    void ShowMainMenuAd();
    void ShowSelectionAd();
    void ShowPauseAd();
    void ShowGameEndAd();
    void AdSequence();
    void AdCallMnager(int adnum);
    void ChartBoostInterstitalMainMenuEnd() { chartboostStep("MainMenuEnd"); }
    void ChartBoostInterstitalMainMenuStart() { chartboostStep("MainMenuStart"); }
    void ChartBoostInterstitalGameLoopEnd() { chartboostStep("GameLoopEnd"); }
    void ChartBoostInterstitalStatic() { chartboostStep("Static"); }
    void AdmobInterstitail();
    void VideoNetInterstitail();
    void ApplovinInterstial();

private:
    void chartboostStep(const std::string& location);
    void nextStep();
    void removeLoadingPanel();
    void caught(const char* what, bool asException);
    // Chartboost first (at `location`, only while CB_Promotion), then caching one at `cacheAt`;
    // then AdMob.
    void chartboostThenAdMob(const std::string& showAt, const std::string& cacheAt);
    void pauseOrder();

    ChartboostSdk* chartboost() const;
    AppLovinSdk* applovin() const;
    VideoNetSdk* videoNet() const;

    Engine* engine_ = nullptr;
};

} // namespace stuntline
