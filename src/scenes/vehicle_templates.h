#pragma once
// The game scene's vehicle templates, one per vehicle of the catalog, in its order. A copy is a
// drivable vehicle (rigid body, the vehicle package's controller on the scene's control widgets,
// the game's pick-up component and nitro rules) with its wreck template.

#include "platform/core/prefab.h"
#include "platform/vehicle/vehicle_controls.h"

#include <vector>

namespace stuntline {

struct VehicleCatalog;

// The catalog must outlive the templates (the launch's CourseLibrary keeps it). Each copy drives
// on `controls`, the scene's widgets.
std::vector<Prefab> vehicleTemplates(const VehicleCatalog& catalog, const VehicleControls& controls);

} // namespace stuntline
