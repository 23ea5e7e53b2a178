/*
 * Turns a tuning into the figures shown to players and checks a tuning against its allowed ranges,
 * using plain arithmetic and no physics world. vehicleStats divides by mass, top speed and wheel
 * base without testing them, so its input has to satisfy vehicleTuningProblem.
 */
#include "platform/vehicle/vehicle_tuning.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace stuntline {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265358979f;

// Short and exact enough for an error line: 1e+38, 0.45, 50000.
std::string number(float v) {
    char buf[32];
    // %g keeps six significant digits, so even the longest float fits the buffer.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

} // namespace

VehicleStats vehicleStats(const VehicleTuning& s) {
    VehicleStats out;
    float grip = s.wheelFriction * kGravity;
    out.maxSpeedKmh = s.topSpeedKmh;
    // Tyres cap what the force could do. By default 7000 / 1200 gives 5.8 m/s^2, well under the
    // grip of 1.6 * 9.81 = 15.7.
    out.acceleration = std::min(s.engineForce / s.mass, grip);
    out.braking = std::min(s.brakeForce / s.mass, grip);
    // The lock left at 60 km/h, on a bicycle model of the car.
    float v = 60.0f / 3.6f;
    // A car that tops out below 60 km/h is held at share 1, its narrowest lock. The default gives
    // 0.375, leaving 23.6 of 32 degrees.
    float share = std::clamp(v / (s.topSpeedKmh / 3.6f), 0.0f, 1.0f);
    float lock = s.maxSteerDegrees * (1.0f + (s.highSpeedSteer - 1.0f) * share) * kPi / 180.0f;
    // The rear axle mirrors the front one, so the distance between them is twice the offset.
    float wheelBase = 2.0f * s.wheelOffset.z;
    // Sideways acceleration is v^2 / radius, with radius = wheel base / tan(lock). The default
    // comes to about 45 m/s^2, so grip caps it at 15.7.
    out.handling = std::min(v * v * std::tan(lock) / wheelBase, grip);
    return out;
}

std::string vehicleTuningProblem(const VehicleTuning& s) {
    namespace r = tuningRange;
    struct Value {
        const char* name;
        float value;
        TuningRange range;
    };
    const Value values[] = {
        {"mass", s.mass, r::kMass},
        {"halfExtents.x", s.halfExtents.x, r::kHalfExtent},
        {"halfExtents.y", s.halfExtents.y, r::kHalfExtent},
        {"halfExtents.z", s.halfExtents.z, r::kHalfExtent},
        {"centerOfMass.x", s.centerOfMass.x, r::kCenterOfMass},
        {"centerOfMass.y", s.centerOfMass.y, r::kCenterOfMass},
        {"centerOfMass.z", s.centerOfMass.z, r::kCenterOfMass},
        {"engineForce", s.engineForce, r::kForce},
        {"topSpeedKmh", s.topSpeedKmh, r::kTopSpeedKmh},
        {"reverseForce", s.reverseForce, r::kForce},
        {"reverseTopSpeedKmh", s.reverseTopSpeedKmh, r::kTopSpeedKmh},
        {"brakeForce", s.brakeForce, r::kForce},
        {"maxSteerDegrees", s.maxSteerDegrees, r::kMaxSteerDegrees},
        {"highSpeedSteer", s.highSpeedSteer, r::kHighSpeedSteer},
        {"steerSpeedDegrees", s.steerSpeedDegrees, r::kSteerSpeedDegrees},
        {"suspensionStiffness", s.suspensionStiffness, r::kSuspensionStiffness},
        {"suspensionDamping", s.suspensionDamping, r::kSuspensionDamping},
        {"suspensionRestLength", s.suspensionRestLength, r::kSuspensionLength},
        {"suspensionTravel", s.suspensionTravel, r::kSuspensionLength},
        {"wheelRadius", s.wheelRadius, r::kWheelRadius},
        {"wheelFriction", s.wheelFriction, r::kWheelFriction},
        {"wheelOffset.x", s.wheelOffset.x, r::kWheelOffset},
        {"wheelOffset.y", s.wheelOffset.y, r::kWheelOffset},
        {"wheelOffset.z", s.wheelOffset.z, r::kWheelOffset},
        {"rollInfluence", s.rollInfluence, r::kRollInfluence},
        {"antiRoll", s.antiRoll, r::kAntiRoll},
        {"downforce", s.downforce, r::kDownforce},
        {"nitroBoost", s.nitroBoost, r::kForce},
        {"nitroTopSpeedKmh", s.nitroTopSpeedKmh, r::kTopSpeedKmh},
    };
    // Table order decides which fault is named when there are several. A mass of 20 reads "mass 20
    // is outside 50 to 50000".
    for (const Value& v : values) {
        if (!v.range.contains(v.value))
            return std::string(v.name) + " " + number(v.value) + " is outside " + number(v.range.min) + " to " +
                   number(v.range.max);
    }
    // The shared offset range allows negatives because y may lie below the origin. A negative x or
    // z would swap left with right or front with rear, and a zero z would leave no wheel base.
    if (s.wheelOffset.x <= 0.0f || s.wheelOffset.z <= 0.0f) return "wheel offset must have positive x and z";
    return {};
}

} // namespace stuntline
