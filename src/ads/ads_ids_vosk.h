#pragma once
// The one place where the advertising wing is configured. The instance fields carry the app's
// identifiers at each network (set by the scene, from the settings file); the statics carry the
// order in which the networks are asked at the end of a run, the Chartboost switch and the
// launch's placement counter, which the placement callers read.
//
// Creation hook, in this order: with a network reported, AdPriority0..4 and CB_Promotion from
// the remote configuration as it stands (keys "AdPriority0".."AdPriority4", "CB_promotion"),
// else their defaults; then the banner layout, the VideoNet game id (test mode off), the AdMob
// identifiers and the AppLovin SDK key are handed over. It must be created before AdMob_Vosk and
// Lovin_Vosk start (same scene or an earlier one). Codes are stored unchecked: one outside 0..3
// is no network when a sequence reaches it.

#include "platform/core/component.h"

#include <optional>
#include <string>
#include <string_view>

namespace stuntline {

class Engine;
class RemoteConfig;

enum class BannerPosition { Bottom, Top, TopLeft, TopRight, BottomLeft, BottomRight, Center };
enum class BannerSize { Banner, SmartBanner, MediumRectangle, IABBanner, Leaderboard };

// By member name, as the settings file writes them ("Bottom", "SmartBanner").
std::optional<BannerPosition> bannerPositionFromName(std::string_view name);
std::optional<BannerSize> bannerSizeFromName(std::string_view name);

// Network codes of the priorities.
namespace network_codes {
inline constexpr int Chartboost = 0;
inline constexpr int AdMob = 1;
inline constexpr int VideoNet = 2;
inline constexpr int AppLovin = 3;
} // namespace network_codes

// Whether the platform reports any network (carrier data or local). No reachability service
// counts as none, so an engine without networking asks no one.
bool networkReported(Engine& engine);

// Tells the remote configuration the keys read here and their types ("AdPriority0".."AdPriority4"
// integers, "CB_promotion" a boolean), so that a document giving one of them the other type is
// refused whole and the last good one stays.
void expectAdsKinds(RemoteConfig& config);

class AdsIds_Vosk : public Component {
public:
    BannerPosition bannerPosition = BannerPosition::Bottom;
    BannerSize bannerSize = BannerSize::Banner;
    std::string chartboostId;
    std::string chartboostSignature;
    std::string adAppId;
    std::string adMobBanner;
    std::string adMobInterstitial;
    std::string applovinSdkKey;
    std::string videoNetAdsId;

    static inline int AdPriority0 = 0;
    static inline int AdPriority1 = 1;
    static inline int AdPriority2 = 2;
    static inline int AdPriority3 = 3;
    static inline int AdPriority4 = 4;
    static inline bool CB_Promotion = false;
    static inline int adsCount = 0;

    void onCreate() override;
    // The design-time validation: hands the Chartboost id and signature to its settings. The
    // running game never calls it (Chartboost reads its own settings).
    void OnValidate();

    // Back to the values a launch starts with (tests start a launch per case).
    static void resetStatics();

private:
    // The priorities and switch without a remote configuration: 0 to 4 in order, Chartboost off.
    static void defaultPriorities();
};

} // namespace stuntline
