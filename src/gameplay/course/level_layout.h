#pragma once
// A level ready to be built into a scene: world-space boxes for every solid and trigger, the
// road chain, the start transform, the time limit and the autopilot's waypoints. Loaded from a
// level file (format in level_plan.h); geometry is metres, y up, a heading of 0 faces +z and
// positive headings turn toward +x.
//
// What the builder adds around the authored road: a 10 m run-in behind the start line with a
// wall at its back, so a car never starts over an edge; a flat run-out past the finish (walled,
// `finish.runout` metres) so a car that has just finished does not drop off; the finish gate
// and its "EndPoint" trigger across the road at the end of the last segment; a water plane
// under every gap or bridge marked "under": "water"; and one "Fail" drop volume under the whole
// course, below its lowest road.

#include "gameplay/course/course_box.h"
#include "gameplay/course/road_piece.h"
#include "gameplay/course/waypoint.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stuntline {

class Log;

struct LevelLayout {
    std::string name;
    std::vector<Box> solids;   // tags "Untagged" or "TNT"
    std::vector<Box> triggers; // tags "Coin", "Nitro", "Fail" or "EndPoint"
    std::vector<RoadPiece> road; // the chain in driving order, run-in and run-out included
    std::vector<Waypoint> waypoints;

    // Where the car's wheels stand at the start (on the road surface, centre of the lane);
    // the caller lifts the chassis by its own ride height.
    glm::vec3 startPosition{0.0f};
    float startHeading = 0.0f; // radians about +y
    glm::quat startRotation{1.0f, 0.0f, 0.0f, 0.0f};

    int timeLimit = 0;        // whole seconds
    float courseLength = 0.0f; // metres of road from the start line to the finish line
    glm::vec3 finishPosition{0.0f};
};

// "level_07.json": the file of level index 7 in the levels folder.
std::string levelFileName(int index);

// Reads, checks and builds a level. A file that cannot be read or has any bad field gives error
// lines "<folder/file>: <field>: <problem>" and an empty result; nothing throws.
std::optional<LevelLayout> loadLevelLayout(const std::filesystem::path& file, Log& log);
// The same for text already in memory; `source` names it in error lines.
std::optional<LevelLayout> parseLevelLayout(std::string_view text, std::string_view source, Log& log);

} // namespace stuntline
