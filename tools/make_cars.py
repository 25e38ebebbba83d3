#!/usr/bin/env python3
"""Writes the seven car templates (Assets/GameMain/Entities/Car/Car01..Car07.prefab) and the
twelve paint materials (Assets/GameMain/Material/100001..100012.mat), checks every template it
wrote, and prints one line of figures per car. --check compares with the committed files
instead of writing them; see tools/asset_output.py.

Output is deterministic: every float is rounded to 3 decimals, keys keep a fixed order and the
only randomness (spark and smoke placement) comes from random.Random seeded per car, so running
the script again writes the same bytes.

A car template is a root "CarNN" without components (the car logic is added when the car is
shown) holding one child, the physical body:

  Body (tag "Car": Rigidbody, BoxCollider, CarChild)
    0 Wheels        one object per wheel, a WheelCollider at its origin
    1 WheelMeshes   one visual wheel per wheel collider, same order; the car logic sets their
                    positions from the wheel poses and spins them about their own x axis, so each
                    is an unrotated holder whose tyre and rim children are the turned cylinders
    Shell           the painted panels
    Windows, Lights, Details
    Accessories     groups of ten variants each; variant k of every group is shown together
    Shield          0 ShieldCount (the dome) -> 0 Text (shield count)
    Effects         Crash, Explosion, Nitro (all hidden)
    Ranking         the rank label of a rival (hidden) -> Text

Heights below are measured from the plane where the tyres touch the road. The body's origin
stands RIDE above that plane: the track's grid and parking spots are that far above the road
surface, so a body placed at one stands on its wheels with the springs at their working
compression.
"""
import json
import math
import random
import sys

import asset_output

RIDE = 0.5              # body origin above the tyre contact plane
SUSPENSION = 0.25       # suspension travel of every wheel
SPRING = 40000.0
DAMPER = 4500.0
WORKING_COMPRESSION = 0.1  # roughly the 15 kN race downforce shared by four springs
ANGULAR_DRAG = 3.0
VARIANTS = 10

GLASS = (0.07, 0.1, 0.15, 0.72)
TYRE = (0.07, 0.07, 0.08, 1.0)
DARK = (0.1, 0.1, 0.11, 1.0)
CHROME = (0.82, 0.84, 0.88, 1.0)
HEADLIGHT = (1.0, 0.96, 0.78, 1.0)
TAILLIGHT = (0.86, 0.07, 0.07, 1.0)
WHITE = (0.96, 0.96, 0.96, 1.0)
BLACK = (0.05, 0.05, 0.06, 1.0)

# name, colour, metallic, smoothness
PAINTS = [
    ("Paint01", (0.86, 0.09, 0.09), 0.3, 0.6),    # red
    ("Paint02", (0.1, 0.3, 0.86), 0.3, 0.6),      # blue
    ("Paint03", (0.98, 0.82, 0.08), 0.25, 0.6),   # yellow
    ("Paint04", (0.95, 0.95, 0.94), 0.1, 0.7),    # white
    ("Paint05", (0.05, 0.05, 0.06), 0.4, 0.8),    # black
    ("Paint06", (0.1, 0.64, 0.24), 0.3, 0.6),     # green
    ("Paint07", (1.0, 0.5, 0.05), 0.3, 0.6),      # orange
    ("Paint08", (0.5, 0.18, 0.76), 0.35, 0.65),   # purple
    ("Paint09", (0.76, 0.78, 0.81), 0.8, 0.75),   # silver
    ("Paint10", (1.0, 0.46, 0.72), 0.25, 0.6),    # pink
    ("Paint11", (0.08, 0.8, 0.9), 0.3, 0.65),     # cyan
    ("Paint12", (0.86, 0.66, 0.18), 0.85, 0.7),   # gold
]

# One entry per car, in car order. Lengths in metres, heights above the contact plane:
#   length, width       outer size of the lower body
#   bottom, chassis_h   underside of the lower body and its height
#   cabin               (length, height, z of its centre, inset from each side)
#   rake                lean of the windscreen in degrees
#   drop                (optional) how far the bonnet's front edge sits below the deck: a wedge nose
#   radius, tyre        wheel radius and tyre width
#   axles               z of each axle (front first); two axles give four wheels, three give six
#   mass, colour, rim   body mass in kg, the unpainted body colour, the rim colour
CARS = [
    dict(label="compact", length=3.6, width=1.7, bottom=0.4, chassis_h=0.6, cabin=(2.0, 0.62, -0.2, 0.1),
         rake=18.0, radius=0.31, tyre=0.24, axles=(1.18, -1.18), mass=1000.0,
         colour=(0.38, 0.72, 0.95), rim=(0.85, 0.86, 0.88)),
    dict(label="sedan", length=4.1, width=1.78, bottom=0.38, chassis_h=0.55, cabin=(2.1, 0.55, -0.15, 0.1),
         rake=26.0, radius=0.33, tyre=0.25, axles=(1.32, -1.28), mass=1100.0,
         colour=(0.92, 0.9, 0.84), rim=(0.62, 0.64, 0.68)),
    dict(label="coupe", length=4.25, width=1.82, bottom=0.36, chassis_h=0.52, cabin=(1.8, 0.48, -0.3, 0.14),
         rake=35.0, drop=0.06, radius=0.34, tyre=0.26, axles=(1.34, -1.3), mass=1150.0,
         colour=(0.2, 0.6, 0.3), rim=(0.9, 0.9, 0.9)),
    dict(label="pickup", length=4.9, width=1.95, bottom=0.45, chassis_h=0.62, cabin=(1.7, 0.62, 0.55, 0.08),
         rake=20.0, radius=0.4, tyre=0.3, axles=(1.6, -0.95, -1.85), mass=1400.0,
         colour=(1.0, 0.62, 0.12), rim=(0.25, 0.25, 0.27)),
    dict(label="sports", length=4.35, width=1.88, bottom=0.32, chassis_h=0.48, cabin=(1.7, 0.42, -0.35, 0.16),
         rake=45.0, drop=0.13, radius=0.35, tyre=0.28, axles=(1.38, -1.27), mass=1200.0,
         colour=(0.12, 0.16, 0.3), rim=(0.78, 0.8, 0.84)),
    dict(label="muscle", length=4.7, width=1.95, bottom=0.34, chassis_h=0.56, cabin=(1.75, 0.44, -0.5, 0.14),
         rake=38.0, radius=0.38, tyre=0.32, axles=(1.5, -1.35), mass=1350.0,
         colour=(0.82, 0.14, 0.08), rim=(0.15, 0.15, 0.16)),
    dict(label="supercar", length=4.75, width=2.0, bottom=0.3, chassis_h=0.44, cabin=(1.9, 0.38, -0.15, 0.2),
         rake=55.0, drop=0.18, radius=0.37, tyre=0.33, axles=(1.45, -1.38), mass=1250.0,
         colour=(0.96, 0.78, 0.1), rim=(0.12, 0.12, 0.13)),
]


# ---------------------------------------------------------------------------- small helpers

def r3(v):
    v = round(v, 3)
    return 0.0 if v == 0 else v


def vec(v):
    return [r3(c) for c in v]


def rgba(c, a=None):
    if len(c) == 4 and a is None:
        a = c[3]
    return [r3(c[0]), r3(c[1]), r3(c[2]), r3(1.0 if a is None else a)]


def node(name, position=None, euler=None, active=None, tag=None, components=None, children=None):
    n = {"name": name}
    if tag is not None:
        n["tag"] = tag
    if active is not None:
        n["active"] = active
    if position is not None and any(abs(c) > 5e-4 for c in position):
        n["position"] = vec(position)
    if euler is not None and any(abs(e) > 5e-4 for e in euler):
        n["euler"] = vec(euler)
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def renderer(c, a=None):
    return {"type": "MeshRenderer", "color": rgba(c, a)}


def box(name, size, position, c, euler=None):
    return node(name, position, euler,
                components=[{"type": "MeshFilter", "primitive": "box", "size": vec(size)}, renderer(c)])


def sphere(name, radius, position, c):
    return node(name, position,
                components=[{"type": "MeshFilter", "primitive": "sphere", "radius": r3(radius)}, renderer(c)])


def cylinder(name, radius, height, position, c, euler=None):
    """A cylinder along y unless turned: euler (0, 0, 90) lays it along x, (90, 0, 0) along z."""
    return node(name, position, euler,
                components=[{"type": "MeshFilter", "primitive": "cylinder", "radius": r3(radius), "height": r3(height)},
                            renderer(c)])


def text(name, position, value, size, c, **extra):
    return node(name, position, components=[dict({"type": "TextMesh", "text": value, "characterSize": r3(size),
                                                  "fontSize": 64, "color": rgba(c), "anchor": "MiddleCenter"}, **extra)])


def additive(n):
    """The node with its renderer adding its colour to the picture (flames, sparks, flashes)."""
    n["components"][-1]["blend"] = "additive"
    return n


def lift(h):
    """Body-local y of a height above the contact plane."""
    return h - RIDE


def mirrored(make):
    """The same part on the left (x < 0) and the right side: make(side, suffix)."""
    return [make(-1.0, "L"), make(1.0, "R")]


# ---------------------------------------------------------------------------- the car's measures

class Car:
    """Derived measures of one car, every height already body-local."""

    def __init__(self, index, spec):
        self.index = index
        self.name = "Car%02d" % index
        self.spec = spec
        self.L = spec["length"]
        self.W = spec["width"]
        self.front = self.L / 2.0
        self.rear = -self.L / 2.0
        self.bottom = lift(spec["bottom"])
        self.deck = lift(spec["bottom"] + spec["chassis_h"])          # top of the lower body
        cab_len, cab_h, cab_z, inset = spec["cabin"]
        self.cab_len, self.cab_h, self.cab_z = cab_len, cab_h, cab_z
        self.cab_w = self.W - 2.0 * inset
        self.cab_front = cab_z + cab_len / 2.0
        self.cab_back = cab_z - cab_len / 2.0
        self.roof = self.deck + cab_h
        self.mid_y = (self.bottom + self.roof) / 2.0
        self.radius = spec["radius"]
        self.tyre = spec["tyre"]
        self.wheel_x = self.W / 2.0 - self.tyre / 2.0 + 0.04
        self.axles = spec["axles"]
        self.axle_mid = (self.axles[0] + self.axles[-1]) / 2.0
        self.wheel_centre = sum(self.axles) / len(self.axles)   # where the weight balances on the springs
        self.colour = spec["colour"]
        self.pickup = spec["label"] == "pickup"
        # How far the front of the bonnet sits below the deck, and the slope that makes.
        self.drop = spec.get("drop", 0.0)
        self.slope = math.degrees(math.atan2(self.drop, self.front - self.cab_front))
        self.front_top = self.deck - self.drop
        # A wedge nose leaves little face: its bumper is slimmer and its grille sits in the bumper.
        self.bumper_h = 0.13 if self.drop > 0.1 else 0.24
        self.bumper_y = self.bottom + 0.01 + self.bumper_h / 2.0
        self.head_y = self.front_top - (0.07 if self.drop > 0.1 else 0.12)
        # Where the rear accessories stand: on the boot lid, or on the bed rails of the pickup.
        self.tail_y = self.deck + (0.34 if self.pickup else 0.1 if spec["label"] == "supercar" else 0.04)
        self.tail_z = self.rear + 0.32

    def nose_top(self, z):
        """Height of the bonnet's surface at z (in front of the cabin)."""
        return self.deck - self.drop * (z - self.cab_front) / (self.front - self.cab_front)

    def wheels(self):
        """(name, x, z) of every wheel, front axle first, left before right."""
        rows = ["F", "M", "R"] if len(self.axles) == 3 else ["F", "R"]
        out = []
        for row, z in zip(rows, self.axles):
            for side, x in (("L", -self.wheel_x), ("R", self.wheel_x)):
                out.append(("Wheel" + row + side, x, z))
        return out


# ---------------------------------------------------------------------------- wheels

def wheel_colliders(car):
    top = lift(car.radius + SUSPENSION - WORKING_COMPRESSION)
    return node("Wheels", children=[
        node(name, (x, top, z), components=[{
            "type": "WheelCollider", "center": [0.0, 0.0, 0.0], "radius": r3(car.radius),
            "suspensionDistance": r3(SUSPENSION), "spring": SPRING, "damper": DAMPER, "brakeTorque": 0.0}])
        for name, x, z in car.wheels()])


def wheel_meshes(car):
    r, w = car.radius, car.tyre
    axle = (0.0, 0.0, 90.0)
    rim = car.spec["rim"]
    spoke = (rim[0] * 0.7, rim[1] * 0.7, rim[2] * 0.7)
    meshes = []
    for name, x, z in car.wheels():
        meshes.append(node(name, (x, lift(r), z), children=[
            cylinder("Tyre", r, w, (0, 0, 0), TYRE, axle),
            cylinder("Rim", r * 0.62, w + 0.02, (0, 0, 0), rim, axle),
            box("SpokeA", (w + 0.04, r * 1.12, 0.08), (0, 0, 0), spoke),
            box("SpokeB", (w + 0.04, 0.08, r * 1.12), (0, 0, 0), spoke),
        ]))
    return node("WheelMeshes", children=meshes)


# ---------------------------------------------------------------------------- body panels

def shell(car):
    """The painted panels: (node, path below Body) pairs."""
    s = car.spec
    c = car.colour
    L, W = car.L, car.W
    ch = s["chassis_h"]
    cabin = box("Cabin", (car.cab_w, car.cab_h, car.cab_len), (0, car.deck + car.cab_h / 2.0, car.cab_z), c)
    nose_len = car.front - car.cab_front
    if car.drop > 0.0:
        # A wedge: the lower body ends under the windscreen and a nose sloping down by `drop`
        # carries the bonnet.
        body_len = car.cab_front - car.rear
        parts = [box("Chassis", (W, ch, body_len), (0, car.bottom + ch / 2.0, car.rear + body_len / 2.0), c), cabin,
                 box("Nose", (W, ch - car.drop / 2.0, nose_len + 0.1),
                     (0, car.deck - car.drop / 2.0 - (ch - car.drop / 2.0) / 2.0, car.cab_front + nose_len / 2.0 - 0.05), c,
                     (car.slope, 0, 0))]
    else:
        parts = [box("Chassis", (W, ch, L), (0, car.bottom + ch / 2.0, 0), c), cabin]
    parts.append(box("Hood", (W - 0.12, 0.06, nose_len - 0.12), (0, car.deck - car.drop / 2.0 + 0.03,
                                                                 car.cab_front + nose_len / 2.0 + 0.02), c, (car.slope, 0, 0)))
    if car.pickup:
        bed_len = car.cab_back - car.rear - 0.1
        bed_z = car.rear + 0.05 + bed_len / 2.0
        parts += [box("BedSide" + sfx, (0.1, 0.32, bed_len), (side * (W / 2.0 - 0.05), car.deck + 0.16, bed_z), c)
                  for side, sfx in ((-1.0, "L"), (1.0, "R"))]
        parts.append(box("Tailgate", (W - 0.2, 0.32, 0.08), (0, car.deck + 0.16, car.rear + 0.09), c))
        parts.append(box("BedFront", (W - 0.2, 0.32, 0.08), (0, car.deck + 0.16, car.cab_back - 0.09), c))
    elif s["label"] == "supercar":
        cover_len = car.cab_back - car.rear - 0.1
        parts.append(box("EngineCover", (W - 0.3, 0.14, cover_len), (0, car.deck + 0.05, car.rear + 0.05 + cover_len / 2.0), c,
                         (-3.0, 0, 0)))
    else:
        boot_len = car.cab_back - car.rear - 0.12
        parts.append(box("Boot", (W - 0.12, 0.06, boot_len), (0, car.deck + 0.03, car.rear + 0.1 + boot_len / 2.0), c))
    parts.append(box("FrontBumper", (W + 0.04, car.bumper_h, 0.16), (0, car.bumper_y, car.front + 0.04), c))
    parts.append(box("RearBumper", (W + 0.04, 0.24, 0.16), (0, car.bottom + 0.13, car.rear - 0.04), c))
    if s["label"] == "muscle":
        parts.append(box("HoodScoop", (0.6, 0.14, 0.8), (0, car.deck + 0.12, car.cab_front + nose_len * 0.42), c))
        parts += [box("Haunch" + sfx, (0.16, 0.1, 1.3), (side * (W / 2.0 - 0.08), car.deck + 0.05, car.axles[-1]), c)
                  for side, sfx in ((-1.0, "L"), (1.0, "R"))]
    if s["label"] == "supercar":
        parts += [box("SidePod" + sfx, (0.14, 0.24, 1.2), (side * (W / 2.0 + 0.02), car.deck - 0.16, car.axle_mid - 0.2), c)
                  for side, sfx in ((-1.0, "L"), (1.0, "R"))]
    if s["label"] == "sports":
        z = car.axles[0]
        parts += [box("Fender" + sfx, (0.2, 0.1, 1.0), (side * (W / 2.0 - 0.1), car.nose_top(z) + 0.04, z), c, (car.slope, 0, 0))
                  for side, sfx in ((-1.0, "L"), (1.0, "R"))]
    return parts


def windows(car):
    rake = math.radians(car.spec["rake"])
    h = car.cab_h * 0.92
    slant = h / math.cos(rake)
    y = car.deck + car.cab_h * 0.5
    reach = h / 2.0 * math.tan(rake)
    back_rake = rake * 0.7
    back_slant = h / math.cos(back_rake)
    back_reach = h / 2.0 * math.tan(back_rake)
    parts = [
        box("Windscreen", (car.cab_w - 0.06, slant, 0.04), (0, y, car.cab_front + reach), GLASS, (-car.spec["rake"], 0, 0)),
        box("RearWindow", (car.cab_w - 0.1, back_slant, 0.04), (0, y, car.cab_back - back_reach), GLASS,
            (math.degrees(back_rake), 0, 0)),
    ]
    parts += mirrored(lambda side, sfx: box("Side" + sfx, (0.03, car.cab_h * 0.62, car.cab_len * 0.8),
                                            (side * (car.cab_w / 2.0 + 0.012), y + car.cab_h * 0.06, car.cab_z), GLASS))
    return node("Windows", children=parts)


def lights(car):
    y = car.deck - 0.14
    parts = mirrored(lambda side, sfx: box("Head" + sfx, (0.36, 0.11 if car.drop else 0.13, 0.05),
                                           (side * (car.W / 2.0 - 0.3), car.head_y, car.front + 0.02), HEADLIGHT))
    parts += mirrored(lambda side, sfx: box("Tail" + sfx, (0.34, 0.12, 0.05),
                                            (side * (car.W / 2.0 - 0.28), y, car.rear - 0.02), TAILLIGHT))
    return node("Lights", children=parts)


def details(car):
    """Unpainted trim that every car of this model has."""
    if car.drop > 0.1:
        grille = box("Grille", (car.W * 0.5, car.bumper_h * 0.55, 0.02), (0, car.bumper_y, car.front + 0.125), DARK)
    else:
        grille = box("Grille", (car.W * 0.42, 0.16, 0.04), (0, car.front_top - 0.16, car.front + 0.025), DARK)
    parts = [grille,
             box("Plate", (0.46, 0.12, 0.03), (0, car.bottom + 0.14, car.rear - 0.13), WHITE),
             box("Underbody", (car.W - 0.3, 0.08, car.L - 0.5), (0, car.bottom + 0.03, 0), DARK)]
    parts += mirrored(lambda side, sfx: box("Mirror" + sfx, (0.16, 0.08, 0.1),
                                            (side * (car.cab_w / 2.0 + 0.08), car.deck + 0.12, car.cab_front - 0.15), DARK))
    if car.spec["label"] == "supercar":
        cover_len = car.cab_back - car.rear - 0.1
        parts += [box("Louvre%d" % i, (car.W * 0.5, 0.02, 0.06), (0, car.deck + 0.125 - i * 0.012,
                                                                  car.cab_back - 0.3 - i * cover_len * 0.18), BLACK, (-3.0, 0, 0))
                  for i in range(4)]
        parts.append(box("Diffuser", (car.W - 0.4, 0.12, 0.3), (0, car.bottom + 0.05, car.rear - 0.05), DARK))
        parts += mirrored(lambda side, sfx: box("Intake" + sfx, (0.03, 0.16, 0.7),
                                                (side * (car.W / 2.0 + 0.095), car.deck - 0.16, car.axle_mid - 0.3), BLACK))
    return node("Details", children=parts)


# ---------------------------------------------------------------------------- accessories

def spoilers(car):
    """Rear wings and lips, standing on the boot (or the bed rails)."""
    y, z, W = car.tail_y, car.tail_z, car.W

    def posts(height, c, spread=0.3):
        return [box("Post" + sfx, (0.06, height, 0.1), (side * W * spread, y + height / 2.0, z), c)
                for side, sfx in ((-1.0, "L"), (1.0, "R"))]

    def endplates(height, top, c):
        return [box("Plate" + sfx, (0.04, height, 0.42), (side * W * 0.49, top, z), c)
                for side, sfx in ((-1.0, "L"), (1.0, "R"))]

    red, yellow, blue, green, orange = (0.85, 0.1, 0.1), (1.0, 0.84, 0.1), (0.12, 0.35, 0.9), (0.15, 0.7, 0.3), (1.0, 0.5, 0.06)
    return [
        node("Stock"),
        node("Lip", children=[box("Blade", (W * 0.8, 0.06, 0.2), (0, y + 0.03, z - 0.12), BLACK)]),
        node("Wing", children=posts(0.2, DARK) + [box("Blade", (W * 0.85, 0.05, 0.3), (0, y + 0.22, z), red)]),
        node("HighWing", children=posts(0.42, BLACK) + [box("Blade", (W * 0.95, 0.05, 0.36), (0, y + 0.44, z), BLACK)]
             + endplates(0.2, y + 0.44, BLACK)),
        node("Ducktail", children=[box("Blade", (W * 0.9, 0.1, 0.36), (0, y + 0.07, z - 0.1), (0.3, 0.31, 0.33),
                                       (-15.0, 0, 0))]),
        node("GTWing", children=posts(0.5, DARK) + [box("Blade", (W * 0.98, 0.06, 0.4), (0, y + 0.52, z), yellow)]
             + endplates(0.26, y + 0.52, yellow)),
        node("DoubleDeck", children=posts(0.42, DARK) + [box("Lower", (W * 0.85, 0.05, 0.3), (0, y + 0.26, z), blue),
                                                         box("Upper", (W * 0.92, 0.05, 0.3), (0, y + 0.44, z + 0.04), blue)]),
        node("SwanNeck", children=[box("Neck" + sfx, (0.05, 0.46, 0.08), (side * W * 0.25, y + 0.26, z - 0.08), CHROME,
                                       (-20.0, 0, 0)) for side, sfx in ((-1.0, "L"), (1.0, "R"))]
             + [box("Blade", (W * 0.9, 0.05, 0.34), (0, y + 0.5, z - 0.02), WHITE, (-8.0, 0, 0))]),
        node("SplitWing", children=[box("Blade" + sfx, (W * 0.36, 0.05, 0.28), (side * W * 0.26, y + 0.3, z), green)
                                    for side, sfx in ((-1.0, "L"), (1.0, "R"))]
             + posts(0.28, DARK, 0.26)),
        node("DragWing", children=posts(0.72, CHROME) + [box("Blade", (W * 1.04, 0.07, 0.5), (0, y + 0.74, z), orange)]
             + endplates(0.3, y + 0.74, BLACK)),
    ]


def roof_items(car):
    """What rides on the roof."""
    y, z, w, l = car.roof, car.cab_z, car.cab_w, car.cab_len
    rails = [box("Rail" + sfx, (0.05, 0.06, l * 0.8), (side * w * 0.38, y + 0.06, z), DARK)
             for side, sfx in ((-1.0, "L"), (1.0, "R"))]
    skis = [(0.9, 0.2, 0.2), (0.2, 0.5, 0.95), (1.0, 0.85, 0.1), (0.2, 0.8, 0.4)]
    return [
        node("Stock"),
        node("Antenna", children=[cylinder("Mast", 0.012, 0.6, (w * 0.3, y + 0.3, z - l * 0.35), BLACK),
                                  sphere("Tip", 0.03, (w * 0.3, y + 0.6, z - l * 0.35), (0.9, 0.1, 0.1))]),
        node("RoofRack", children=rails + [box("Bar%d" % i, (w * 0.82, 0.04, 0.05), (0, y + 0.1, z + (i - 1) * l * 0.3), DARK)
                                           for i in range(3)]),
        node("LightBar", children=[box("Base", (w * 0.72, 0.08, 0.16), (0, y + 0.04, z + l * 0.3), BLACK)]
             + [box("Lamp%d" % i, (w * 0.14, 0.12, 0.06), (w * (-0.27 + 0.18 * i), y + 0.12, z + l * 0.3 + 0.06),
                    (1.0, 0.9, 0.35)) for i in range(4)]),
        node("RoofBox", children=[box("Box", (w * 0.66, 0.26, l * 0.72), (0, y + 0.15, z), (0.18, 0.19, 0.21)),
                                  box("Lid", (w * 0.6, 0.04, l * 0.66), (0, y + 0.3, z), (0.28, 0.29, 0.31))]),
        node("Scoop", children=[box("Hood", (0.46, 0.16, 0.56), (0, y + 0.08, z + l * 0.1), BLACK),
                                box("Mouth", (0.36, 0.1, 0.02), (0, y + 0.08, z + l * 0.1 + 0.29), (0.02, 0.02, 0.02))]),
        node("Beacons", children=[box("Base", (w * 0.6, 0.06, 0.2), (0, y + 0.03, z), WHITE),
                                  box("Red", (w * 0.26, 0.14, 0.18), (-w * 0.15, y + 0.13, z), (0.95, 0.08, 0.08)),
                                  box("Blue", (w * 0.26, 0.14, 0.18), (w * 0.15, y + 0.13, z), (0.1, 0.3, 1.0))]),
        node("Surfboard", children=rails + [box("Board", (0.52, 0.06, car.L * 0.72), (0, y + 0.13, z), (0.1, 0.78, 0.86),
                                                (-2.0, 0, 0)),
                                            box("Fin", (0.03, 0.14, 0.18), (0, y + 0.22, z - car.L * 0.3), WHITE)]),
        node("Flag", children=[cylinder("Pole", 0.015, 0.9, (-w * 0.34, y + 0.45, z - l * 0.38), CHROME),
                               box("Cloth", (0.02, 0.26, 0.4), (-w * 0.34, y + 0.76, z - l * 0.38 - 0.2), (0.1, 0.6, 0.25)),
                               cylinder("Whip", 0.01, 0.7, (w * 0.34, y + 0.35, z - l * 0.38), BLACK)]),
        node("SkiRack", children=rails + [box("Ski%d" % i, (0.09, 0.03, l * 1.1), (w * (-0.3 + 0.2 * i), y + 0.11, z), c)
                                          for i, c in enumerate(skis)]),
    ]


def trims(car):
    """Side, front and rear dressing."""
    W, L = car.W, car.L
    side_x = W / 2.0 + 0.006
    belt = car.bottom + car.spec["chassis_h"] * 0.55
    flame = [(1.0, 0.84, 0.1), (1.0, 0.55, 0.05), (0.95, 0.2, 0.05)]
    squares = []
    for i in range(8):
        for row in range(2):
            zc = car.front - 0.9 - i * 0.2
            c = BLACK if (i + row) % 2 == 0 else WHITE
            for side, sfx in ((-1.0, "L"), (1.0, "R")):
                squares.append(box("Check%s%d%d" % (sfx, i, row), (0.012, 0.1, 0.2),
                                   (side * side_x, belt + (row - 0.5) * 0.1, zc), c))
    top_stripes = []
    for side, sfx in ((-1.0, "L"), (1.0, "R")):
        x = side * 0.16
        top_stripes += [box("Hood" + sfx, (0.14, 0.012, car.front - car.cab_front - 0.14),
                            (x, car.deck - car.drop / 2.0 + 0.066, (car.front + car.cab_front) / 2.0 + 0.02), WHITE,
                            (car.slope, 0, 0)),
                        box("Roof" + sfx, (0.14, 0.012, car.cab_len - 0.04), (x, car.roof + 0.006, car.cab_z), WHITE)]
    return [
        node("Stock"),
        node("Pinstripe", children=mirrored(lambda side, sfx: box("Stripe" + sfx, (0.012, 0.07, L * 0.82),
                                                                  (side * side_x, belt, 0), WHITE))),
        node("BullBar", children=mirrored(lambda side, sfx: cylinder("Upright" + sfx, 0.04, 0.5,
                                                                    (side * W * 0.3, car.bottom + 0.3, car.front + 0.2), CHROME))
             + [cylinder("Bar", 0.04, W * 0.7, (0, car.bottom + 0.5, car.front + 0.2), CHROME, (0, 0, 90)),
                cylinder("LowBar", 0.035, W * 0.64, (0, car.bottom + 0.22, car.front + 0.22), CHROME, (0, 0, 90))]),
        node("TwinExhaust", children=mirrored(lambda side, sfx: cylinder("Pipe" + sfx, 0.06, 0.34,
                                                                        (side * W * 0.25, car.bottom + 0.08, car.rear - 0.1),
                                                                        CHROME, (90, 0, 0)))),
        node("RacingStripes", children=top_stripes),
        node("BodyKit", children=mirrored(lambda side, sfx: box("Skirt" + sfx, (0.08, 0.1, L * 0.5),
                                                               (side * (W / 2.0 + 0.02), car.bottom + 0.04, car.axle_mid), BLACK))
             + [box("Splitter", (W * 0.9, 0.04, 0.22), (0, car.bottom + 0.01, car.front + 0.1), BLACK)]),
        node("Flames", children=[box("Flame%s%d" % (sfx, i), (0.012, 0.09, 0.55 - i * 0.12),
                                     (side * side_x, belt - 0.1 + i * 0.1, car.front - 0.55 - i * 0.05), flame[i],
                                     (-12.0 + i * 8.0, 0, 0))
                                 for side, sfx in ((-1.0, "L"), (1.0, "R")) for i in range(3)]),
        node("FogLights", children=[box("Bar", (W * 0.6, 0.05, 0.06), (0, car.bottom + 0.04, car.front + 0.12), DARK)]
             + mirrored(lambda side, sfx: sphere("Lamp" + sfx, 0.07, (side * W * 0.24, car.bottom + 0.08, car.front + 0.14),
                                                 (1.0, 0.9, 0.3)))),
        node("SidePipes", children=mirrored(lambda side, sfx: cylinder("Pipe" + sfx, 0.055, L * 0.4,
                                                                      (side * (W / 2.0 + 0.07), car.bottom + 0.06, car.axle_mid),
                                                                      CHROME, (90, 0, 0)))),
        node("Checkers", children=squares + mirrored(lambda side, sfx: cylinder(
            "Roundel" + sfx, 0.22, 0.02, (side * (side_x + 0.006), belt + 0.02, car.axle_mid - 0.3), WHITE, (0, 0, 90)))),
    ]


GROUPS = [("Spoiler", spoilers), ("Roof", roof_items), ("Trim", trims)]


def accessories(car):
    groups = []
    for name, make in GROUPS:
        variants = make(car)
        for k, v in enumerate(variants):
            v["name"] = "%d_%s" % (k, v["name"])
            if k != 0:
                v["active"] = False
        groups.append(node(name, children=[reorder(v) for v in variants]))
    return node("Accessories", children=groups)


def reorder(n):
    """Keys in template order: name, tag, active, position, euler, components, children."""
    order = ("name", "tag", "active", "position", "euler", "components", "children")
    return {k: n[k] for k in order if k in n}


# ---------------------------------------------------------------------------- shield, effects, label

def shield(car):
    radius = car.L / 2.0 + 0.35
    centre = (0.0, car.mid_y, car.axle_mid * 0.3)
    above = car.roof - car.mid_y + 0.75
    count = node("ShieldCount", components=[
        {"type": "MeshFilter", "primitive": "sphere", "radius": r3(radius), "segments": 24},
        renderer((0.3, 0.66, 1.0), 0.22)], children=[
        text("Text", (0, above, -0.04), "0", 0.07, WHITE),
        cylinder("Badge", 0.26, 0.05, (0, above, 0.02), (0.12, 0.42, 0.95, 0.9), (90, 0, 0)),
    ])
    return node("Shield", centre, active=False, children=[count])


def effects(car):
    rng = random.Random(car.index * 104729)
    sparks = []
    spark_colours = [(1.0, 0.86, 0.2), (1.0, 0.62, 0.1), (1.0, 0.95, 0.6)]
    for i in range(14):
        x = rng.uniform(-car.W * 0.55, car.W * 0.55)
        y = car.bottom + rng.uniform(0.05, 0.6)
        z = car.front + rng.uniform(-0.2, 0.35) if i < 8 else rng.choice((-1.0, 1.0)) * rng.uniform(0.5, car.front)
        if i >= 8:
            x = (car.W / 2.0 + rng.uniform(0.05, 0.2)) * (1.0 if x > 0 else -1.0)
        c = spark_colours[i % 3]
        if i % 2 == 0:
            sparks.append(additive(sphere("Spark%d" % i, rng.uniform(0.06, 0.12), (x, y, z), c)))
        else:
            sparks.append(additive(box("Spark%d" % i, (0.05, 0.05, rng.uniform(0.2, 0.4)), (x, y, z), c,
                                       (rng.uniform(-40, 40), rng.uniform(-60, 60), 0))))
    # A flash at the heart of the blast: bright for an instant, then gone as the fire swells.
    blast = [additive(sphere("Flash", 1.9, (0.0, car.mid_y + 0.3, car.axle_mid), (1.0, 0.9, 0.6, 1.0)))]
    fire = [((1.0, 0.92, 0.4), 0.95), ((1.0, 0.55, 0.08), 0.85), ((0.9, 0.18, 0.05), 0.8), ((0.12, 0.1, 0.1), 0.7)]
    for i in range(11):
        kind = 0 if i == 0 else (1 if i < 5 else (2 if i < 8 else 3))
        c, a = fire[kind]
        spread = 0.2 if kind == 0 else (0.9 if kind < 3 else 1.4)
        pos = (rng.uniform(-spread, spread), car.mid_y + rng.uniform(0.0, 0.5) + (0.9 if kind == 3 else 0.0),
               car.axle_mid + rng.uniform(-spread * 1.4, spread * 1.4))
        size = (1.3 if kind == 0 else (0.95 if kind == 1 else 0.75 if kind == 2 else 0.9)) * rng.uniform(0.8, 1.15)
        puff = sphere("Puff%d" % i, size, pos, (c[0], c[1], c[2], a))
        blast.append(additive(puff) if kind < 3 else puff)
    # Each exhaust: a white-hot core, an orange flame around it and a long red tail that fades
    # out behind, all adding light, so the flame glows over the road.
    nitro = []
    for side, sfx in ((-1.0, "L"), (1.0, "R")):
        x = side * car.W * 0.25
        y = car.bottom + 0.08
        back = car.rear - 0.15
        nitro += [additive(sphere("Glow" + sfx, 0.2, (x, y, back - 0.05), (1.0, 0.72, 0.35, 0.8))),
                  additive(cylinder("Core" + sfx, 0.06, 0.45, (x, y, back - 0.22), (1.0, 0.97, 0.85, 1.0), (90, 0, 0))),
                  additive(cylinder("Flame" + sfx, 0.12, 0.7, (x, y, back - 0.35), (1.0, 0.58, 0.14, 0.85), (90, 0, 0))),
                  additive(cylinder("Tail" + sfx, 0.15, 1.0, (x, y, back - 0.5), (0.95, 0.3, 0.06, 0.4), (90, 0, 0))),
                  additive(cylinder("Wisp" + sfx, 0.11, 1.4, (x, y, back - 0.7), (0.7, 0.16, 0.05, 0.2), (90, 0, 0)))]
    return node("Effects", children=[
        node("Crash", active=False, children=sparks,
             components=[{"type": "EffectMotion", "mode": "sparks", "duration": 0.25, "speed": 5.0}]),
        node("Explosion", active=False, children=blast,
             components=[{"type": "EffectMotion", "mode": "burst", "duration": 1.0}]),
        node("Nitro", active=False, children=nitro, components=[{"type": "EffectMotion", "mode": "flame"}]),
    ])


# A rival's rank label: its own size far away, never taller than RANK_MAX_HEIGHT of the screen
# close up, on a dark backing, and kept out of the HUD's bands along the top and bottom edges.
RANK_MAX_HEIGHT = 0.035
RANK_MARGINS = [0.15, 0.22]


def ranking(car):
    return node("Ranking", (0, car.roof + 1.2, car.cab_z), active=False, children=[
        text("Text", (0, 0, -0.05), "1", 0.16, (1.0, 0.86, 0.12), maxScreenHeight=RANK_MAX_HEIGHT,
             screenMargins=RANK_MARGINS, backColor=[0.05, 0.06, 0.1, 0.62]),
    ])


# ---------------------------------------------------------------------------- the template

def car_template(index, spec):
    car = Car(index, spec)
    panels = shell(car)
    group_names = [name for name, _ in GROUPS]
    collider_h = spec["chassis_h"] + car.cab_h * 0.5
    body_components = [
        {"type": "Rigidbody", "mass": spec["mass"], "isKinematic": False, "useGravity": True, "drag": 0.0,
         "angularDrag": ANGULAR_DRAG, "centerOfMass": vec((0.0, lift(spec["bottom"] * 0.85), car.wheel_centre))},
        {"type": "BoxCollider", "center": vec((0.0, car.bottom + collider_h / 2.0, 0.0)), "size": vec((car.W, collider_h, car.L)),
         "isTrigger": False},
        {"type": "CarChild", "Car_pr": "", "Ranking": "Body/Ranking", "Ranking_text": "Body/Ranking/Text",
         "Car_crash": "Body/Effects/Crash", "Car_Explode": "Body/Effects/Explosion", "Car_SpeedUp": "Body/Effects/Nitro",
         "Car_Shield": "Body/Shield", "Carrenderers": ["Body/Shell/" + p["name"] for p in panels],
         "Cat_T": ["Body/Accessories/" + g for g in group_names], "IsBaozha": True, "times": 0.0, "TimeCarHudun": 3.0},
    ]
    body = node("Body", tag="Car", components=body_components, children=[
        wheel_colliders(car),
        wheel_meshes(car),
        node("Shell", children=panels),
        windows(car),
        lights(car),
        details(car),
        accessories(car),
        shield(car),
        effects(car),
        ranking(car),
    ])
    return node(car.name, children=[body]), car


def material(entry):
    name, c, metallic, smoothness = entry
    return {"name": name, "color": rgba(c, 1.0), "metallic": r3(metallic), "smoothness": r3(smoothness)}


# ---------------------------------------------------------------------------- checking the output

def _find(root, path):
    """The node at a path below the root ("" is the root), or None."""
    n = root
    for part in [p for p in path.split("/") if p] if path else []:
        n = next((c for c in n.get("children", []) if c["name"] == part), None)
        if n is None:
            return None
    return n


def _walk(n, path=""):
    yield path, n
    for c in n.get("children", []):
        yield from _walk(c, (path + "/" if path else "") + c["name"])


def _component(n, kind):
    return next((c for c in n.get("components", []) if c["type"] == kind), None)


def check(template):
    """Every fault found in one car template, as text lines."""
    faults = []
    body = template["children"][0] if template.get("children") else None
    if body is None or body["name"] != "Body":
        return ["child 0 of the root is not the body"]
    if template.get("components"):
        faults.append("the root carries components")
    for kind in ("Rigidbody", "BoxCollider", "CarChild"):
        if _component(body, kind) is None:
            faults.append("the body has no " + kind)
    cc = _component(body, "CarChild") or {}
    refs = [cc.get(k) for k in ("Car_pr", "Ranking", "Ranking_text", "Car_crash", "Car_Explode", "Car_SpeedUp", "Car_Shield")]
    for path in refs + cc.get("Carrenderers", []) + cc.get("Cat_T", []):
        if path is None or _find(template, path) is None:
            faults.append("CarChild names %r, which is not in the template" % path)
    for path in cc.get("Carrenderers", []):
        n = _find(template, path)
        if n is not None and _component(n, "MeshRenderer") is None:
            faults.append("painted object %s has no MeshRenderer" % path)
    label = _find(template, cc.get("Ranking_text", ""))
    if label is None or _component(label, "TextMesh") is None:
        faults.append("the rank label text has no TextMesh")
    for path in cc.get("Cat_T", []):
        group = _find(template, path) or {}
        variants = group.get("children", [])
        if len(variants) != VARIANTS:
            faults.append("accessory group %s has %d variants, not %d" % (path, len(variants), VARIANTS))
        for k, v in enumerate(variants):
            if v.get("active", True) != (k == 0):
                faults.append("accessory %s/%s: only variant 0 starts shown" % (path, v["name"]))
    shield_node = _find(template, cc.get("Car_Shield", "")) or {}
    try:
        count = shield_node["children"][0]["children"][0]
        if _component(count, "TextMesh") is None:
            faults.append("the shield's count text has no TextMesh")
    except (KeyError, IndexError):
        faults.append("the shield has no child 0 holding a child 0 text")
    for key in ("Car_crash", "Car_Explode", "Car_SpeedUp", "Ranking"):
        n = _find(template, cc.get(key, "")) or {}
        if n.get("active", True):
            faults.append("%s starts shown" % key)
    kids = body.get("children", [])
    if len(kids) < 2:
        return faults + ["the body has no wheel and wheel-mesh holders"]
    colliders = [p for p, n in _walk(kids[0]) if _component(n, "WheelCollider")]
    meshes = [c for c in kids[1].get("children", []) if c.get("active", True)]
    if len(colliders) < 4 or len(colliders) != len(meshes):
        faults.append("%d wheel colliders and %d wheel meshes" % (len(colliders), len(meshes)))
    for path, n in _walk(body):
        solid = [c["type"] for c in n.get("components", []) if c["type"] in ("BoxCollider", "SphereCollider", "MeshCollider")]
        if solid and n is not body:
            faults.append("%s carries a collider; only the body may" % path)
        if _component(n, "MeshRenderer") and not _component(n, "MeshFilter"):
            faults.append("%s has a renderer without a mesh" % path)
        for c in n.get("components", []):
            col = c.get("color")
            if col is not None and not all(0.0 <= v <= 1.0 for v in col):
                faults.append("%s: colour %s outside 0..1" % (path, col))
    return faults


# ---------------------------------------------------------------------------- writing

def main(argv=None):
    out = asset_output.Output("make_cars", asset_output.parse_args("make_cars", __doc__, argv))
    failed = False
    for i, spec in enumerate(CARS, start=1):
        template, car = car_template(i, spec)
        path = out.path("GameMain/Entities/Car/%s.prefab" % car.name)
        asset_output.write_json(path, template)
        with open(path, encoding="utf-8") as f:
            faults = check(json.load(f))
        for fault in faults:
            print("%s: %s" % (car.name, fault), file=sys.stderr)
        failed = failed or bool(faults)
        out.report("%s %-8s %.2f x %.2f m, roof %.2f, wheels %d x r %.2f, %4.0f kg, %d painted panels" % (
            car.name, spec["label"], car.L, car.W, car.roof + RIDE, len(car.wheels()), car.radius, spec["mass"],
            len(_component(template["children"][0], "CarChild")["Carrenderers"])))
    for n, entry in enumerate(PAINTS, start=100001):
        asset_output.write_json(out.path("GameMain/Material/%d.mat" % n), material(entry))
    return out.finish(failed)


if __name__ == "__main__":
    sys.exit(main())
