#pragma once
// What a built course tells the run about itself: the autopilot's line and the length of the
// road. Sits on the root of every level copy.

#include "gameplay/course/waypoint.h"
#include "platform/core/component.h"

#include <string>
#include <vector>

namespace stuntline {

class CourseInfo : public Component {
public:
    std::string levelName;
    std::vector<Waypoint> waypoints;
    float courseLength = 0.0f;
};

} // namespace stuntline
