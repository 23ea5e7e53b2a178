#pragma once
// One straight stretch of a course's road chain. The chain is the road's centre line on its
// driving surface; each piece starts where the previous one ended. Gaps are pieces too (the
// line through the air from a lip to its landing), so the chain stays unbroken.

#include <glm/glm.hpp>

namespace stuntline {

enum class SegmentKind { Road, Ramp, Bridge, Gap };

struct RoadPiece {
    glm::vec3 start{0.0f};     // centre line, on the surface
    glm::vec3 end{0.0f};
    float startDistance = 0.0f; // metres along the chain from the start line
    float endDistance = 0.0f;   //   (the run-in behind the start line is negative)
    float heading = 0.0f;       // radians about +y; 0 faces +z, positive turns toward +x
    float pitch = 0.0f;         // radians, positive climbs
    float width = 0.0f;
    SegmentKind kind = SegmentKind::Road;
    int segment = -1;           // index in the level file; -1 run-in, segment count for the run-out
    int solid = -1;             // index in LevelLayout::solids; -1 for a gap
};

} // namespace stuntline
