#pragma once
// A headless launch for the advertising components: the shared stack with sound (the listener's
// volume and pause are what the listeners change), the four ad-network stand-ins, reachability
// (a local network unless a case says otherwise), the scripted pinger and the settings. Statics
// of the ad wing start as a launch starts them. launch() builds what the start-up scene makes:
// identifiers, adapters, listeners and the shared connectivity checker.

#include "ads/admob_vosk.h"
#include "ads/ads_caller_vosk.h"
#include "ads/ads_ids_vosk.h"
#include "ads/applovin_ad_event_listener.h"
#include "ads/check_internet_connectivity.h"
#include "ads/lovin_vosk.h"
#include "platform/ads/ad_networks.h"
#include "platform/config/settings.h"
#include "platform/net/reachability.h"
#include "shell/app_controller_vosk.h"
#include "support/engine_stack.h"
#include "support/scripted_pinger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace stuntline::testing {

class AdsFixture : public ::testing::Test, protected EngineStack {
protected:
    AdsFixture() {
        AdsIds_Vosk::resetStatics();
        AdMob_Vosk::resetStatics();
        Lovin_Vosk::sdkKey.clear();
        AppController_Vosk::adShowing = false;
        CheckInternetConnectivity::_instance.reset();
        for (AdNetwork n : kAdNetworks) networkSettings.behaviour(n) = {1.0, 0.1};
        engine.provide<NetworkReachability>(&reachability);
        engine.provide<Pinger>(&pinger);
        engine.addService(pinger);
    }
    ~AdsFixture() override {
        networks.reset();
        engine.removeService(pinger);
        AdMob_Vosk::resetStatics();
    }

    AdNetworks& ads() {
        if (!networks) networks = std::make_unique<AdNetworks>(engine, networkSettings);
        return *networks;
    }
    AdStage& stage() { return ads().stage(); }
    // Frames as the game runs them headless: what the AdMob callback thread delivers is waited
    // for in the frame it is due in, never before.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }
    void runFor(double seconds) { frames(int(std::ceil(seconds * 60.0 - 1e-6)) + 1); }
    void offline() { reachability.setMode(ReachabilityMode::None); }

    // The start-up scene's ad objects on `scene`, with test identifiers.
    void launchObjects(Scene& scene) {
        ads();
        auto& ids = scene.createObject("AdsIds").addComponent<AdsIds_Vosk>();
        ids.adAppId = "test-app";
        ids.adMobBanner = "test-banner";
        ids.adMobInterstitial = "test-interstitial";
        ids.applovinSdkKey = "test-key";
        ids.videoNetAdsId = "1234567";
        ids.bannerPosition = BannerPosition::Bottom;
        ids.bannerSize = BannerSize::Banner;
        scene.createObject("AdMob").addComponent<AdMob_Vosk>();
        SceneObject& listener = scene.createObject("AppLovinListener");
        listener.addComponent<Lovin_Vosk>();
        checker = &scene.createObject("Checker").addComponent<CheckInternetConnectivity>();
        checker->timeOut = 1.0f;
    }
    // Opens a scene of the launch objects plus what `more` adds, and lets the first loads land.
    void launch(std::function<void(Scene&)> more = {}) {
        engine.scenes().add("launch", [this, more](Scene& scene) {
            launchObjects(scene);
            if (more) more(scene);
        });
        engine.scenes().open(0);
        runFor(0.5);
    }
    // A placement caller on an inactive object of the active scene; activate() enables it.
    AdsCallerVosk& caller(AdLocation location, const std::string& name = "caller") {
        SceneObject& object = engine.createObject(name);
        object.setActive(false);
        auto& c = object.addComponent<AdsCallerVosk>();
        c.adLocation = location;
        return c;
    }
    // Activates the caller's object, lets the probe answer, then deactivates it again.
    void activate(AdsCallerVosk& c) {
        c.object().setActive(true);
        frames(3);
        c.object().setActive(false);
    }
    // A line seen so far; safe while the AdMob stand-in's thread writes (unlike logged()).
    bool saw(LogLevel level, std::string_view part) const {
        for (const LogLine& line : log.snapshot())
            if (line.level == level && line.text.find(part) != std::string::npos) return true;
        return false;
    }
    // A stored text value ("" when absent or of another type).
    std::string storedText(std::string_view key) const {
        for (const StoreEntry& e : store.entries())
            if (e.key == key)
                if (auto* text = std::get_if<std::string>(&e.value)) return *text;
        return {};
    }
    int shownCount() const { return networks ? int(networks->stage().shown().size()) : 0; }
    std::optional<AdRecord> lastShown() const {
        if (!networks || networks->stage().shown().empty()) return std::nullopt;
        return networks->stage().shown().back();
    }

    AdNetworkSettings networkSettings;
    NetworkReachability reachability{ReachabilityMode::Local};
    ScriptedPinger pinger;
    CheckInternetConnectivity* checker = nullptr;
    std::unique_ptr<AdNetworks> networks; // gone before the engine, as in the game
};

} // namespace stuntline::testing
