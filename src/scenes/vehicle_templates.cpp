/*
 * Turns each catalog entry into a prefab whose function builds a drivable vehicle on the root
 * object it is given. Nothing is built while the list is made; the stored function runs later,
 * reading the entry, the current level and the store at that time.
 */
#include "scenes/vehicle_templates.h"

#include "art/vehicle_model.h"
#include "gameplay/car_controller.h"
#include "gameplay/course/drive_tuning.h"
#include "gameplay/course/vehicle_catalog.h"
#include "gameplay/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle.h"
#include "shell/player_keys.h"

#include <vector>

namespace stuntline {

namespace {

constexpr float kNitroPerSecond = 25.0f;

} // namespace

std::vector<Prefab> vehicleTemplates(const VehicleCatalog& catalog, const VehicleControls& controls) {
    std::vector<Prefab> out;
    for (const VehicleEntry& entry : catalog.vehicles) {
        // The function keeps this pointer, so the catalog's vector must neither go away nor
        // reallocate while a template can still be used. `controls` is copied into each function
        // instead.
        const VehicleEntry* e = &entry;
        out.push_back(Prefab{entry.name, [e, controls](SceneObject& root) {
                                 root.setTag("Player");
                                 Vehicle& vehicle = Vehicle::addTo(root, driveTuning(*e));
                                 vehicle.controls = controls;
                                 buildVehicleModel(root, *e);
                                 addVehicleEffects(root, *e);

                                 // The game's nitro rules: consumption by level, and the bar. In
                                 // a run the level is the game manager's (a stored index with no
                                 // level has fallen back to 0 there); a vehicle alone reads it.
                                 GameManager* run = GameManager::instance.get();
                                 int32_t level = run ? run->currentLevel
                                                     : root.engine().store().getInt(keys::CurrentLevel, 0);
                                 // Chosen once, as the copy is built: a later change of
                                 // currentLevel does not alter the rate by itself. The last level
                                 // with nitro use still consumes.
                                 vehicle.nitro().setConsumptionRate(level <= levels::LastWithNitroUse ? kNitroPerSecond
                                                                                                      : 0.0f);
                                 vehicle.nitro().onUpdate = [](float reserve) {
                                     // The manager is looked up on each call rather than captured,
                                     // so a vehicle with no game manager or no bar skips this. A
                                     // reserve of 25 fills 0.25 of the bar.
                                     if (GameManager* gm = GameManager::instance.get(); gm && gm->nitroBar)
                                         gm->nitroBar->fillAmount = reserve / 100.0f;
                                 };

                                 root.addComponent<CarController>().brokenVehicle = wreckTemplate(*e);
                             }});
    }
    return out;
}

} // namespace stuntline
