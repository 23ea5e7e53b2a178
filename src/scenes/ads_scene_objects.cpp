/*
 * Turns the "ads" object of the settings into the scene objects that run advertising, and hangs
 * placement callers under panels. The launch builder stops before creating anything when that
 * object is absent. Otherwise it fills in the identifiers first, then creates the adapters with
 * their listeners, and last the connectivity checker under the surviving object. Banner names, the
 * test device id and the timeout are checked on the way: a bad value is logged and the current one
 * stays, so one wrong entry does not stop the rest.
 */
#include "scenes/ads_scene_objects.h"

#include "ads/admob_vosk.h"
#include "ads/ads_caller_vosk.h"
#include "ads/ads_ids_vosk.h"
#include "ads/applovin_ad_event_listener.h"
#include "ads/chartboost_listeners.h"
#include "ads/check_internet_connectivity.h"
#include "ads/lovin_vosk.h"
#include "platform/config/settings.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/json/json.h"
#include "platform/log/log.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace stuntline {

namespace {

constexpr size_t kTestDeviceDigits = 15;

// The size test rejects an empty string, which all_of alone would accept. Taking unsigned char
// matters because isdigit is undefined for negative char values.
bool fifteenDigits(const std::string& id) {
    return id.size() == kTestDeviceDigits &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

} // namespace

void buildAdsLaunchObjects(Scene& scene, SceneObject& survivor) {
    Engine& engine = scene.engine();
    Log& log = engine.log();
    const Settings empty;
    // With no Settings service the empty one stands in, so the "ads" check below covers both
    // cases.
    const Settings& settings = engine.service<Settings>() ? *engine.service<Settings>() : empty;
    // The identifiers are the build's settings: without them this launch shows no advertisements
    // (the placements find no connectivity checker and ask nobody).
    const Json& document = settings.document();
    if (!document.is_object() || !document.contains("ads") || !document["ads"].is_object()) {
        log.info("settings: no \"ads\" object, so no advertisements in this launch");
        return;
    }

    auto& ids = scene.createObject("AdsIds").addComponent<AdsIds_Vosk>();
    std::string position = settings.text("ads.bannerPosition", "Bottom");
    // An unknown name leaves the component's own position untouched; the size below works the same
    // way.
    if (auto p = bannerPositionFromName(position)) ids.bannerPosition = *p;
    else
        log.error("settings: ads.bannerPosition " + jsonExcerpt(Json(position)) +
                  " is not a banner position; Bottom is used");
    std::string size = settings.text("ads.bannerSize", "Banner");
    if (auto s = bannerSizeFromName(size)) ids.bannerSize = *s;
    else
        log.error("settings: ads.bannerSize " + jsonExcerpt(Json(size)) + " is not a banner size; Banner is used");
    ids.chartboostId = settings.text("ads.chartboostId");
    ids.chartboostSignature = settings.text("ads.chartboostSignature");
    ids.adAppId = settings.text("ads.adAppId");
    ids.adMobBanner = settings.text("ads.adMobBanner");
    ids.adMobInterstitial = settings.text("ads.adMobInterstitial");
    ids.applovinSdkKey = settings.text("ads.applovinSdkKey");
    ids.videoNetAdsId = settings.text("ads.videoNetAdsId");

    // The default is the static's present value, so a missing setting goes through the same digit
    // check. The static is set before the AdMob component is added.
    std::string device = settings.text("ads.testDeviceId", AdMob_Vosk::testDeviceId);
    if (fifteenDigits(device)) AdMob_Vosk::testDeviceId = device;
    else log.error("settings: ads.testDeviceId must be 15 decimal digits; " + AdMob_Vosk::testDeviceId + " is used");

    SceneObject& admob = scene.createObject("AdMob");
    admob.addComponent<AdMob_Vosk>();
    // Beside the adapter, whose object lives for the whole launch: subscribed the whole launch.
    scene.createObject("ChartBoostListeners", &admob).addComponent<ChartBoostListeners>();

    SceneObject& applovin = scene.createObject("AppLovinListener");
    applovin.addComponent<Lovin_Vosk>();
    applovin.addComponent<AppLovinAdEventListener>();

    auto& checker = scene.createObject("CheckInternetConnectivity", &survivor).addComponent<CheckInternetConnectivity>();
    double timeOut = settings.number("ads.timeOut", checker.timeOut);
    // The range is tested on the double, before narrowing to float. Both ends count: 0 and 60 are
    // taken, while 60.5 leaves the checker's own value.
    if (std::isfinite(timeOut) && timeOut >= 0.0 && timeOut <= 60.0) checker.timeOut = float(timeOut);
    else log.error("settings: ads.timeOut must be 0 to 60 seconds; 1 is used");
}

// The location is set after the component is added, so code that runs during addComponent does not
// see it yet.
AdsCallerVosk& addAdsCaller(Scene& scene, SceneObject& panel, AdLocation location, std::string name) {
    auto& caller = scene.createObject(std::move(name), &panel).addComponent<AdsCallerVosk>();
    caller.adLocation = location;
    return caller;
}

} // namespace stuntline
