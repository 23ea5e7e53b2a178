#pragma once
// The game scene's vehicle templates, one per vehicle of the catalog, in its order. A copy is a
// drivable vehicle (rigid body, the vehicle package's controller on the scene's control widgets,
// the game's pick-up component and nitro rules) with its wreck template.

#include "platform/core/prefab.h"
#include "platform/vehicle/vehicle_controls.h"

#include <vector>

namespace stuntline {

class SceneObject;
struct VehicleCatalog;
struct VehicleEntry;

// The catalog must outlive the templates (the launch's CourseLibrary keeps it). Each copy drives
// on `controls`, the scene's widgets.
std::vector<Prefab> vehicleTemplates(const VehicleCatalog& catalog, const VehicleControls& controls);
// The look of one vehicle (body, cabin, wheels) under `root`: the driving copy and the vehicle
// screen's display model share it.
void buildVehicleModel(SceneObject& root, const VehicleEntry& entry);
// The wreck of one vehicle: a root whose first child is the shell with the rigid body.
Prefab wreckTemplate(const VehicleEntry& entry);

} // namespace stuntline
