#pragma once
// The launch's course data: the level layouts and the vehicle catalog, read from the data folder
// on first use and kept for the whole launch, so reloading the game scene reads no file again.
// A level file that fails to load is reported once (error lines name the file and field) and
// reads as absent; the vehicle catalog falls back to one built-in vehicle.

#include "gameplay/course/level_layout.h"
#include "gameplay/course/vehicle_catalog.h"
#include "shell/player_keys.h"

#include <filesystem>
#include <map>
#include <optional>

namespace stuntline {

class Log;

class CourseLibrary {
public:
    static constexpr int kLevelCount = levels::FreeDrive + 1; // 0..24 the level mode, 25 free drive

    CourseLibrary(std::filesystem::path dataFolder, Log& log);

    // Null when the level has no file or a bad one.
    const LevelLayout* level(int index);
    const VehicleCatalog& vehicles();

private:
    std::filesystem::path folder_;
    Log& log_;
    std::map<int, std::optional<LevelLayout>> levels_;
    std::optional<VehicleCatalog> vehicles_;
};

} // namespace stuntline
