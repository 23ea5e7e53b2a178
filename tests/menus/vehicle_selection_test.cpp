// The vehicle screen: browsing, owned flags, buying on the stored balance, the stat bars and
// continuing into either mode.

#include "menus/vehicle_selection.h"

#include "menu_fixture.h"
#include "shell/player_keys.h"

#include <glm/vec3.hpp>

namespace stuntline::menus {
namespace {

using testing::MenuLaunch;

// Builds the vehicle screen with its neighbouring panels, a model per price and stat values that
// follow a simple formula. Tests seed the store, call openScreen, move with browseTo or the
// screen's own methods, and read the widgets through the pointers kept here. The sound record is
// emptied by both helpers, so later counts cover just what the test itself does.
struct VehicleScene : MenuLaunch {
    // The scene in vehicle 0's state: models inactive, select and next shown, buy hidden.
    void openScreen(std::vector<int32_t> prices = {0, 100, 250, 400}) {
        open([this, prices](Scene& scene) {
            SceneObject& canvas = scene.createObject("Canvas");
            modePanel = &panel(scene, "modePanel", false, &canvas);
            levelPanel = &panel(scene, "levelSelectionPanel", false, &canvas);
            storePanel = &panel(scene, "storePanel", false, &canvas);
            loadingPanel = &panel(scene, "loadingPanel", false, &canvas);
            // Buttons, bars and texts are children of this object and disappear with it. The other
            // panels hang from the canvas, so they can be shown while this screen is hidden.
            screenObject = &panel(scene, "vehicleSelectionPanel", true, &canvas);
            screen = &screenObject->addComponent<VehicleSelection>();
            auto& s = *screen;
            s.selectButton = select = &panel(scene, "selectButton", true, screenObject);
            s.buyButton = buy = &panel(scene, "buyButton", false, screenObject);
            s.nextButton = next = &panel(scene, "nextButton", true, screenObject);
            // The previous button starts shown so that a test can see the screen's start hide it.
            s.prevButton = prev = &panel(scene, "prevButton", true, screenObject);
            s.notEnoughCashPanel = noCash = &panel(scene, "notEnoughCashPanel", false, &canvas);
            s.modeSelectionPanel = modePanel;
            s.levelSelectionPanel = levelPanel;
            s.storePanel = storePanel;
            s.loadingPanel = loadingPanel;
            s.raceFillBar = &scene.createObject("raceBar", screenObject).addComponent<Image>();
            s.brakeFillBar = &scene.createObject("brakeBar", screenObject).addComponent<Image>();
            s.handlingFillBar = &scene.createObject("handlingBar", screenObject).addComponent<Image>();
            // A known zero lets the bar test calculate the exact fill after one frame.
            s.raceFillBar->fillAmount = s.brakeFillBar->fillAmount = s.handlingFillBar->fillAmount = 0.0f;
            // The "?" shows whether the screen has written its own text.
            s.priceText = &scene.createObject("price", screenObject).addComponent<Text>("?");
            s.coinsText = &scene.createObject("coins", screenObject).addComponent<Text>("?");
            // The number of prices decides the number of vehicles, so all the lists have equal
            // length until a test cuts one.
            s.prices = prices;
            for (size_t i = 0; i < prices.size(); ++i) {
                models.push_back(&panel(scene, "vehicle" + std::to_string(i), false));
                s.vehicles.push_back(models.back());
                // Race rises and handling falls with the index: vehicle 0 has 0.2 and 1.0, vehicle
                // 1 has 0.4 and 0.8. Brake stays at 0.5.
                s.race.push_back(0.2f * float(i + 1));
                s.brake.push_back(0.5f);
                s.handling.push_back(1.0f - 0.2f * float(i));
            }
        });
        // This frame also moves the bars one step, which the bar test has to count.
        frames(1);
        sounds();
    }
    // The index of the one model shown, -1 unless exactly one.
    int modelShown() const {
        int shown = -1, count = 0;
        for (size_t i = 0; i < models.size(); ++i)
            if (models[i]->activeSelf()) shown = int(i), ++count;
        // Two models shown at once give -1, so a model left visible after browsing is caught.
        return count == 1 ? shown : -1;
    }
    // Presses Next index times from wherever the screen stands, so the argument is the vehicle
    // reached only when vehicle 0 is showing. The clicks made on the way are dropped.
    void browseTo(int index) {
        for (int i = 0; i < index; ++i)
            screen->Next();
        sounds();
    }

    VehicleSelection* screen = nullptr;
    SceneObject* screenObject = nullptr;
    SceneObject *select = nullptr, *buy = nullptr, *next = nullptr, *prev = nullptr, *noCash = nullptr;
    SceneObject *modePanel = nullptr, *levelPanel = nullptr, *storePanel = nullptr, *loadingPanel = nullptr;
    std::vector<SceneObject*> models;
};
using VehicleSelectionTest = testing::On<VehicleScene>;

TEST_F(VehicleSelectionTest, AFreshInstallationOwnsOnlyVehicleZero) {
    openScreen();
    EXPECT_EQ(modelShown(), 0);
    // Vehicle 1 is checked against the same position below: whichever model is shown stands on
    // this one spot.
    EXPECT_EQ(models[0]->transform().position(), glm::vec3(0.0f, 0.44f, -3.5f));
    EXPECT_FALSE(prev->activeSelf()) << "the start hides the previous button";
    EXPECT_EQ(screen->coinsText->text, "0");
    // No vehicle key exists yet, so the first flag does not depend on the store.
    EXPECT_EQ(screen->vehiclesUnlocked, (std::vector<bool>{true, false, false, false}));

    screen->Next();
    EXPECT_EQ(modelShown(), 1);
    EXPECT_EQ(models[1]->transform().position(), glm::vec3(0.0f, 0.44f, -3.5f));
    EXPECT_FALSE(select->activeSelf());
    EXPECT_TRUE(buy->activeSelf());
    EXPECT_EQ(screen->priceText->text, "Buy: 100");
    EXPECT_TRUE(prev->activeSelf());
    EXPECT_TRUE(next->activeSelf());
    EXPECT_EQ(clicks(), 1);

    screen->Previous();
    EXPECT_EQ(modelShown(), 0);
    EXPECT_TRUE(select->activeSelf()) << "vehicle 0 is owned whatever its key holds";
    EXPECT_FALSE(buy->activeSelf());
    EXPECT_FALSE(prev->activeSelf());
    EXPECT_EQ(errors(), 0);
}

TEST_F(VehicleSelectionTest, BrowsingClampsAtBothEndsWithOnlyAClick) {
    openScreen();
    // Captures by reference, so each call reads the four buttons as they are at that moment.
    auto snapshot = [&] {
        return std::vector<bool>{select->activeSelf(), buy->activeSelf(), next->activeSelf(),
                                 prev->activeSelf()};
    };
    auto atStart = snapshot();
    screen->Previous();
    EXPECT_EQ(modelShown(), 0);
    EXPECT_EQ(snapshot(), atStart);
    // A press that cannot move still clicks.
    EXPECT_EQ(clicks(), 1);

    browseTo(3);
    EXPECT_FALSE(next->activeSelf()) << "the last vehicle hides the next button";
    EXPECT_EQ(screen->priceText->text, "Buy: 400");
    auto atEnd = snapshot();
    screen->Next();
    EXPECT_EQ(modelShown(), 3);
    EXPECT_EQ(snapshot(), atEnd);
    EXPECT_EQ(screen->priceText->text, "Buy: 400");
    // browseTo emptied the record, so this one click belongs to the Next that stayed on vehicle 3.
    EXPECT_EQ(clicks(), 1);
}

TEST_F(VehicleSelectionTest, ASingleVehicleListOnlyClicks) {
    // The only vehicle is both first and last. No move takes place, so the next button is not
    // hidden as it is on arriving at the end of a longer list.
    openScreen({0});
    screen->Next();
    EXPECT_EQ(modelShown(), 0);
    EXPECT_TRUE(next->activeSelf()) << "the next button stays as the scene shows it";
    EXPECT_TRUE(select->activeSelf());
    EXPECT_EQ(clicks(), 1);
}

TEST_F(VehicleSelectionTest, OwnedFlagsComeFromTheKeysOnEachShow) {
    // A stored 0 for vehicle 0 must not take it away from the player.
    store.setInt(vehicleKey(0), 0);
    store.setInt(vehicleKey(2), 1);
    // Key 9 lies beyond the four vehicles and must neither lengthen the flag list nor upset it.
    store.setInt(vehicleKey(9), 1); // left by a longer list
    openScreen();
    EXPECT_EQ(screen->vehiclesUnlocked, (std::vector<bool>{true, false, true, false}));
    browseTo(2);
    EXPECT_TRUE(select->activeSelf());
    EXPECT_FALSE(buy->activeSelf());

    // Hiding and showing the screen is what makes it read the store again. The checks come without
    // a frame in between, so the refresh has to happen during setActive(true).
    screenObject->setActive(false);
    store.setInt(vehicleKey(3), 1);
    store.setInt(keys::Coins, 300); // a reward paid while the screen was away
    screenObject->setActive(true);
    EXPECT_EQ(screen->vehiclesUnlocked, (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(screen->coinsText->text, "300");
    EXPECT_EQ(modelShown(), 2) << "the vehicle last shown is kept while the scene stays loaded";
}

TEST(VehicleSelection, BuyingNeedsABalanceAtLeastThePrice) {
    struct Case {
        int32_t coins;
        bool bought;
        int32_t left;
    };
    // Vehicle 3 costs 400, so 400 and 399 sit on either side of the limit: the first buys and
    // leaves 0, the second is refused and keeps 399.
    const Case cases[] = {{1000, true, 600}, {400, true, 0}, {399, false, 399}, {0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        VehicleScene t;
        t.store.setInt(keys::Coins, c.coins);
        t.openScreen();
        t.browseTo(3);
        auto before = t.store.entries();
        t.screen->BuyVehicle();
        EXPECT_EQ(t.store.getInt(keys::Coins, -1), c.left);
        if (c.bought) {
            EXPECT_EQ(t.store.getInt(vehicleKey(3), 0), 1);
            EXPECT_EQ(t.screen->coinsText->text, std::to_string(c.left));
            EXPECT_TRUE(t.select->activeSelf());
            EXPECT_FALSE(t.buy->activeSelf());
            EXPECT_FALSE(t.noCash->activeSelf());
            EXPECT_TRUE(t.screen->vehiclesUnlocked[3]);
            // The whole list is compared, so the click must come before the purchase sound and
            // nothing else may play.
            EXPECT_EQ(t.sounds(), (std::vector<std::string>{"buttonClick", "purchase"}));
        } else {
            // This compares just the number of keys; the balance itself was checked above.
            EXPECT_EQ(t.store.entries().size(), before.size()) << "no key is written";
            EXPECT_FALSE(t.store.hasKey(vehicleKey(3)));
            EXPECT_TRUE(t.noCash->activeSelf());
            EXPECT_TRUE(t.buy->activeSelf());
            EXPECT_EQ(t.sounds(), (std::vector<std::string>{"buttonClick"}));
            // Several frames pass to show that the panel does not close by itself.
            t.frames(5);
            EXPECT_TRUE(t.noCash->activeSelf()) << "the panel stays until it is closed";
            t.screen->CloseNotEnoughCashPanel();
            EXPECT_FALSE(t.noCash->activeSelf());
            // The sounds were emptied above, so zero means that closing the panel is silent.
            EXPECT_EQ(t.clicks(), 0);
        }
    }
}

TEST_F(VehicleSelectionTest, BuyingWorksOnTheStoredBalance) {
    store.setInt(keys::Coins, 100);
    openScreen();
    // The screen opened with 100 coins, too few for vehicle 2 at 250. The purchase succeeds only
    // if the balance is read from the store again: 400 - 250 = 150.
    store.setInt(keys::Coins, 400); // a rewarded video on the coin-pack panel above this screen
    browseTo(2);
    screen->BuyVehicle();
    EXPECT_EQ(store.getInt(keys::Coins, -1), 150) << "old balance plus reward minus price";
    EXPECT_EQ(screen->coinsText->text, "150");
}

TEST_F(VehicleSelectionTest, BarsGlideTowardsTheShownVehicle) {
    openScreen();
    // One frame has run: 5% of the way from 0 to vehicle 0's values.
    EXPECT_FLOAT_EQ(screen->raceFillBar->fillAmount, 0.2f * 0.05f);
    EXPECT_FLOAT_EQ(screen->handlingFillBar->fillAmount, 1.0f * 0.05f);
    frames(1);
    // Each frame adds 5% of the distance still left, so the bar goes from 0.01 to 0.01 + 0.19 *
    // 0.05 = 0.0195.
    EXPECT_FLOAT_EQ(screen->raceFillBar->fillAmount, 0.01f + (0.2f - 0.01f) * 0.05f);
    // After 200 more frames about 0.95^200, or 0.00004, of the distance remains, well inside the
    // tolerance.
    frames(200);
    EXPECT_NEAR(screen->raceFillBar->fillAmount, 0.2f, 1e-4f);
    EXPECT_NEAR(screen->brakeFillBar->fillAmount, 0.5f, 1e-4f);

    // The bar is close to 0.2 but need not equal it, so the next step is calculated from the value
    // it really has.
    float from = screen->raceFillBar->fillAmount;
    screen->Next(); // race 0.4, handling 0.8
    frames(1);
    EXPECT_FLOAT_EQ(screen->raceFillBar->fillAmount, from + (0.4f - from) * 0.05f);
    frames(200);
    EXPECT_NEAR(screen->raceFillBar->fillAmount, 0.4f, 1e-4f);
    EXPECT_NEAR(screen->handlingFillBar->fillAmount, 0.8f, 1e-4f);
}

TEST(VehicleSelection, ContinueFollowsTheStoredMode) {
    struct Case {
        std::optional<int32_t> mode;
        bool levels;
    };
    // A missing mode behaves like 0 and goes straight to the game; any other value, tested with 1
    // and 7, leads to the level panel.
    const Case cases[] = {{std::nullopt, false}, {0, false}, {1, true}, {7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode.value_or(-1));
        VehicleScene t;
        if (c.mode) t.store.setInt(keys::Mode, *c.mode);
        // Vehicle 2 is owned before the screen opens, and its index differs from both 0 and the -1
        // default, so the stored choice cannot match by accident.
        t.store.setInt(vehicleKey(2), 1);
        t.openScreen();
        t.browseTo(2);
        t.screen->Continue();
        EXPECT_EQ(t.store.getInt(keys::CurrentVehicle, -1), 2);
        EXPECT_FALSE(t.screenObject->activeSelf());
        if (c.levels) {
            EXPECT_TRUE(t.levelPanel->activeSelf());
            EXPECT_FALSE(t.loadingPanel->activeSelf());
            // The level is still to be picked on the panel just opened, so no level key may exist
            // yet.
            EXPECT_FALSE(t.store.hasKey(keys::CurrentLevel));
            EXPECT_EQ(t.clicks(), 1);
            // One frame is enough for the load in the other branch, so two frames would reveal an
            // unwanted one.
            t.frames(2);
            EXPECT_EQ(t.engine.scenes().activeName(), "home");
        } else {
            EXPECT_TRUE(t.loadingPanel->activeSelf());
            EXPECT_FALSE(t.levelPanel->activeSelf());
            EXPECT_EQ(t.store.getInt(keys::CurrentLevel, -1), levels::FreeDrive);
            EXPECT_EQ(t.clicks(), 0);
            // The panels are checked before this frame because the load then replaces the scene
            // they belong to.
            t.frames(1);
            EXPECT_EQ(t.engine.scenes().activeName(), "game") << "a plain load, at the end of the frame";
        }
        EXPECT_EQ(t.errors(), 0);
    }
}

TEST_F(VehicleSelectionTest, BackAndStoreOpenTheirPanelsWithAClick) {
    openScreen();
    screen->OpenStore();
    EXPECT_TRUE(storePanel->activeSelf());
    EXPECT_EQ(clicks(), 1);
    screen->Back();
    EXPECT_FALSE(screenObject->activeSelf());
    EXPECT_TRUE(modePanel->activeSelf());
    EXPECT_EQ(clicks(), 1);
}

TEST_F(VehicleSelectionTest, ListsShorterThanTheVehiclesAreErrorsNotCrashes) {
    openScreen({0, 100});
    // The lists are cut after opening, so the start ran with full lists and the errors come from
    // later frames and presses.
    screen->prices.resize(1);
    screen->race.clear();
    // The bars are updated in each of these frames, yet the missing entry may be logged only once.
    frames(30);
    int raceErrors = 0;
    for (const LogLine& l : log.recent())
        raceErrors += l.text.find("race has no entry") != std::string::npos;
    EXPECT_EQ(raceErrors, 1) << "a frame hook reports a short list once";

    auto before = store.entries();
    screen->Next();
    EXPECT_TRUE(logged(LogLevel::Error, "prices has no entry for vehicle 1"));
    EXPECT_TRUE(buy->activeSelf());
    // The coins would cover the 100 that vehicle 1 cost before the cut, so the refusal comes from
    // the missing price and not from the balance.
    store.setInt(keys::Coins, 1000);
    screen->BuyVehicle();
    EXPECT_FALSE(store.hasKey(vehicleKey(1)));
    EXPECT_EQ(store.getInt(keys::Coins, -1), 1000);
}

TEST_F(VehicleSelectionTest, AnEmptyVehicleListIsAnErrorNotACrash) {
    openScreen({});
    EXPECT_TRUE(logged(LogLevel::Error, "vehicles has no entry for vehicle 0"));
    screen->Next();
    screen->Previous();
    EXPECT_EQ(clicks(), 2);
    // The rule that vehicle 0 is owned must not add or write a flag when the list is empty.
    EXPECT_TRUE(screen->vehiclesUnlocked.empty());
}

} // namespace
} // namespace stuntline::menus
