// The identifiers and priorities: read from the remote configuration only while a network is
// reported, and handed to the adapters before they start.

#include "ads_fixture.h"

#include "platform/ads/video_net_sdk.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/files/data_folder.h"
#include "platform/net/web_requests.h"
#include "platform/remoteconfig/remote_config.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace stuntline::testing {
namespace {

// Checks what an AdsIds_Vosk component leaves in shared static fields when its object is switched
// on. A test may first store a configuration with remote(); createIds() then builds an inactive
// object, sets its fields and activates it. The results are read back from the statics of
// AdsIds_Vosk, AdMob_Vosk and Lovin_Vosk and from the VideoNet network. The priorities are static,
// so a second createIds() in one test meets the values the first one left.
class Identifiers : public AdsFixture {
protected:
    Identifiers() {
        // The process id and the test's name keep tests apart, so runs in parallel processes
        // cannot read each other's stored document.
        folderPath = std::filesystem::temp_directory_path() /
                     ("stuntline_ads_ids_" + std::to_string(::getpid()) + "_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folderPath);
        std::filesystem::create_directories(folderPath);
    }
    ~Identifiers() override { std::filesystem::remove_all(folderPath); }
    // A remote configuration whose stored document (from "an earlier launch") is `document`.
    void remote(const std::string& document) {
        // The temporary stream closes at the end of this statement, so the document is on disk
        // before start() is called below.
        std::ofstream(folderPath / std::string(RemoteConfig::kStoredName)) << document;
        folder = std::make_unique<DataFolder>(folderPath, log);
        config = std::make_unique<RemoteConfig>(log, *folder, engine.mainThreadQueue());
        config->start(web, "");
        engine.provide<RemoteConfig>(config.get());
    }
    void createIds() {
        ads();
        SceneObject& object = engine.createObject("AdsIds");
        object.setActive(false);
        auto& ids = object.addComponent<AdsIds_Vosk>();
        ids.adAppId = "";
        ids.adMobBanner = "b";
        ids.adMobInterstitial = "i";
        ids.applovinSdkKey = "k";
        ids.videoNetAdsId = "77";
        ids.bannerPosition = BannerPosition::Top;
        ids.bannerSize = BannerSize::Leaderboard;
        object.setActive(true); // created now, as at the scene's build, with its fields set
    }
    std::vector<int> priorities() const {
        return {AdsIds_Vosk::AdPriority0, AdsIds_Vosk::AdPriority1, AdsIds_Vosk::AdPriority2,
                AdsIds_Vosk::AdPriority3, AdsIds_Vosk::AdPriority4};
    }
    void SetUp() override {
        engine.scenes().add("test", [](Scene&) {});
        engine.scenes().open(0);
    }

    std::filesystem::path folderPath;
    WebRequests web;
    // Members are destroyed in reverse order, so config goes before the folder and web it was
    // given; keep it declared last.
    std::unique_ptr<DataFolder> folder;
    std::unique_ptr<RemoteConfig> config;
};

TEST_F(Identifiers, WithANetworkThePrioritiesAndTheSwitchComeFromTheRemoteConfiguration) {
    remote(R"({"AdPriority0": 2, "AdPriority1": 1, "AdPriority3": 7, "CB_promotion": true})");
    createIds();
    // Keys 2 and 4 are absent from the document and keep their own index as default, while 7 is
    // taken as it stands although no network has that code.
    EXPECT_EQ(priorities(), (std::vector<int>{2, 1, 2, 7, 4})) << "a missing key answers its default";
    EXPECT_TRUE(AdsIds_Vosk::CB_Promotion);
}

TEST_F(Identifiers, OfflineTheDefaultsHoldAndOverwriteAnEarlierRead) {
    remote(R"({"AdPriority0": 3, "CB_promotion": true})");
    createIds();
    // Proves the stored 3 was really read; otherwise the defaults checked after going offline
    // could simply never have changed.
    ASSERT_EQ(AdsIds_Vosk::AdPriority0, 3);
    offline();
    createIds();
    EXPECT_EQ(priorities(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(AdsIds_Vosk::CB_Promotion);
}

TEST_F(Identifiers, TheIdentifiersAndTheLayoutAreHandedToTheAdaptersAndVideoNet) {
    // No remote() here: handing over the identifiers does not depend on a stored configuration.
    createIds();
    EXPECT_EQ(AdMob_Vosk::bannerID, "b");
    EXPECT_EQ(AdMob_Vosk::interstitialID, "i");
    EXPECT_EQ(AdMob_Vosk::appId, std::optional<std::string>(""));
    EXPECT_EQ(AdMob_Vosk::bannerPosition, BannerPosition::Top);
    EXPECT_EQ(AdMob_Vosk::bannerSize, BannerSize::Leaderboard);
    EXPECT_EQ(Lovin_Vosk::sdkKey, "k");
    EXPECT_EQ(ads().videoNet().gameId(), std::optional<std::string>("77"));
    EXPECT_FALSE(ads().videoNet().testMode());
}

TEST(BannerNames, ReadByMemberName) {
    EXPECT_EQ(bannerPositionFromName("BottomLeft"), BannerPosition::BottomLeft);
    EXPECT_EQ(bannerSizeFromName("IABBanner"), BannerSize::IABBanner);
    // The match is on the whole name and its case; an unknown name gives no value instead of a
    // fallback position.
    EXPECT_FALSE(bannerPositionFromName("bottom"));
    EXPECT_FALSE(bannerSizeFromName(""));
}

} // namespace
} // namespace stuntline::testing
