#pragma once
// Level templates of the game scene: a copy builds the course of one layout — every solid and
// trigger as an object with a box collider, tagged for the vehicle's pick-up component and
// drawn by kind — under a root that carries the course's CourseInfo.

#include "platform/core/prefab.h"

namespace stuntline {

struct LevelLayout;

// The layout must outlive the template (the launch's CourseLibrary keeps it).
Prefab levelTemplate(const LevelLayout& layout);
// A flat lot to drive on, for a level whose file could not be read.
Prefab fallbackLevelTemplate();

} // namespace stuntline
