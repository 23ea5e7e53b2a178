#pragma once
// The vehicle package's numbers for one vehicle of the catalog: what its drivable copy runs on,
// and where its model's wheels sit at rest.

#include "platform/vehicle/vehicle_tuning.h"

namespace stuntline {

struct VehicleEntry;

VehicleTuning driveTuning(const VehicleEntry& entry);

} // namespace stuntline
