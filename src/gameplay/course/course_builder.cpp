/*
 * Turns a level plan into a chain of straight road pieces and derives from it the boxes to drive
 * on or hit, the trigger volumes and the waypoints of the driving line. The chain is laid first
 * because the later steps read it, and a second list holds extra data for each piece under the
 * same index. The drop volume follows the solids and the water because it is sized from them.
 * Distances count from the start of the first segment, so the run-in lies below zero and the
 * run-out follows the last segment.
 */
#include "gameplay/course/course_builder.h"

#include "gameplay/course/level_plan.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <set>

namespace stuntline {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegree = kPi / 180.0f;

// These limits decide how finely curves and slope changes are cut into straight pieces.
constexpr float kMaxPieceLength = 10.0f;
constexpr float kMaxPieceTurn = 5.0f * kDegree;
constexpr float kMaxPitchStep = 2.0f * kDegree;
constexpr float kBlendPerRadian = 3.0f / kDegree; // a slope change eases in over 3 m per degree
constexpr float kMaxBlendShare = 0.6f;            // ...but over at most this share of its segment
// Added at each joint between solid pieces, so that boxes overlap slightly even on a straight
// instead of meeting at an exact seam.
constexpr float kJointOverlap = 0.02f;

constexpr float kRoadThickness = 1.0f;
constexpr float kBridgeThickness = 0.4f;
constexpr float kRunIn = 10.0f;
constexpr float kWallThickness = 0.6f;
constexpr float kRailThickness = 0.25f;
constexpr float kRailHeight = 0.9f;
constexpr float kEndWallHeight = 1.2f;
constexpr float kKickerThickness = 0.6f;

constexpr float kCoinHalf = 0.7f;
constexpr float kNitroHalf = 0.8f;
constexpr float kPickupHeight = 1.0f;

constexpr float kFinishHalfHeight = 2.0f;
constexpr float kFinishHalfDepth = 2.0f;
constexpr float kGateHeight = 6.0f;

constexpr float kWaterDepth = 3.0f;      // water surface below the lowest deck it serves
constexpr float kWaterAlong = 8.0f;      // reaches this far past each end of its segment
constexpr float kWaterAside = 20.0f;     // and this far past each road edge
constexpr float kDropBelow = 12.0f;      // drop volume's top below the lowest road
constexpr float kDropMargin = 80.0f;
constexpr float kDropHalfHeight = 10.0f;

// Pitch is applied first, about the box's own x axis, then heading about the world's y. The minus
// sign makes a positive pitch lift the nose, since a positive turn about x tips +z down. The
// resulting +z equals direction() of the same angles, and callers rely on that.
glm::quat orientation(float heading, float pitch) {
    return glm::angleAxis(heading, glm::vec3(0, 1, 0)) * glm::angleAxis(-pitch, glm::vec3(1, 0, 0));
}
glm::vec3 direction(float heading, float pitch) {
    return {std::sin(heading) * std::cos(pitch), std::sin(pitch), std::cos(heading) * std::cos(pitch)};
}
// Stays level whatever the pitch. Heading 0 faces +z with +x on the right, and a growing heading
// turns toward +x.
glm::vec3 rightOf(float heading) { return {std::cos(heading), 0.0f, -std::sin(heading)}; }
// Goes from 0 to 1 with no slope at either end; in the middle it is 1.5 times as steep as a
// straight line, which layChain allows for.
float smooth(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

struct PieceExtra {
    float thickness = kRoadThickness;
    float cap = 0.0f;  // the segment's speed limit for the line
    bool rails = false;
    float extBack = 0.0f, extFront = 0.0f; // box reach past the ends, covering the wedge of a joint
};

struct SurfacePoint {
    glm::vec3 point{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    std::size_t piece = 0;
};

// Serves a single build, because build() moves the layout out. The plan is held by reference and
// must outlive the builder.
class Builder {
public:
    Builder(const LevelPlan& plan, const LineSpeeds& speeds) : plan_(plan), speeds_(speeds) {}

    // The plan needs at least one segment: the run-in and run-out take their widths from the first
    // and the last, and the waypoints begin at the first one's piece.
    LevelLayout build() {
        out_.name = plan_.name;
        out_.timeLimit = plan_.timeLimit;
        out_.courseLength = plan_.courseLength();
        layChain();
        addRoadBoxes();
        addWalls();
        addItems();
        addFinish();
        addEnds();
        addWater();
        addDrop();
        addWaypoints();
        out_.startHeading = plan_.startHeading;
        out_.startRotation = orientation(plan_.startHeading, 0.0f);
        // The start lies on the driving line, so a sideways shift in force at distance 0 moves the
        // vehicle too.
        out_.startPosition = out_.waypoints.front().position;
        return std::move(out_);
    }

private:
    // The speed limit of segment k. A gap takes its own speed or hands on the previous limit,
    // whatever the cruise speed. Other segments take the lowest of cruise speed, their own speed
    // and the limit of the bend; a ramp without a speed uses the ramp default.
    float segmentCap(std::size_t k, float previousCap) const {
        const SegmentPlan& s = plan_.segments[k];
        if (s.kind == SegmentKind::Gap) return s.speed.value_or(previousCap);
        float cap = speeds_.cruise;
        if (s.speed) cap = std::min(cap, *s.speed);
        else if (s.kind == SegmentKind::Ramp) cap = std::min(cap, speeds_.rampDefault);
        // Length over turn is the radius r, and v * v / r is held to the lateral limit: 30 m
        // turning 0.5 radians has a radius of 60 m, so a limit of 6 allows about 19 m/s.
        if (std::fabs(s.turn) > 1e-5f) cap = std::min(cap, std::sqrt(speeds_.lateral * s.length / std::fabs(s.turn)));
        return cap;
    }

    // Appends to both lists together, because later steps use one index for the two. A gap gets a
    // piece as well, which keeps positions and distances continuous, but it gets no box.
    void addPiece(const glm::vec3& a, const glm::vec3& b, float s0, float s1, float heading, float pitch,
                  const SegmentPlan& s, int segment, float cap) {
        RoadPiece p;
        p.start = a;
        p.end = b;
        p.startDistance = s0;
        p.endDistance = s1;
        p.heading = heading;
        p.pitch = pitch;
        p.width = s.width;
        p.kind = s.kind;
        p.segment = segment;
        out_.road.push_back(p);
        PieceExtra e;
        e.thickness = s.kind == SegmentKind::Bridge ? kBridgeThickness : kRoadThickness;
        e.cap = cap;
        e.rails = s.rails;
        extra_.push_back(e);
    }

    // The smallest number of equal parts that keeps to both limits. 12 m turning 18 degrees needs
    // 2 by length and 4 by turn, so 4. The small subtraction keeps a rounding error from adding a
    // part.
    static int partsFor(float length, float turnShare) {
        int byLength = static_cast<int>(std::ceil(length / kMaxPieceLength - 1e-4f));
        int byTurn = static_cast<int>(std::ceil(std::fabs(turnShare) / kMaxPieceTurn - 1e-4f));
        return std::max({1, byLength, byTurn});
    }

    // Walks run-in, segments and run-out as one sequence, starting each piece where the last one
    // ended. The run-in gets segment number -1 and the run-out the number of segments, by which
    // later steps tell them from the plan's own.
    void layChain() {
        SegmentPlan runIn;
        runIn.length = kRunIn;
        runIn.width = plan_.segments.front().width;
        SegmentPlan runOut;
        runOut.length = plan_.runout;
        runOut.width = plan_.segments.back().width;

        float heading = plan_.startHeading;
        float pitch = 0.0f;
        bool afterGap = false;
        // Backed off by the run-in's length, with the distance starting at -10, so that distance 0
        // comes where the first segment begins.
        glm::vec3 pos = plan_.start - direction(heading, 0.0f) * kRunIn;
        float distance = -kRunIn;
        float previousCap = speeds_.cruise;

        const std::size_t n = plan_.segments.size();
        for (std::size_t k = 0; k < n + 2; ++k) {
            const SegmentPlan& s = k == 0 ? runIn : k == n + 1 ? runOut : plan_.segments[k - 1];
            int segment = static_cast<int>(k) - 1;
            // The run-in shares the first segment's limit, and the run-out allows cruise speed.
            float cap = k == 0 ? segmentCap(0, speeds_.cruise) : k == n + 1 ? speeds_.cruise : segmentCap(k - 1, previousCap);
            previousCap = cap;

            if (s.kind == SegmentKind::Gap) {
                // The length of a gap is horizontal, and a positive drop puts the landing lower. A
                // 12 m gap with a drop of 5 is 13 m from lip to landing, yet the distance grows by
                // 12.
                glm::vec3 end = pos + glm::vec3(std::sin(heading), 0.0f, std::cos(heading)) * s.length +
                                glm::vec3(0.0f, -s.drop, 0.0f);
                addPiece(pos, end, distance, distance + s.length, heading, std::atan2(-s.drop, s.length), s, segment, cap);
                pos = end;
                distance += s.length;
                afterGap = true;
                continue;
            }

            // After a gap the road begins at its full slope, as there is no deck before it to
            // blend from.
            float p0 = afterGap ? s.slope : pitch;
            float p1 = s.slope;
            float change = p1 - p0;
            // A change of 4 degrees blends over 12 m of a 30 m segment, but on a 10 m segment the
            // share limits it to 6 m.
            float blend = std::fabs(change) > 1e-6f ? std::min(s.length * kMaxBlendShare, std::fabs(change) * kBlendPerRadian) : 0.0f;

            std::vector<float> cuts{0.0f};
            auto cutRange = [&](float a, float b, int minParts) {
                int parts = std::max(minParts, partsFor(b - a, s.turn * (b - a) / s.length));
                for (int i = 1; i <= parts; ++i) cuts.push_back(a + (b - a) * static_cast<float>(i) / static_cast<float>(parts));
            };
            // The factor 1.5 is the steepest part of smooth(), so the pitch steps stay within 2
            // degrees there too: a change of 5 degrees gives at least 4 parts.
            if (blend > 0.0f) cutRange(0.0f, blend, static_cast<int>(std::ceil(1.5f * std::fabs(change) / kMaxPitchStep)));
            if (s.length - blend > 1e-4f) cutRange(blend, s.length, 1);

            for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
                float a = cuts[i], b = cuts[i + 1];
                // Sampling in the middle makes each straight piece parallel to the arc it stands
                // for: a bend of 18 degrees in 4 equal parts gets headings of 2.25, 6.75, 11.25
                // and 15.75 degrees from its start.
                float mid = 0.5f * (a + b);
                float h = heading + s.turn * mid / s.length;
                float p = mid < blend ? p0 + change * smooth(mid / blend) : p1;
                glm::vec3 end = pos + direction(h, p) * (b - a);
                addPiece(pos, end, distance + a, distance + b, h, p, s, segment, cap);
                pos = end;
            }
            // The next segment continues from the full turn and slope, not from the last piece's
            // middle values.
            distance += s.length;
            heading += s.turn;
            pitch = p1;
            afterGap = false;
        }
    }

    // The heading change at the joint between piece i and the one before it; 0 at a gap.
    float jointTurn(std::size_t i) const {
        if (i == 0 || i >= out_.road.size()) return 0.0f;
        const RoadPiece& a = out_.road[i - 1];
        const RoadPiece& b = out_.road[i];
        if (a.kind == SegmentKind::Gap || b.kind == SegmentKind::Gap) return 0.0f;
        return std::fabs(b.heading - a.heading);
    }

    // How far a box must reach past its end to close the wedge that opens on the outside of a
    // turn. A half width of 6 m and a turn of 5 degrees need about 0.26 m, plus the overlap. At a
    // gap or at the chain's outer ends the reach is 0, so a jump's lip stays where the plan puts
    // it.
    float jointReach(std::size_t joint, float halfWidth) const {
        if (joint == 0 || joint >= out_.road.size()) return 0.0f;
        const RoadPiece& a = out_.road[joint - 1];
        const RoadPiece& b = out_.road[joint];
        if (a.kind == SegmentKind::Gap || b.kind == SegmentKind::Gap) return 0.0f;
        return halfWidth * std::tan(0.5f * jointTurn(joint)) + kJointOverlap;
    }

    void addRoadBoxes() {
        for (std::size_t i = 0; i < out_.road.size(); ++i) {
            RoadPiece& p = out_.road[i];
            if (p.kind == SegmentKind::Gap) continue;
            PieceExtra& e = extra_[i];
            float half = 0.5f * p.width;
            // The wider of the two neighbours sets the reach at a joint, so the wedge is closed
            // out to its edge.
            if (i > 0) half = std::max(half, 0.5f * out_.road[i - 1].width);
            e.extBack = jointReach(i, half);
            float halfNext = 0.5f * p.width;
            if (i + 1 < out_.road.size()) halfNext = std::max(halfNext, 0.5f * out_.road[i + 1].width);
            e.extFront = jointReach(i + 1, halfNext);

            Box box;
            box.rotation = orientation(p.heading, p.pitch);
            glm::vec3 up = box.rotation * glm::vec3(0, 1, 0);
            glm::vec3 fwd = direction(p.heading, p.pitch);
            float length = glm::length(p.end - p.start);
            // The top face lies on the line from start to end, so the box is sunk by half its
            // thickness. Unequal reaches also move its middle: 0.02 m back and 0.28 m front shift
            // it 0.13 m forward and add 0.15 m to its half length.
            box.centre = 0.5f * (p.start + p.end) - up * (0.5f * e.thickness) + fwd * (0.5f * (e.extFront - e.extBack));
            box.halfExtents = {0.5f * p.width, 0.5f * e.thickness, 0.5f * length + 0.5f * (e.extBack + e.extFront)};
            box.kind = p.kind == SegmentKind::Ramp ? BoxKind::Ramp : BoxKind::Road;
            // An index into the solids, so later steps may append to that list but not reorder it.
            p.solid = static_cast<int>(out_.solids.size());
            out_.solids.push_back(box);
        }
    }

    // A wall along piece i between distances a and b on one side (+1 toward +x of the heading).
    void addSideWall(std::size_t i, float a, float b, float side, float height, float thickness, BoxKind kind) {
        const RoadPiece& p = out_.road[i];
        float span = p.endDistance - p.startDistance;
        glm::vec3 pa = p.start + (p.end - p.start) * ((a - p.startDistance) / span);
        glm::vec3 pb = p.start + (p.end - p.start) * ((b - p.startDistance) / span);
        float reach = 0.5f * p.width + thickness;
        // Only a wall end that meets the piece's end is stretched over the joint; one that stops
        // within the piece ends there. The reach is measured from the wall's outer face, where the
        // wedge is widest.
        float back = a <= p.startDistance + 1e-4f ? jointReach(i, reach) : 0.0f;
        float front = b >= p.endDistance - 1e-4f ? jointReach(i + 1, reach) : 0.0f;
        float thick = extra_[i].thickness;

        Box box;
        box.rotation = orientation(p.heading, p.pitch);
        glm::vec3 up = box.rotation * glm::vec3(0, 1, 0);
        glm::vec3 fwd = direction(p.heading, p.pitch);
        glm::vec3 right = box.rotation * glm::vec3(1, 0, 0);
        // The wall runs from the deck's underside to its height above the surface: with a height
        // of 1.2 m on a 1 m deck it is 2.2 m tall and its middle lies 0.1 m above the surface.
        box.centre = 0.5f * (pa + pb) + right * (side * (0.5f * p.width + 0.5f * thickness)) +
                     up * (0.5f * (height - thick)) + fwd * (0.5f * (front - back));
        box.halfExtents = {0.5f * thickness, 0.5f * (height + thick), 0.5f * glm::length(pb - pa) + 0.5f * (back + front)};
        box.kind = kind;
        out_.solids.push_back(box);
    }

    void addWalls() {
        // The walls along each piece, in file order: found per wall by distance, so a long
        // course with a wall per segment is not every piece against every wall.
        std::vector<std::vector<std::size_t>> along(out_.road.size());
        for (std::size_t k = 0; k < plan_.walls.size(); ++k) {
            const WallPlan& w = plan_.walls[k];
            // Starts at the first piece that ends beyond the wall's start and goes on until a
            // piece begins at or after its end, so one wall can be listed for several pieces.
            auto first = std::upper_bound(out_.road.begin(), out_.road.end(), w.from,
                                          [](float d, const RoadPiece& p) { return d < p.endDistance; });
            for (auto it = first; it != out_.road.end() && it->startDistance < w.to; ++it)
                along[static_cast<std::size_t>(it - out_.road.begin())].push_back(k);
        }
        for (std::size_t i = 0; i < out_.road.size(); ++i) {
            const RoadPiece& p = out_.road[i];
            if (p.kind == SegmentKind::Gap) continue;
            for (std::size_t k : along[i]) {
                const WallPlan& w = plan_.walls[k];
                float a = std::max(w.from, p.startDistance), b = std::min(w.to, p.endDistance);
                // Drops slivers under 5 cm, left where a wall starts or stops near a piece's edge.
                if (b - a < 0.05f) continue;
                // Each test excludes only the opposite side, so a wall marked neither Left nor
                // Right is built on both.
                if (w.side != Side::Right) addSideWall(i, a, b, -1.0f, w.height, kWallThickness, BoxKind::Wall);
                if (w.side != Side::Left) addSideWall(i, a, b, +1.0f, w.height, kWallThickness, BoxKind::Wall);
            }
            if (extra_[i].rails) {
                addSideWall(i, p.startDistance, p.endDistance, -1.0f, kRailHeight, kRailThickness, BoxKind::Rail);
                addSideWall(i, p.startDistance, p.endDistance, +1.0f, kRailHeight, kRailThickness, BoxKind::Rail);
            }
            // The run-out is closed on both sides without any wall in the plan.
            if (p.segment == static_cast<int>(plan_.segments.size())) {
                addSideWall(i, p.startDistance, p.endDistance, -1.0f, kEndWallHeight, kWallThickness, BoxKind::Wall);
                addSideWall(i, p.startDistance, p.endDistance, +1.0f, kEndWallHeight, kWallThickness, BoxKind::Wall);
            }
        }
    }

    SurfacePoint surfaceAt(float distance, float offset) const {
        // The pieces are in distance order: find the last one starting at or before the distance,
        // then step to a solid one that covers it (a distance on a gap's edge belongs to the road).
        auto after = std::upper_bound(out_.road.begin(), out_.road.end(), distance + 1e-4f,
                                      [](float d, const RoadPiece& p) { return d < p.startDistance; });
        std::size_t best = after == out_.road.begin() ? 0 : static_cast<std::size_t>(after - out_.road.begin()) - 1;
        // Tries the piece found and up to two before it. If a gap starts at 50, distance 50 finds
        // the gap first and steps back to the road that ends there. A distance inside a gap fits
        // no solid piece, so the point falls on the gap's straight line.
        for (std::size_t i = best + 1; i-- > 0 && best - i < 3;) {
            const RoadPiece& p = out_.road[i];
            if (p.kind != SegmentKind::Gap && distance <= p.endDistance + 1e-4f) {
                best = i;
                break;
            }
        }
        const RoadPiece& p = out_.road[best];
        float t = std::clamp((distance - p.startDistance) / (p.endDistance - p.startDistance), 0.0f, 1.0f);
        SurfacePoint sp;
        sp.rotation = orientation(p.heading, p.pitch);
        sp.point = p.start + (p.end - p.start) * t + rightOf(p.heading) * offset;
        sp.piece = best;
        return sp;
    }

    void addItems() {
        // Each item of a row gets its own surface point: at 40 with spacing 5 and count 3 they
        // stand at 40, 45 and 50. The lift follows the deck's up direction, so crates, lifted by
        // half their size, rest on the deck.
        auto place = [&](const std::vector<ItemPlan>& items, float half, float lift, std::string_view tag, BoxKind kind,
                         std::vector<Box>& into) {
            for (const ItemPlan& item : items) {
                for (int k = 0; k < item.count; ++k) {
                    SurfacePoint sp = surfaceAt(item.at + item.spacing * static_cast<float>(k), item.offset);
                    Box box;
                    box.rotation = sp.rotation;
                    box.centre = sp.point + (sp.rotation * glm::vec3(0, 1, 0)) * lift;
                    box.halfExtents = glm::vec3(half);
                    box.tag = std::string(tag);
                    box.kind = kind;
                    into.push_back(box);
                }
            }
        };
        place(plan_.crates, kCrateHalfSize, kCrateHalfSize, courseTag::tnt, BoxKind::Crate, out_.solids);
        place(plan_.coins, kCoinHalf, kPickupHeight, courseTag::coin, BoxKind::Coin, out_.triggers);
        place(plan_.nitro, kNitroHalf, kPickupHeight, courseTag::nitro, BoxKind::Nitro, out_.triggers);

        // Blocks are centred on their distance and keep the default tag, so hitting one does not
        // count as hitting a crate.
        for (const BlockPlan& b : plan_.blocks) {
            SurfacePoint sp = surfaceAt(b.at, b.offset);
            Box box;
            box.rotation = sp.rotation;
            box.centre = sp.point + (sp.rotation * glm::vec3(0, 1, 0)) * (0.5f * b.height);
            box.halfExtents = {0.5f * b.width, 0.5f * b.height, 0.5f * b.length};
            box.kind = BoxKind::Wall;
            out_.solids.push_back(box);
        }
        for (const KickerPlan& k : plan_.kickers) {
            SurfacePoint sp = surfaceAt(k.at, k.offset);
            Box box;
            // The slope comes on top of the deck's own pitch. The distance marks the foot, not the
            // middle: the top face starts at the deck there, and 4 m at 0.2 radians rise about 0.8
            // m above it.
            box.rotation = sp.rotation * glm::angleAxis(-k.slope, glm::vec3(1, 0, 0));
            glm::vec3 fwd = box.rotation * glm::vec3(0, 0, 1);
            glm::vec3 up = box.rotation * glm::vec3(0, 1, 0);
            box.centre = sp.point + fwd * (0.5f * k.length) - up * (0.5f * kKickerThickness);
            box.halfExtents = {0.5f * k.width, 0.5f * kKickerThickness, 0.5f * k.length};
            box.kind = BoxKind::Ramp;
            out_.solids.push_back(box);
        }
    }

    void addFinish() {
        SurfacePoint sp = surfaceAt(out_.courseLength, 0.0f);
        const RoadPiece& p = out_.road[sp.piece];
        glm::vec3 up = sp.rotation * glm::vec3(0, 1, 0);
        glm::vec3 right = sp.rotation * glm::vec3(1, 0, 0);
        out_.finishPosition = sp.point;

        // The trigger rises 4 m from the deck and reaches 2 m to either side of the finish line.
        Box trigger;
        trigger.rotation = sp.rotation;
        trigger.centre = sp.point + up * kFinishHalfHeight;
        trigger.halfExtents = {0.5f * p.width, kFinishHalfHeight, kFinishHalfDepth};
        trigger.tag = std::string(courseTag::endPoint);
        trigger.kind = BoxKind::Finish;
        out_.triggers.push_back(trigger);

        for (float side : {-1.0f, 1.0f}) {
            Box post;
            post.rotation = sp.rotation;
            post.centre = sp.point + right * (side * (0.5f * p.width + 0.5f)) + up * (0.5f * kGateHeight);
            post.halfExtents = {0.4f, 0.5f * kGateHeight, 0.4f};
            post.kind = BoxKind::Gate;
            out_.solids.push_back(post);
        }
        // The beam rests on the posts at 6 m and ends flush with their outer faces, 0.5 + 0.4 m
        // beyond the deck's edge.
        Box beam;
        beam.rotation = sp.rotation;
        beam.centre = sp.point + up * (kGateHeight + 0.4f);
        beam.halfExtents = {0.5f * p.width + 0.9f, 0.4f, 0.4f};
        beam.kind = BoxKind::Gate;
        out_.solids.push_back(beam);
    }

    // Walls across the back of the run-in and the far end of the run-out.
    void addEnds() {
        auto endWall = [&](const RoadPiece& p, const glm::vec3& at, float outward) {
            Box box;
            box.rotation = orientation(p.heading, p.pitch);
            glm::vec3 up = box.rotation * glm::vec3(0, 1, 0);
            glm::vec3 fwd = direction(p.heading, p.pitch);
            // The sign in outward puts the wall beyond the road with its inner face on the end. It
            // is one wall thickness wider on each side, which closes the corners with the
            // run-out's side walls.
            box.centre = at + fwd * (outward * 0.5f * kWallThickness) + up * (0.5f * (kEndWallHeight - kRoadThickness));
            box.halfExtents = {0.5f * p.width + kWallThickness, 0.5f * (kEndWallHeight + kRoadThickness), 0.5f * kWallThickness};
            box.kind = BoxKind::Wall;
            out_.solids.push_back(box);
        };
        endWall(out_.road.front(), out_.road.front().start, -1.0f);
        endWall(out_.road.back(), out_.road.back().end, +1.0f);
    }

    void addWater() {
        // The pieces are in segment order: where each segment's pieces begin and end, in one pass.
        std::vector<std::size_t> firstPiece(plan_.segments.size() + 1, out_.road.size());
        // Going backwards, the lowest index of a segment is written last and stays. A segment
        // without pieces keeps the list's size, so its loop below does not run.
        for (std::size_t i = out_.road.size(); i-- > 0;) {
            int seg = out_.road[i].segment;
            if (seg >= 0 && seg < static_cast<int>(plan_.segments.size())) firstPiece[static_cast<std::size_t>(seg)] = i;
        }
        for (std::size_t k = 0; k < plan_.segments.size(); ++k) {
            if (!plan_.segments[k].water) continue;
            std::vector<glm::vec3> points;
            for (std::size_t i = firstPiece[k]; i < out_.road.size() && out_.road[i].segment <= static_cast<int>(k); ++i) {
                const RoadPiece& p = out_.road[i];
                if (p.segment == static_cast<int>(k)) {
                    points.push_back(p.start);
                    points.push_back(p.end);
                }
            }
            if (points.empty()) continue;
            // The water is one level box along the straight line between the segment's ends. The
            // sag is the furthest the road strays sideways from that line and widens both sides.
            // Ends that nearly coincide give no direction, so the course's first heading is used.
            glm::vec3 a = points.front(), b = points.back();
            glm::vec2 chord(b.x - a.x, b.z - a.z);
            float length = glm::length(chord);
            float heading = length > 0.01f ? std::atan2(chord.x, chord.y) : out_.road.front().heading;
            glm::vec2 along(std::sin(heading), std::cos(heading));
            float lowest = std::numeric_limits<float>::max(), sag = 0.0f;
            for (const glm::vec3& q : points) {
                lowest = std::min(lowest, q.y);
                glm::vec2 rel(q.x - a.x, q.z - a.z);
                sag = std::max(sag, std::fabs(rel.x * along.y - rel.y * along.x));
            }
            Box water;
            water.rotation = orientation(heading, 0.0f);
            // The extra 0.5 is the box's half height, so the surface, not the centre, lies 3 m
            // below the lowest point.
            water.centre = {0.5f * (a.x + b.x), lowest - kWaterDepth - 0.5f, 0.5f * (a.z + b.z)};
            water.halfExtents = {0.5f * plan_.segments[k].width + kWaterAside + sag, 0.5f, 0.5f * length + kWaterAlong};
            water.tag = std::string(courseTag::fail);
            water.kind = BoxKind::Water;
            out_.triggers.push_back(water);
        }
    }

    void addDrop() {
        glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        for (const Box& b : out_.solids) {
            // The corners are turned into world space one by one, because a turned box's half
            // extents do not give its reach along the world axes.
            for (int c = 0; c < 8; ++c) {
                glm::vec3 corner((c & 1) ? 1.0f : -1.0f, (c & 2) ? 1.0f : -1.0f, (c & 4) ? 1.0f : -1.0f);
                glm::vec3 w = b.centre + b.rotation * (corner * b.halfExtents);
                lo = glm::min(lo, glm::vec2(w.x, w.z));
                hi = glm::max(hi, glm::vec2(w.x, w.z));
            }
        }
        float lowest = std::numeric_limits<float>::max();
        for (const RoadPiece& p : out_.road)
            if (p.kind != SegmentKind::Gap) lowest = std::min({lowest, p.start.y, p.end.y});
        // Keeps the drop volume under the water: its top is 12 m below this value, hence at least
        // 1 m below the water's centre and 0.5 m below its underside.
        for (const Box& t : out_.triggers)
            if (t.kind == BoxKind::Water) lowest = std::min(lowest, t.centre.y + kDropBelow - 1.0f);
        Box drop;
        drop.centre = {0.5f * (lo.x + hi.x), lowest - kDropBelow - kDropHalfHeight, 0.5f * (lo.y + hi.y)};
        drop.halfExtents = {0.5f * (hi.x - lo.x) + kDropMargin, kDropHalfHeight, 0.5f * (hi.y - lo.y) + kDropMargin};
        drop.tag = std::string(courseTag::fail);
        drop.kind = BoxKind::Drop;
        out_.triggers.push_back(drop);
    }

    // The line's sideways offset at a distance, for distances that never decrease (waypoints in
    // driving order): only the shifts reaching that far are summed, in file order as written,
    // so a long course with a shift per turn is not every waypoint against every shift.
    float lineOffset(float d) {
        // A step back restarts the sweep, so the sum is still right but costs a new pass.
        if (d < lineAt_) {
            lineActive_.clear();
            lineNext_ = 0;
        }
        lineAt_ = d;
        if (lineByReach_.size() != plan_.line.size()) {
            lineByReach_.resize(plan_.line.size());
            for (std::size_t k = 0; k < lineByReach_.size(); ++k) lineByReach_[k] = k;
            // Sorted by where the easing starts, so the loop below can stop at the first shift not
            // yet reached.
            std::stable_sort(lineByReach_.begin(), lineByReach_.end(), [&](std::size_t a, std::size_t b) {
                return plan_.line[a].from - plan_.line[a].ease < plan_.line[b].from - plan_.line[b].ease;
            });
        }
        while (lineNext_ < lineByReach_.size()) {
            const ShiftPlan& s = plan_.line[lineByReach_[lineNext_]];
            if (s.from - s.ease > d) break;
            // The set orders by index in the plan, so offsets are added in that order, whichever
            // shift was reached first.
            lineActive_.insert(lineByReach_[lineNext_++]);
        }
        float sum = 0.0f;
        for (auto it = lineActive_.begin(); it != lineActive_.end();) {
            const ShiftPlan& s = plan_.line[*it];
            if (d > s.to + s.ease) {
                it = lineActive_.erase(it);
                continue;
            }
            // A 2 m shift from 100 to 120 with an ease of 10 gives 1 m at 95, the full 2 m from
            // 100 to 120 and nothing at 130. With an ease of 0 neither easing branch applies, so
            // nothing is divided by zero.
            float w = 0.0f;
            if (d >= s.from && d <= s.to) w = 1.0f;
            else if (d < s.from && d > s.from - s.ease) w = smooth((d - (s.from - s.ease)) / s.ease);
            else if (d > s.to && d < s.to + s.ease) w = smooth((s.to + s.ease - d) / s.ease);
            sum += s.offset * w;
            ++it;
        }
        return sum;
    }

    // Whether a distance lies in a boost range: the ranges merged once, then a binary search.
    bool boosted(float d) {
        // Merging leaves one range that can hold a distance, the last to start at or before it.
        // Unmerged, ranges 10 to 30 and 20 to 25 would make the search for 27 look at the second
        // and miss the first.
        if (boostMerged_.empty() && !plan_.boost.empty()) {
            std::vector<RangePlan> sorted = plan_.boost;
            std::sort(sorted.begin(), sorted.end(), [](const RangePlan& a, const RangePlan& b) { return a.from < b.from; });
            for (const RangePlan& r : sorted) {
                if (!boostMerged_.empty() && r.from <= boostMerged_.back().to)
                    boostMerged_.back().to = std::max(boostMerged_.back().to, r.to);
                else
                    boostMerged_.push_back(r);
            }
        }
        auto after = std::upper_bound(boostMerged_.begin(), boostMerged_.end(), d,
                                      [](float v, const RangePlan& r) { return v < r.from; });
        // The end is exclusive: a range from 10 to 30 holds 10 but not 30.
        return after != boostMerged_.begin() && d < std::prev(after)->to;
    }

    void addWaypoints() {
        const int n = static_cast<int>(plan_.segments.size());
        // Only pieces of the plan's own segments count, so the line has no waypoints within the
        // run-in or run-out.
        std::vector<std::size_t> authored;
        for (std::size_t i = 0; i < out_.road.size(); ++i)
            if (out_.road[i].segment >= 0 && out_.road[i].segment < n) authored.push_back(i);

        const RoadPiece& first = out_.road[authored.front()];
        Waypoint start;
        start.position = first.start + rightOf(first.heading) * lineOffset(0.0f);
        start.distance = 0.0f;
        start.targetSpeed = extra_[authored.front()].cap;
        start.nitro = boosted(0.0f);
        out_.waypoints.push_back(start);

        for (std::size_t j = 0; j < authored.size(); ++j) {
            std::size_t i = authored[j];
            const RoadPiece& p = out_.road[i];
            Waypoint w;
            w.distance = p.endDistance;
            w.position = p.end + rightOf(p.heading) * lineOffset(p.endDistance);
            // A point between two pieces keeps to the slower of them.
            float next = i + 1 < extra_.size() ? extra_[i + 1].cap : extra_[i].cap;
            w.targetSpeed = std::min(extra_[i].cap, next);
            w.nitro = boosted(p.endDistance);
            // Marks the waypoint at the landing, not the one at the take-off.
            w.overGap = p.kind == SegmentKind::Gap;
            out_.waypoints.push_back(w);
        }
        // Goes from the end back, so each limit is final before the one ahead of it uses it. The
        // root is the highest speed that can still be braked off in time: 10 m/s wanted after 20
        // m, with braking 5, allows about 17.3 m/s here.
        for (std::size_t i = out_.waypoints.size() - 1; i-- > 0;) {
            Waypoint& a = out_.waypoints[i];
            const Waypoint& b = out_.waypoints[i + 1];
            float d = glm::length(b.position - a.position);
            a.targetSpeed = std::min(a.targetSpeed, std::sqrt(b.targetSpeed * b.targetSpeed + 2.0f * speeds_.braking * d));
        }
    }

    const LevelPlan& plan_;
    LineSpeeds speeds_;
    LevelLayout out_;
    std::vector<PieceExtra> extra_;
    std::vector<std::size_t> lineByReach_; // shifts by where their ease starts
    std::set<std::size_t> lineActive_;     // shifts reaching the last distance asked
    // The first entry of lineByReach_ that the sweep has not yet taken in.
    std::size_t lineNext_ = 0;
    float lineAt_ = 0.0f;
    std::vector<RangePlan> boostMerged_;
};

} // namespace

LevelLayout buildLevelLayout(const LevelPlan& plan, const LineSpeeds& speeds) {
    return Builder(plan, speeds).build();
}

} // namespace stuntline
