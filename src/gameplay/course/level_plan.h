#pragma once
// A level as its author wrote it, checked but not yet turned into boxes. The file format:
//
//   {
//     "name": "Harbour Run",
//     "timeLimit": 95,                              whole seconds
//     "start": {"position": [0, 0, 0], "heading": 0},   heading in degrees, 0 faces +z
//     "width": 12,                                  road width unless a segment says otherwise
//     "segments": [                                 the road, each starting where the last ended
//       {"kind": "road", "length": 80},
//       {"kind": "road", "length": 47, "turn": 90},     degrees over the segment, + toward +x
//       {"kind": "road", "length": 60, "slope": 6},     degrees, + climbs
//       {"kind": "ramp", "length": 12, "slope": 12, "speed": 20},
//       {"kind": "gap", "length": 8, "drop": 2, "under": "water"},
//       {"kind": "bridge", "length": 60, "width": 7, "rails": true, "under": "water"},
//       ...
//     ],
//     "coins":  [{"at": 40, "offset": 0, "count": 5, "spacing": 6}],  at: metres along the road
//     "nitro":  [{"at": 150}],                                         offset: metres toward +x
//     "crates": [{"at": 220, "offset": 2.5}],                          of the road's heading
//     "walls":  [{"from": 0, "to": 120, "side": "both", "height": 1.2}],
//     "blocks": [{"at": 300, "offset": -2, "length": 3, "width": 1, "height": 1.5}],
//     "kickers":[{"at": 80, "offset": 10, "length": 8, "width": 5, "slope": 14}],
//     "line":   [{"from": 200, "to": 230, "offset": -2.5, "ease": 20}],  autopilot's sideways shifts
//     "boost":  [{"from": 300, "to": 420}],                            autopilot uses nitro here
//     "finish": {"runout": 60}
//   }
//
// Only "name", "timeLimit", "start", "width" and "segments" are required. Every list holds at
// most 100,000 entries; coins, nitro and crates place at most 100,000 each in all (counts
// included); the road needs at most 1,000,000 waypoints (one per 10 m and per 5 degrees of turn). A block stands with its
// middle at `at`; a kicker (a free-standing ramp) starts at `at` on the road and rises along it. A segment's pitch
// eases from the previous one's into its own slope, so a hill has no kink; a gap is straight
// and drops `drop` metres from its lip to its landing, and the segment after it starts at its
// own slope. "under": "water" puts a water plane under a gap or bridge; without it a fall ends
// in the drop volume under the whole course.

#include "gameplay/course/road_piece.h"
#include "platform/json/json.h"

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

namespace stuntline {

class FieldReader;

struct SegmentPlan {
    SegmentKind kind = SegmentKind::Road;
    float length = 0.0f;
    float turn = 0.0f;  // radians
    float slope = 0.0f; // radians
    float width = 0.0f;
    std::optional<float> speed;
    bool rails = false;
    float drop = 0.0f;
    bool water = false;
};

// Coins, nitro pick-ups and crates: `count` items `spacing` metres apart from `at` on.
struct ItemPlan {
    float at = 0.0f;
    float offset = 0.0f;
    int count = 1;
    float spacing = 0.0f;
};

enum class Side { Left, Right, Both };

struct WallPlan {
    float from = 0.0f;
    float to = 0.0f;
    Side side = Side::Both;
    float height = 1.2f;
};

struct BlockPlan {
    float at = 0.0f;
    float offset = 0.0f;
    float length = 1.0f;
    float width = 1.0f;
    float height = 1.0f;
};

struct KickerPlan {
    float at = 0.0f;
    float offset = 0.0f;
    float length = 1.0f;
    float width = 1.0f;
    float slope = 0.0f; // radians
};

// The line moves `offset` metres sideways over `ease` metres before `from`, holds it to `to` and
// moves back over `ease` metres after; overlapping shifts add up.
struct ShiftPlan {
    float from = 0.0f;
    float to = 0.0f;
    float offset = 0.0f;
    float ease = 20.0f;
};

struct RangePlan {
    float from = 0.0f;
    float to = 0.0f;
};

struct LevelPlan {
    std::string name;
    int timeLimit = 0;
    glm::vec3 start{0.0f};
    float startHeading = 0.0f; // radians
    float width = 0.0f;
    std::vector<SegmentPlan> segments;
    std::vector<ItemPlan> coins;
    std::vector<ItemPlan> nitro;
    std::vector<ItemPlan> crates;
    std::vector<WallPlan> walls;
    std::vector<BlockPlan> blocks;
    std::vector<KickerPlan> kickers;
    std::vector<ShiftPlan> line;
    std::vector<RangePlan> boost;
    float runout = 60.0f;

    // Sum of the segments' lengths: from the start line to the finish.
    float courseLength() const;
};

// Reads and checks a parsed level document; every problem goes through the reader, and the
// result is empty when there was any. Never throws.
std::optional<LevelPlan> readLevelPlan(const Json& document, FieldReader& reader);

} // namespace stuntline
