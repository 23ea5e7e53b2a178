// The level format: what the builder makes of small hand-written levels, and what the loader
// says about broken ones.

#include "course_test_support.h"

#include "gameplay/course/field_reader.h"
#include "gameplay/course/level_layout.h"
#include "gameplay/course/level_plan.h"
#include "platform/json/json.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace stuntline {
namespace {

using testing::CapturedLog;
using testing::ScratchFolder;

// Level files give turns and slopes in degrees, while the built road holds heading and pitch in
// radians. Expected angles are multiplied by this before they are compared.
constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

// A level that passes every check; cases change one thing in it.
Json validLevel() {
    // The segments run 50 + 12 + 8 + 60 = 130 m: road from 0 to 50, ramp to 62, gap to 70, road to
    // 130. Distances used by the cases below are picked against these borders, so changing a
    // length here can move a coin or crate onto the gap or past the end.
    return Json::parse(R"({
        "name": "Test", "timeLimit": 60, "start": {"position": [0, 0, 0], "heading": 0}, "width": 10,
        "segments": [
            {"kind": "road", "length": 50},
            {"kind": "ramp", "length": 12, "slope": 12},
            {"kind": "gap", "length": 8, "drop": 2, "under": "water"},
            {"kind": "road", "length": 60}
        ],
        "coins": [{"at": 10, "count": 3, "spacing": 5}],
        "crates": [{"at": 100, "offset": 3}],
        "walls": [{"from": 0, "to": 50, "side": "left"}]
    })");
}

// Builds a layout from a document in memory and keeps the log beside it, so a failed check can
// print what the loader said. The layout stays empty when the level is refused, which is why the
// tests assert on it before dereferencing.
struct Built {
    CapturedLog captured;
    std::optional<LevelLayout> layout;
    // The document is turned back into text so that the test goes through the same parsing as a
    // file's contents. The path is only a name for the log lines, and nothing is written to disk
    // here.
    explicit Built(const Json& doc) { layout = parseLevelLayout(doc.dump(), "levels/test.json", captured.log); }
};

// Finds the waypoint nearest to a distance along the road by a linear scan. It needs at least one
// waypoint, and on a tie the earlier one wins because the comparison is strict. The result may lie
// some way from the distance asked for, and it is a reference into the layout, so it must not
// outlive it.
const Waypoint& waypointAt(const LevelLayout& l, float distance) {
    const Waypoint* best = &l.waypoints.front();
    for (const Waypoint& w : l.waypoints)
        if (std::fabs(w.distance - distance) < std::fabs(best->distance - distance)) best = &w;
    return *best;
}

// Checks the shape of a turn first, then the target speeds before, in and after it, and last how
// finely the curve is cut into pieces.
TEST(LevelFormat, ATurnBendsTowardPlusXAndSlowsTheLineAheadOfIt) {
    Json doc = validLevel();
    // The turn's radius is its length over its angle: 31.4159 / (pi / 2) = 20 m. The turn covers
    // 200 to 231.4 m, and the distances asked for below follow from that.
    doc["segments"] = Json::parse(R"([{"kind": "road", "length": 200},
        {"kind": "road", "length": 31.4159265, "turn": 90}, {"kind": "road", "length": 40}])");
    doc.erase("crates");
    Built b(doc);
    ASSERT_TRUE(b.layout) << b.captured.all();
    const LevelLayout& l = *b.layout;
    // A quarter circle of radius 20 from (0, 0, 200) facing +z ends at (20, 0, 220) facing +x.
    const Waypoint& end = waypointAt(l, 231.4159265f);
    EXPECT_NEAR(end.position.x, 20.0f, 0.1f);
    EXPECT_NEAR(end.position.z, 220.0f, 0.1f);
    EXPECT_NEAR(end.position.y, 0.0f, 1e-4f);
    // The last piece belongs to the straight road after the turn, so this also shows that the
    // heading is carried on and not reset.
    EXPECT_NEAR(l.road.back().heading, 90.0f * kDeg, 1e-4f);

    // The speed in the turn follows from speed squared over radius being 4.5, so sqrt(4.5 * 20) is
    // about 9.49.
    float inTurn = std::sqrt(4.5f * 20.0f);
    EXPECT_NEAR(waypointAt(l, 215.0f).targetSpeed, inTurn, 0.05f);
    EXPECT_NEAR(waypointAt(l, 30.0f).targetSpeed, 30.0f, 1e-3f) << "far ahead of the turn: cruising";
    float ahead = waypointAt(l, 190.0f).targetSpeed;
    EXPECT_GT(ahead, inTurn);
    // The bound is the constant-deceleration rule, v squared = v0 squared + 2 * a * d, with a = 4
    // and d = 11. That gives sqrt(90 + 88), about 13.3. The waypoint is 10 m before the turn,
    // where the same rule gives about 13.0, so the extra metre is slack for where the waypoint
    // falls.
    EXPECT_LT(ahead, std::sqrt(inTurn * inTurn + 2.0f * 4.0f * 11.0f)) << "braking starts before the turn";
    EXPECT_NEAR(waypointAt(l, 271.0f).targetSpeed, 30.0f, 1e-3f) << "back to cruising after it";
    // Neighbouring pieces may differ by 5 degrees at most, so the 90 degree turn has to be spread
    // over at least 18 steps. The small extra term absorbs float rounding.
    for (std::size_t k = 1; k < l.road.size(); ++k)
        EXPECT_LE(std::fabs(l.road[k].heading - l.road[k - 1].heading), 5.0f * kDeg + 1e-5f);
}

// Walks the road up to the first gap, remembers the pieces on both sides of the take-off edge, and
// then checks the heights, speeds and water around them.
TEST(LevelFormat, ASlopeEasesInAndARampLaunchesAtItsOwnAngle) {
    Built b(validLevel());
    ASSERT_TRUE(b.layout) << b.captured.all();
    const LevelLayout& l = *b.layout;
    const RoadPiece* lip = nullptr;
    const RoadPiece* gap = nullptr;
    // Starts at 1 because each pass looks back at the piece before. The gap branch leaves the loop
    // before the pitch check, so the limit on pitch steps covers the approach only and not the
    // jump from ramp to landing.
    for (std::size_t k = 1; k < l.road.size(); ++k) {
        if (l.road[k].kind == SegmentKind::Gap) {
            lip = &l.road[k - 1];
            gap = &l.road[k];
            // Reading k + 1 relies on a piece following the gap, which holds because the test
            // level ends with a road. The landing has no slope of its own, so its pitch must be
            // exactly 0 with nothing left over from the ramp.
            EXPECT_EQ(l.road[k + 1].pitch, 0.0f) << "the landing starts at its own slope";
            break;
        }
        // At 3 degrees a step, going from flat to the ramp's 12 degrees takes at least four
        // pieces.
        EXPECT_LE(std::fabs(l.road[k].pitch - l.road[k - 1].pitch), 3.0f * kDeg + 1e-5f)
            << "pitch step at piece " << k;
    }
    // Both pointers stay null if the road has no gap, so the test must stop here before they are
    // used.
    ASSERT_TRUE(lip && gap);
    EXPECT_EQ(lip->kind, SegmentKind::Ramp);
    // The easing happens at the foot of the ramp only. The lip keeps the full 12 degrees, since
    // that angle decides the jump.
    EXPECT_NEAR(lip->pitch, 12.0f * kDeg, 1e-5f);
    // At the full 12 degrees over 12 m the rise would be about 2.5 m. Easing in takes some of that
    // away, so only a loose lower bound is asked for.
    EXPECT_GT(lip->end.y, 1.0f);
    // The drop is counted from the lip down to the far edge of the gap, so a drop of 2 puts the
    // landing 2 m below the lip, whatever height the ramp reached.
    EXPECT_NEAR(gap->end.y, lip->end.y - 2.0f, 1e-4f);
    // The gap's length is measured level with the ground and not along the ramp's slope, so at
    // heading 0 its 8 m show up in full as a difference in z.
    EXPECT_NEAR(gap->end.z - gap->start.z, 8.0f, 1e-4f);
    // The waypoint at the far edge still counts as over the gap.
    EXPECT_TRUE(waypointAt(l, gap->endDistance).overGap);
    EXPECT_NEAR(waypointAt(l, gap->startDistance).targetSpeed, 20.0f, 1e-3f) << "a ramp's take-off speed";

    // The water under the gap is below both the lip and the landing.
    int water = 0;
    for (const Box& t : l.triggers)
        if (t.kind == BoxKind::Water) {
            ++water;
            EXPECT_EQ(t.tag, courseTag::fail);
            // Centre plus half extent is the top face of the water. It lies 3 m under the landing
            // edge, and therefore 5 m under the lip with this level's drop of 2.
            EXPECT_NEAR(t.centre.y + t.halfExtents.y, gap->end.y - 3.0f, 1e-3f);
            // The probe point is midway across the gap, on the centre line and at the box's own
            // mid height, so it tests that the water reaches under the jump.
            EXPECT_TRUE(t.contains(glm::vec3(0, t.centre.y, 0.5f * (gap->start.z + gap->end.z))));
        }
    // Also makes sure that the checks inside the loop ran at all.
    EXPECT_EQ(water, 1);
}

TEST(LevelFormat, PlacedThingsFollowTheChainAndTheLineShiftsAroundThem) {
    Json doc = validLevel();
    // The shift is full from 96 to 104 and eases over 10 m outside that range. At 100 the line is
    // therefore at -2, while 80 is 16 m before the range and still on the centre.
    doc["line"] = Json::parse(R"([{"from": 96, "to": 104, "offset": -2, "ease": 10}])");
    doc["boost"] = Json::parse(R"([{"from": 0, "to": 40}])");
    doc["nitro"] = Json::parse(R"([{"at": 30, "offset": -1}])");
    Built b(doc);
    ASSERT_TRUE(b.layout) << b.captured.all();
    const LevelLayout& l = *b.layout;

    int coins = 0, walls = 0;
    // The first 50 m are flat and straight from the origin, so distance along the road equals z
    // there. The running count gives the expected place of the next coin, 10, 15 and 20, which
    // relies on a row's coins being stored in the order they are laid.
    for (const Box& t : l.triggers)
        if (t.tag == courseTag::coin) {
            EXPECT_NEAR(t.centre.z, 10.0f + 5.0f * static_cast<float>(coins), 1e-3f);
            EXPECT_NEAR(t.centre.y, 1.0f, 1e-3f) << "a metre over the surface";
            ++coins;
        } else if (t.tag == courseTag::nitro) {
            EXPECT_NEAR(t.centre.x, -1.0f, 1e-3f);
        }
    EXPECT_EQ(coins, 3);
    for (const Box& s : l.solids) {
        if (s.tag == courseTag::tnt) {
            EXPECT_NEAR(s.centre.x, 3.0f, 1e-3f) << "offset is toward +x at heading 0";
            EXPECT_EQ(s.kind, BoxKind::Crate);
        }
        // Only walls with their centre well inside the 0 to 50 m stretch are looked at. The road
        // is 10 m wide, so a left wall must be beyond x = -5.
        if (s.kind == BoxKind::Wall && s.centre.z > 1.0f && s.centre.z < 49.0f) {
            EXPECT_LT(s.centre.x, -5.0f) << "the left side is -x at heading 0";
            ++walls;
        }
    }
    // Without this, a layout with no walls would pass the loop above.
    EXPECT_GT(walls, 0);
    EXPECT_NEAR(waypointAt(l, 100.0f).position.x, -2.0f, 1e-3f);
    EXPECT_NEAR(waypointAt(l, 80.0f).position.x, 0.0f, 1e-3f);
    EXPECT_TRUE(waypointAt(l, 20.0f).nitro);
    EXPECT_FALSE(waypointAt(l, 60.0f).nitro);
}

// Lists in any order: walls keep to their own stretch, overlapping shifts of the line add up,
// and boost ranges join where they touch but stay open at their ends.
TEST(LevelFormat, ListsInAnyOrderOverlapAndJoinAsWritten) {
    Json doc = validLevel();
    // The stretch further along is listed first, so a builder that walked the list once in step
    // with the road would miss the left wall.
    doc["walls"] = Json::parse(R"([{"from": 80, "to": 130, "side": "right"}, {"from": 0, "to": 50, "side": "left"}])");
    doc["line"] = Json::parse(R"([{"from": 110, "to": 120, "offset": 1, "ease": 5},
                                  {"from": 20, "to": 40, "offset": -2, "ease": 5},
                                  {"from": 30, "to": 45, "offset": -1, "ease": 5}])");
    // The ranges 0 to 10 and 10 to 20 touch, and 4 to 8 lies inside the first. The end of the
    // inner range at 8 must not switch boosting off for the outer one.
    doc["boost"] = Json::parse(R"([{"from": 100, "to": 120}, {"from": 10, "to": 20}, {"from": 0, "to": 10}, {"from": 4, "to": 8}])");
    Built b(doc);
    ASSERT_TRUE(b.layout) << b.captured.all();
    const LevelLayout& l = *b.layout;

    int rightFar = 0, leftNear = 0, stray = 0;
    for (const Box& s : l.solids) {
        if (s.kind != BoxKind::Wall) continue;
        // Sorts the walls by the stretch their centre lies in. One on the wrong side of its
        // stretch, or not clear of the road's edge at 5 m, is counted as stray.
        bool near = s.centre.z > 0.0f && s.centre.z < 50.0f, far = s.centre.z > 80.0f && s.centre.z < 130.0f;
        if (far && s.centre.x > 5.0f) ++rightFar;
        else if (near && s.centre.x < -5.0f) ++leftNear;
        else if (near || far) ++stray;
    }
    EXPECT_EQ(rightFar, 5) << "one per 10 m piece";
    EXPECT_EQ(leftNear, 5);
    EXPECT_EQ(stray, 0);

    struct Expect {
        float at;
        float offset;
        bool nitro;
    };
    // At 20 only the -2 shift is active, as the -1 shift starts easing at 25. At 30 and 40 both
    // are full and give -3, and by 50 both have eased out. Boost is on at a range's start, as at
    // 100, and off at its end, as at 20 and 120.
    for (const Expect& e : {Expect{10, 0, true}, Expect{20, -2, false}, Expect{30, -3, false}, Expect{40, -3, false},
                            Expect{50, 0, false}, Expect{100, 0, true}, Expect{110, 1, true}, Expect{120, 1, false},
                            Expect{130, 0, false}}) {
        const Waypoint& w = waypointAt(l, e.at);
        // The expected values hold at these exact distances. A waypoint a metre away could sit on
        // an eased stretch, so the test stops if none lies at the spot.
        ASSERT_NEAR(w.distance, e.at, 1e-3f);
        EXPECT_NEAR(w.position.x, e.offset, 1e-3f) << "at " << e.at << " m";
        EXPECT_EQ(w.nitro, e.nitro) << "at " << e.at << " m";
    }
}

TEST(LevelFormat, BridgeGetsRailsAndWaterButStaysThin) {
    Json doc = validLevel();
    // The bridge spans 30 to 70 m and has its own width of 6, which must win over the level's 10.
    doc["segments"] = Json::parse(R"([{"kind": "road", "length": 30},
        {"kind": "bridge", "length": 40, "width": 6, "rails": true, "under": "water"}, {"kind": "road", "length": 30}])");
    doc.erase("crates");
    Built b(doc);
    ASSERT_TRUE(b.layout) << b.captured.all();
    const LevelLayout& l = *b.layout;
    int rails = 0;
    for (const RoadPiece& p : l.road)
        if (p.kind == SegmentKind::Bridge) {
            // A road piece refers to its deck by index into the solids, so the two lists have to
            // stay in step.
            const Box& deck = l.solids[static_cast<std::size_t>(p.solid)];
            EXPECT_NEAR(deck.halfExtents.x, 3.0f, 1e-4f);
            EXPECT_LT(deck.halfExtents.y, 0.5f);
        }
    for (const Box& s : l.solids)
        if (s.kind == BoxKind::Rail) {
            ++rails;
            // The absolute value accepts a rail on either side. Its centre must lie 0.125 m
            // outside the deck's edge at 3 m.
            EXPECT_NEAR(std::fabs(s.centre.x), 3.0f + 0.125f, 1e-3f);
        }
    EXPECT_GE(rails, 2);
}

TEST(LevelFormat, LevelFileNamesHaveTwoDigits) {
    // The number is used as it is, counting from 0, and padded with a zero.
    EXPECT_EQ(levelFileName(0), "level_00.json");
    EXPECT_EQ(levelFileName(7), "level_07.json");
    EXPECT_EQ(levelFileName(25), "level_25.json");
}

// One way to break the valid level: the label shown on failure, the edit to a fresh document, and
// the start of the path the error must name.
struct BrokenCase {
    const char* what;
    std::function<void(Json&)> change;
    const char* field; // the error line names it after the file name
};

TEST(LevelFormat, BrokenFilesNameTheFileAndTheFieldAndLoadNothing) {
    // Bad single values are named down to the field, as in crates[0].at, while things that don't
    // fit the course are named by entry, as in coins[0]. A coin at 64 falls in the gap from 62 to
    // 70, and the row from 120 would end at 160 on a 130 m course. The crate at 4.6 is refused
    // although the road's edge is at 5, so the limit is tighter than half the width. The last case
    // has no field to name.
    const BrokenCase cases[] = {
        {"no segments", [](Json& d) { d.erase("segments"); }, "segments"},
        {"no segment at all", [](Json& d) { d["segments"] = Json::array(); }, "segments"},
        {"negative length", [](Json& d) { d["segments"][1]["length"] = -5; }, "segments[1].length"},
        {"zero length", [](Json& d) { d["segments"][0]["length"] = 0; }, "segments[0].length"},
        {"length as text", [](Json& d) { d["segments"][0]["length"] = "long"; }, "segments[0].length"},
        {"misspelt field", [](Json& d) { d["segments"][3]["lenght"] = 60; }, "segments[3].lenght"},
        {"unknown kind", [](Json& d) { d["segments"][3]["kind"] = "loop"; }, "segments[3].kind"},
        {"segment not an object", [](Json& d) { d["segments"][0] = 5; }, "segments[0]"},
        {"gap first", [](Json& d) { d["segments"][0] = Json::parse(R"({"kind": "gap", "length": 5})"); }, "segments[0].kind"},
        {"turning gap", [](Json& d) { d["segments"][2]["turn"] = 10; }, "segments[2].turn"},
        {"water under a road", [](Json& d) { d["segments"][0]["under"] = "water"; }, "segments[0].under"},
        {"steep slope", [](Json& d) { d["segments"][1]["slope"] = 80; }, "segments[1].slope"},
        {"no time limit", [](Json& d) { d.erase("timeLimit"); }, "timeLimit"},
        {"fractional time limit", [](Json& d) { d["timeLimit"] = 12.5; }, "timeLimit"},
        {"time limit as text", [](Json& d) { d["timeLimit"] = "60"; }, "timeLimit"},
        {"no name", [](Json& d) { d.erase("name"); }, "name"},
        {"short position", [](Json& d) { d["start"]["position"] = Json::array({0, 0}); }, "start.position"},
        {"position of text", [](Json& d) { d["start"]["position"][1] = "up"; }, "start.position[1]"},
        {"start not an object", [](Json& d) { d["start"] = 3; }, "start"},
        {"coin past the end", [](Json& d) { d["coins"][0]["at"] = 500; }, "coins[0]"},
        {"coin row running off the end", [](Json& d) { d["coins"][0] = Json::parse(R"({"at": 120, "count": 5, "spacing": 10})"); }, "coins[0]"},
        {"coin over the gap", [](Json& d) { d["coins"][0]["at"] = 64; }, "coins[0]"},
        {"row without spacing", [](Json& d) { d["coins"][0].erase("spacing"); }, "coins[0].spacing"},
        {"crate off the road", [](Json& d) { d["crates"][0]["offset"] = 4.6; }, "crates[0]"},
        {"negative at", [](Json& d) { d["crates"][0]["at"] = -1; }, "crates[0].at"},
        {"wall backwards", [](Json& d) { d["walls"][0]["to"] = -3; }, "walls[0].to"},
        {"wall side", [](Json& d) { d["walls"][0]["side"] = "middle"; }, "walls[0].side"},
        {"coins not a list", [](Json& d) { d["coins"] = Json::object(); }, "coins"},
        {"top is a list", [](Json& d) { d = Json::array({1, 2}); }, ""},
    };
    ScratchFolder folder("levels");
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh document for each case keeps one case's damage out of the next, so the error can
        // come only from the change just made.
        Json doc = validLevel();
        c.change(doc);
        auto file = folder.write("levels/level_broken.json", doc.dump());
        CapturedLog captured;
        EXPECT_FALSE(loadLevelLayout(file, captured.log).has_value());
        // The loader gets the full scratch path, but the line must begin with just the last folder
        // and the file name.
        std::string prefix = std::string("levels/level_broken.json: ") + c.field;
        EXPECT_TRUE(captured.hasErrorStartingWith(prefix)) << "wanted a line starting \"" << prefix << "\", got:\n"
                                                           << captured.all();
    }
}

TEST(LevelFormat, UnreadableTextNamesTheFile) {
    ScratchFolder folder("levels-text");
    // The brackets are balanced, so this is well-formed by grammar and only its depth of 50,000 is
    // wrong. It must end in an ordinary error line and not exhaust the stack.
    const std::string deepName = "{\"name\": " + std::string(50000, '[') + std::string(50000, ']') + "}";
    // In order: no text, no JSON at all, an object cut off, bytes that are not UTF-8, text after a
    // complete object, and the deep nesting.
    const std::string texts[] = {"", "not json {", "{\"name\": \"x\",", "\xff\xfe{}", "{} trailing", deepName};
    for (const std::string& text : texts) {
        // Cut to 20 characters because the deep text is about 100,000 long.
        SCOPED_TRACE(text.substr(0, 20));
        auto file = folder.write("levels/level_99.json", text);
        CapturedLog captured;
        EXPECT_FALSE(loadLevelLayout(file, captured.log).has_value());
        EXPECT_TRUE(captured.hasErrorStartingWith("levels/level_99.json: not valid JSON")) << captured.all();
    }
    CapturedLog captured;
    EXPECT_FALSE(loadLevelLayout(folder.root() / "levels" / "missing.json", captured.log).has_value());
    EXPECT_TRUE(captured.hasErrorStartingWith("levels/missing.json: cannot be read")) << captured.all();
    // The folder exists by now, because the loop above wrote its files into it.
    EXPECT_FALSE(loadLevelLayout(folder.root() / "levels", captured.log).has_value()) << "a folder is not a file";
}

TEST(LevelFormat, EveryProblemIsReportedButALongListIsCutShort) {
    Json doc = validLevel();
    doc["segments"][0]["length"] = -1;
    doc["timeLimit"] = 0;
    CapturedLog two;
    EXPECT_FALSE(parseLevelLayout(doc.dump(), "levels/x.json", two.log));
    // Exactly two lines: reading goes on after the first problem, and the bad length sets off no
    // further complaints about things placed on the road.
    EXPECT_EQ(two.errors().size(), 2u) << two.all();

    Json many = validLevel();
    for (int i = 0; i < 200; ++i) many["segments"].push_back(Json::parse(R"({"kind": "road", "length": -1})"));
    CapturedLog flood;
    EXPECT_FALSE(parseLevelLayout(many.dump(), "levels/x.json", flood.log));
    // The bound includes the closing line that says more problems were left out, so 200 bad
    // segments cannot flood the log.
    EXPECT_LE(flood.errors().size(), 13u);
    EXPECT_TRUE(flood.hasErrorStartingWith("levels/x.json: further problems not shown"));
}

// Counts past the caps are refused with one line before any entry is read; the caps leave room
// for levels far longer than the shipped ones (40,000 segments, a row of coins on each).
TEST(LevelFormat, CountsPastTheCapsAreRefusedWithALine) {
    // Swaps one list of the valid level for n copies of the same entry and leaves the other lists
    // as they were.
    auto withList = [](const char* key, std::size_t n, const Json& entry) {
        Json doc = validLevel();
        doc[key] = Json::array();
        for (std::size_t i = 0; i < n; ++i) doc[key].push_back(entry);
        return doc;
    };
    const Json road = Json::parse(R"({"kind": "road", "length": 1})");
    const Json longRoad = Json::parse(R"({"kind": "road", "length": 5000})");
    // The last coin of a row is at 1 + 99 * 0.1 = 10.9 m, well within the first road, so these
    // rows can fail only by their number.
    const Json coinRow = Json::parse(R"({"at": 1, "count": 100, "spacing": 0.1})");
    const Json range = Json::parse(R"({"from": 0, "to": 1})");
    struct Case {
        const char* what;
        Json doc;
        const char* line; // empty: the plan is accepted
    };
    // Counts sit on both sides of each limit for segments and coins. Since 1,000 rows of 100 make
    // exactly 100,000 coins, row index 1000 is the first over. The 2001 long roads pass the entry
    // count, but 10,005,000 m at a piece per 10 m needs about a million waypoints. The crate
    // entries are plain zeros, which would each be an error if they were read.
    const Case cases[] = {
        {"40,000 segments", withList("segments", 40000, road), ""},
        {"100,000 segments", withList("segments", 100000, road), ""},
        {"100,001 segments", withList("segments", 100001, road), "segments: 100001 entries"},
        {"a road needing too many waypoints", withList("segments", 2001, longRoad), "segments: the road needs about"},
        {"1,000 rows of 100 coins", withList("coins", 1000, coinRow), ""},
        {"1,001 rows of 100 coins", withList("coins", 1001, coinRow), "coins[1000]: more than the 100000 coins"},
        {"100,001 crate entries", withList("crates", 100001, 0), "crates: 100001 entries"},
        {"100,001 walls", withList("walls", 100001, range), "walls: 100001 entries"},
        {"100,001 line shifts", withList("line", 100001, range), "line: 100001 entries"},
        {"100,001 boost ranges", withList("boost", 100001, range), "boost: 100001 entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CapturedLog captured;
        FieldReader reader("levels/big.json", captured.log);
        // Calls the plan reader directly on the document, so these large cases skip the text
        // parsing and the building of a layout.
        std::optional<LevelPlan> plan = readLevelPlan(c.doc, reader);
        if (std::string(c.line).empty()) {
            EXPECT_TRUE(plan) << captured.all();
        } else {
            EXPECT_FALSE(plan);
            // A single line shows that reading stopped at the count and did not go on to complain
            // about entries.
            ASSERT_EQ(captured.errors().size(), 1u) << captured.all();
            EXPECT_TRUE(captured.hasErrorStartingWith(std::string("levels/big.json: ") + c.line)) << captured.all();
        }
    }
}

} // namespace
} // namespace stuntline
