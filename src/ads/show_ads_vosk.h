#pragma once
// The ad network front: one operation per network and format, each asking one network directly,
// outside the placement logic (buttons of a scene may be bound to them). Its start asks
// Chartboost to cache the game's four locations, whatever the Chartboost switch says, in a launch
// that has advertisements (its shared connectivity checker is registered). A finished
// VideoNet rewarded video of this front pays through Data_Vosk::RewardedAdWatched; AppLovin's
// rewards arrive through Lovin_Vosk.

#include "platform/ads/video_net_sdk.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace stuntline {

class Engine;
class SceneObject;

class ShowAds_Vosk : public Component {
public:
    Ref<SceneObject> simple;
    Ref<SceneObject> rewarded;

    void onStart() override;

    void ChartBoostMMEnd();
    void ChartBoostGLEnd();
    void ChartBoostStatic();
    void ChartBoost();
    void AdMobBanner();
    void AdMobInterstitial();
    void HideAdMobBanner();
    void DestroyAdMobBanner();
    void ShowAppLovin();
    void ShowAppLovinRewarded();
    void ShowAppLovinBanner();
    void HideAppLovinBanner();
    void DestroyAppLovinBanner() {}
    void ShowVideoNet();
    void ShowVideoNetRewardedAd();
    void ShowRewardedAd();
    void ShowVungle() { hideBoth(); }
    void VungleRewarded() { hideBoth(); }
    void EnableRewarded();
    void EnableSimple();

    // The result of a VideoNet rewarded video, shared with the coin-pack panel: logs it, and a
    // finished one pays through Data_Vosk::RewardedAdWatched. Needs only the engine, so a result
    // that arrives after its asker is gone is still paid.
    static void HandleShowResult(Engine& engine, ShowResult result);

private:
    void chartboostAt(const std::string& location);
    void hideBoth();
    // Shows "rewardedVideo" with the result callback; false when VideoNet is not ready for it.
    bool showVideoNetRewarded();
};

} // namespace stuntline
