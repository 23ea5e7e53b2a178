#pragma once
// The AppLovin listener of the launch: starts the SDK, keeps an interstitial and a rewarded video
// loading, and turns AppLovin's event texts into game effects. Its object survives scene loads
// and is the one AppLovin delivers events to, by name (onAppLovinEventReceived).
//
// An event, in this order: dropped entirely while no network is reported; the active scene is
// noted, and in the menu scene (build index MenuSceneName) the reload counter starts again;
//   contains "REWARDAPPROVEDINFO": "a" = "rewarded ad is called"; an amount that is a number,
//       then the volume restored, then with a currency part Data_Vosk::RewardedAdWatched and the
//       next rewarded video's load (the amount AppLovin reports plays no part)
//   "DISPLAYEDINTER" / "VIDEOBEGAN": preload the next interstitial; adShowing; volume 0
//   "HIDDENINTER" / "VIDEOSTOPPED": adShowing false; volume restored
//   "LOADFAILED": a rewarded video's load, at most 100 between two events in the menu scene
// The volume is the listener's master volume. "Restored" is the stored "Sound" setting (1 unless
// the player switched sound off), so an advertisement never turns a silenced game back on.

#include "platform/core/component.h"

#include <string>
#include <string_view>

namespace stuntline {

class Lovin_Vosk : public Component {
public:
    static inline std::string sdkKey;

    void onCreate() override;
    void onStart() override;
    void onAppLovinEventReceived(std::string_view ev);

    int reloads() const { return count; }

private:
    struct SceneHandle {
        std::string name;
        int buildIndex = -1;
    };
    SceneHandle ActiveSceneName;
    int MenuSceneName = 1;
    int count = 0;
};

} // namespace stuntline
