#pragma once
// What makes one vehicle drive the way it does: plain numbers, so a data file can describe each
// vehicle. The defaults are a nimble arcade car. Axes are the vehicle object's: +z forward,
// +x right, +y up; positions are relative to the chassis box centre (the object's origin).

#include <string>

#include <glm/vec3.hpp>

namespace stuntline {

struct VehicleTuning {
    float mass = 1200.0f;                       // kg
    glm::vec3 halfExtents{0.9f, 0.45f, 2.0f};   // chassis box, m
    glm::vec3 centerOfMass{0.0f, -0.35f, 0.0f}; // low, so bumps do not tip it

    float engineForce = 7000.0f;  // N at the wheels from standstill
    float topSpeedKmh = 160.0f;   // the engine gives nothing beyond it
    float reverseForce = 3500.0f; // N
    float reverseTopSpeedKmh = 30.0f;
    float brakeForce = 12000.0f; // N over all wheels

    float maxSteerDegrees = 32.0f;    // front wheel lock at standstill
    float highSpeedSteer = 0.3f;      // share of the lock left at top speed
    float steerSpeedDegrees = 150.0f; // how fast the wheels turn, per second

    float suspensionStiffness = 30.0f;          // per kg of car: (m/s^2) per m of compression
    float suspensionDamping = 0.45f;            // damping ratio of the car bouncing on its springs
    float suspensionRestLength = 0.35f;         // m
    float suspensionTravel = 0.25f;             // m either way from rest
    float wheelRadius = 0.38f;                  // m
    float wheelFriction = 1.6f;                 // tyre grip: the share of the load it holds sideways
    glm::vec3 wheelOffset{0.8f, -0.25f, 1.35f}; // front right suspension top; the others mirror it
    float rollInfluence = 0.1f;                 // 0..1: how much cornering force rolls the body
    float antiRoll = 15.0f;                     // per kg of car, like the springs
    float downforce = 1.0f;                     // N per (m/s)^2

    float nitroBoost = 6000.0f;      // N while the nitro is in use
    float nitroTopSpeedKmh = 210.0f; // the boost gives nothing beyond it
};

// The values each number may take. Wide enough for any car the game could mean; outside them
// the physics stops making sense (a force that flings the car to infinity, a spring that never
// settles). vehicleTuningProblem refuses a tuning with a value outside its range, and the vehicle
// file reader checks its values against the same ranges.
struct TuningRange {
    float min;
    float max;
    bool contains(float v) const { return v >= min && v <= max; } // false for NaN and infinities
};

namespace tuningRange {
inline constexpr TuningRange kMass{50.0f, 50000.0f};
inline constexpr TuningRange kHalfExtent{0.1f, 10.0f};
inline constexpr TuningRange kCenterOfMass{-10.0f, 10.0f};
inline constexpr TuningRange kForce{0.0f, 200000.0f}; // engine, reverse, brakes, nitro
inline constexpr TuningRange kTopSpeedKmh{1.0f, 800.0f};
inline constexpr TuningRange kMaxSteerDegrees{0.5f, 60.0f};
inline constexpr TuningRange kHighSpeedSteer{0.0f, 1.0f};
inline constexpr TuningRange kSteerSpeedDegrees{1.0f, 3600.0f};
inline constexpr TuningRange kSuspensionStiffness{1.0f, 1000.0f};
inline constexpr TuningRange kSuspensionDamping{0.0f, 2.0f}; // 1 is critical damping
inline constexpr TuningRange kSuspensionLength{0.01f, 3.0f}; // rest length and travel
inline constexpr TuningRange kWheelRadius{0.1f, 3.0f};
inline constexpr TuningRange kWheelFriction{0.05f, 10.0f};
inline constexpr TuningRange kWheelOffset{-10.0f, 10.0f}; // x and z also above 0
inline constexpr TuningRange kRollInfluence{0.0f, 1.0f};
inline constexpr TuningRange kAntiRoll{0.0f, 1000.0f};
inline constexpr TuningRange kDownforce{0.0f, 100.0f};
} // namespace tuningRange

// What the vehicle screens show, from the numbers above.
struct VehicleStats {
    float maxSpeedKmh = 0.0f;
    float acceleration = 0.0f; // m/s^2 from standstill, as far as the tyres hold
    float braking = 0.0f;      // m/s^2, as far as the tyres hold
    float handling = 0.0f;     // m/s^2 sideways at full lock at 60 km/h, as far as the tyres hold
};

VehicleStats vehicleStats(const VehicleTuning& spec);

// Empty when the vehicle can be built from it, else what is wrong (the first value outside its
// range, by name), for the log.
std::string vehicleTuningProblem(const VehicleTuning& spec);

} // namespace stuntline
