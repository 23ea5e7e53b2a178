/*
 * Loads course data on the first request and answers later ones from memory. A level's result is
 * kept in the map even when loading failed, while a failed catalog is replaced by a one-car list,
 * so callers can get null for a level but not an empty vehicle list.
 */
#include "gameplay/course_library.h"

#include "platform/log/log.h"

namespace stuntline {

namespace {
// The price is left at its default of 0, in keeping with the rule that the first vehicle costs
// nothing.
VehicleEntry fallbackVehicle() {
    VehicleEntry v;
    v.name = "Scout";
    v.stats = {0.3f, 0.35f, 0.45f};
    v.physics.mass = 1200.0f;
    v.physics.engineForce = 3600.0f;
    v.physics.brakeForce = 8400.0f;
    v.physics.maxSteer = 0.48f;
    v.physics.suspensionStiffness = 22.0f;
    v.physics.suspensionDamping = 2.4f;
    v.physics.suspensionCompression = 4.2f;
    v.physics.restLength = 0.35f;
    v.physics.wheelRadius = 0.4f;
    v.physics.wheelFriction = 2.0f;
    v.physics.halfExtents = {0.9f, 0.45f, 2.0f};
    v.physics.nitroForce = 3600.0f;
    v.physics.topSpeed = 28.0f;
    v.physics.color = {0.92f, 0.36f, 0.12f};
    v.wreck = {{0.28f, 0.2f, 0.16f}, 6, 0.6f};
    return v;
}
} // namespace

CourseLibrary::CourseLibrary(std::filesystem::path dataFolder, Log& log) : folder_(std::move(dataFolder)), log_(log) {}

const LevelLayout* CourseLibrary::level(int index) {
    if (index < 0 || index >= kLevelCount) return nullptr;
    auto it = levels_.find(index);
    if (it == levels_.end())
        it = levels_.emplace(index, loadLevelLayout(folder_ / "levels" / levelFileName(index), log_)).first;
    // Map nodes stay put as more levels are added, so a pointer given out earlier remains valid
    // for the library's lifetime.
    return it->second ? &*it->second : nullptr;
}

const VehicleCatalog& CourseLibrary::vehicles() {
    if (!vehicles_) {
        vehicles_ = loadVehicleCatalog(folder_ / "vehicles.json", log_);
        if (!vehicles_ || vehicles_->vehicles.empty()) {
            log_.error("no vehicles could be read; playing with the built-in vehicle");
            vehicles_ = VehicleCatalog{{fallbackVehicle()}};
        }
    }
    return *vehicles_;
}

} // namespace stuntline
