#pragma once
// Turns a checked level plan into world geometry: the road chain split into short straight
// pieces (at most 10 m, at most 5 degrees of turn, 2 degrees of pitch apiece), a box under each,
// the walls, rails, crates, pick-ups, gate and failure volumes, and the waypoints with their
// target speeds. Pure computation on a plan that readLevelPlan accepted.

#include "gameplay/course/level_layout.h"

namespace stuntline {

struct LevelPlan;

// The speeds the waypoints are given, in m/s and m/s^2: a modest car's pace.
struct LineSpeeds {
    float cruise = 30.0f;     // on a straight
    float lateral = 4.5f;     // sideways acceleration allowed in a turn: v = sqrt(lateral * radius)
    float braking = 4.0f;     // deceleration assumed ahead of a slower point
    float rampDefault = 20.0f; // take-off speed for a ramp without its own "speed"
};

LevelLayout buildLevelLayout(const LevelPlan& plan, const LineSpeeds& speeds = {});

} // namespace stuntline
