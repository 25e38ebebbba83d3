#!/usr/bin/env python3
"""Writes the thirty race track templates (Assets/GameMain/Entities/Map/Map01..Map30.prefab)
and the race camera rig (Assets/GameMain/Entities/Car/CameraRoot.prefab), prints one line of
figures per track, then checks every track it wrote (markers, waypoints, road triggers under
the path, hazards on the road) and exits 1 naming the problems of any unsound one.
--check compares with the committed files instead of writing them; see tools/asset_output.py.

Output is deterministic: each track draws from its own random.Random(level * 7919), every
float is rounded to 3 decimals and keys keep a fixed order, so running the script again writes
the same bytes.

A track is built from a continuous road model along the horizontal arc length s: the heading
comes from a curvature profile (straights, eased curves), the surface height from a base level,
smooth hills and the jump features, the width from per-section targets with eased changes.
Waypoints, road meshes, road triggers, checkpoints and hazards all sample that one model.

A jump is one straight block: lead-in, a ramp rising to a lip, the gap (no road, no road
trigger, no ground, a kill zone below), then a landing deck a little lower than the lip that
eases back to the base level. Over the gap the waypoints follow an arc that ends above the
lip, and over the first units of the deck they ease down onto it, so a car carried along the
path at racing speed clears the far edge before it settles on the deck. A car's body keeps its
height over the path, so while the path eases down the deck has to push the body up at the rate
the path sinks: the deck sits only a little below the lip, which keeps that sink under
DECK_SINK and every body riding the deck on top of it.
"""
import json
import math
import os
import random
import sys

import asset_output

LEVELS = 30
ROAD_Y = 0.5            # base height of the road surface
GROUND_Y = 0.3          # top of the ground boxes
EDGE_MARGIN = 1.8       # solid surface beyond the half-width the cars keep to
STRIPE = 0.5            # width of the painted edge stripe
TRIGGER_BELOW = 0.2     # road triggers reach this far under the surface
TRIGGER_ABOVE = 1.5     # ... and this far above it
PRE_START = 24.0        # road behind waypoint 0 (the grid)
PARKING = 50.0          # road beyond the last waypoint (the parking area)
FINE = 0.5              # integration step of the road model
FINISH_LEN = 80.0       # flat straight before the last waypoint
CHUNK_ROWS = 16         # mesh rows per road chunk

# The jump block, in order along the road.
LEAD_IN = 50.0
RAMP_LEN = 30.0
DECK_FLOAT = 200.0      # the waypoints ease down onto the deck over this length (slowly: a body riding
                        # the deck under a path that sinks fast is pushed into the road)
DECK_SINK = 0.02        # steepest sink of the path onto the deck, per unit along the road: 3 units a
                        # second at the nitro top speed, which a body on the deck follows; at 0.034 the
                        # fast cars' bodies sink through the deck's surface into the chasm
DECK_DESCENT = 30.0     # then the deck eases down to the base level
LEAD_OUT = 20.0
KILL_BEYOND = 90.0      # the chasm kill zone reaches this far past the far edge
HOLE_BEFORE = 10.0      # the ground hole starts this far before the lip
HOLE_BEYOND = 100.0     # ... and ends this far past the far edge

CAR_HALF_WIDTH = 1.0
CORRIDOR_MARGIN = 0.3   # clearance either side of a car passing a hazard
MIN_CORRIDOR = 1.5      # room for the car's centre between hazards
CLUSTER = 30.0          # hazards this close along the road must share one straight corridor
CHECKPOINT_CLEAR = 25.0 # no hazard this soon after a checkpoint (a respawned car starts from rest)
RESPAWN_LANE = 60.0     # ... and none over the centre line this far after one: cars respawn there
RESPAWN_BAND = 1.6      # half-width of the centre band kept clear
SAME_SIDE_GAP = 150.0
CAR_HALF_LENGTH = 2.45  # half the longest car
HAZARD_DEPTH = 1.2      # a crate's, a barrel's or a lava crack's extent along the road
ROW_CHECKPOINT_DEPTH = 1.0
GRID_ROW = 7.5          # between two rows of the start grid (the longest car is 4.9)
GRID_SIDE = 4.2         # between two cars of a row (the widest car is 2.0)   # lava patches on the same side of the road at least this far apart


# ---------------------------------------------------------------------------- small helpers

def r3(v):
    v = round(v, 3)
    return 0.0 if v == 0 else v


def vec(v):
    return [r3(c) for c in v]


def color(c, a=1.0):
    return [r3(c[0]), r3(c[1]), r3(c[2]), r3(a)]


def smooth(u):
    u = 0.0 if u < 0.0 else (1.0 if u > 1.0 else u)
    return u * u * (3.0 - 2.0 * u)


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, k):
    return (a[0] * k, a[1] * k, a[2] * k)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def length(a):
    return math.sqrt(dot(a, a))


def right_of(yaw):
    """Local +x of an object turned by `yaw` radians (no roll)."""
    return (math.cos(yaw), 0.0, -math.sin(yaw))


def up_of(yaw, pitch):
    """Local +y of an object with Euler angles (pitch, yaw, 0), radians."""
    return (math.sin(pitch) * math.sin(yaw), math.cos(pitch), math.sin(pitch) * math.cos(yaw))


def forward_of(yaw, pitch):
    return (math.sin(yaw) * math.cos(pitch), -math.sin(pitch), math.cos(yaw) * math.cos(pitch))


def euler_deg(pitch, yaw):
    y = math.degrees(yaw)
    y = (y + 180.0) % 360.0 - 180.0
    return [r3(math.degrees(pitch)), r3(y), 0.0]


def node(name, position=None, euler=None, scale=None, tag=None, active=None, components=None, children=None):
    n = {"name": name}
    if tag is not None:
        n["tag"] = tag
    if active is not None:
        n["active"] = active
    if position is not None:
        n["position"] = vec(position)
    if euler is not None and any(abs(e) > 1e-9 for e in euler):
        n["euler"] = vec(euler)
    if scale is not None:
        n["scale"] = vec(scale)
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def box_filter(size):
    return {"type": "MeshFilter", "primitive": "box", "size": vec(size)}


def renderer(c, a=1.0):
    return {"type": "MeshRenderer", "color": color(c, a)}


def box_collider(size, trigger=False, center=None):
    c = {"type": "BoxCollider"}
    if center is not None:
        c["center"] = vec(center)
    c["size"] = vec(size)
    if trigger:
        c["isTrigger"] = True
    return c


# ---------------------------------------------------------------------------- themes

THEMES = {
    "meadow": {
        "ground": (0.42, 0.66, 0.31), "asphalt": (0.33, 0.33, 0.35), "stripe": (0.96, 0.96, 0.96),
        "ramp": (0.96, 0.63, 0.12), "trunk": (0.45, 0.30, 0.16), "crown": (0.22, 0.55, 0.21),
        "crown2": (0.36, 0.64, 0.24), "rock": (0.56, 0.56, 0.53), "hill": (0.34, 0.58, 0.27),
        "wall": (0.93, 0.90, 0.82), "roof": (0.72, 0.22, 0.18), "pillar": (0.62, 0.62, 0.60),
        "chasm": (0.13, 0.11, 0.09), "start": (0.16, 0.36, 0.86), "finish": (0.92, 0.92, 0.92),
        "fence": (0.86, 0.84, 0.78),
    },
    "desert": {
        "ground": (0.87, 0.74, 0.48), "asphalt": (0.38, 0.35, 0.33), "stripe": (0.98, 0.86, 0.30),
        "ramp": (0.90, 0.36, 0.12), "trunk": (0.52, 0.38, 0.22), "crown": (0.30, 0.56, 0.25),
        "crown2": (0.42, 0.62, 0.30), "rock": (0.70, 0.45, 0.30), "hill": (0.80, 0.55, 0.35),
        "wall": (0.86, 0.66, 0.46), "roof": (0.62, 0.40, 0.25), "pillar": (0.74, 0.62, 0.48),
        "chasm": (0.28, 0.16, 0.10), "start": (0.86, 0.30, 0.14), "finish": (0.95, 0.93, 0.85),
        "fence": (0.60, 0.44, 0.28),
    },
    "snow": {
        "ground": (0.93, 0.95, 0.98), "asphalt": (0.28, 0.29, 0.32), "stripe": (0.90, 0.20, 0.18),
        "ramp": (0.20, 0.55, 0.90), "trunk": (0.38, 0.26, 0.16), "crown": (0.12, 0.36, 0.22),
        "crown2": (0.80, 0.88, 0.90), "rock": (0.48, 0.52, 0.58), "hill": (0.88, 0.91, 0.96),
        "wall": (0.55, 0.36, 0.22), "roof": (0.92, 0.94, 0.97), "pillar": (0.58, 0.60, 0.64),
        "chasm": (0.10, 0.12, 0.18), "start": (0.20, 0.60, 0.30), "finish": (0.95, 0.95, 0.98),
        "fence": (0.45, 0.30, 0.20),
    },
}
LAVA = (1.0, 0.34, 0.05)
CRATE = (0.60, 0.40, 0.18)
BARREL = (0.82, 0.12, 0.10)


def theme_of(level):
    return "meadow" if level <= 10 else ("desert" if level <= 20 else "snow")


# ---------------------------------------------------------------------------- difficulty

class Params:
    """What a level asks of its track."""

    def __init__(self, level, rng):
        t = (level - 1) / (LEVELS - 1)
        self.level = level
        self.t = t
        self.length = (700.0 + 1300.0 * t) * rng.uniform(1.0, 1.04)
        self.spacing = rng.uniform(9.2, 10.4)
        self.base_width = 13.5 - 2.0 * t
        self.varying_width = level >= 3 and rng.random() < 0.35 + 0.5 * t
        self.min_radius = 240.0 - 160.0 * t
        self.max_angle = math.radians(45.0 + 65.0 * t)
        self.min_angle = math.radians(20.0 + 10.0 * t)
        self.curve_share = 0.55 + 0.2 * t
        self.hill_amp = 1.5 + 8.5 * t
        self.max_pitch = math.radians(3.0 + 6.0 * t)
        self.hill_share = 0.45 + 0.4 * t
        self.gaps = 0 if level <= 2 else 1 + (level - 3) * 4 // 27
        self.gap_base = 8.0 + 17.0 * max(0, level - 3) / 27.0
        # Rows of hazards, each on a checkpoint of its own (see hazards()). The rivals pick their
        # place across the road at random and never steer around anything, so every row costs
        # them about a quarter of a death each: the count stays small on every level.
        self.rows = 4 if level <= 5 else (3 if level <= 20 else 2)
        self.double_share = 0.0 if level <= 10 else 0.3  # rows with two crates
        self.lava_share = 0.0 if level <= 4 else 0.3     # rows that are a lava crack at one edge
        self.centre_clear = level <= 2                    # a car that only holds the button meets nothing


# ---------------------------------------------------------------------------- road model

class Section:
    def __init__(self, kind, length, width, curvature=0.0, ease=0.0, gap=None):
        self.kind = kind
        self.length = length
        self.width = width
        self.curvature = curvature  # signed peak curvature of a curve (1/units)
        self.ease = ease            # curvature ramps in and out over this length
        self.gap = gap
        self.start = 0.0

    def kappa(self, u):
        if self.kind != "curve":
            return 0.0
        if u < self.ease:
            return self.curvature * u / self.ease
        if u > self.length - self.ease:
            return self.curvature * max(0.0, self.length - u) / self.ease
        return self.curvature


class Gap:
    """One jump block's geometry (arc lengths are absolute once placed)."""

    def __init__(self, length, rng):
        self.length = length
        self.drop = 0.3 + 0.012 * length                # deck below the lip
        slope = rng.uniform(0.14, 0.2)
        self.rise = max(slope * RAMP_LEN / 2.0, self.drop + 0.3)
        self.slope = 2.0 * self.rise / RAMP_LEN         # surface slope at the lip
        self.clear = min(0.8 + 0.05 * length, 0.7 * self.slope * length)  # path height over the lip at the far edge

    def steepest_sink(self):
        """The steepest descent of the path toward the deck under it (the smooth ease's middle)."""
        return 1.5 * (self.clear + self.drop) / DECK_FLOAT

    def place(self, start):
        self.block = start
        self.ramp = start + LEAD_IN
        self.lip = self.ramp + RAMP_LEN
        self.far = self.lip + self.length
        self.float_end = self.far + DECK_FLOAT
        self.deck_end = self.float_end + DECK_DESCENT
        self.end = self.deck_end + LEAD_OUT

    @staticmethod
    def block_length(length):
        return LEAD_IN + RAMP_LEN + length + DECK_FLOAT + DECK_DESCENT + LEAD_OUT


class Road:
    def __init__(self, sections, bumps):
        self.sections = sections
        s = 0.0
        for sec in sections:
            sec.start = s
            s += sec.length
        self.end = s                       # the last waypoint
        self.gaps = [sec.gap for sec in sections if sec.gap]
        for sec in sections:
            if sec.gap:
                sec.gap.place(sec.start)
        self.bumps = bumps
        # Integrate the heading and the horizontal position on a fine grid.
        self.s0 = -PRE_START
        n = int(round((self.end + PARKING - self.s0) / FINE)) + 1
        self.xs, self.zs, self.hs = [], [], []
        x, z, h = 0.0, self.s0, 0.0
        idx = 0
        for i in range(n):
            s = self.s0 + i * FINE
            self.xs.append(x)
            self.zs.append(z)
            self.hs.append(h)
            if s < 0.0:
                z += FINE
                continue
            mid = s + FINE * 0.5
            while idx + 1 < len(sections) and mid >= sections[idx + 1].start:
                idx += 1
            sec = sections[idx]
            k = sec.kappa(mid - sec.start) if mid <= self.end else 0.0
            hm = h + k * FINE * 0.5
            x += math.sin(hm) * FINE
            z += math.cos(hm) * FINE
            h += k * FINE

    def _interp(self, arr, s):
        f = (s - self.s0) / FINE
        i = int(math.floor(f))
        i = max(0, min(len(arr) - 2, i))
        u = f - i
        return arr[i] + (arr[i + 1] - arr[i]) * u

    def centre(self, s):
        return self._interp(self.xs, s), self._interp(self.zs, s)

    def heading(self, s):
        return self._interp(self.hs, s)

    def section_at(self, s):
        for sec in reversed(self.sections):
            if s >= sec.start:
                return sec
        return self.sections[0]

    def width(self, s):
        if s <= 0.0:
            return self.sections[0].width
        if s >= self.end:
            return self.sections[-1].width
        i = self.sections.index(self.section_at(s))
        sec = self.sections[i]
        u = s - sec.start
        if i > 0 and u < 30.0:
            return self.sections[i - 1].width + (sec.width - self.sections[i - 1].width) * smooth(u / 30.0)
        return sec.width

    def half(self, s):
        """Half-width of the solid surface."""
        return self.width(s) * 0.5 + EDGE_MARGIN

    def gap_at(self, s):
        for g in self.gaps:
            if g.block <= s <= g.end:
                return g
        return None

    def solid(self, s):
        g = self.gap_at(s)
        return not (g and g.lip < s < g.far)

    def surface_y(self, s):
        y = ROAD_Y
        for b0, bl, ba in self.bumps:
            if b0 <= s <= b0 + bl:
                y += ba * (1.0 - math.cos(2.0 * math.pi * (s - b0) / bl)) * 0.5
        g = self.gap_at(s)
        if g:
            if g.ramp <= s <= g.lip:
                u = (s - g.ramp) / RAMP_LEN
                y += g.rise * u * u
            elif g.lip < s < g.far:
                y += g.rise          # no surface here; the lip height for reference
            elif g.far <= s <= g.float_end:
                y += g.rise - g.drop
            elif g.float_end < s <= g.deck_end:
                y += (g.rise - g.drop) * (1.0 - smooth((s - g.float_end) / DECK_DESCENT))
        return y

    def path_y(self, s):
        g = self.gap_at(s)
        if g and g.lip < s < g.far:
            x = s - g.lip
            c = (g.clear - g.slope * g.length) / (g.length * g.length)
            return ROAD_Y + g.rise + g.slope * x + c * x * x
        if g and g.far <= s < g.float_end:
            lift = (g.clear + g.drop) * (1.0 - smooth((s - g.far) / DECK_FLOAT))
            return self.surface_y(s) + lift
        return self.surface_y(s)

    def floating(self, s):
        g = self.gap_at(s)
        return bool(g and g.lip < s < g.float_end)

    def surface_pitch(self, s):
        d = 0.25
        return -math.atan((self.surface_y(s + d) - self.surface_y(s - d)) / (2 * d))

    def path_pitch(self, s):
        d = 0.5
        return -math.atan((self.path_y(s + d) - self.path_y(s - d)) / (2 * d))

    def point(self, s, lateral=0.0, height=None):
        x, z = self.centre(s)
        r = right_of(self.heading(s))
        y = self.surface_y(s) if height is None else height
        return (x + r[0] * lateral, y, z + r[2] * lateral)


# ---------------------------------------------------------------------------- planning

def plan(params, rng):
    """The sections of one attempt at the track, and its hills."""
    sections = [Section("straight", rng.uniform(100.0, 120.0), 13.0)]
    s = sections[0].length
    target = params.length
    gap_targets = []
    if params.gaps:
        lo, hi = 220.0, target - FINISH_LEN - 220.0
        step = (hi - lo) / params.gaps
        gap_targets = [lo + (k + 0.5) * step + rng.uniform(-0.2, 0.2) * step for k in range(params.gaps)]

    def section_width():
        if params.varying_width:
            return rng.uniform(max(8.0, params.base_width - 3.5), min(14.0, params.base_width + 2.5))
        return min(14.0, max(8.0, params.base_width + rng.uniform(-0.3, 0.3)))

    heading = 0.0
    while True:
        remaining = target - FINISH_LEN - s
        if gap_targets and s >= gap_targets[0] - 60.0:
            glen = min(25.0, max(8.0, params.gap_base + rng.uniform(-1.5, 1.5)))
            g = Gap(glen, rng)
            width = min(14.0, max(9.0, params.base_width + 0.5))
            sec = Section("gap", Gap.block_length(glen), width, gap=g)
            sections.append(sec)
            s += sec.length
            gap_targets.pop(0)
            continue
        if remaining < 25.0:
            break
        next_gap = gap_targets[0] - 60.0 - s if gap_targets else remaining
        room = min(remaining, max(25.0, next_gap))
        if rng.random() < params.curve_share:
            radius = rng.uniform(params.min_radius, params.min_radius * 2.2)
            angle = rng.uniform(params.min_angle, params.max_angle)
            ease = 20.0
            if abs(heading) > math.radians(50.0) and rng.random() < 0.85:
                sign = -1.0 if heading > 0 else 1.0
            else:
                sign = rng.choice((-1.0, 1.0))
            limit = math.radians(150.0) - sign * heading
            angle = min(angle, limit, (room + 40.0 - ease) / radius)
            if angle >= math.radians(15.0):
                arc = angle * radius + ease
                sec = Section("curve", arc, section_width(), sign / radius, ease)
                sections.append(sec)
                heading += sign * angle
                s += arc
                continue
        sec_len = min(room, rng.uniform(30.0, 110.0 - 40.0 * params.t))
        sec_len = max(sec_len, 25.0)
        sections.append(Section("straight", sec_len, section_width()))
        s += sec_len
    sections.append(Section("straight", FINISH_LEN, 12.5))

    # Hills, only where the road is free of the start, the finish and the jump blocks.
    pos = 0.0
    for sec in sections:
        sec.start = pos
        pos += sec.length
    end = pos
    blocked = [(-PRE_START, 80.0), (end - FINISH_LEN - 20.0, end + PARKING)]
    for sec in sections:
        if sec.gap:
            blocked.append((sec.start - 10.0, sec.start + sec.length + 10.0))
    blocked.sort()
    free = []
    cursor = -PRE_START
    for b0, b1 in blocked:
        if b0 > cursor:
            free.append((cursor, b0))
        cursor = max(cursor, b1)
    bumps = []
    for f0, f1 in free:
        p = f0 + rng.uniform(0.0, 40.0)
        while True:
            bl = rng.uniform(100.0, 220.0)
            if p + bl > f1:
                break
            if rng.random() < params.hill_share:
                amp = min(params.hill_amp * rng.uniform(0.6, 1.0), math.tan(params.max_pitch) * bl / math.pi)
                bumps.append((p, bl, amp))
            p += bl + rng.uniform(0.0, 60.0)
    return sections, bumps


def samples(road, step=4.0):
    out = []
    s = road.s0
    while s <= road.end + PARKING + 1e-6:
        x, z = road.centre(s)
        out.append((s, x, z, road.half(s)))
        s += step
    return out


def crosses_itself(road):
    pts = samples(road)
    cell = 60.0
    grid = {}
    for p in pts:
        grid.setdefault((int(math.floor(p[1] / cell)), int(math.floor(p[2] / cell))), []).append(p)
    for p in pts:
        cx, cz = int(math.floor(p[1] / cell)), int(math.floor(p[2] / cell))
        for dx in (-1, 0, 1):
            for dz in (-1, 0, 1):
                for q in grid.get((cx + dx, cz + dz), ()):
                    if abs(p[0] - q[0]) <= 90.0:
                        continue
                    if math.hypot(p[1] - q[1], p[2] - q[2]) < p[3] + q[3] + 14.0:
                        return True
    return False


def build_road(params, rng):
    for attempt in range(60):
        sections, bumps = plan(params, rng)
        road = Road(sections, bumps)
        if not crosses_itself(road):
            return road, attempt
    raise SystemExit("level %d: no track without crossings after 60 attempts" % params.level)


# ---------------------------------------------------------------------------- waypoints

def waypoint_arcs(road, spacing):
    fixed = [0.0]
    for g in road.gaps:
        fixed += [g.ramp, g.lip, g.far, g.float_end]
    fixed.append(road.end)
    arcs = [0.0]
    for a, b in zip(fixed, fixed[1:]):
        gap = next((g for g in road.gaps if abs(g.lip - a) < 1e-6), None)
        if gap:
            n = max(1, int(math.ceil(gap.length / 10.5)))
        else:
            n = max(1, int(round((b - a) / spacing)))
        for k in range(1, n + 1):
            arcs.append(a + (b - a) * k / n)
    return arcs


def waypoint_pos(road, s):
    x, z = road.centre(s)
    return (x, road.path_y(s), z)


# ---------------------------------------------------------------------------- road meshes and triggers

def row(road, s):
    x, z = road.centre(s)
    return {"s": s, "c": (x, road.surface_y(s), z), "yaw": road.heading(s), "hw": road.half(s)}


def orient(tri, verts, want):
    a, b, c = (verts[i] for i in tri)
    n = cross(sub(b, a), sub(c, a))
    return list(tri) if dot(n, want) >= 0 else [tri[0], tri[2], tri[1]]


def quad(indices, verts, want):
    a, b, c, d = indices
    return orient((a, b, c), verts, want) + orient((a, c, d), verts, want)


def surface_mesh(rows, origin):
    verts, tris = [], []
    for r in rows:
        rv = right_of(r["yaw"])
        verts.append(sub(add(r["c"], mul(rv, -r["hw"])), origin))
        verts.append(sub(add(r["c"], mul(rv, r["hw"])), origin))
    for i in range(len(rows) - 1):
        a, b = 2 * i, 2 * (i + 1)
        tris += quad((a, b, b + 1, a + 1), verts, (0, 1, 0))
    return verts, tris


def edge_mesh(rows, origin, cap_start, cap_end):
    """Painted stripes along both edges, plus end faces where the road stops at a drop."""
    verts, tris = [], []
    lift = 0.02
    for r in rows:
        rv = right_of(r["yaw"])
        c = add(r["c"], (0.0, lift, 0.0))
        for side in (-1.0, 1.0):
            verts.append(sub(add(c, mul(rv, side * (r["hw"] - STRIPE))), origin))
            verts.append(sub(add(c, mul(rv, side * r["hw"])), origin))
    for i in range(len(rows) - 1):
        a, b = 4 * i, 4 * (i + 1)
        tris += quad((a, b, b + 1, a + 1), verts, (0, 1, 0))
        tris += quad((a + 2, b + 2, b + 3, a + 3), verts, (0, 1, 0))
    for at_start, r in ((True, rows[0]), (False, rows[-1])):
        if not (cap_start if at_start else cap_end):
            continue
        rv = right_of(r["yaw"])
        f = forward_of(r["yaw"], 0.0)
        base = len(verts)
        for side in (-1.0, 1.0):
            top = add(r["c"], mul(rv, side * r["hw"]))
            verts.append(sub(add(top, (0.0, lift, 0.0)), origin))
            verts.append(sub(add(top, (0.0, -1.0, 0.0)), origin))
        tris += quad((base, base + 2, base + 3, base + 1), verts, mul(f, -1.0 if at_start else 1.0))
    return verts, tris


def trigger_box(rows, a, b):
    """The box along the chord from row a to row b that holds every row's surface, or None."""
    ca, cb = rows[a]["c"], rows[b]["c"]
    d = sub(cb, ca)
    chord = length(d)
    if chord < 1e-6 or chord > 60.0:
        return None
    f = mul(d, 1.0 / chord)
    yaw = math.atan2(f[0], f[2])
    pitch = -math.asin(max(-1.0, min(1.0, f[1])))
    rv, up = right_of(yaw), up_of(yaw, pitch)
    xs, ys = [], []
    for r in rows[a:b + 1]:
        rr = right_of(r["yaw"])
        for side in (-1.0, 1.0):
            p = sub(add(r["c"], mul(rr, side * r["hw"])), ca)
            xs.append(dot(p, rv))
            ys.append(dot(p, up))
    widest = max(r["hw"] for r in rows[a:b + 1])
    if max(ys) - min(ys) > 0.2 or max(xs) - min(xs) > 2.0 * widest + 1.0:
        return None
    return {"a": a, "b": b, "yaw": yaw, "pitch": pitch, "f": f, "r": rv, "up": up, "len": chord,
            "x": (min(xs), max(xs)), "y": (min(ys), max(ys))}


def road_triggers(rows, origin, extend_start, extend_end, first_index):
    out = []
    a = 0
    while a < len(rows) - 1:
        best = trigger_box(rows, a, a + 1)
        b = a + 1
        while b + 1 < len(rows):
            cand = trigger_box(rows, a, b + 1)
            if cand is None:
                break
            best, b = cand, b + 1
        if best is None:   # a single very long row pair: split is impossible, keep a plain box
            raise SystemExit("road rows %d..%d are too far apart for a trigger" % (a, a + 1))
        ext0 = 1.0 if (a > 0 or extend_start) else 0.0
        ext1 = 1.0 if (b < len(rows) - 1 or extend_end) else 0.0
        z0, z1 = -ext0, best["len"] + ext1
        x0, x1 = best["x"]
        y0, y1 = best["y"][0] - TRIGGER_BELOW, best["y"][1] + TRIGGER_ABOVE
        centre = add(rows[a]["c"], add(mul(best["f"], (z0 + z1) / 2), add(mul(best["r"], (x0 + x1) / 2),
                                                                         mul(best["up"], (y0 + y1) / 2))))
        out.append(node("Map%02d" % (first_index + len(out)), sub(centre, origin), euler_deg(best["pitch"], best["yaw"]),
                        tag="Map", components=[box_collider((x1 - x0, y1 - y0, z1 - z0), trigger=True)]))
        a = b
    return out


def road_runs(road, wp_arcs):
    """Row arc lengths of each stretch of solid road, in order."""
    arcs = [-PRE_START, -16.0, -8.0] + [s for s in wp_arcs if road.solid(s)]
    arcs += [road.end + d for d in (10.0, 20.0, 30.0, 40.0, PARKING)]
    for g in road.gaps:
        k = 1
        while g.ramp + 2.5 * k < g.lip - 1.0:
            arcs.append(g.ramp + 2.5 * k)
            k += 1
    arcs = sorted(arcs)
    runs, current = [], []
    for s in arcs:
        if current and any(current[-1] <= g.lip + 1e-6 and s >= g.far - 1e-6 for g in road.gaps):
            runs.append(current)
            current = []
        if current and s - current[-1] < 0.5:
            continue
        current.append(s)
    runs.append(current)
    return runs


def road_chunks(road, wp_arcs, theme):
    chunks = []
    trigger_count = 0
    for run in road_runs(road, wp_arcs):
        # Split the run into chunks; every ramp is a chunk of its own.
        pieces, piece = [], [run[0]]
        for s in run[1:]:
            piece.append(s)
            g = next((g for g in road.gaps if abs(s - g.ramp) < 1e-6 or abs(s - g.lip) < 1e-6), None)
            if g or len(piece) > CHUNK_ROWS:
                pieces.append(piece)
                piece = [s]
        if len(piece) > 1:
            pieces.append(piece)
        for i, piece in enumerate(pieces):
            rows = [row(road, s) for s in piece]
            origin = tuple(r3(v) for v in rows[0]["c"])
            is_ramp = any(abs(piece[0] - g.ramp) < 1e-6 for g in road.gaps)
            cap_start = i == 0
            cap_end = i == len(pieces) - 1
            sv, st = surface_mesh(rows, origin)
            ev, et = edge_mesh(rows, origin, cap_start, cap_end)
            surface = node("Surface", components=[
                {"type": "MeshFilter", "vertices": [r3(c) for v in sv for c in v], "triangles": st},
                renderer(theme["ramp"] if is_ramp else theme["asphalt"]),
                {"type": "MeshCollider"}])
            edges = node("Edges", components=[
                {"type": "MeshFilter", "vertices": [r3(c) for v in ev for c in v], "triangles": et},
                renderer(theme["stripe"])])
            triggers = road_triggers(rows, origin, not cap_start, not cap_end, trigger_count)
            trigger_count += len(triggers)
            name = ("Ramp%02d" if is_ramp else "Road%02d") % len(chunks)
            chunks.append(node(name, origin, children=[surface, edges] + triggers))
    return chunks, trigger_count


# ---------------------------------------------------------------------------- checkpoints and hazards

def checkpoint_ok(road, s):
    if s < 20.0 or s > road.end - 5.0:
        return False
    for g in road.gaps:
        if g.ramp - 80.0 <= s <= g.far + 30.0:
            return False
    return True


def checkpoints(road, wp_arcs, rng):
    """Respawn triggers every 8-13 waypoints on solid road. A stretch where none may stand (the
    run-up to a jump, the jump, the deck the path eases onto) gets one at its last waypoint
    before and one at its first waypoint after."""
    valid = [checkpoint_ok(road, wp_arcs[k]) and checkpoint_ok(road, wp_arcs[k + 1]) for k in range(len(wp_arcs) - 1)]
    picked = []
    k = rng.randint(7, 10)
    last = 0
    while k < len(valid):
        blocked = next((j for j in range(last + 1, k + 1) if not valid[j]), None)
        if blocked is not None and blocked - 1 - last >= 4 and valid[blocked - 1]:
            k = blocked - 1
        while k < len(valid) and not valid[k]:
            k += 1
        if k >= len(valid):
            break
        picked.append(k)
        last = k
        k += rng.randint(8, 13)
    nodes, arcs = [], []
    for k in picked:
        s = wp_arcs[k]
        yaw, pitch = road.heading(s), road.surface_pitch(s)
        up = up_of(yaw, pitch)
        pos = add(road.point(s), mul(up, 1.4))
        hw = road.half(s)
        nodes.append(node("CP%02d" % len(nodes), pos, euler_deg(pitch, yaw), tag="Desurgence",
                          components=[box_collider((2 * hw + 1.0, 3.0, 2.0), trigger=True)]))
        arcs.append(s)
    return nodes, arcs, picked


def hazard_ok(road, s0, s1, cp_arcs, taken, start_clear, spacing):
    if s0 < start_clear or s1 > road.end - 40.0:
        return False
    for g in road.gaps:
        if s1 >= g.ramp - 30.0 and s0 <= g.float_end + 20.0:
            return False
    for c in cp_arcs:
        if s1 >= c - 5.0 and s0 <= c + CHECKPOINT_CLEAR:
            return False
    for t0, t1 in taken:
        if s1 >= t0 - spacing and s0 <= t1 + spacing:
            return False
    return True


def blocks_respawn_lane(s0, s1, blocked, cp_arcs):
    """True when hazards at s0..s1 cover the centre line soon after a checkpoint (or the start),
    where a respawned car comes back on the road: it would run into them again and again."""
    if not any(a < RESPAWN_BAND and b > -RESPAWN_BAND for a, b in blocked):
        return False
    return any(s1 >= c and s0 <= c + RESPAWN_LANE for c in [0.0] + list(cp_arcs))


def has_corridor(half_width, blocked):
    """True when a car's centre keeps at least MIN_CORRIDOR of room between the blocked
    lateral intervals, inside the band the cars are held to."""
    lo, hi = -(half_width + 0.2), half_width + 0.2
    reach = CAR_HALF_WIDTH + CORRIDOR_MARGIN
    spans = sorted((a - reach, b + reach) for a, b in blocked)
    cursor = lo
    for a, b in spans:
        if a - cursor >= MIN_CORRIDOR:
            return True
        cursor = max(cursor, b)
    return hi - cursor >= MIN_CORRIDOR


def clustered_corridor(road, s0, s1, blocked, placed):
    """True when the new blocked intervals, with those of every hazard placed within CLUSTER
    along the road, still leave one straight corridor: the car never has to cross the road
    between two hazards too close to react to."""
    spans = list(blocked)
    a = road.width((s0 + s1) / 2) / 2
    for p0, p1, intervals in placed:
        if s1 >= p0 - CLUSTER and s0 <= p1 + CLUSTER:
            spans.extend(intervals)
            a = min(a, road.width((p0 + p1) / 2) / 2)
    return has_corridor(a, spans)


def hazard_row_place(arcs, k):
    """Where the checkpoint and the hazards of a row in the waypoint segment k-1..k stand, or
    None when the segment is too short. A car that reaches the row has entered the checkpoint
    with its centre past waypoint k-1, so it comes back at waypoint k, past the row: nobody
    dies twice on one row however it drives (a car comes back from rest in the centre, and a
    rival keeps the place across the road it had chosen)."""
    start, end = arcs[k - 1], arcs[k]
    near = start + CAR_HALF_LENGTH + 0.5                 # the checkpoint's near face
    row = near + ROW_CHECKPOINT_DEPTH + HAZARD_DEPTH / 2 + 0.3
    if row + HAZARD_DEPTH / 2 + CAR_HALF_LENGTH + 0.5 > end:
        return None
    return near + ROW_CHECKPOINT_DEPTH / 2, row


def row_checkpoint(road, s, index):
    yaw, pitch = road.heading(s), road.surface_pitch(s)
    pos = add(road.point(s), mul(up_of(yaw, pitch), 1.4))
    return node("CP%02d" % index, pos, euler_deg(pitch, yaw), tag="Desurgence",
                components=[box_collider((2 * road.half(s) + 1.0, 3.0, ROW_CHECKPOINT_DEPTH), trigger=True)])


def hazards(road, params, arcs, cp_arcs, rng):
    """Rows of crates and barrels, or a lava crack along one edge, each behind a checkpoint of
    its own (hazard_row_place). Returns the zones, the obstacles and the rows' checkpoints."""
    zones, obstacles, row_cps, taken = [], [], [], []
    placed = []
    spacing = 30.0 - 12.0 * params.t
    candidates = list(range(1, len(arcs)))
    rng.shuffle(candidates)
    rows = 0
    for k in candidates:
        if rows >= params.rows:
            break
        where = hazard_row_place(arcs, k)
        if where is None:
            continue
        cp, s = where
        # The row's own respawn waypoint starts a car from rest: keep the road after it clear too.
        if not hazard_ok(road, cp - 1.0, arcs[k] + CHECKPOINT_CLEAR, cp_arcs, taken, 100.0, spacing):
            continue
        w = road.width(s)
        a, hw = w / 2, road.half(s)
        lava = rng.random() < params.lava_share
        if lava:
            side = rng.choice((-1.0, 1.0))
            x1 = -a + w * rng.uniform(0.12, 0.18)
            spans = [(-hw, x1)] if side < 0 else [(-x1, hw)]
            offsets = []
        else:
            lanes = 3 if w < 11.0 else 4
            centres = [-a + (j + 0.5) * w / lanes for j in range(lanes)]
            want = 2 if rng.random() < params.double_share else 1
            picked = sorted(rng.sample(range(lanes), want))
            offsets = [centres[j] + rng.uniform(-0.4, 0.4) for j in picked]
            spans = [(o - 0.85, o + 0.85) for o in offsets]
        if params.centre_clear and any(x0 < RESPAWN_BAND and x1 > -RESPAWN_BAND for x0, x1 in spans):
            continue
        if not has_corridor(a, spans) or not clustered_corridor(road, s - 1.0, s + 1.0, spans, placed):
            continue
        if blocks_respawn_lane(s - 1.0, s + 1.0, spans, cp_arcs):
            continue
        placed.append((s - 1.0, s + 1.0, spans))
        taken.append((cp - 1.0, arcs[k] + CHECKPOINT_CLEAR))
        rows += 1
        row_cps.append((cp, k))
        yaw, pitch = road.heading(s), road.surface_pitch(s)
        up = up_of(yaw, pitch)
        if lava:
            x0, x1 = spans[0]
            pos = add(road.point(s, (x0 + x1) / 2), mul(up, 0.03))
            zones.append(node("Lava%02d" % len(zones), pos, euler_deg(pitch, yaw), tag="BaoZha_", components=[
                box_filter((x1 - x0, 0.06, HAZARD_DEPTH)), renderer(LAVA),
                box_collider((x1 - x0, 1.2, HAZARD_DEPTH), trigger=True, center=(0.0, 0.57, 0.0))]))
            continue
        for o in offsets:
            base = road.point(s, o)
            if rng.random() < 0.5:
                comps = [{"type": "MeshFilter", "primitive": "cylinder", "radius": 0.6, "height": 1.3},
                         renderer(BARREL), box_collider((1.2, 1.3, 1.2))]
                pos, name = add(base, mul(up, 0.65)), "Barrel%02d"
            else:
                comps = [box_filter((1.2, 1.2, 1.2)), renderer(CRATE), box_collider((1.2, 1.2, 1.2))]
                pos, name = add(base, mul(up, 0.6)), "Crate%02d"
            obstacles.append(node(name % len(obstacles), pos, euler_deg(pitch, yaw), tag="Baozha", components=comps))
    return zones, obstacles, row_cps


# ---------------------------------------------------------------------------- ground, chasms and scenery

def hole_rects(road):
    rects = []
    for g in road.gaps:
        xs, zs = [], []
        s = g.lip - HOLE_BEFORE
        while s <= g.far + HOLE_BEYOND:
            x, z = road.centre(s)
            hw = road.half(s) + 20.0
            xs += [x - hw, x + hw]
            zs += [z - hw, z + hw]
            s += 5.0
        rects.append((min(xs), min(zs), max(xs), max(zs)))
    return rects


def in_rects(x, z, rects, margin=0.0):
    return any(r[0] - margin <= x <= r[2] + margin and r[1] - margin <= z <= r[3] + margin for r in rects)


def ground(road, holes, theme):
    pts = samples(road, 10.0)
    margin = 160.0
    bx0 = min(p[1] for p in pts) - margin
    bz0 = min(p[2] for p in pts) - margin
    bx1 = max(p[1] for p in pts) + margin
    bz1 = max(p[2] for p in pts) + margin
    clipped = [(max(bx0, h[0]), max(bz0, h[1]), min(bx1, h[2]), min(bz1, h[3])) for h in holes]
    xs = sorted({bx0, bx1} | {h[0] for h in clipped} | {h[2] for h in clipped})
    zs = sorted({bz0, bz1} | {h[1] for h in clipped} | {h[3] for h in clipped})
    # Cells of the cut grid that lie outside every hole, merged along x then along z.
    covered = [[not any(h[0] <= (xs[i] + xs[i + 1]) / 2 <= h[2] and h[1] <= (zs[j] + zs[j + 1]) / 2 <= h[3]
                        for h in clipped) for j in range(len(zs) - 1)] for i in range(len(xs) - 1)]
    strips = []  # (i0, i1, j) runs of covered cells along x in row j
    for j in range(len(zs) - 1):
        i = 0
        while i < len(xs) - 1:
            if covered[i][j]:
                i0 = i
                while i < len(xs) - 1 and covered[i][j]:
                    i += 1
                strips.append([i0, i, j, j + 1])
            else:
                i += 1
    merged = []
    for st in strips:
        for m in merged:
            if m[0] == st[0] and m[1] == st[1] and m[3] == st[2]:
                m[3] = st[3]
                break
        else:
            merged.append(st)
    nodes = []
    for i0, i1, j0, j1 in merged:
        sx, sz = xs[i1] - xs[i0], zs[j1] - zs[j0]
        pos = ((xs[i0] + xs[i1]) / 2, GROUND_Y - 1.0, (zs[j0] + zs[j1]) / 2)
        nodes.append(node("Ground%02d" % len(nodes), pos, components=[
            box_filter((sx, 2.0, sz)), renderer(theme["ground"]), box_collider((sx, 2.0, sz))]))
    for k, h in enumerate(clipped):
        sx, sz = h[2] - h[0], h[3] - h[1]
        nodes.append(node("ChasmFloor%d" % k, ((h[0] + h[2]) / 2, -61.0, (h[1] + h[3]) / 2),
                          components=[box_filter((sx, 2.0, sz)), renderer(theme["chasm"])]))
    return nodes


def chasm_zones(road):
    """Kill zones under every gap: a car that drops below the deck explodes at once."""
    out = []
    for k, g in enumerate(road.gaps):
        s0, s1 = g.lip, g.far + KILL_BEYOND
        yaw = road.heading(g.lip)
        x0, z0 = road.centre(s0)
        x1, z1 = road.centre(s1)
        top, depth = ROAD_Y - 3.0, 22.0
        width = 2.0 * road.half(g.lip) + 30.0
        pos = ((x0 + x1) / 2, top - depth / 2, (z0 + z1) / 2)
        out.append(node("Chasm%d" % k, pos, euler_deg(0.0, yaw), tag="BaoZha_",
                        components=[box_collider((width, depth, s1 - s0), trigger=True)]))
    return out


class Placer:
    """Scatters scenery beside the road, clear of the road, the chasms and each other."""

    def __init__(self, road, holes, rng):
        self.road, self.holes, self.rng = road, holes, rng
        self.pts = samples(road, 5.0)
        self.placed = []

    def clear(self, x, z, radius, gap):
        for s, px, pz, hw in self.pts:
            if math.hypot(x - px, z - pz) < hw + gap + radius:
                return False
        if in_rects(x, z, self.holes, radius + 4.0):
            return False
        return all(math.hypot(x - qx, z - qz) >= radius + qr + 1.0 for qx, qz, qr in self.placed)

    def spot(self, radius, near, far, tries=40):
        for _ in range(tries):
            # The menu view looks down the start straight and the finish camera at the parking
            # area, so those get a denser share.
            pick = self.rng.random()
            if pick < 0.35:
                s = self.rng.uniform(-PRE_START, 160.0)
            elif pick < 0.5:
                s = self.rng.uniform(self.road.end - 80.0, self.road.end + PARKING)
            else:
                s = self.rng.uniform(-PRE_START, self.road.end + PARKING)
            side = self.rng.choice((-1.0, 1.0))
            d = self.road.half(s) + self.rng.uniform(near, far) + radius
            x, _, z = self.road.point(s, side * d)
            if self.clear(x, z, radius, near):
                self.placed.append((x, z, radius))
                return x, z
        return None


def tree(name, x, z, rng, theme, kind):
    k = rng.uniform(0.8, 1.3)
    if kind == "pine":
        trunk_h, crown_r, crown_scale = 2.0 * k, 1.6 * k, (1.0, 2.2, 1.0)
        crown_c = theme["crown"]
    elif kind == "palm":
        trunk_h, crown_r, crown_scale = 5.0 * k, 1.8 * k, (1.6, 0.5, 1.6)
        crown_c = theme["crown2"]
    elif kind == "cactus":
        h = 3.2 * k
        return node(name, (x, GROUND_Y, z), children=[
            node("Stem", (0.0, h / 2, 0.0), components=[
                {"type": "MeshFilter", "primitive": "cylinder", "radius": r3(0.35 * k), "height": r3(h)},
                renderer(theme["crown"])]),
            node("Arm", (0.55 * k, h * 0.6, 0.0), components=[
                {"type": "MeshFilter", "primitive": "cylinder", "radius": r3(0.22 * k), "height": r3(1.4 * k)},
                renderer(theme["crown"])])])
    else:
        trunk_h, crown_r, crown_scale = 2.4 * k, 1.9 * k, None
        crown_c = theme["crown"] if rng.random() < 0.6 else theme["crown2"]
    crown_y = trunk_h + crown_r * (crown_scale[1] if crown_scale else 1.0) * 0.8
    return node(name, (x, GROUND_Y, z), children=[
        node("Trunk", (0.0, trunk_h / 2, 0.0), components=[
            {"type": "MeshFilter", "primitive": "cylinder", "radius": r3(0.3 * k), "height": r3(trunk_h)},
            renderer(theme["trunk"])]),
        node("Crown", (0.0, crown_y, 0.0), scale=crown_scale, components=[
            {"type": "MeshFilter", "primitive": "sphere", "radius": r3(crown_r)}, renderer(crown_c)])])


def scenery(road, holes, theme_name, theme, rng):
    place = Placer(road, holes, rng)
    out = []
    # Start and finish arches, fences along the grid.
    for name, s, c in (("StartArch", 0.0, theme["start"]), ("FinishArch", road.end, theme["finish"])):
        yaw = road.heading(s)
        hw = road.half(s)
        base = road.point(s)
        out.append(node(name, base, euler_deg(0.0, yaw), children=[
            node("PostL", (-(hw + 0.8), 3.0, 0.0), components=[box_filter((0.6, 6.0, 0.6)), renderer(c)]),
            node("PostR", (hw + 0.8, 3.0, 0.0), components=[box_filter((0.6, 6.0, 0.6)), renderer(c)]),
            node("Beam", (0.0, 6.4, 0.0), components=[box_filter((2 * hw + 2.2, 0.9, 0.7)), renderer(c)])]))
        place.placed.append((base[0], base[2], hw + 2.0))
    hw0 = road.half(0.0)
    for side in (-1.0, 1.0):
        out.append(node("Fence" + ("L" if side < 0 else "R"), (side * (hw0 + 3.0), ROAD_Y + 0.3, 28.0),
                        components=[box_filter((0.2, 1.0, 104.0)), renderer(theme["fence"])]))
    # Pillars under raised road.
    s = 15.0
    pillars = 0
    while s < road.end and pillars < 24:
        y = road.surface_y(s)
        x, _, z = road.point(s)
        if road.solid(s) and y - GROUND_Y > 2.5 and not in_rects(x, z, holes, 2.0):
            h = y - 0.05 - GROUND_Y
            out.append(node("Pillar%02d" % pillars, (x, GROUND_Y + h / 2, z), components=[
                {"type": "MeshFilter", "primitive": "cylinder", "radius": 0.8, "height": r3(h)},
                renderer(theme["pillar"])]))
            pillars += 1
            s += 30.0
        else:
            s += 5.0
    counts = {"meadow": (("tree", 30), ("bush", 10), ("rock", 8)),
              "desert": (("cactus", 22), ("palm", 8), ("rock", 14)),
              "snow": (("pine", 30), ("snowman", 4), ("rock", 10))}[theme_name]
    # Far landmarks first, then the buildings (the only solid scenery), then the small things.
    for k in range(6):
        spot = place.spot(30.0, 60.0, 150.0)
        if not spot:
            continue
        x, z = spot
        if theme_name == "desert":
            r, h = rng.uniform(14.0, 26.0), rng.uniform(14.0, 30.0)
            out.append(node("Mesa%d" % k, (x, GROUND_Y + h / 2 - 1.0, z), components=[
                {"type": "MeshFilter", "primitive": "cylinder", "radius": r3(r), "height": r3(h)},
                renderer(theme["hill"])]))
        else:
            sx, sy, sz = rng.uniform(40.0, 60.0), rng.uniform(10.0, 24.0), rng.uniform(40.0, 60.0)
            if theme_name == "snow":
                sy *= 1.8
            out.append(node(("Mountain%d" if theme_name == "snow" else "Hill%d") % k, (x, GROUND_Y - 1.0, z),
                            scale=(sx, sy, sz), components=[
                                {"type": "MeshFilter", "primitive": "sphere", "radius": 0.5}, renderer(theme["hill"])]))
    for k in range(5):
        spot = place.spot(6.0, 25.0, 50.0)
        if not spot:
            continue
        x, z = spot
        w, h, d = rng.uniform(6.0, 9.0), rng.uniform(3.5, 6.0), rng.uniform(6.0, 9.0)
        yaw = rng.uniform(0.0, 360.0)
        out.append(node("House%d" % k, (x, GROUND_Y, z), (0.0, r3(yaw), 0.0), children=[
            node("Walls", (0.0, h / 2, 0.0), components=[box_filter((w, h, d)), renderer(theme["wall"]),
                                                          box_collider((w, h, d))]),
            node("Roof", (0.0, h + 0.4, 0.0), components=[box_filter((w + 0.8, 0.8, d + 0.8)),
                                                           renderer(theme["roof"])])]))
    for kind, count in counts:
        for k in range(count):
            radius = {"rock": 1.5, "bush": 1.2, "snowman": 1.0}.get(kind, 2.0)
            spot = place.spot(radius, 6.0, 45.0)
            if not spot:
                continue
            x, z = spot
            name = "%s%02d" % (kind.capitalize(), k)
            if kind in ("tree", "pine", "palm", "cactus"):
                out.append(tree(name, x, z, rng, theme, kind))
            elif kind == "bush":
                r = rng.uniform(0.8, 1.3)
                out.append(node(name, (x, GROUND_Y + r * 0.5, z), components=[
                    {"type": "MeshFilter", "primitive": "sphere", "radius": r3(r)}, renderer(theme["crown2"])]))
            elif kind == "snowman":
                out.append(node(name, (x, GROUND_Y, z), children=[
                    node("Base", (0.0, 0.8, 0.0), components=[
                        {"type": "MeshFilter", "primitive": "sphere", "radius": 0.9}, renderer(theme["crown2"])]),
                    node("Head", (0.0, 2.1, 0.0), components=[
                        {"type": "MeshFilter", "primitive": "sphere", "radius": 0.55}, renderer(theme["crown2"])])]))
            else:
                sx, sy, sz = rng.uniform(1.2, 3.0), rng.uniform(0.8, 2.0), rng.uniform(1.2, 3.0)
                out.append(node(name, (x, GROUND_Y + sy * 0.3, z), (rng.uniform(-10, 10), rng.uniform(0, 360), 0.0),
                                components=[box_filter((sx, sy, sz)), renderer(theme["rock"])]))
    return out


# ---------------------------------------------------------------------------- grid, parking, camera

def grid(road):
    """The player alone at the front centre, rivals in a row of two and a row of three behind
    it. Rows stand GRID_ROW apart and cars in a row GRID_SIDE or more apart, so the longest and
    widest car keeps clear of every neighbour; the rivals, which pick a place across the road
    the moment the race starts, cannot reach the player, who pulls away ahead of them."""
    front = -5.0
    spots = [(0.0, front),
             (-GRID_SIDE / 2, front - GRID_ROW), (GRID_SIDE / 2, front - GRID_ROW),
             (-GRID_SIDE, front - 2 * GRID_ROW), (0.0, front - 2 * GRID_ROW), (GRID_SIDE, front - 2 * GRID_ROW)]
    names = ["PlayerCar", "AICar1", "AICar2", "AICar3", "AICar4", "AICar5"]
    return [node(n, road.point(s, x, road.surface_y(s) + 0.5)) for n, (x, s) in zip(names, spots)]


def parking(road):
    """Rank 1 at the front centre, ranks 2-3 in the row behind, ranks 4-6 behind them."""
    spots = [(0.0, 34.0), (-3.5, 27.0), (3.5, 27.0), (-4.5, 20.0), (0.0, 20.0), (4.5, 20.0)]
    return [node("Rank%d" % (i + 1), road.point(road.end + d, x, road.surface_y(road.end + d) + 0.5))
            for i, (x, d) in enumerate(spots)]


def camera_destination(road, rng):
    s = road.end + 27.0
    centre = road.point(s, 0.0, road.surface_y(s) + 0.5)
    side = rng.choice((-1.0, 1.0))
    yaw = road.heading(road.end)
    f, rv = forward_of(yaw, 0.0), right_of(yaw)
    eye = add(add(centre, mul(f, -17.0)), add(mul(rv, side * 9.0), (0.0, 9.5, 0.0)))
    d = sub(centre, eye)
    look_yaw = math.atan2(d[0], d[2])
    look_pitch = math.atan2(-d[1], math.hypot(d[0], d[2]))
    return node("CameraDestination", eye, euler_deg(look_pitch, look_yaw))


# ---------------------------------------------------------------------------- one track

def build_track(level):
    rng = random.Random(level * 7919)
    params = Params(level, rng)
    theme_name = theme_of(level)
    theme = THEMES[theme_name]
    road, attempts = build_road(params, rng)
    for g in road.gaps:
        if g.steepest_sink() > DECK_SINK:
            raise SystemExit("level %d: the path sinks onto a deck %.3f a unit, more than %g" % (level, g.steepest_sink(), DECK_SINK))
    arcs = waypoint_arcs(road, params.spacing)
    waypoints = []
    for i, s in enumerate(arcs):
        waypoints.append(node("WP%03d" % i, waypoint_pos(road, s), euler_deg(road.path_pitch(s), road.heading(s)),
                              scale=(road.width(s), 1.0, 1.0)))
    chunks, trigger_count = road_chunks(road, arcs, theme)
    cp_nodes, cp_arcs, cp_index = checkpoints(road, arcs, rng)
    zones, obstacles, row_cps = hazards(road, params, arcs, cp_arcs, rng)
    for cp, k in row_cps:
        cp_nodes.append(row_checkpoint(road, cp, len(cp_nodes)))
        cp_index.append(k)
    cp_index.sort()
    holes = hole_rects(road)
    kill = chasm_zones(road)
    ground_nodes = ground(road, holes, theme)
    scene = scenery(road, holes, theme_name, theme, rng)
    root = node("Map%02d" % level, children=[
        node("CarOrigin", children=grid(road)),
        node("CarDestination", children=parking(road)),
        camera_destination(road, rng),
        node("MapPath", children=[node("Path", components=[{"type": "PathManager"}], children=waypoints)]),
        node("Road", children=chunks),
        node("Checkpoints", children=cp_nodes),
        node("Hazards", children=zones + obstacles + kill),
        node("Ground", children=ground_nodes),
        node("Scenery", children=scene),
    ])
    pts = [waypoint_pos(road, s) for s in arcs]
    total = sum(length(sub(b, a)) for a, b in zip(pts, pts[1:]))
    stats = {
        "level": level, "theme": theme_name, "length": total, "waypoints": len(arcs),
        "gaps": [round(g.length, 1) for g in road.gaps], "obstacles": len(obstacles), "zones": len(zones),
        "checkpoints": len(cp_nodes),
        "cp_gap": max(b - a for a, b in zip([0] + cp_index, cp_index + [len(arcs) - 1])),
        "top": max(p[1] for p in pts),
    }
    return root, stats


# ---------------------------------------------------------------------------- camera rig

# Speed lines: streaks along the view's axis, laid out for a 120-degree view of a 9:16 screen
# (the rig widens them with the field of view, so they keep their place on screen). Each stays
# out of the middle of the picture: its far end, the one nearest the centre, lies at least
# STREAK_CLEAR of the way from the centre to the screen's edge, in screen-space units.
STREAK_TAN_V = math.tan(math.radians(60.0))
STREAK_TAN_H = STREAK_TAN_V * 9.0 / 16.0
STREAK_CLEAR = 0.62


def camera_rig():
    rng = random.Random(11111)
    streaks = []
    for k in range(14):
        # Along the left and right edges, up to 35 degrees above or below the horizontal (clear
        # of the HUD's corners).
        side = 0.0 if k % 2 == 0 else 180.0
        angle = math.radians(side + rng.uniform(-35.0, 35.0))
        far = rng.uniform(7.5, 9.0)
        length = rng.uniform(2.5, 4.0)
        reach = rng.uniform(STREAK_CLEAR + 0.04, STREAK_CLEAR + 0.25)
        x = math.cos(angle) * reach * far * STREAK_TAN_H
        y = math.sin(angle) * reach * far * STREAK_TAN_V
        streaks.append(node("Streak%02d" % k, (x, y, far - length / 2.0), components=[
            box_filter((0.03, 0.03, length)),
            {"type": "MeshRenderer", "color": [1.0, 1.0, 1.0, 0.55], "blend": "additive"}]))
    speed_lines = node("SpeedLines", active=False, children=streaks,
                       components=[{"type": "EffectMotion", "mode": "flame"}])
    cam = node("Camera", (0.0, 4.5, -6.0), (30.0, 0.0, 0.0), components=[{"type": "Camera", "fieldOfView": 90}],
               children=[speed_lines])
    return node("CameraRoot", children=[cam])


# ---------------------------------------------------------------------------- checking the output

def _matrix(euler):
    x, y, z = (math.radians(v) for v in euler)
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    rx = ((1, 0, 0), (0, cx, -sx), (0, sx, cx))
    ry = ((cy, 0, sy), (0, 1, 0), (-sy, 0, cy))
    rz = ((cz, -sz, 0), (sz, cz, 0), (0, 0, 1))
    return _mm(ry, _mm(rx, rz))


def _mm(a, b):
    return tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)) for i in range(3))


def _apply(m, v):
    return tuple(sum(m[i][k] * v[k] for k in range(3)) for i in range(3))


def _walk(n, m=((1, 0, 0), (0, 1, 0), (0, 0, 1)), origin=(0.0, 0.0, 0.0), path=""):
    """Every object of a template with its world position, rotation matrix and path."""
    pos = add(origin, _apply(m, n.get("position", (0, 0, 0))))
    rot = _mm(m, _matrix(n.get("euler", (0, 0, 0))))
    full = path + "/" + n["name"] if path else n["name"]
    yield n, pos, rot, full
    for c in n.get("children", []):
        yield from _walk(c, rot, pos, full)


class _Box:
    def __init__(self, pos, rot, comp, obj):
        self.pos, self.rot, self.obj = pos, rot, obj
        self.center, self.size = comp.get("center", (0, 0, 0)), comp["size"]
        self.reach = length(self.size) / 2 + length(self.center)

    def holds(self, p, pad=0.0):
        d = sub(p, self.pos)
        local = tuple(sum(self.rot[k][i] * d[k] for k in range(3)) for i in range(3))
        return all(abs(local[i] - self.center[i]) <= self.size[i] / 2 + pad for i in range(3))

    def spans(self, x, z, y0, y1):
        """True when the box meets the vertical segment from (x, y0, z) to (x, y1, z)."""
        if math.hypot(x - self.pos[0], z - self.pos[2]) > self.reach:
            return False
        steps = max(2, int((y1 - y0) / 0.25))
        return any(self.holds((x, y0 + (y1 - y0) * k / steps, z)) for k in range(steps + 1))


def check_track(path):
    """Problems found in one written track template (an empty list when it is sound)."""
    problems = []
    size = os.path.getsize(path)
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    if size > 400 * 1024:
        problems.append("%d KB" % (size // 1024))
    items = list(_walk(data))
    world = {full: pos for n, pos, rot, full in items}
    top = {c["name"]: c for c in data.get("children", [])}
    for name in ("CarOrigin", "CarDestination", "CameraDestination", "MapPath"):
        if name not in top:
            problems.append("no " + name)
    if problems:
        return problems
    starts, parks = top["CarOrigin"].get("children", []), top["CarDestination"].get("children", [])
    if len(starts) != 6 or starts[0]["name"] != "PlayerCar":
        problems.append("CarOrigin needs PlayerCar and five rival starts")
    if len(parks) != 6:
        problems.append("CarDestination needs six parking points")
    pitch = top["CameraDestination"].get("euler", (0, 0, 0))[0]
    if not 20.0 <= pitch <= 30.0:
        problems.append("CameraDestination pitch %g" % pitch)
    route = top["MapPath"]["children"][0]
    if not any(c["type"] == "PathManager" for c in route.get("components", [])):
        problems.append("MapPath child 0 has no PathManager")
    wps = route.get("children", [])
    if not 60 <= len(wps) <= 250:
        problems.append("%d waypoints" % len(wps))
    pts = [tuple(w["position"]) for w in wps]
    for i, w in enumerate(wps):
        if w["name"] != "WP%03d" % i or not 8.0 <= w["scale"][0] <= 14.0:
            problems.append("waypoint %d: name %s, width %g" % (i, w["name"], w["scale"][0]))
        if i and not 5.0 <= length(sub(pts[i], pts[i - 1])) <= 15.0:
            problems.append("waypoints %d-%d are %.2f apart" % (i - 1, i, length(sub(pts[i], pts[i - 1]))))
        if pts[i][1] < -5.0:
            problems.append("waypoint %d below -5" % i)
    roads, solids = [], []
    for n, pos, rot, full in items:
        for c in n.get("components", []):
            if c["type"] == "BoxCollider":
                box = _Box(pos, rot, c, full)
                if n.get("tag") == "Map" and c.get("isTrigger"):
                    roads.append(box)
                elif not c.get("isTrigger"):
                    solids.append(box)

    def on_road(x, z, y, below=6.0):
        return any(b.spans(x, z, y - below, y + 0.8) for b in roads)

    gaps = []
    for i in range(len(pts) - 1):
        a, b = pts[i], pts[i + 1]
        half = wps[i]["scale"][0] / 2 + 0.2
        rv = right_of(math.radians(wps[i].get("euler", (0, 0, 0))[1]))
        mid = mul(add(a, b), 0.5)
        bare = not on_road(mid[0], mid[2], mid[1])
        if bare:
            gaps.append(i)
        for u in (0.25, 0.5, 0.75) if bare else (0.05, 0.35, 0.65):
            p = add(a, mul(sub(b, a), u))
            for lateral in (-half, 0.0, half):
                x, z = p[0] + rv[0] * lateral, p[2] + rv[2] * lateral
                if bare:
                    if any(bx.spans(x, z, p[1] - 40.0, p[1]) for bx in roads + solids):
                        problems.append("something within 40 below gap segment %d" % i)
                        break
                elif not on_road(x, z, p[1]):
                    problems.append("segment %d: no road trigger at %.2f across" % (i, lateral))
    runs = sum(1 for k, i in enumerate(gaps) if k == 0 or gaps[k - 1] != i - 1)
    ramps = sum(1 for c in top.get("Road", {}).get("children", []) if c["name"].startswith("Ramp"))
    if runs != ramps:
        problems.append("%d stretches without road trigger but %d ramps" % (runs, ramps))
    for group, kids in (("CarOrigin", starts), ("CarDestination", parks)):
        spots = [world["%s/%s/%s" % (data["name"], group, k["name"])] for k in kids]
        for i, p in enumerate(spots):
            if not on_road(p[0], p[2], p[1]):
                problems.append("%s child %d is off the road" % (group, i))
            if any(length(sub(p, q)) < 3.9 for q in spots[:i]):
                problems.append("%s child %d is too close to another" % (group, i))
    for n, pos, rot, full in items:
        if n.get("tag") == "Baozha" or (n.get("tag") == "BaoZha_" and n["name"].startswith("Lava")):
            if not on_road(pos[0], pos[2], pos[1], below=2.0):
                problems.append(full + " is off the road")
            if n.get("tag") == "Baozha" and length(sub(pos, pts[0])) < 60.0:
                problems.append(full + " is within 60 of the start")
    return problems


def check_outputs(out, paths):
    """Checks the written tracks; True when one of them has problems."""
    failed = 0
    for level, path in enumerate(paths, start=1):
        problems = check_track(path)
        failed += bool(problems)
        for p in problems[:10]:
            print("Map%02d: %s" % (level, p), file=sys.stderr)
    if failed:
        print("make_tracks: %d of %d tracks with problems" % (failed, len(paths)), file=sys.stderr)
    else:
        out.report("checked %d tracks: all sound" % len(paths))
    return failed > 0


# ---------------------------------------------------------------------------- output

def main(argv=None):
    out = asset_output.Output("make_tracks", asset_output.parse_args("make_tracks", __doc__, argv))
    out.report("level theme   length  wps gaps                      obst zones checkpoints(most wps apart) top  size")
    paths = []
    for level in range(1, LEVELS + 1):
        root, st = build_track(level)
        path = out.path("GameMain/Entities/Map/Map%02d.prefab" % level)
        asset_output.write_json(path, root)
        paths.append(path)
        size = os.path.getsize(path)
        out.report("%5d %-7s %6.0f %4d %-25s %4d %5d %4d (%2d)                 %4.1f %4dK" % (
            level, st["theme"], st["length"], st["waypoints"], ",".join("%g" % g for g in st["gaps"]) or "-",
            st["obstacles"], st["zones"], st["checkpoints"], st["cp_gap"], st["top"], size // 1024))
    asset_output.write_json(out.path("GameMain/Entities/Car/CameraRoot.prefab"), camera_rig())
    return out.finish(failed=check_outputs(out, paths))


if __name__ == "__main__":
    sys.exit(main())
