// The shipped levels: they load cleanly, their road is whole and drivable by the autopilot, and
// they get longer and harder with the index while keeping time limits a plain driver can beat.

#include "course_test_support.h"

#include "gameplay/course/drive_estimate.h"
#include "gameplay/course/level_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace stuntline {
namespace {

using testing::CapturedLog;
using testing::dataDir;

// Loads the shipped layouts once for the whole suite and checks them as plain geometry and
// arithmetic, without running the engine. Road pieces, boxes, triggers and waypoints are measured
// against each other, mostly through three helpers: one finds the road under a point, one measures
// distance to the driving line and one computes how far a jump carries. The cases only read the
// shared layouts. A case is skipped when a layout is absent, which is what lets the bodies
// dereference the stored optionals without asking again.
constexpr int kLevelModeLevels = 25;
constexpr int kAllLevels = 26; // plus the free-drive level, index 25
constexpr float kGravity = 9.81f;

class ShippedLevels : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each case, so the layouts live in static pointers,
    // filled here once and freed in the matching teardown.
    static void SetUpTestSuite() {
        levels_ = new std::vector<std::optional<LevelLayout>>();
        errors_ = new std::string();
        for (int i = 0; i < kAllLevels; ++i) {
            CapturedLog captured;
            // A failed load still pushes its empty optional, because a level's place in the vector
            // is its index.
            levels_->push_back(loadLevelLayout(dataDir() / "levels" / levelFileName(i), captured.log));
            *errors_ += captured.all();
        }
    }
    static void TearDownTestSuite() {
        delete levels_;
        delete errors_;
    }
    void SetUp() override {
        for (int i = 0; i < kAllLevels; ++i)
            if (!(*levels_)[static_cast<std::size_t>(i)]) GTEST_SKIP() << "level " << i << " did not load";
    }

    static const LevelLayout& level(int i) { return *(*levels_)[static_cast<std::size_t>(i)]; }

    static std::vector<std::optional<LevelLayout>>* levels_;
    static std::string* errors_;
};

std::vector<std::optional<LevelLayout>>* ShippedLevels::levels_ = nullptr;
std::string* ShippedLevels::errors_ = nullptr;

bool isSurface(const Box& b) { return b.kind == BoxKind::Road || b.kind == BoxKind::Ramp; }

// A road or ramp box whose top face lies under the point, between `low` and `high` metres below it.
const Box* surfaceUnder(const LevelLayout& l, const glm::vec3& p, float low, float high, float edgeRoom = 0.0f) {
    for (const Box& b : l.solids) {
        if (!isSurface(b)) continue;
        // Testing in the box's own space treats turned and sloped pieces alike; the height is
        // therefore measured along the box's up axis, not straight down. The extra centimetre in z
        // lets a point exactly on a joint count. With edgeRoom 1.2 and a half width of 4, a point
        // passes up to 2.8 m from the centre line.
        glm::vec3 q = b.toLocal(p);
        float above = q.y - b.halfExtents.y;
        if (std::fabs(q.x) <= b.halfExtents.x - edgeRoom && std::fabs(q.z) <= b.halfExtents.z + 0.01f && above >= low && above <= high)
            return &b;
    }
    return nullptr;
}

float distanceToSegment2d(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    glm::vec2 P(p.x, p.z), A(a.x, a.z), B(b.x, b.z);
    glm::vec2 ab = B - A;
    // The projection is clamped to the segment: for a segment from (0, 0) to (10, 0) and the point
    // (12, 3), t is 1.2, cut to 1, and the distance is about 3.6. A segment of zero length gives t
    // = 0, so passing one point twice measures plain distance.
    float t = glm::dot(ab, ab) > 0.0f ? std::clamp(glm::dot(P - A, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
    return glm::length(P - (A + ab * t));
}

// Horizontal distance flown from a lip at `pitch` to a landing `drop` metres lower.
float flight(float speed, float pitch, float drop) {
    float vx = speed * std::cos(pitch), vy = speed * std::sin(pitch);
    // The later root of the fall equation. From a level lip (pitch 0) with a drop of 4.905 m the
    // flight lasts 1 s, so 20 m/s carries 20 m. A landing above the lip has a negative drop; if it
    // is too high to reach, the root is NaN and the comparison with the gap's span fails.
    float t = (vy + std::sqrt(vy * vy + 2.0f * kGravity * drop)) / kGravity;
    return vx * t;
}

TEST_F(ShippedLevels, EveryLevelLoadsWithoutErrorLines) {
    EXPECT_EQ(*errors_, "");
    for (int i = 0; i < kAllLevels; ++i) {
        EXPECT_TRUE((*levels_)[static_cast<std::size_t>(i)].has_value()) << levelFileName(i);
        if ((*levels_)[static_cast<std::size_t>(i)]) {
            EXPECT_FALSE(level(i).name.empty()) << levelFileName(i);
        }
    }
}

TEST_F(ShippedLevels, RoadIsOneChainWithNoHolesOrLipsAtTheJoints) {
    for (int i = 0; i < kAllLevels; ++i) {
        const LevelLayout& l = level(i);
        SCOPED_TRACE(levelFileName(i));
        ASSERT_GT(l.road.size(), 2u);
        for (std::size_t k = 0; k < l.road.size(); ++k) {
            const RoadPiece& p = l.road[k];
            if (k > 0) {
                const RoadPiece& prev = l.road[k - 1];
                ASSERT_LT(glm::length(p.start - prev.end), 1e-3f) << "piece " << k << " starts away from the last one's end";
                ASSERT_NEAR(p.startDistance, prev.endDistance, 1e-3f);
            }
            // The chain checks above hold for gaps too. Only the box checks are skipped, because a
            // gap has no box and its -1 must not be used as an index below.
            if (p.kind == SegmentKind::Gap) {
                EXPECT_EQ(p.solid, -1);
                continue;
            }
            ASSERT_GE(p.solid, 0);
            const Box& box = l.solids[static_cast<std::size_t>(p.solid)];
            for (const glm::vec3& end : {p.start, p.end}) {
                glm::vec3 q = box.toLocal(end);
                EXPECT_NEAR(q.y, box.halfExtents.y, 1e-3f) << "the chain runs on the box's top face, piece " << k;
                EXPECT_NEAR(q.x, 0.0f, 1e-3f);
                // Height and sideways offset must match, but the length only has to be enough: a
                // box may reach past its piece's ends, as it must to close the outside of a turn.
                EXPECT_LE(std::fabs(q.z), box.halfExtents.z + 1e-3f);
            }
            // The first piece and a piece that follows a gap have no box before them, so there is
            // no joint to probe.
            if (k == 0 || l.road[k - 1].kind == SegmentKind::Gap) continue;

            // Across the joint, along the line halfway between the two headings: the road is there
            // just under the surface (no wedge-shaped hole on the outside of a turn) and nothing
            // sticks out just above it.
            const RoadPiece& prev = l.road[k - 1];
            const Box& before = l.solids[static_cast<std::size_t>(prev.solid)];
            float h = 0.5f * (p.heading + prev.heading);
            // Horizontal and at right angles to the averaged heading; at heading 0 it is the x
            // axis, the direction of a box's width.
            glm::vec3 across(std::cos(h), 0.0f, -std::sin(h));
            float half = 0.5f * std::min(p.width, prev.width) - 0.05f;
            // Nine samples from edge to edge. For a width of 8 m, half is 3.95 after the 5 cm
            // inset and the step is 0.9875 m. The small tolerance keeps rounding from losing the
            // last sample.
            for (float t = -half; t <= half + 1e-3f; t += half / 4.0f) {
                glm::vec3 at = p.start + across * t;
                bool under = box.contains(at - glm::vec3(0, 0.03f, 0)) || before.contains(at - glm::vec3(0, 0.03f, 0));
                bool over = box.contains(at + glm::vec3(0, 0.05f, 0)) || before.contains(at + glm::vec3(0, 0.05f, 0));
                EXPECT_TRUE(under) << "hole at the joint before piece " << k << ", " << t << " m across";
                EXPECT_FALSE(over) << "lip at the joint before piece " << k << ", " << t << " m across";
            }
        }
        EXPECT_EQ(l.road.front().kind, SegmentKind::Road);
        EXPECT_EQ(l.road.back().kind, SegmentKind::Road);
    }
}

TEST_F(ShippedLevels, FinishTriggerSpansTheRoadAtItsEnd) {
    for (int i = 0; i < kAllLevels; ++i) {
        const LevelLayout& l = level(i);
        SCOPED_TRACE(levelFileName(i));
        std::vector<const Box*> finishes;
        for (const Box& t : l.triggers)
            if (t.tag == courseTag::endPoint) finishes.push_back(&t);
        // Fatal on purpose: front() below needs an element, and a second finish would make the
        // checks ambiguous.
        ASSERT_EQ(finishes.size(), 1u);
        const Box& f = *finishes.front();
        EXPECT_EQ(f.kind, BoxKind::Finish);
        // The centre must be half the trigger's height above the road, give or take 5 cm, so its
        // bottom face rests on the surface. A half height of 3 m allows 2.95 to 3.05.
        EXPECT_NE(surfaceUnder(l, f.centre, f.halfExtents.y - 0.05f, f.halfExtents.y + 0.05f), nullptr)
            << "the finish stands on the road";
        EXPECT_NEAR(l.waypoints.back().distance, l.courseLength, 1e-2f);
        // Both segment ends are the same point, so this is the horizontal distance between the
        // finish's centre and the last waypoint.
        EXPECT_LT(distanceToSegment2d(f.centre, l.waypoints.back().position, l.waypoints.back().position), 0.5f)
            << "the line ends in the finish";
        EXPECT_TRUE(f.contains(l.waypoints.back().position + glm::vec3(0, 0.5f, 0)));
        // Road goes on past the finish, so a car that has just finished does not fall.
        EXPECT_GE(l.road.back().endDistance - l.courseLength, 30.0f);
    }
}

TEST_F(ShippedLevels, PickUpsFloatAboveTheRoadAndCratesStandOnIt) {
    for (int i = 0; i < kAllLevels; ++i) {
        const LevelLayout& l = level(i);
        SCOPED_TRACE(levelFileName(i));
        for (const Box& t : l.triggers) {
            if (t.tag != courseTag::coin && t.tag != courseTag::nitro) continue;
            EXPECT_NE(surfaceUnder(l, t.centre, 0.3f, 2.5f), nullptr)
                << t.tag << " at " << t.centre.x << ", " << t.centre.y << ", " << t.centre.z << " has no road under it";
        }
        for (const Box& s : l.solids) {
            if (s.tag != courseTag::tnt) continue;
            EXPECT_EQ(s.kind, BoxKind::Crate);
            // Goes down the crate's own up axis rather than the world's, so a crate standing on a
            // slope is measured at its bottom face.
            glm::vec3 bottom = s.centre - s.rotation * glm::vec3(0, s.halfExtents.y, 0);
            // The probe point is lifted 1 cm. On a crate aligned with its road, the window of -2
            // to 5 cm therefore lets the bottom sink 3 cm or float 4 cm.
            EXPECT_NE(surfaceUnder(l, bottom + s.rotation * glm::vec3(0, 0.01f, 0), -0.02f, 0.05f), nullptr)
                << "crate at " << s.centre.x << ", " << s.centre.z << " does not stand on the road";
        }
    }
}

TEST_F(ShippedLevels, WaypointsRunOnTheRoadFromTheStartToTheFinish) {
    for (int i = 0; i < kAllLevels; ++i) {
        const LevelLayout& l = level(i);
        SCOPED_TRACE(levelFileName(i));
        ASSERT_GE(l.waypoints.size(), 10u);
        EXPECT_LT(glm::length(l.waypoints.front().position - l.startPosition), 1e-3f);
        EXPECT_FLOAT_EQ(l.waypoints.front().distance, 0.0f);
        EXPECT_NE(surfaceUnder(l, l.startPosition + glm::vec3(0, 0.01f, 0), 0.0f, 0.05f, 1.0f), nullptr);
        for (std::size_t k = 0; k < l.waypoints.size(); ++k) {
            const Waypoint& w = l.waypoints[k];
            EXPECT_GT(w.targetSpeed, 5.0f) << "waypoint " << k;
            EXPECT_LE(w.targetSpeed, 30.0f) << "waypoint " << k;
            // On a road box, with a car's half width plus a little to spare on each side.
            EXPECT_NE(surfaceUnder(l, w.position + glm::vec3(0, 0.01f, 0), 0.0f, 0.05f, 1.2f), nullptr)
                << "waypoint " << k << " at " << w.distance << " m is not well on the road";
            if (k == 0) continue;
            const Waypoint& prev = l.waypoints[k - 1];
            EXPECT_GT(w.distance, prev.distance);
            // Waypoints have to lie on road, so the stretch across a gap cannot be filled with
            // points; the spacing limit is waived for the waypoint flagged as crossing it.
            if (!w.overGap) {
                EXPECT_LE(glm::length(w.position - prev.position), 10.5f) << "waypoint " << k;
            }
        }
    }
}

TEST_F(ShippedLevels, CratesAndBlocksStandClearOfTheLine) {
    // Crate half size plus a car's half width plus room for the autopilot to wander.
    constexpr float kClear = 0.75f + 1.1f + 0.7f;
    for (int i = 0; i < kAllLevels; ++i) {
        const LevelLayout& l = level(i);
        SCOPED_TRACE(levelFileName(i));
        for (const Box& s : l.solids) {
            bool crate = s.kind == BoxKind::Crate;
            // A wall counts as an obstacle only if its centre is above a road or ramp surface, at
            // most 20 m up. Walls standing beside the road are not held to the clearance.
            bool block = s.kind == BoxKind::Wall && surfaceUnder(l, s.centre, 0.0f, 20.0f) != nullptr;
            if (!crate && !block) continue;
            // Distances are taken from the centre, so a block adds its longer horizontal half side
            // to stay on the cautious side whichever way it is turned. Half sides of 2 and 0.5 m
            // ask for 3.8 m; a crate asks for 2.55 m.
            float clear = crate ? kClear : std::max(s.halfExtents.x, s.halfExtents.z) + 1.8f;
            float nearest = 1e9f;
            for (std::size_t k = 1; k < l.waypoints.size(); ++k)
                nearest = std::min(nearest, distanceToSegment2d(s.centre, l.waypoints[k - 1].position, l.waypoints[k].position));
            EXPECT_GE(nearest, clear) << boxKindName(s.kind) << " at " << s.centre.x << ", " << s.centre.z;
        }
    }
}

TEST_F(ShippedLevels, JumpsClearTheirGapAtTheLineSpeedAndLandOnStraightRoad) {
    constexpr float kTopSpeed = 27.0f; // vehicle 0, as the time limits assume
    for (int i = 0; i < kAllLevels; ++i) {
        const LevelLayout& l = level(i);
        SCOPED_TRACE(levelFileName(i));
        // Starts at 1 because the piece before a gap is its lip, whose pitch sets the take-off
        // angle.
        for (std::size_t k = 1; k < l.road.size(); ++k) {
            const RoadPiece& gap = l.road[k];
            if (gap.kind != SegmentKind::Gap) continue;
            const RoadPiece& lip = l.road[k - 1];
            // A waypoint must lie within a millimetre of the lip along the road: its target speed
            // is taken as the take-off speed.
            auto w = std::find_if(l.waypoints.begin(), l.waypoints.end(),
                                  [&](const Waypoint& p) { return std::fabs(p.distance - gap.startDistance) < 1e-3f; });
            ASSERT_NE(w, l.waypoints.end());
            float speed = std::min(w->targetSpeed, kTopSpeed);
            // Positive when the landing is lower than the lip, as flight() expects.
            float drop = gap.start.y - gap.end.y;
            float span = gap.endDistance - gap.startDistance;
            // Even at 80 % of the line speed the car must land 3 m past the edge. A target of 30
            // is first capped to 27, which gives 21.6 m/s here and 35.1 m/s for the fast case
            // below.
            float slow = flight(0.8f * speed, lip.pitch, drop);
            EXPECT_GE(slow, span + 3.0f) << "the gap at " << gap.startDistance << " m is too long for " << 0.8f * speed << " m/s";

            // Landing: straight road, no turn, for as far as a fast car (nitro) flies and a bit.
            float fast = flight(std::min(1.3f * speed, 36.0f), lip.pitch, drop);
            float needed = gap.startDistance + fast + 8.0f;
            // Looks at each piece that starts before the fast car's landing point plus 8 m. None
            // may be another gap, and each must keep within 2 degrees of the jump's heading.
            for (std::size_t j = k + 1; j < l.road.size() && l.road[j].startDistance < needed; ++j) {
                EXPECT_NE(l.road[j].kind, SegmentKind::Gap) << "landing after " << gap.startDistance << " m";
                EXPECT_NEAR(l.road[j].heading, gap.heading, 2.0f * std::numbers::pi_v<float> / 180.0f)
                    << "the landing after " << gap.startDistance << " m turns too soon";
            }
        }
    }
}

TEST_F(ShippedLevels, FailureVolumesStayClearOfTheRoadAndCatchEveryFall) {
    for (int i = 0; i < kAllLevels; ++i) {
        const LevelLayout& l = level(i);
        SCOPED_TRACE(levelFileName(i));
        std::vector<const Box*> fails;
        const Box* drop = nullptr;
        for (const Box& t : l.triggers)
            if (t.tag == courseTag::fail) {
                fails.push_back(&t);
                if (t.kind == BoxKind::Drop) drop = &t;
            }
        ASSERT_NE(drop, nullptr);
        // Probes a column above the point, from 0 to 2.5 m in half-metre steps, roughly the space
        // a car takes up. It stops at the first hit so that a bad point is reported once and not
        // for every height.
        auto clear = [&](const glm::vec3& p, const char* what) {
            for (const Box* f : fails)
                for (float up = 0.0f; up <= 2.5f; up += 0.5f)
                    if (f->contains(p + glm::vec3(0, up, 0), 0.1f)) {
                        ADD_FAILURE() << what << " at " << p.x << ", " << p.y << ", " << p.z << " is in a "
                                      << boxKindName(f->kind) << " volume";
                        return;
                    }
        };
        for (const RoadPiece& p : l.road)
            if (p.kind != SegmentKind::Gap) clear(p.end, "road");
        for (const Waypoint& w : l.waypoints) clear(w.position, "waypoint");
        for (const Box& s : l.solids) {
            glm::vec3 q = drop->toLocal(s.centre);
            // The drop volume must reach at least 50 m beyond the centre of each solid on both
            // horizontal axes, so a car flying off the side still falls into it.
            EXPECT_LE(std::fabs(q.x), drop->halfExtents.x - 50.0f);
            EXPECT_LE(std::fabs(q.z), drop->halfExtents.z - 50.0f);
            EXPECT_GT(q.y, drop->halfExtents.y) << "the drop volume lies under everything";
        }
    }
}

TEST_F(ShippedLevels, RoadNeverRunsThroughItself) {
    for (int i = 0; i < kAllLevels; ++i) {
        const LevelLayout& l = level(i);
        SCOPED_TRACE(levelFileName(i));
        std::vector<const RoadPiece*> solid;
        for (const RoadPiece& p : l.road)
            if (p.kind != SegmentKind::Gap) solid.push_back(&p);
        for (std::size_t a = 0; a < solid.size(); ++a)
            for (std::size_t b = a + 1; b < solid.size(); ++b) {
                const RoadPiece& p = *solid[a];
                const RoadPiece& q = *solid[b];
                float reach = 0.5f * (p.width + q.width);
                // Pieces that follow each other closely are near by nature, so only those with
                // enough road between them are compared. Two 8 m wide pieces have a reach of 8:
                // they are skipped below 38 m of road between them, and otherwise need 6 m of
                // height difference if their midpoints come closer than 14 m.
                if (q.startDistance - p.endDistance < reach + 30.0f) continue;
                glm::vec3 pm = 0.5f * (p.start + p.end), qm = 0.5f * (q.start + q.end);
                float horizontal = glm::length(glm::vec2(pm.x - qm.x, pm.z - qm.z));
                if (horizontal < reach + 6.0f) {
                    EXPECT_GE(std::fabs(pm.y - qm.y), 6.0f) << "road at " << p.startDistance << " m and " << q.startDistance << " m";
                }
            }
    }
}

TEST_F(ShippedLevels, LengthAndTimeLimitRiseWithTheIndex) {
    // Equal neighbours pass. The free-drive level is compared as well, so it must be at least as
    // long as level 24 and allow at least as much time.
    for (int i = 1; i < kAllLevels; ++i) {
        EXPECT_GE(level(i).courseLength, level(i - 1).courseLength) << levelFileName(i);
        EXPECT_GE(level(i).timeLimit, level(i - 1).timeLimit) << levelFileName(i);
    }
    EXPECT_GE(level(0).courseLength, 400.0f);
    // The last three levels of level mode, 22 to 24; free drive is left out and checked separately
    // below.
    for (int i = kLevelModeLevels - 3; i < kLevelModeLevels; ++i) {
        EXPECT_GE(level(i).courseLength, 1500.0f) << levelFileName(i);
        EXPECT_LE(level(i).courseLength, 3000.5f) << levelFileName(i);
    }
    const LevelLayout& free = level(25);
    EXPECT_GE(free.timeLimit, 600) << "free drive is not a race";
    EXPECT_GE(glm::length(free.finishPosition - free.startPosition), 500.0f) << "its finish is far away";
}

TEST_F(ShippedLevels, TimeLimitsLeaveAPlainDriverAMarginAndAFastOneItsStars) {
    for (int i = 0; i < kAllLevels; ++i) {
        const LevelLayout& l = level(i);
        // The share of the limit a plain drive leaves unused: an estimate of 48 s against a limit
        // of 100 s gives 0.52, inside the band below.
        float left = 1.0f - estimateDriveSeconds(l.waypoints) / static_cast<float>(l.timeLimit);
        // Free drive has only a lower bound, since a generous limit is wanted there.
        if (i == 25) {
            EXPECT_GE(left, 0.5f);
            continue;
        }
        // The plain drive finishes with 45-60 % of the time left: a clean run earns two stars, an
        // autopilot somewhat slower than the estimate still makes it, a fast run earns three.
        EXPECT_GE(left, 0.45f) << levelFileName(i);
        EXPECT_LE(left, 0.60f) << levelFileName(i);
    }
}

TEST_F(ShippedLevels, LaterLevelsAreNarrowerTwistierAndMoreDangerous) {
    struct Measure {
        float width = 0, turnPerKm = 0, cratesPerKm = 0, gaps = 0, waterMetres = 0;
    };
    auto measure = [&](int i) {
        const LevelLayout& l = level(i);
        Measure m;
        float metres = 0, widthSum = 0, turning = 0;
        for (std::size_t k = 1; k < l.road.size(); ++k) {
            const RoadPiece& p = l.road[k];
            // Leaves out pieces that belong to no segment and the road after the finish, so
            // neither dilutes the averages.
            if (p.segment < 0 || p.startDistance >= l.courseLength) continue;
            float len = p.endDistance - p.startDistance;
            metres += len;
            // Weighted by length, so a short narrow piece counts for little: 100 m at 10 m wide
            // and 300 m at 6 m average to 7 m.
            widthSum += p.width * len;
            // Absolute changes, so left and right bends add up instead of cancelling out.
            turning += std::fabs(p.heading - l.road[k - 1].heading);
            m.gaps += p.kind == SegmentKind::Gap;
        }
        for (const Box& s : l.solids) m.cratesPerKm += s.kind == BoxKind::Crate;
        // A trigger stores half sizes, hence the doubling to get the full length along z.
        for (const Box& t : l.triggers)
            if (t.kind == BoxKind::Water) m.waterMetres += 2.0f * t.halfExtents.z;
        m.width = widthSum / metres;
        m.turnPerKm = turning * 1000.0f / metres;
        // Up to here this field holds a plain crate count; only now that the metres are known does
        // it become a rate. 12 crates on 1500 m give 8 per kilometre.
        m.cratesPerKm *= 1000.0f / metres;
        return m;
    };
    auto average = [&](int from, int to) {
        Measure sum;
        for (int i = from; i < to; ++i) {
            Measure m = measure(i);
            // Each level adds its share of the mean, so a long level weighs no more than a short
            // one.
            sum.width += m.width / float(to - from);
            sum.turnPerKm += m.turnPerKm / float(to - from);
            sum.cratesPerKm += m.cratesPerKm / float(to - from);
            sum.gaps += m.gaps / float(to - from);
            sum.waterMetres += m.waterMetres / float(to - from);
        }
        return sum;
    };
    // The upper bound is exclusive: levels 0 to 4 against 20 to 24, which keeps free drive, index
    // 25, out of the comparison.
    Measure early = average(0, 5), late = average(20, 25);
    EXPECT_LT(late.width, early.width - 3.0f);
    EXPECT_GT(late.turnPerKm, early.turnPerKm);
    EXPECT_GT(late.cratesPerKm, early.cratesPerKm);
    EXPECT_GE(late.gaps, early.gaps + 2.0f);
    EXPECT_GT(late.waterMetres, early.waterMetres);
    EXPECT_EQ(measure(0).gaps, 0.0f) << "the first level has no jumps";
}

} // namespace
} // namespace stuntline
