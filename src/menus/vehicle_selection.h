#pragma once
// The controller of the vehicle screen: browse the display models one at a time, watch the
// three stat bars glide to the vehicle's values, buy vehicles with coins and continue (level
// mode: to the level selection; free drive: straight into "game").
//
// `vehicles`, `prices`, `race`, `brake` and `handling` hold one entry per vehicle; the index in
// `vehicles` is the vehicle index of the "Vehicle<i>" keys and of "CurrentVehicle". Vehicle 0 is
// always owned.
//
// Hooks: start hides `prevButton`. Each show re-reads the balance and the owned flags and shows
// the current model; it leaves buttons, price and models as the last browse left them, so the
// scene starts in vehicle 0's state (models inactive, select shown, buy hidden, next shown).
// Every frame each bar moves 5% of the way to its value.
//
// A list shorter than `vehicles`, or a model not set, is an error line and that piece is passed
// over; the screen never indexes past a list.

#include "platform/core/component.h"
#include "platform/core/ref.h"

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace stuntline {
class Image;
class SceneObject;
class Text;
} // namespace stuntline

namespace stuntline::menus {

class VehicleSelection : public Component {
  public:
    Ref<SceneObject> selectButton;
    Ref<SceneObject> buyButton;
    Ref<SceneObject> modeSelectionPanel;
    Ref<SceneObject> levelSelectionPanel;
    Ref<SceneObject> notEnoughCashPanel;
    Ref<SceneObject> storePanel;
    Ref<SceneObject> nextButton;
    Ref<SceneObject> prevButton;
    Ref<Image> raceFillBar;
    Ref<Image> brakeFillBar;
    Ref<Image> handlingFillBar;
    Ref<Text> priceText;
    Ref<Text> coinsText;
    std::vector<bool> vehiclesUnlocked; // rebuilt on each show
    std::vector<int32_t> prices;
    std::vector<float> race;
    std::vector<float> brake;
    std::vector<float> handling;
    std::vector<Ref<SceneObject>> vehicles;
    Ref<SceneObject> loadingPanel;

    void onStart() override;
    void onEnable() override;
    void onUpdate() override;

    // Buttons. All click but CloseNotEnoughCashPanel and the free-drive Continue; Next, Previous
    // and BuyVehicle click before anything else.
    // Browse one vehicle on; at the end of the list only the click. The button of the end
    // reached is hidden, the other shown, then select or "Buy: <price>" for the new vehicle.
    void Next();
    void Previous();
    void BuyVehicle();
    void OpenStore();
    void Back();
    void CloseNotEnoughCashPanel();
    // Bound to the select button, so reached only with an owned vehicle shown.
    void Continue();

    // The displayed vehicle's index.
    int32_t displayedVehicle() const { return currentVehicle; }

  private:
    void show(const Ref<SceneObject>& panel, const char* field, bool active);
    void showModel(bool active);
    void updateBuyState();
    void showCoins();
    // The entry of `list` for the displayed vehicle, or null (an error line unless `quiet`).
    template <class T>
    const T* entry(const std::vector<T>& list, const char* field, bool quiet = false) const;
    void glide(const Ref<Image>& bar, const std::vector<float>& values, const char* field, unsigned flag);

    int32_t currentVehicle = 0;                    // the displayed vehicle
    int32_t coins = 0;                             // as last read or written here
    const glm::vec3 activePos{0.0f, 0.44f, -3.5f}; // where the displayed model stands
    unsigned reportedLists_ = 0; // stat lists already reported short, so a frame hook logs once
};

} // namespace stuntline::menus
