#pragma once
// A point of the autopilot's line: on the road surface, along the chain from the start line to
// the finish, at most ten metres apart except across a gap.

#include <glm/glm.hpp>

namespace stuntline {

struct Waypoint {
    glm::vec3 position{0.0f};
    float distance = 0.0f;    // metres along the chain
    float targetSpeed = 0.0f; // m/s, already lowered ahead of slower points so braking can start in time
    bool nitro = false;       // the author asks for nitro from here to the next point
    bool overGap = false;     // there is no road between the previous point and this one
};

} // namespace stuntline
