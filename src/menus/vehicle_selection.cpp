/*
 * Runs the vehicle screen around one index, `currentVehicle`, which picks the model, price and
 * stat values through a bounds-checked lookup. Enabling copies the balance and owned flags out of
 * the store; browsing then works on those copies, and a purchase updates both the copies and the
 * store. Continuing stores the displayed index and either opens the level selection or loads the
 * game scene, depending on the stored mode.
 */
#include "menus/vehicle_selection.h"

#include "menus/screen_actions.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"
#include "shell/balance_text.h"
#include "shell/player_keys.h"
#include "shell/sound_manager.h"

#include <string>

namespace stuntline::menus {

namespace {
constexpr float kGlide = 0.05f; // share of the way a bar moves each frame
} // namespace

void VehicleSelection::show(const Ref<SceneObject>& panel, const char* field, bool active) {
    showPanel(engine().log(), "VehicleSelection", panel, field, active);
}

// The pointer leads into `list` itself, so it holds only until that list changes. Callers must
// handle null.
template <class T>
const T* VehicleSelection::entry(const std::vector<T>& list, const char* field, bool quiet) const {
    if (currentVehicle >= 0 && size_t(currentVehicle) < list.size()) return &list[size_t(currentVehicle)];
    if (!quiet)
        engine().log().error("VehicleSelection: " + std::string(field) + " has no entry for vehicle " +
                             std::to_string(currentVehicle));
    return nullptr;
}

// Acts on the model at the current index, so a browse has to hide the old model before it moves
// the index and show the new one after.
void VehicleSelection::showModel(bool active) {
    const Ref<SceneObject>* model = entry(vehicles, "vehicles");
    if (!model) return;
    if (!*model) {
        engine().log().error("VehicleSelection: the model of vehicle " + std::to_string(currentVehicle) +
                             " is not set");
        return;
    }
    (*model)->setActive(active);
    // Placed on every activation, so a model's own position in the scene does not matter.
    if (active) (*model)->transform().setPosition(activePos);
}

void VehicleSelection::showCoins() {
    if (coinsText)
        coinsText->text = std::to_string(coins);
    else
        engine().log().error("VehicleSelection: coinsText is not set");
}

void VehicleSelection::onStart() {
    show(prevButton, "prevButton", false);
}

void VehicleSelection::onEnable() {
    Store& store = engine().store();
    coins = store.getInt(keys::Coins, 0);
    showCoins();
    showModel(true);
    // Sized from `vehicles`, not from the prices or stats, so each model has a flag even where
    // another list is short.
    vehiclesUnlocked.assign(vehicles.size(), false);
    for (size_t i = 0; i < vehicles.size(); ++i)
        vehiclesUnlocked[i] = store.getInt(vehicleKey(int32_t(i)), 0) != 0;
    // Set after the store is read, so vehicle 0 counts as owned even with no key stored.
    if (!vehiclesUnlocked.empty()) vehiclesUnlocked[0] = true;
}

// `flag` is this list's own bit in `reportedLists_` (1, 2 or 4). Once the bit is set, later
// lookups that fail are quiet, so a short list does not log on every frame.
void VehicleSelection::glide(const Ref<Image>& bar, const std::vector<float>& values, const char* field,
                             unsigned flag) {
    const float* target = entry(values, field, (reportedLists_ & flag) != 0);
    if (!target) {
        reportedLists_ |= flag;
        return;
    }
    // Closes a share of the remaining gap, so the bar slows as it nears the value: from 0 towards
    // 0.8 it goes to 0.04, then 0.078.
    if (bar) bar->fillAmount = bar->fillAmount + (*target - bar->fillAmount) * kGlide;
}

void VehicleSelection::onUpdate() {
    glide(raceFillBar, race, "race", 1);
    glide(brakeFillBar, brake, "brake", 2);
    glide(handlingFillBar, handling, "handling", 4);
}

// Relies on the flags built when the screen was enabled, and must run after the index has moved.
void VehicleSelection::updateBuyState() {
    bool owned = size_t(currentVehicle) < vehiclesUnlocked.size() && vehiclesUnlocked[size_t(currentVehicle)];
    if (owned) {
        show(selectButton, "selectButton", true);
        show(buyButton, "buyButton", false);
        return;
    }
    show(selectButton, "selectButton", false);
    show(buyButton, "buyButton", true);
    const int32_t* price = entry(prices, "prices");
    // With no price entry the text keeps what it last showed, though the buy button is still
    // visible.
    if (price && priceText) priceText->text = "Buy: " + std::to_string(*price);
}

void VehicleSelection::Next() {
    click();
    // Also true for an empty list, so the index never walks past it.
    if (currentVehicle >= int32_t(vehicles.size()) - 1) return;
    showModel(false);
    ++currentVehicle;
    showModel(true);
    // With three vehicles, reaching index 2 hides the next button; index 1 keeps it.
    show(nextButton, "nextButton", currentVehicle != int32_t(vehicles.size()) - 1);
    show(prevButton, "prevButton", true);
    updateBuyState();
}

void VehicleSelection::Previous() {
    click();
    if (currentVehicle <= 0) return;
    showModel(false);
    --currentVehicle;
    showModel(true);
    show(prevButton, "prevButton", currentVehicle != 0);
    show(nextButton, "nextButton", true);
    updateBuyState();
}

void VehicleSelection::BuyVehicle() {
    click();
    Store& store = engine().store();
    // Read again because the balance may have changed elsewhere since this screen was enabled.
    coins = store.getInt(keys::Coins, 0);
    const int32_t* price = entry(prices, "prices");
    if (!price) return;
    // Subtracting a negative price would add coins to the balance.
    if (*price < 0) {
        engine().log().error("VehicleSelection: the price of vehicle " + std::to_string(currentVehicle) +
                             " is negative");
        return;
    }
    // An exact balance is enough: 300 coins buy a vehicle priced 300 and leave 0.
    if (coins < *price) {
        show(notEnoughCashPanel, "notEnoughCashPanel", true);
        return;
    }
    // Keeps the copy in step with the store, so browsing away and back shows the select button
    // without another read.
    if (size_t(currentVehicle) < vehiclesUnlocked.size()) vehiclesUnlocked[size_t(currentVehicle)] = true;
    store.setInt(vehicleKey(currentVehicle), 1);
    coins -= *price;
    store.setInt(keys::Coins, coins);
    showCoins();
    BalanceText::showStoredBalance(engine()); // the main menu's header behind this screen
    show(buyButton, "buyButton", false);
    show(selectButton, "selectButton", true);
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayOneShotClip(sm->purchaseClip);
}

void VehicleSelection::OpenStore() {
    show(storePanel, "storePanel", true);
    click();
}

void VehicleSelection::Back() {
    object().setActive(false);
    show(modeSelectionPanel, "modeSelectionPanel", true);
    click();
}

void VehicleSelection::CloseNotEnoughCashPanel() {
    show(notEnoughCashPanel, "notEnoughCashPanel", false);
}

void VehicleSelection::Continue() {
    Store& store = engine().store();
    // A missing mode reads as 0 and so takes the free-drive path below.
    if (store.getInt(keys::Mode, 0) != 0) {
        object().setActive(false);
        show(levelSelectionPanel, "levelSelectionPanel", true);
        click();
        store.setInt(keys::CurrentVehicle, currentVehicle);
        return;
    }
    show(loadingPanel, "loadingPanel", true);
    object().setActive(false);
    store.setInt(keys::CurrentVehicle, currentVehicle);
    // Both keys are written before the load is requested, so the stored choice is in place by
    // then. The level branch leaves this key alone.
    store.setInt(keys::CurrentLevel, levels::FreeDrive);
    engine().scenes().load("game");
}

} // namespace stuntline::menus
