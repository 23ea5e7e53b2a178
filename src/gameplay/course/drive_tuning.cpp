/*
 * Turns one catalog entry's physics into the vehicle package's tuning: masses and forces pass
 * straight through, angles and speeds change unit, and the wheel and centre-of-mass positions are
 * derived from the chassis half extents.
 */
#include "gameplay/course/drive_tuning.h"

#include "gameplay/course/vehicle_catalog.h"

#include <algorithm>

namespace stuntline {

VehicleTuning driveTuning(const VehicleEntry& entry) {
    const VehiclePhysics& p = entry.physics;
    VehicleTuning s;
    s.mass = p.mass;
    s.halfExtents = p.halfExtents;
    s.centerOfMass = {0.0f, -p.halfExtents.y * 0.8f, 0.0f};
    s.engineForce = p.engineForce;
    s.topSpeedKmh = p.topSpeed * 3.6f;
    s.brakeForce = p.brakeForce;
    s.maxSteerDegrees = p.maxSteer * 180.0f / 3.14159265f;
    s.suspensionStiffness = p.suspensionStiffness;
    // The catalog gives spring damping as a rate; the package wants a damping ratio.
    s.suspensionDamping = std::clamp(0.3f + 0.05f * p.suspensionDamping, 0.2f, 0.9f);
    s.suspensionRestLength = p.restLength;
    s.wheelRadius = p.wheelRadius;
    s.wheelFriction = std::clamp(p.wheelFriction * 0.75f, 0.8f, 2.5f);
    s.wheelOffset = {p.halfExtents.x - 0.08f, -p.halfExtents.y * 0.55f, p.halfExtents.z * 0.68f};
    s.nitroBoost = p.nitroForce;
    // Builds on topSpeedKmh, so it has to follow that assignment: 28 m/s becomes 100.8 km/h, and
    // about 131 with nitro.
    s.nitroTopSpeedKmh = s.topSpeedKmh * 1.3f;
    return s;
}

} // namespace stuntline
