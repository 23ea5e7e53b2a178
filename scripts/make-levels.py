#!/usr/bin/env python3
"""Writes the shipped level files data/levels/level_00.json ... level_25.json.

Deterministic: every level is grown from a fixed seed, so running this again writes the same
files. The road, its speeds and the reference drive time are worked out with the same rules as
the game's loader (src/gameplay/course/course_builder.cpp, drive_estimate.cpp); the time limit of
each level is set from that drive time, and a level whose road runs through itself is grown
again from the next seed.

Usage: scripts/make-levels.py [output folder]   (default: data/levels next to this script)
"""

import json
import math
import os
import random
import sys

DEG = math.pi / 180.0

# The loader's rules, mirrored.
CRUISE, LATERAL, BRAKING, RAMP_SPEED = 30.0, 4.5, 4.0, 20.0
MAX_PIECE, MAX_TURN, MAX_PITCH_STEP = 10.0, 5.0 * DEG, 2.0 * DEG
BLEND_PER_RAD, BLEND_SHARE = 3.0 / DEG, 0.6
RUN_IN = 10.0
# The reference driver: vehicle 0, driven plainly.
TOP_SPEED, ACCEL, GRAVITY = 27.0, 3.0, 9.81

LEVEL_COUNT = 25          # level mode: 0..24
FREE_DRIVE = 25


def smooth(x):
    x = min(max(x, 0.0), 1.0)
    return x * x * (3.0 - 2.0 * x)


def direction(h, p):
    return (math.sin(h) * math.cos(p), math.sin(p), math.cos(h) * math.cos(p))


def right_of(h):
    return (math.cos(h), 0.0, -math.sin(h))


def add(a, b, k=1.0):
    return (a[0] + b[0] * k, a[1] + b[1] * k, a[2] + b[2] * k)


def dist(a, b):
    return math.sqrt(sum((a[i] - b[i]) ** 2 for i in range(3)))


class Course:
    """A level as it is authored: the chain of segments and what is placed along it."""

    def __init__(self, name, width, heading=0.0, start=(0.0, 0.0, 0.0)):
        self.name, self.width, self.heading, self.start = name, width, heading, start
        self.segments, self.coins, self.nitro, self.crates = [], [], [], []
        self.walls, self.blocks, self.kickers, self.line, self.boost = [], [], [], [], []
        self.runout = 60
        self.time_limit = 0

    @property
    def length(self):
        return sum(s["length"] for s in self.segments)

    def seg(self, kind, length, **kw):
        s = {"kind": kind, "length": round(length, 2)}
        for k, v in kw.items():
            if v is not None:
                s[k] = round(v, 2) if isinstance(v, float) else v
        at = self.length
        self.segments.append(s)
        return at

    def width_at(self, d):
        at = 0.0
        for s in self.segments:
            if at <= d < at + s["length"]:
                return s.get("width", self.width)
            at += s["length"]
        return self.segments[-1].get("width", self.width)

    def heading_end(self):
        return self.heading + sum(s.get("turn", 0.0) for s in self.segments)

    # ---- the loader's chain, mirrored ---------------------------------------------------------
    def chain(self):
        """Pieces (start, end, s0, s1, heading, pitch, width, kind, segment, cap) in order."""
        segs = [{"kind": "road", "length": RUN_IN, "width": self.segments[0].get("width", self.width)}]
        segs += self.segments
        segs.append({"kind": "road", "length": self.runout, "width": self.segments[-1].get("width", self.width)})
        n = len(self.segments)
        h = self.heading * DEG
        pitch, after_gap = 0.0, False
        pos = add(self.start, direction(h, 0.0), -RUN_IN)
        d = -RUN_IN
        prev_cap = CRUISE
        pieces = []
        for k, s in enumerate(segs):
            L = s["length"]
            turn = s.get("turn", 0.0) * DEG
            slope = s.get("slope", 0.0) * DEG
            w = s.get("width", self.width)
            kind = s["kind"]
            if k == 0:
                cap = self.seg_cap(self.segments[0], CRUISE)
            elif k == n + 1:
                cap = CRUISE
            else:
                cap = self.seg_cap(s, prev_cap)
            prev_cap = cap
            if kind == "gap":
                drop = s.get("drop", 0.0)
                end = (pos[0] + math.sin(h) * L, pos[1] - drop, pos[2] + math.cos(h) * L)
                pieces.append((pos, end, d, d + L, h, math.atan2(-drop, L), w, kind, k - 1, cap))
                pos, d, after_gap = end, d + L, True
                continue
            p0 = slope if after_gap else pitch
            p1 = slope
            change = p1 - p0
            blend = min(L * BLEND_SHARE, abs(change) * BLEND_PER_RAD) if abs(change) > 1e-6 else 0.0
            cuts = [0.0]

            def cut_range(a, b, min_parts):
                by_len = math.ceil((b - a) / MAX_PIECE - 1e-4)
                by_turn = math.ceil(abs(turn * (b - a) / L) / MAX_TURN - 1e-4)
                parts = max(min_parts, 1, by_len, by_turn)
                for i in range(1, parts + 1):
                    cuts.append(a + (b - a) * i / parts)

            if blend > 0.0:
                cut_range(0.0, blend, math.ceil(1.5 * abs(change) / MAX_PITCH_STEP))
            if L - blend > 1e-4:
                cut_range(blend, L, 1)
            for i in range(len(cuts) - 1):
                a, b = cuts[i], cuts[i + 1]
                mid = 0.5 * (a + b)
                ph = h + turn * mid / L
                pp = p0 + change * smooth(mid / blend) if mid < blend else p1
                end = add(pos, direction(ph, pp), b - a)
                pieces.append((pos, end, d + a, d + b, ph, pp, w, kind, k - 1, cap))
                pos = end
            d += L
            h += turn
            pitch, after_gap = p1, False
        return pieces

    @staticmethod
    def seg_cap(s, prev_cap):
        if s["kind"] == "gap":
            return s.get("speed", prev_cap)
        cap = CRUISE
        if "speed" in s:
            cap = min(cap, s["speed"])
        elif s["kind"] == "ramp":
            cap = min(cap, RAMP_SPEED)
        turn = abs(s.get("turn", 0.0)) * DEG
        if turn > 1e-5:
            cap = min(cap, math.sqrt(LATERAL * s["length"] / turn))
        return cap

    def line_offset(self, d):
        total = 0.0
        for sh in self.line:
            f, t, e = sh["from"], sh["to"], sh.get("ease", 20.0)
            w = 0.0
            if f <= d <= t:
                w = 1.0
            elif f - e < d < f:
                w = smooth((d - (f - e)) / e)
            elif t < d < t + e:
                w = smooth((t + e - d) / e)
            total += sh["offset"] * w
        return total

    def waypoints(self, pieces=None):
        pieces = pieces or self.chain()
        n = len(self.segments)
        idx = [i for i, p in enumerate(pieces) if 0 <= p[8] < n]
        first = pieces[idx[0]]
        wps = [[add(first[0], right_of(first[4]), self.line_offset(0.0)), 0.0, first[9], False]]
        for i in idx:
            p = pieces[i]
            nxt = pieces[i + 1][9] if i + 1 < len(pieces) else p[9]
            wps.append([add(p[1], right_of(p[4]), self.line_offset(p[3])), p[3], min(p[9], nxt), p[7] == "gap"])
        for i in range(len(wps) - 2, -1, -1):
            d = dist(wps[i][0], wps[i + 1][0])
            wps[i][2] = min(wps[i][2], math.sqrt(wps[i + 1][2] ** 2 + 2.0 * BRAKING * d))
        return wps

    def drive_seconds(self):
        wps = self.waypoints()
        t, v = 0.0, 0.0
        for a, b in zip(wps, wps[1:]):
            d = dist(a[0], b[0])
            if d <= 0:
                continue
            limit = min(TOP_SPEED, b[2])
            nxt = v
            if not b[3]:
                acc = max(0.5, ACCEL - GRAVITY * (b[0][1] - a[0][1]) / d)
                nxt = math.sqrt(v * v + 2.0 * acc * d)
            nxt = min(nxt, limit)
            t += d / max(0.5 * (v + nxt), 0.5)
            v = nxt
        return t

    def runs_through_itself(self):
        """True when two stretches of road far apart along the chain come too close."""
        samples = []
        for p in self.chain():
            if p[7] == "gap":
                continue
            steps = max(1, int(math.ceil((p[3] - p[2]) / 5.0)))
            for i in range(steps + 1):
                t = i / steps
                samples.append((add(p[0], (p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]), t), p[2] + (p[3] - p[2]) * t, p[6]))
        # Grid the samples so the check stays quick on long courses.
        cell = 40.0
        grid = {}
        for i, (q, s, w) in enumerate(samples):
            grid.setdefault((int(q[0] // cell), int(q[2] // cell)), []).append(i)
        for i, (q, s, w) in enumerate(samples):
            cx, cz = int(q[0] // cell), int(q[2] // cell)
            for dx in (-1, 0, 1):
                for dz in (-1, 0, 1):
                    for j in grid.get((cx + dx, cz + dz), ()):
                        if j <= i:
                            continue
                        q2, s2, w2 = samples[j]
                        if abs(s2 - s) < 0.5 * (w + w2) + 40.0:
                            continue
                        horiz = math.hypot(q[0] - q2[0], q[2] - q2[2])
                        if horiz < 0.5 * (w + w2) + 8.0 and abs(q[1] - q2[1]) < 9.0:
                            return True
        return False

    # ---- the file ------------------------------------------------------------------------------
    def document(self):
        doc = {
            "name": self.name,
            "timeLimit": self.time_limit,
            "start": {"position": [round(c, 2) for c in self.start], "heading": self.heading},
            "width": self.width,
            "segments": self.segments,
        }
        for key in ("coins", "nitro", "crates", "walls", "blocks", "kickers", "line", "boost"):
            items = getattr(self, key)
            if items:
                doc[key] = items
        if self.runout != 60:
            doc["finish"] = {"runout": self.runout}
        return doc


def write_json(doc, path):
    """One list element a line, so the files read (and diff) well."""
    out = ["{"]
    keys = list(doc.keys())
    for n, key in enumerate(keys):
        value = doc[key]
        comma = "," if n + 1 < len(keys) else ""
        if isinstance(value, list):
            out.append('  "%s": [' % key)
            for i, item in enumerate(value):
                out.append("    " + json.dumps(item) + ("," if i + 1 < len(value) else ""))
            out.append("  ]" + comma)
        else:
            out.append('  "%s": %s%s' % (key, json.dumps(value), comma))
    out.append("}")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


# ---- growing a level ----------------------------------------------------------------------------

NAMES = [
    "First Gear", "Cone Alley", "Harbour Loop", "Little Leap", "Dockside Dash", "Quarry Steps",
    "Riverside Run", "Twin Bridges", "Cliff Road", "Crate Canyon", "Lakeside Hop", "High Wire",
    "Switchback Pass", "Blast Yard", "Stormy Shore", "Thread the Needle", "Rollercoaster",
    "Powder Keg", "Skyline Jumps", "Devil's Elbow", "Iron Ridge", "Narrow Escape", "Long Haul",
    "The Gauntlet", "Stuntline", "Open Country",
]


class Grower:
    def __init__(self, index, seed):
        self.i = index
        self.d = index / (LEVEL_COUNT - 1)
        self.rng = random.Random(seed)
        width = round(14.0 - 6.5 * self.d, 1)
        self.c = Course(NAMES[index], width, heading=0.0)
        self.full_walls = index <= 5

    # Turn toward the course's main direction when it has wandered, so it does not curl up.
    def turn_sign(self):
        h = self.c.heading_end()
        if h > 50:
            return -1
        if h < -50:
            return 1
        return self.rng.choice((-1, 1))

    def walls(self, a, b, side="both", height=1.2):
        if b - a > 0.5:
            self.c.walls.append({"from": round(a, 2), "to": round(b, 2), "side": side, "height": height})

    def road(self, length, **kw):
        a = self.c.seg("road", length, **kw)
        if self.full_walls:
            self.walls(a, a + length)
        return a

    def coin_row(self, at, count=5, spacing=6.0, offset=0.0):
        self.c.coins.append({"at": round(at, 2), "offset": round(offset, 2), "count": count, "spacing": spacing})

    def straight(self, length, coins=True, boost=True):
        a = self.road(length)
        if coins and length >= 50:
            self.coin_row(a + 15, count=min(6, int((length - 30) // 8)), spacing=6.0)
        if boost and length >= 140 and self.i >= 4:
            self.c.boost.append({"from": round(a + 10, 2), "to": round(a + length - 60, 2)})
        return a

    def turn(self, angle=None, radius=None):
        d, rng = self.d, self.rng
        if angle is None:
            angle = rng.uniform(25.0, 35.0 + 85.0 * d) * self.turn_sign()
        if radius is None:
            radius = rng.uniform(max(20.0, 60.0 - 40.0 * d), 85.0 - 35.0 * d)
        length = radius * abs(angle) * DEG
        a = self.road(length, turn=round(angle, 1))
        if not self.full_walls and (radius < 50.0 or self.i >= 12):
            self.walls(a, a + length, "left" if angle > 0 else "right")
        return a

    def hill(self):
        d, rng = self.d, self.rng
        slope = round(rng.uniform(3.0, 3.0 + 5.0 * d), 1)
        up = rng.uniform(40.0, 70.0)
        top = rng.uniform(20.0, 40.0)
        sign = rng.choice((1, 1, -1))
        self.road(up, slope=slope * sign)
        a = self.road(top)
        self.coin_row(a + 4, count=3, spacing=5.0)
        self.road(up, slope=-slope * sign)
        self.road(20.0)

    def jump(self):
        d, rng = self.d, self.rng
        self.road(50.0)
        slope = round(rng.uniform(10.0, 12.0 + 2.0 * d), 1)
        ramp_len = 12.0
        gap = round(rng.uniform(5.0, 6.0) + 5.0 * d, 1)
        rise = ramp_rise(ramp_len, slope)
        drop = round(rise + rng.uniform(0.0, 1.0), 2)
        water = rng.random() < 0.5 + 0.3 * d
        self.c.seg("ramp", ramp_len, slope=slope)
        self.c.seg("gap", gap, drop=drop, under="water" if water else None)
        a = self.road(70.0)
        self.coin_row(a + 30, count=5, spacing=6.0)

    def drop_off(self):
        rng = self.rng
        self.road(40.0, speed=18.0)
        gap = round(rng.uniform(4.0, 6.0), 1)
        drop = round(rng.uniform(2.5, 4.0), 1)
        self.c.seg("gap", gap, drop=drop)
        a = self.road(70.0)
        self.coin_row(a + 30, count=4, spacing=6.0)

    def bridge(self):
        d, rng = self.d, self.rng
        self.road(25.0)
        width = round(max(6.0, min(self.c.width, 9.5 - 3.5 * d)), 1)
        rails = self.i < 10 or rng.random() < 0.4
        length = round(rng.uniform(40.0, 60.0 + 60.0 * d))
        speed = None if rails else 22.0
        a = self.c.seg("bridge", length, width=width, rails=rails, under="water", speed=speed)
        self.coin_row(a + 10, count=min(6, int(length // 12)), spacing=8.0)
        self.road(25.0)

    def chicane(self, crates):
        """Crates on alternate sides; the line swings round each one at a crate-safe speed."""
        rng = self.rng
        w = self.c.width
        hold_line = min(w / 2.0 - 2.0, 2.0)  # keeps the car's outer edge a metre inside
        spacing, ease = 40.0, 28.0
        length = 30.0 + spacing * (crates - 1) + 30.0
        a = self.road(length, speed=14.0)
        side = rng.choice((-1, 1))
        for k in range(crates):
            at = a + 30.0 + spacing * k
            least = 3.4 - hold_line
            crate = rng.uniform(least, max(least, min(w / 2.0 - 0.8, least + 1.0)))
            self.c.crates.append({"at": round(at, 2), "offset": round(side * crate, 2)})
            self.c.line.append({"from": round(at - 4, 2), "to": round(at + 4, 2),
                                "offset": round(-side * hold_line, 2), "ease": ease})
            side = -side

    def side_crates(self, length):
        """A straight with crates along its edges, clear of the centre line."""
        a = self.road(length)
        w = self.c.width
        side = self.rng.choice((-1, 1))
        for k in range(int(length // 40)):
            self.c.crates.append({"at": round(a + 20 + 40 * k, 2), "offset": round(side * (w / 2 - 0.8), 2)})
            side = -side
        return a

    # Rough lengths of each feature with the turn before it, to fill a course without overshooting.
    NOMINAL = {"jump": 190.0, "drop": 165.0, "bridge": 200.0, "chicane": 0.0, "hill": 210.0, "sides": 170.0}

    def grow(self, target):
        i, rng = self.i, self.rng
        wanted = {
            "chicane": 0 if i < 1 else min(4, 1 + (i - 1) // 6),
            "bridge": 0 if i < 2 else min(3, 1 + (i - 2) // 7),
            "jump": 0 if i < 3 else min(4, 1 + (i - 3) // 5),
            "hill": 0 if i < 2 else min(3, 1 + i // 8),
            "drop": 0 if i < 5 else min(3, 1 + (i - 5) // 7),
            "sides": 0 if i < 4 else min(3, 1 + (i - 4) // 7),
        }
        per_chicane = 2 + i // 5
        nominal = dict(self.NOMINAL, chicane=50.0 + 60.0 + 40.0 * (per_chicane - 1))
        # Round robin over the kinds so a short course still gets a bit of everything it may have.
        features, budget = [], 0.97 * target - 120.0
        while True:
            added = False
            for kind in ("jump", "chicane", "bridge", "hill", "drop", "sides"):
                if features.count(kind) < wanted[kind] and budget >= nominal[kind]:
                    features.append(kind)
                    budget -= nominal[kind]
                    added = True
            if not added:
                break
        rng.shuffle(features)

        self.straight(70.0, boost=False)
        for f in features:
            self.turn()
            if f == "jump":
                self.jump()
            elif f == "drop":
                self.drop_off()
            elif f == "bridge":
                self.bridge()
            elif f == "chicane":
                self.chicane(per_chicane)
            elif f == "hill":
                self.hill()
            elif f == "sides":
                self.side_crates(120.0)
        # Winding road up to the target, then the home straight.
        while self.c.length < target - 200.0:
            self.turn()
            if rng.random() < 0.5:
                self.straight(rng.uniform(40.0, 160.0))
            else:
                self.turn()
        rest = target - self.c.length
        if rest > 110.0:
            self.turn(angle=round(rng.uniform(20.0, 40.0) * self.turn_sign(), 1), radius=60.0)
            rest = target - self.c.length
        self.straight(max(50.0, rest), boost=False)
        self.c.nitro = nitro_spots(self.c, 1 + int(self.c.length // 600))
        return self.c


def ramp_rise(length, slope):
    """Height a ramp climbs from flat road, with the loader's easing."""
    c = Course("", 10.0)
    c.seg("ramp", length, slope=slope)
    pieces = [p for p in c.chain() if p[8] == 0]
    return pieces[-1][1][1] - pieces[0][0][1]


def nitro_spots(course, count):
    """Nitro pick-ups on plain road where the line runs straight down the middle."""
    spots, at, segs = [], 0.0, []
    for s in course.segments:
        segs.append((at, s))
        at += s["length"]
    candidates = [a + 0.5 * s["length"] for a, s in segs
                  if s["kind"] == "road" and "turn" not in s and "speed" not in s and s["length"] >= 40
                  and abs(course.line_offset(a + 0.5 * s["length"])) < 0.01]
    if not candidates:
        return []
    step = max(1, len(candidates) // count)
    for k in range(0, len(candidates), step):
        spots.append({"at": round(candidates[k], 2), "offset": 0.0})
        if len(spots) == count:
            break
    # A coin row may already sit there; move the pick-up to a free spot beside it.
    for s in spots:
        for row in course.coins:
            if row["at"] - 2 <= s["at"] <= row["at"] + row["count"] * row["spacing"] + 2:
                s["offset"] = round(min(2.0, course.width_at(s["at"]) / 2 - 1.5), 2)
    return spots


def level_target(i):
    return 420.0 + 2580.0 * (i / (LEVEL_COUNT - 1)) ** 1.15


def time_limit(course, i, floor):
    # Share of the limit left to the reference drive: a clean run earns two stars, a fast one three.
    margin = 0.56 - 0.08 * i / (LEVEL_COUNT - 1)
    seconds = course.drive_seconds() / (1.0 - margin)
    return max(floor, int(math.ceil(seconds)))


def grow_level(i, shortest):
    for attempt in range(500):
        course = Grower(i, 7919 * i + attempt).grow(max(level_target(i), shortest))
        if not course.runs_through_itself():
            return course
    raise SystemExit("level %d: no layout found that keeps clear of itself" % i)


# ---- the free-drive level -----------------------------------------------------------------------

def free_drive(previous_length):
    """A wide plaza with kickers and coins, a climbing loop that passes over itself, a ramp park,
    hills and jumps, and a finish far away."""
    c = Course(NAMES[FREE_DRIVE], 14.0, heading=0.0)
    plaza = c.seg("road", 160.0, width=120.0)
    c.walls.append({"from": plaza, "to": plaza + 160.0, "side": "both", "height": 1.5})
    for k, (at, off) in enumerate(((30, -35), (60, 30), (95, -10), (120, 40))):
        c.kickers.append({"at": plaza + at, "offset": off, "length": 9.0, "width": 6.0, "slope": 12.0 + 2 * (k % 2)})
    for at, off in ((20, 20), (50, -20), (80, 45), (110, -45), (140, 0)):
        c.coins.append({"at": plaza + at, "offset": off, "count": 4, "spacing": 5.0})
    c.seg("road", 60.0)
    c.coins.append({"at": 175.0, "offset": 0.0, "count": 5, "spacing": 6.0})
    # The loop: a full circle climbing 4 degrees, so its end passes over its own start.
    c.seg("road", 40.0, slope=4.0)
    loop = c.seg("road", 2 * math.pi * 70.0, turn=360.0, slope=4.0)
    c.walls.append({"from": loop, "to": loop + 2 * math.pi * 70.0, "side": "left", "height": 1.2})
    c.coins.append({"at": round(loop + 100.0, 2), "offset": 0.0, "count": 6, "spacing": 8.0})
    c.coins.append({"at": round(loop + 300.0, 2), "offset": 0.0, "count": 6, "spacing": 8.0})
    c.seg("road", 60.0, slope=4.0)
    c.seg("road", 60.0)
    c.seg("road", 300.0, slope=-5.0)
    c.seg("road", 80.0)
    c.boost.append({"from": round(c.length - 70.0, 2), "to": round(c.length - 10.0, 2)})
    # The ramp park: a second wide area.
    park = c.seg("road", 200.0, width=60.0)
    c.walls.append({"from": park, "to": park + 200.0, "side": "both", "height": 1.5})
    for at, off in ((40, -18), (90, 15), (140, -12)):
        c.kickers.append({"at": park + at, "offset": off, "length": 10.0, "width": 7.0, "slope": 15.0})
        c.coins.append({"at": park + at + 20, "offset": off, "count": 3, "spacing": 5.0})
    c.seg("road", 60.0, turn=40.0)
    c.seg("road", 80.0)
    rise = ramp_rise(12.0, 12.0)
    c.seg("ramp", 12.0, slope=12.0)
    c.seg("gap", 8.0, drop=round(rise + 0.5, 2), under="water")
    landing = c.seg("road", 90.0)
    c.coins.append({"at": landing + 30, "offset": 0.0, "count": 5, "spacing": 6.0})
    for k in range(4):
        c.seg("road", 70.0, turn=-50.0 if k % 2 == 0 else 55.0)
        c.seg("road", 50.0, slope=5.0 if k % 2 == 0 else -5.0)
        at = c.seg("road", 60.0)
        c.coins.append({"at": at + 10, "offset": 0.0, "count": 5, "spacing": 8.0})
    c.seg("road", 30.0)
    c.seg("bridge", 120.0, width=9.0, rails=True, under="water")
    c.coins.append({"at": round(c.length - 100.0, 2), "offset": 0.0, "count": 8, "spacing": 10.0})
    c.seg("road", 40.0)
    # Out to the far finish.
    while c.length < max(3300.0, previous_length + 200.0):
        c.seg("road", 60.0, turn=30.0 if int(c.length) % 2 else -30.0)
        c.seg("road", 140.0)
        c.coins.append({"at": round(c.length - 100.0, 2), "offset": 0.0, "count": 5, "spacing": 8.0})
    c.seg("road", 100.0)
    c.nitro = nitro_spots(c, 6)
    c.time_limit = 900
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "levels")
    os.makedirs(folder, exist_ok=True)
    floor, length = 0, 0.0
    print("level  road m  limit s  drive s  coins  crates  nitro")
    for i in range(LEVEL_COUNT + 1):
        if i == FREE_DRIVE:
            course = free_drive(length)
            if course.runs_through_itself():
                raise SystemExit("free drive: the road runs through itself")
        else:
            course = grow_level(i, length + 20.0)
            course.time_limit = time_limit(course, i, floor)
        if course.length < length:
            raise SystemExit("level %d is shorter than the one before" % i)
        floor, length = course.time_limit, course.length
        coins = sum(r["count"] for r in course.coins)
        crates = len(course.crates)
        print("%5d  %6.0f  %7d  %7.0f  %5d  %6d  %5d" % (i, course.length, course.time_limit, course.drive_seconds(),
                                                   coins * 1, crates, len(course.nitro)))
        write_json(course.document(), os.path.join(folder, "level_%02d.json" % i))


if __name__ == "__main__":
    main()
