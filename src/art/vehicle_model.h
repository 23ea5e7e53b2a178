#pragma once
// What a vehicle of the catalog looks like: its model (body, cabin, lights, wheels), the effects
// it shows while driven, and the wreck that replaces it when it blows up.

#include "platform/core/prefab.h"

namespace stuntline {

class SceneObject;
struct VehicleEntry;

// The look of one vehicle (body, cabin, wheels) under `root`: the driving copy and the vehicle
// screen's display model share it. On a root with a Vehicle, the wheels become its wheel visuals.
void buildVehicleModel(SceneObject& root, const VehicleEntry& entry);
// The exhaust's flame, the rear wheels' smoke and the VehicleEffects that runs them, on a driving
// copy's root.
void addVehicleEffects(SceneObject& root, const VehicleEntry& entry);
// The wreck of one vehicle: a root whose first child is the shell with the rigid body. The entry
// must outlive the template.
Prefab wreckTemplate(const VehicleEntry& entry);

} // namespace stuntline
