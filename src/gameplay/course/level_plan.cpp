/*
 * Turns a parsed level document into a checked plan in two passes. The first reads the level's own
 * fields and the road segments, and stops there if anything was wrong. The second reads what is
 * placed along the road and tests positions and ranges against distances summed over the segments.
 * Faults go to the shared reader, which counts them while reading carries on with fallback values,
 * so one run can report many. That count alone decides whether a plan is returned, so one filled
 * in with fallbacks never gets out.
 */
#include "gameplay/course/level_plan.h"

#include "gameplay/course/course_box.h"
#include "gameplay/course/field_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace stuntline {

namespace {

// Angles are degrees in the file and radians in the plan, so each angle is multiplied by this
// once, as it is read.
constexpr float kDegree = 3.14159265358979f / 180.0f;

// A list longer than this is refused before any of it is read: the course it would build (boxes,
// colliders, scene objects) is past any level a player could drive.
constexpr std::size_t kMostEntries = 100000;
// The most coins, nitro pick-ups or crates a level may place in all, counting each row's `count`.
constexpr long kMostItems = 100000;

// The autopilot's line has a waypoint at the end of every road piece, and the builder cuts the
// road into pieces of at most 10 m and 5 degrees of turn: a bound on the pieces, colliders and
// waypoints the road needs.
constexpr double kMostWaypoints = 1000000;

// Length and turn are rounded up separately and added, which leans toward too many: 47 m turning
// through 92 degrees counts 5 + 19 = 24. The sign of the turn does not matter.
double waypointsNeeded(const std::vector<SegmentPlan>& segments) {
    double n = 0.0;
    for (const SegmentPlan& s : segments)
        n += std::ceil(double(s.length) / 10.0) + std::ceil(std::fabs(double(s.turn)) / (5.0 * double(kDegree)));
    return n;
}

// True when `list` is within the cap; else one error line and nothing of it is read.
bool withinCap(FieldReader& r, const Json& list, const char* key) {
    if (list.size() <= kMostEntries) return true;
    r.problem(key, std::to_string(list.size()) + " entries, more than the " + std::to_string(kMostEntries) + " a level may have");
    return false;
}

// One decimal, for error lines only. snprintf cuts a very large value to fit the buffer instead of
// writing past it.
std::string metres(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}

// Where each segment starts and ends along the chain, for the checks of placed things.
struct ChainSpans {
    // Both lists run parallel to the segments, and one segment's end is exactly the next one's
    // begin. Lengths 80 and 47 give begin 0, 80 and end 80, 127, with a total of 127.
    std::vector<float> begin, end;
    float total = 0.0f;

    explicit ChainSpans(const std::vector<SegmentPlan>& segments) {
        for (const SegmentPlan& s : segments) {
            begin.push_back(total);
            total += s.length;
            end.push_back(total);
        }
    }

    // The segment under a distance; at a boundary the later one, except at the very end. A
    // binary search: every placed item asks, and a long course has many of both.
    int segmentAt(float d) const {
        // Written as a negated >= so that a NaN distance gives -1 as well, along with a negative
        // one or an empty chain.
        if (begin.empty() || !(d >= begin.front())) return -1;
        // Finds the first end strictly beyond d. With ends 80 and 127, d = 80 gives index 1, the
        // later segment; d = 127 finds none, and the min below brings the index back to the last
        // segment.
        std::size_t i = static_cast<std::size_t>(std::upper_bound(end.begin(), end.end(), d) - end.begin());
        return static_cast<int>(std::min(i, begin.size() - 1));
    }
};

// `ok` tells a real road from the Road returned for an unknown kind, so the caller can leave out
// checks that depend on the kind.
SegmentKind parseKind(FieldReader& r, const Json& seg, const std::string& path, bool& ok) {
    std::string kind = r.text(seg, path, "kind");
    ok = true;
    if (kind == "road") return SegmentKind::Road;
    if (kind == "ramp") return SegmentKind::Ramp;
    if (kind == "bridge") return SegmentKind::Bridge;
    if (kind == "gap") return SegmentKind::Gap;
    ok = false;
    // An empty kind gets no second error line, because text() reports a missing or bad field
    // itself.
    if (!kind.empty()) r.problem(FieldReader::join(path, "kind"), "expected road, ramp, bridge or gap, got \"" + kind + "\"");
    return SegmentKind::Road;
}

void readSegments(FieldReader& r, const Json& list, float defaultWidth, std::vector<SegmentPlan>& out) {
    if (list.empty()) r.problem("segments", "expected at least one segment");
    if (!withinCap(r, list, "segments")) return;
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string path = FieldReader::at("segments", i);
        const Json& seg = list[i];
        // A skipped entry leaves `out` shorter than the list, so indexes into the two no longer
        // match. The reader has then failed the file, and the plan is dropped before the segments
        // are looked up by distance.
        if (!r.isObject(seg, path)) continue;
        r.onlyKnown(seg, path, {"kind", "length", "turn", "slope", "width", "speed", "rails", "drop", "under"});
        SegmentPlan s;
        bool kindOk = false;
        s.kind = parseKind(r, seg, path, kindOk);
        // Zero is excluded and 5000 m allowed. The fallback of 1 keeps the segment's length
        // positive while the remaining fields are checked.
        s.length = static_cast<float>(r.number(seg, path, "length", {0.0, 5000.0, true, false}, 1.0));
        s.turn = static_cast<float>(r.optionalNumber(seg, path, "turn", NumberRule::between(-360, 360)).value_or(0.0)) * kDegree;
        s.slope = static_cast<float>(r.optionalNumber(seg, path, "slope", NumberRule::between(-30, 30)).value_or(0.0)) * kDegree;
        // A segment without its own width takes the level's, which must therefore be read before
        // the segments.
        s.width = static_cast<float>(r.optionalNumber(seg, path, "width", NumberRule::between(2, 500)).value_or(defaultWidth));
        if (auto v = r.optionalNumber(seg, path, "speed", NumberRule::positive())) s.speed = static_cast<float>(*v);
        s.rails = r.optionalFlag(seg, path, "rails", false);
        s.drop = static_cast<float>(r.optionalNumber(seg, path, "drop", NumberRule::between(-10, 30)).value_or(0.0));
        if (auto under = r.optionalText(seg, path, "under")) {
            if (*under == "water") s.water = true;
            else if (*under != "none") r.problem(FieldReader::join(path, "under"), "expected water or none, got \"" + *under + "\"");
        }
        // These rules weigh one field against another and depend on the kind. After an unknown
        // kind they would judge the entry as a road and add misleading lines.
        if (kindOk) {
            bool gap = s.kind == SegmentKind::Gap;
            if (gap && s.turn != 0.0f) r.problem(FieldReader::join(path, "turn"), "a gap cannot turn");
            if (gap && s.slope != 0.0f) r.problem(FieldReader::join(path, "slope"), "a gap has no slope; use drop");
            if (gap && s.rails) r.problem(FieldReader::join(path, "rails"), "a gap has no rails");
            // Asks whether the field is there, not what it holds, so even "drop": 0 is refused on
            // a road. A gap may still spell out a turn or slope of 0.
            if (!gap && seg.contains("drop")) r.problem(FieldReader::join(path, "drop"), "only a gap drops");
            if (s.water && s.kind != SegmentKind::Gap && s.kind != SegmentKind::Bridge)
                r.problem(FieldReader::join(path, "under"), "only a gap or a bridge can have water under it");
            // A gap needs road before it for the lip and after it for the landing.
            if (gap && (i == 0 || i + 1 == list.size()))
                r.problem(FieldReader::join(path, "kind"), "the road cannot begin or end with a gap");
            // Looks at the previous entry in the file, not at out.back(), which would be an older
            // segment if that entry had been skipped.
            if (gap && i > 0 && jsonString(list[i - 1], "kind") == "gap")
                r.problem(FieldReader::join(path, "kind"), "two gaps in a row");
        }
        out.push_back(s);
    }
}

// Checks that every item of a row lies on the road: inside the chain, not over a gap and, with
// `half` metres of its own size, within the road's width.
void checkOnRoad(FieldReader& r, const std::string& path, const ChainSpans& spans,
                 const std::vector<SegmentPlan>& segments, float at, float offset, float half) {
    // Both ends count as road: exactly 0 and exactly the total pass.
    if (at < 0.0f || at > spans.total) {
        r.problem(path, "at " + metres(at) + " m is off the road, which runs from 0 to " + metres(spans.total) + " m");
        return;
    }
    // The index found in the spans is used on `segments` too, so both must come from the same
    // list.
    int seg = spans.segmentAt(at);
    if (seg < 0) return;
    const SegmentPlan& s = segments[static_cast<std::size_t>(seg)];
    if (s.kind == SegmentKind::Gap) {
        r.problem(path, "at " + metres(at) + " m falls on the gap from " + metres(spans.begin[static_cast<std::size_t>(seg)]) +
                            " to " + metres(spans.end[static_cast<std::size_t>(seg)]) + " m");
        return;
    }
    // An edge exactly on the road's edge passes. On a 12 m road, a thing 1 m wide at offset -2
    // reaches 2.5 of the 6 m allowed; at offset 5.8 it reaches 6.3 and is refused.
    if (std::fabs(offset) + half > s.width * 0.5f)
        r.problem(path, "offset " + metres(offset) + (half > 0.0f ? " m puts its edge" : " m is") + " off the road (half width " +
                            metres(s.width * 0.5f) + " m)");
}

// Reads one list of rows, for coins, nitro or crates. `half` is the item's half size across the
// road, and 0 means only its centre has to be on the road. An absent list leaves `out` empty.
void readItems(FieldReader& r, const Json& doc, const char* key, float half, const ChainSpans& spans,
               const std::vector<SegmentPlan>& segments, std::vector<ItemPlan>& out) {
    const Json* list = r.array(doc, "", key, false);
    if (!list || !withinCap(r, *list, key)) return;
    long placed = 0;
    for (std::size_t i = 0; i < list->size(); ++i) {
        std::string path = FieldReader::at(key, i);
        const Json& e = (*list)[i];
        if (!r.isObject(e, path)) continue;
        r.onlyKnown(e, path, {"at", "offset", "count", "spacing"});
        ItemPlan item;
        item.at = static_cast<float>(r.number(e, path, "at", NumberRule::atLeast(0)));
        item.offset = static_cast<float>(r.optionalNumber(e, path, "offset", NumberRule::any()).value_or(0.0));
        item.count = static_cast<int>(r.optionalNumber(e, path, "count", NumberRule::wholeBetween(1, 100)).value_or(1));
        item.spacing = static_cast<float>(r.optionalNumber(e, path, "spacing", NumberRule::positive()).value_or(0.0));
        // Zero here means no usable spacing was read, since the rule above rejects 0 itself.
        // Without this check a row of several would pile up on one spot. A single item needs no
        // spacing.
        if (item.count > 1 && item.spacing <= 0.0f) {
            r.problem(FieldReader::join(path, "spacing"), "missing (a row of several needs a spacing > 0)");
            continue;
        }
        // Counted before the row is checked or stored, so the limit also bounds the work below. A
        // thousand rows of 100 just fit; one more item ends the reading of this list.
        placed += item.count;
        if (placed > kMostItems) {
            r.problem(path, std::string("more than the ") + std::to_string(kMostItems) + " " + key +
                                " a level may place in all");
            return;
        }
        // The row stops at its first bad item, giving one error line instead of up to 100. With at
        // 40, count 5 and spacing 6 the items stand at 40, 46, 52, 58 and 64; on a 60 m road only
        // the last is reported.
        int before = r.problems();
        for (int k = 0; k < item.count && r.problems() == before; ++k)
            checkOnRoad(r, path, spans, segments, item.at + item.spacing * static_cast<float>(k), item.offset, half);
        out.push_back(item);
    }
}

// Used for walls and boosts, which must cover some distance: `to` equal to `from` is refused. Only
// the chain's end limits the range, so it may run across a gap.
void readRange(FieldReader& r, const Json& e, const std::string& path, float total, float& from, float& to) {
    from = static_cast<float>(r.number(e, path, "from", NumberRule::atLeast(0)));
    to = static_cast<float>(r.number(e, path, "to", NumberRule::atLeast(0)));
    if (to <= from) r.problem(FieldReader::join(path, "to"), "expected a number > from (" + metres(from) + ")");
    else if (to > total + 0.01f) r.problem(FieldReader::join(path, "to"), metres(to) + " m is past the finish at " + metres(total) + " m");
}

} // namespace

// Adds the lengths in the same order and type as ChainSpans, so this agrees with the total that
// placed things are checked against.
float LevelPlan::courseLength() const {
    float total = 0.0f;
    for (const SegmentPlan& s : segments) total += s.length;
    return total;
}

std::optional<LevelPlan> readLevelPlan(const Json& doc, FieldReader& r) {
    // Nothing below can be looked up by name in a document that is not an object, so this fault
    // ends the reading at once.
    if (!doc.is_object()) {
        r.problem("", "expected a JSON object at the top");
        return std::nullopt;
    }
    // A new field must be added to this list as well as read below, or files that use it are
    // refused.
    r.onlyKnown(doc, "", {"name", "timeLimit", "start", "width", "segments", "coins", "nitro", "crates", "walls",
                          "blocks", "kickers", "line", "boost", "finish"});
    LevelPlan plan;
    plan.name = r.text(doc, "", "name");
    plan.timeLimit = static_cast<int>(r.number(doc, "", "timeLimit", NumberRule::wholeBetween(1, 36000)));
    if (const Json* start = r.member(doc, "", "start", true)) {
        r.onlyKnown(*start, "start", {"position", "heading"});
        plan.start = r.vector3(*start, "start", "position", NumberRule::between(-1e5, 1e5));
        plan.startHeading = static_cast<float>(r.number(*start, "start", "heading", NumberRule::between(-360, 360))) * kDegree;
    }
    plan.width = static_cast<float>(r.number(doc, "", "width", NumberRule::between(2, 500), 10.0));
    if (const Json* segments = r.array(doc, "", "segments", true)) readSegments(r, *segments, plan.width, plan.segments);
    // The limit itself is allowed. A straight segment of 5000 m counts 500, so 2000 of them reach
    // it exactly and any further segment goes over.
    if (double n = waypointsNeeded(plan.segments); n > kMostWaypoints)
        r.problem("segments", "the road needs about " + std::to_string(static_cast<long long>(n)) +
                                  " waypoints (one per 10 m and per 5 degrees of turn), more than the " +
                                  std::to_string(static_cast<long long>(kMostWaypoints)) + " a level may have");
    if (const Json* finish = r.member(doc, "", "finish", false)) {
        r.onlyKnown(*finish, "finish", {"runout"});
        // This 60 applies when "finish" is there without a runout. When "finish" is absent, the
        // plan keeps its own default, so the two values have to change together.
        plan.runout = static_cast<float>(r.optionalNumber(*finish, "finish", "runout", NumberRule::between(10, 500)).value_or(60.0));
    }

    // Placed things are checked against the chain, which is only meaningful once it is whole.
    if (!r.ok()) return std::nullopt;
    // Holds distances copied from the segments, so plan.segments must not change from here on.
    ChainSpans spans(plan.segments);

    // Coins and nitro are tested by their centres, while a crate must fit on the road with its
    // full width.
    readItems(r, doc, "coins", 0.0f, spans, plan.segments, plan.coins);
    readItems(r, doc, "nitro", 0.0f, spans, plan.segments, plan.nitro);
    readItems(r, doc, "crates", kCrateHalfSize, spans, plan.segments, plan.crates);

    if (const Json* list = r.array(doc, "", "walls", false); list && withinCap(r, *list, "walls")) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            std::string path = FieldReader::at("walls", i);
            const Json& e = (*list)[i];
            if (!r.isObject(e, path)) continue;
            r.onlyKnown(e, path, {"from", "to", "side", "height"});
            WallPlan w;
            readRange(r, e, path, spans.total, w.from, w.to);
            // An absent side means both; any other word is a problem, not a silent default.
            std::string side = r.optionalText(e, path, "side").value_or("both");
            if (side == "left") w.side = Side::Left;
            else if (side == "right") w.side = Side::Right;
            else if (side == "both") w.side = Side::Both;
            else r.problem(FieldReader::join(path, "side"), "expected left, right or both, got \"" + side + "\"");
            w.height = static_cast<float>(r.optionalNumber(e, path, "height", NumberRule::between(0.2, 20)).value_or(1.2));
            plan.walls.push_back(w);
        }
    }

    if (const Json* list = r.array(doc, "", "blocks", false); list && withinCap(r, *list, "blocks")) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            std::string path = FieldReader::at("blocks", i);
            const Json& e = (*list)[i];
            if (!r.isObject(e, path)) continue;
            r.onlyKnown(e, path, {"at", "offset", "length", "width", "height"});
            BlockPlan b;
            b.at = static_cast<float>(r.number(e, path, "at", NumberRule::atLeast(0)));
            b.offset = static_cast<float>(r.optionalNumber(e, path, "offset", NumberRule::any()).value_or(0.0));
            b.length = static_cast<float>(r.number(e, path, "length", NumberRule::between(0.1, 100), 1.0));
            b.width = static_cast<float>(r.number(e, path, "width", NumberRule::between(0.1, 100), 1.0));
            b.height = static_cast<float>(r.number(e, path, "height", NumberRule::between(0.1, 20), 1.0));
            // Half the width is passed because `offset` gives the block's middle line, with equal
            // parts to its left and right.
            checkOnRoad(r, path, spans, plan.segments, b.at, b.offset, b.width * 0.5f);
            plan.blocks.push_back(b);
        }
    }

    if (const Json* list = r.array(doc, "", "kickers", false); list && withinCap(r, *list, "kickers")) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            std::string path = FieldReader::at("kickers", i);
            const Json& e = (*list)[i];
            if (!r.isObject(e, path)) continue;
            r.onlyKnown(e, path, {"at", "offset", "length", "width", "slope"});
            KickerPlan k;
            k.at = static_cast<float>(r.number(e, path, "at", NumberRule::atLeast(0)));
            k.offset = static_cast<float>(r.optionalNumber(e, path, "offset", NumberRule::any()).value_or(0.0));
            k.length = static_cast<float>(r.number(e, path, "length", NumberRule::between(1, 100), 1.0));
            k.width = static_cast<float>(r.number(e, path, "width", NumberRule::between(1, 100), 1.0));
            k.slope = static_cast<float>(r.number(e, path, "slope", NumberRule::between(1, 45), 10.0)) * kDegree;
            checkOnRoad(r, path, spans, plan.segments, k.at, k.offset, k.width * 0.5f);
            // The far end must be on road as well: a kicker at 80 with length 8 is tested at 80
            // and again at 88. The second test names the length in its error line, since that is
            // what carries it too far.
            checkOnRoad(r, FieldReader::join(path, "length"), spans, plan.segments, k.at + k.length, k.offset, k.width * 0.5f);
            plan.kickers.push_back(k);
        }
    }

    if (const Json* list = r.array(doc, "", "line", false); list && withinCap(r, *list, "line")) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            std::string path = FieldReader::at("line", i);
            const Json& e = (*list)[i];
            if (!r.isObject(e, path)) continue;
            r.onlyKnown(e, path, {"from", "to", "offset", "ease"});
            ShiftPlan s;
            s.from = static_cast<float>(r.number(e, path, "from", NumberRule::atLeast(0)));
            s.to = static_cast<float>(r.number(e, path, "to", NumberRule::atLeast(0)));
            // Equal ends are fine here, unlike in readRange: with from and to at 200 and an ease
            // of 20, the line moves out from 180 to 200 and straight back by 220.
            if (s.to < s.from) r.problem(FieldReader::join(path, "to"), "expected a number >= from (" + metres(s.from) + ")");
            // The bound is half the greatest width a road may have, 500 m; the width at this spot
            // is not consulted.
            s.offset = static_cast<float>(r.number(e, path, "offset", NumberRule::between(-250, 250)));
            s.ease = static_cast<float>(r.optionalNumber(e, path, "ease", NumberRule::positive()).value_or(20.0));
            plan.line.push_back(s);
        }
    }

    if (const Json* list = r.array(doc, "", "boost", false); list && withinCap(r, *list, "boost")) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            std::string path = FieldReader::at("boost", i);
            const Json& e = (*list)[i];
            if (!r.isObject(e, path)) continue;
            r.onlyKnown(e, path, {"from", "to"});
            RangePlan b;
            readRange(r, e, path, spans.total, b.from, b.to);
            plan.boost.push_back(b);
        }
    }

    // Tested only after the last list, so one run reports faults from all of them. The count
    // covers the whole document, and a single problem is enough to withhold the plan.
    if (!r.ok()) return std::nullopt;
    return plan;
}

} // namespace stuntline
