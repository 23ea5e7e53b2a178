#include "platform/vehicle/vehicle_tuning.h"

#include <algorithm>
#include <cmath>

namespace stuntline {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265358979f;

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

VehicleStats vehicleStats(const VehicleTuning& s) {
    VehicleStats out;
    float grip = s.wheelFriction * kGravity;
    out.maxSpeedKmh = s.topSpeedKmh;
    out.acceleration = std::min(s.engineForce / s.mass, grip);
    out.braking = std::min(s.brakeForce / s.mass, grip);
    // The lock left at 60 km/h, on a bicycle model of the car.
    float v = 60.0f / 3.6f;
    float share = std::clamp(v / (s.topSpeedKmh / 3.6f), 0.0f, 1.0f);
    float lock = s.maxSteerDegrees * (1.0f + (s.highSpeedSteer - 1.0f) * share) * kPi / 180.0f;
    float wheelBase = 2.0f * s.wheelOffset.z;
    out.handling = std::min(v * v * std::tan(lock) / wheelBase, grip);
    return out;
}

std::string vehicleTuningProblem(const VehicleTuning& s) {
    auto positive = [](float x) { return std::isfinite(x) && x > 0.0f; };
    auto nonNegative = [](float x) { return std::isfinite(x) && x >= 0.0f; };
    if (!positive(s.mass)) return "mass must be positive";
    if (!finite(s.halfExtents) || s.halfExtents.x <= 0 || s.halfExtents.y <= 0 || s.halfExtents.z <= 0)
        return "half extents must be positive";
    if (!finite(s.centerOfMass)) return "centre of mass must be finite";
    if (!nonNegative(s.engineForce) || !nonNegative(s.reverseForce) || !nonNegative(s.brakeForce) ||
        !nonNegative(s.nitroBoost))
        return "forces must be zero or more";
    if (!positive(s.topSpeedKmh) || !positive(s.reverseTopSpeedKmh) || !positive(s.nitroTopSpeedKmh))
        return "top speeds must be positive";
    if (!positive(s.maxSteerDegrees) || s.maxSteerDegrees > 60.0f)
        return "steering lock must be in (0, 60] degrees";
    if (!std::isfinite(s.highSpeedSteer) || s.highSpeedSteer < 0.0f || s.highSpeedSteer > 1.0f)
        return "high-speed steering share must be in [0, 1]";
    if (!positive(s.steerSpeedDegrees)) return "steering speed must be positive";
    if (!positive(s.suspensionStiffness) || !nonNegative(s.suspensionDamping) ||
        !positive(s.suspensionRestLength) || !positive(s.suspensionTravel))
        return "suspension values must be positive";
    if (!positive(s.wheelRadius) || !positive(s.wheelFriction))
        return "wheel radius and friction must be positive";
    if (!finite(s.wheelOffset) || s.wheelOffset.x <= 0 || s.wheelOffset.z <= 0)
        return "wheel offset must be finite with positive x and z";
    if (!std::isfinite(s.rollInfluence) || s.rollInfluence < 0.0f || s.rollInfluence > 1.0f)
        return "roll influence must be in [0, 1]";
    if (!nonNegative(s.antiRoll) || !nonNegative(s.downforce))
        return "anti-roll and downforce must be zero or more";
    return {};
}

} // namespace stuntline
