/*
 * Settles the advertising configuration and passes it on. onCreate first fixes the network
 * priorities and the Chartboost switch in its own statics, then copies the layout and identifiers
 * into the statics of AdMob_Vosk and Lovin_Vosk, and gives VideoNet its id directly. The name
 * lookups turn text into the layout enumerations.
 */
#include "ads/ads_ids_vosk.h"

#include "ads/admob_vosk.h"
#include "ads/lovin_vosk.h"
#include "platform/ads/chartboost_sdk.h"
#include "platform/ads/video_net_sdk.h"
#include "platform/core/engine.h"
#include "platform/net/reachability.h"
#include "platform/remoteconfig/remote_config.h"

#include <array>

namespace stuntline {

namespace {
// Must keep the order of BannerPosition, since the index is cast to it: "TopLeft" is found at 2
// and becomes BannerPosition(2). The sizes below follow BannerSize likewise.
constexpr std::array<std::string_view, 7> kPositionNames{"Bottom",     "Top",         "TopLeft", "TopRight",
                                                         "BottomLeft", "BottomRight", "Center"};
constexpr std::array<std::string_view, 5> kSizeNames{"Banner", "SmartBanner", "MediumRectangle", "IABBanner",
                                                     "Leaderboard"};
} // namespace

// The match is exact, so "bottom" gives nullopt.
std::optional<BannerPosition> bannerPositionFromName(std::string_view name) {
    for (size_t i = 0; i < kPositionNames.size(); ++i)
        if (kPositionNames[i] == name) return BannerPosition(i);
    return std::nullopt;
}

std::optional<BannerSize> bannerSizeFromName(std::string_view name) {
    for (size_t i = 0; i < kSizeNames.size(); ++i)
        if (kSizeNames[i] == name) return BannerSize(i);
    return std::nullopt;
}

bool networkReported(Engine& engine) {
    NetworkReachability* reachability = engine.service<NetworkReachability>();
    return reachability && reachability->reachability() != Reachability::NotReachable;
}

void expectAdsKinds(RemoteConfig& config) {
    using Kind = RemoteConfig::Kind;
    // Keys must equal those read in onCreate to the letter; "CB_promotion" has a small p, unlike
    // the static.
    config.expectKinds({{"AdPriority0", Kind::Integer},
                        {"AdPriority1", Kind::Integer},
                        {"AdPriority2", Kind::Integer},
                        {"AdPriority3", Kind::Integer},
                        {"AdPriority4", Kind::Integer},
                        {"CB_promotion", Kind::Boolean}});
}

void AdsIds_Vosk::onCreate() {
    RemoteConfig* config = engine().service<RemoteConfig>();
    // The second arguments below equal the values in defaultPriorities; change both together. The
    // else branch matters because the statics may still hold values from an earlier creation.
    if (networkReported(engine()) && config) {
        AdPriority0 = config->getInt("AdPriority0", 0);
        AdPriority1 = config->getInt("AdPriority1", 1);
        AdPriority2 = config->getInt("AdPriority2", 2);
        AdPriority3 = config->getInt("AdPriority3", 3);
        AdPriority4 = config->getInt("AdPriority4", 4);
        CB_Promotion = config->getBool("CB_promotion", false);
    } else {
        defaultPriorities();
    }
    AdMob_Vosk::bannerPosition = bannerPosition;
    AdMob_Vosk::bannerSize = bannerSize;
    if (VideoNetSdk* videoNet = engine().service<VideoNetSdk>()) videoNet->initialize(videoNetAdsId, false);
    AdMob_Vosk::bannerID = adMobBanner;
    AdMob_Vosk::interstitialID = adMobInterstitial;
    // Assigning sets the optional even when adAppId is empty, so AdMob_Vosk then initialises the
    // SDK with an empty text.
    AdMob_Vosk::appId = adAppId;
    Lovin_Vosk::sdkKey = applovinSdkKey;
}

void AdsIds_Vosk::OnValidate() {
    if (ChartboostSdk* chartboost = engine().service<ChartboostSdk>())
        chartboost->setAppId(chartboostId, chartboostSignature);
}

void AdsIds_Vosk::defaultPriorities() {
    AdPriority0 = 0;
    AdPriority1 = 1;
    AdPriority2 = 2;
    AdPriority3 = 3;
    AdPriority4 = 4;
    CB_Promotion = false;
}

void AdsIds_Vosk::resetStatics() {
    defaultPriorities();
    // Cleared here and not in defaultPriorities, which onCreate also calls: creation without a
    // network would otherwise restart the launch's count.
    adsCount = 0;
}

} // namespace stuntline
