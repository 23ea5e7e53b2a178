// Every balance on the menu scene's screens shows the stored one: the main menu's header, the
// garage's and the coin-pack panel's, after a rewarded video paid through the reward entry point
// and after a purchase, on the screen where it happened and on those behind it.

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/memory_store.h"
#include "platform/ui/widgets.h"
#include "scenes/build_list.h"
#include "scenes/game_session.h"
#include "shell/data_vosk.h"
#include "shell/player_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace stuntline {
namespace {

class MenuBalance : public ::testing::Test {
protected:
    void SetUp() override {
        SessionSetup setup;
        setup.shippedData = STUNTLINE_DATA_DIR;
        setup.dataFolder = ::testing::TempDir();
        session = std::make_unique<GameSession>(log, store, std::move(setup));
        session->start();
        for (int f = 0; f < 600 && engine().scenes().activeName() != scene_names::Home; ++f) engine().step();
        ASSERT_EQ(engine().scenes().activeName(), scene_names::Home);
        engine().step();
    }
    Engine& engine() { return session->engine(); }
    // Taps the active button bound to `label`, as the automation driver does, then runs a frame.
    void tap(const std::string& label) {
        for (SceneObject* o : engine().scenes().active()->objects())
            if (Button* b = o->getComponent<Button>(); b && b->boundTo(label) && b->isActiveAndEnabled()) {
                b->tap();
                engine().step();
                return;
            }
        ADD_FAILURE() << "no active button for " << label;
    }
    std::string shown(const char* path) {
        SceneObject* o = engine().scenes().active()->find(path);
        Text* t = o ? o->getComponent<Text>() : nullptr;
        return t ? t->text : "(no text at " + std::string(path) + ")";
    }
    void reward() {
        Data_Vosk::RewardedAdWatched(engine());
        engine().step();
    }

    static constexpr const char* kMenu = "Canvas/mainPanel/coinsText";
    static constexpr const char* kGarage = "Canvas/vehicleSelectionPanel/coinsText";
    static constexpr const char* kPanel = "Canvas/storePanel/coinsText";

    Log log;
    MemoryStore store;
    std::unique_ptr<GameSession> session;
};

TEST_F(MenuBalance, ARewardShowsOnThePanelAndOnTheMenuBehindIt) {
    tap("MainMenu.OpenStore");
    tap("CoinPackPanel.RewardCoinPack1");
    reward();
    EXPECT_EQ(store.getInt(keys::Coins), 300);
    EXPECT_EQ(shown(kPanel), "300");
    EXPECT_EQ(shown(kMenu), "300") << "the header behind the open panel";
    tap("CoinPackPanel.Back");
    EXPECT_EQ(shown(kMenu), "300");
    tap("MainMenu.Play");
    tap("MainMenu.SelectMode 1");
    EXPECT_EQ(shown(kGarage), "300");
}

TEST_F(MenuBalance, ARewardInTheGarageAndAPurchaseShowOnEveryScreen) {
    store.setInt(keys::Coins, 1800);
    tap("MainMenu.Play");
    tap("MainMenu.SelectMode 1");
    tap("VehicleSelection.OpenStore");
    tap("CoinPackPanel.RewardCoinPack1");
    reward();
    EXPECT_EQ(shown(kPanel), "2100");
    EXPECT_EQ(shown(kGarage), "2100") << "the garage's header behind the open panel";
    tap("CoinPackPanel.Back");
    tap("VehicleSelection.Next");
    tap("VehicleSelection.BuyVehicle"); // vehicle 1, 2000 coins
    ASSERT_EQ(store.getInt(keys::Coins), 100);
    EXPECT_EQ(shown(kGarage), "100");
    tap("VehicleSelection.Back");
    tap("MainMenu.BackFromModeSelection");
    EXPECT_EQ(shown(kMenu), "100") << "the main menu after a purchase in the garage";
    tap("MainMenu.OpenStore");
    EXPECT_EQ(shown(kPanel), "100");
}

} // namespace
} // namespace stuntline
