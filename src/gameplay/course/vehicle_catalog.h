#pragma once
// The vehicles the player can drive, from data/vehicles.json, in the order of the vehicle
// screen and the game scene's vehicle list. Vehicle 0 is always owned and costs nothing.
//
//   {"vehicles": [{
//     "name": "Scout", "price": 0,
//     "stats": {"race": 0.3, "brake": 0.35, "handling": 0.45},       bars on the vehicle screen, 0..1
//     "physics": {"mass": 1200, "engineForce": 3600, "brakeForce": 8400, "maxSteer": 0.48,
//                 "suspensionStiffness": 22, "suspensionDamping": 2.4, "suspensionCompression": 4.2,
//                 "restLength": 0.35, "wheelRadius": 0.4, "wheelFriction": 2.0,
//                 "halfExtents": [0.9, 0.45, 2.0], "nitroForce": 3600, "topSpeed": 28,
//                 "color": [0.9, 0.35, 0.1]},
//     "wreck": {"color": [0.2, 0.2, 0.2], "pieces": 6, "pieceSize": 0.6}
//   }, ...]}
//
// Units: kg, N (forces for the whole car), rad, m, m/s; colours are RGB from 0 to 1. The stats
// are what the player reads; the physics values are chosen to agree with them (a higher race
// means more push per kilogram and a higher top speed, a higher brake more braking force per
// kilogram, a higher handling more grip and steering).

#include <glm/glm.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stuntline {

class Log;

struct VehicleRatings {
    float race = 0.0f;
    float brake = 0.0f;
    float handling = 0.0f;
};

// The defaults are the built-in car: what a value outside its range falls back to.
struct VehiclePhysics {
    float mass = 1200.0f;
    float engineForce = 3600.0f;
    float brakeForce = 8400.0f;
    float maxSteer = 0.48f;
    float suspensionStiffness = 22.0f;
    float suspensionDamping = 2.4f;     // as the spring extends
    float suspensionCompression = 4.2f; // as it compresses
    float restLength = 0.35f;
    float wheelRadius = 0.4f;
    float wheelFriction = 2.0f;
    glm::vec3 halfExtents{0.9f, 0.45f, 2.0f}; // chassis box
    float nitroForce = 3600.0f;
    float topSpeed = 28.0f;
    glm::vec3 color{1.0f};
};

// The wreck that replaces the car when it hits an explosive crate: a root whose first child is
// the chassis shell carrying the rigid body, with the other pieces around it.
struct WreckLook {
    glm::vec3 color{0.2f};
    int pieces = 1;
    float pieceSize = 0.5f;
};

struct VehicleEntry {
    std::string name;
    int price = 0;
    VehicleRatings stats;
    VehiclePhysics physics;
    WreckLook wreck;
};

struct VehicleCatalog {
    std::vector<VehicleEntry> vehicles;
};

// Reads and checks the file. Any bad field gives an error line "<folder/file>: <field>: <problem>"
// and an empty result (the caller falls back); nothing throws. A physics value that is a number
// outside its range (the vehicle package's ranges, in the file's units) is the one exception: its
// error line names the field and the vehicle gets the built-in value instead.
std::optional<VehicleCatalog> loadVehicleCatalog(const std::filesystem::path& file, Log& log);
std::optional<VehicleCatalog> parseVehicleCatalog(std::string_view text, std::string_view source, Log& log);

} // namespace stuntline
