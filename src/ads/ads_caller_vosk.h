#pragma once
// The placement caller: one on a scene object for each moment of the game flow that may show an
// interstitial (under the main menu, the selection screens, the pause panel, and the game
// manager's `adsCallerEnd`). The screens activate its object; each enable asks the shared
// connectivity checker, when a network is reported, and the answer runs the decision of
// ad_placement.h. The state (`count`, the flags) lives in an AdPlacement the pending answer
// shares, so it outlives the object when the answer comes late; it starts afresh with the scene.
// A checker that is busy drops the request: that activation asks nobody. A pause placement whose
// object is no longer shown when the answer comes (the player resumed, or left the run) does
// nothing: the pause it was asked for is over.

#include "ads/ad_placement.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

#include <memory>

namespace stuntline {

class SceneObject;

class AdsCallerVosk : public Component {
    std::shared_ptr<AdPlacement> placement_;

public:
    using AdLocation = stuntline::AdLocation;

    AdsCallerVosk();

    // The placement's state, by the names the design gives it.
    AdLocation& adLocation;
    int& count;
    bool& isMainMenuEnd;
    bool& isGameLoopEnd;
    bool& isStatic;
    Ref<SceneObject> AdLoadingPannel; // set by the scene; nothing uses it

    void onEnable() override { WaitToAdLoad(); }

    void ShowMainMenuAd() { here().ShowMainMenuAd(); }
    void ShowSelectionAd() { here().ShowSelectionAd(); }
    void ShowPauseAd() { here().ShowPauseAd(); }
    void ShowGameEndAd() { here().ShowGameEndAd(); }
    void AdSequence() { here().AdSequence(); }
    void AdCallMnager(int adnum) { here().AdCallMnager(adnum); }
    void ChartBoostInterstitalMainMenuEnd() { here().ChartBoostInterstitalMainMenuEnd(); }
    void ChartBoostInterstitalMainMenuStart() { here().ChartBoostInterstitalMainMenuStart(); }
    void ChartBoostInterstitalGameLoopEnd() { here().ChartBoostInterstitalGameLoopEnd(); }
    void ChartBoostInterstitalStatic() { here().ChartBoostInterstitalStatic(); }
    void AdmobInterstitail() { here().AdmobInterstitail(); }
    void VideoNetInterstitail() { here().VideoNetInterstitail(); }
    void ApplovinInterstial() { here().ApplovinInterstial(); }

    const std::shared_ptr<AdPlacement>& placement() const { return placement_; }

private:
    void WaitToAdLoad();
    AdPlacement& here(); // the placement, on this component's engine
};

} // namespace stuntline
