#pragma once
// How long a plain, modest driver takes along a level's waypoints: full throttle up to each
// point's target speed (never above its own top speed), slowed on climbs, braking at once where
// a point asks for less. The level files' time limits are set against this figure, so every
// level can be finished by the autopilot with time to spare.

#include "gameplay/course/waypoint.h"

#include <vector>

namespace stuntline {

struct ReferenceDriver {
    float topSpeed = 27.0f;    // m/s
    float acceleration = 3.0f; // m/s^2 on the flat
};

// Seconds from standing at the first waypoint to passing the last; 0 for fewer than two points.
float estimateDriveSeconds(const std::vector<Waypoint>& waypoints, const ReferenceDriver& driver = {});

} // namespace stuntline
