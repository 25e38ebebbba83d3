#!/usr/bin/env python3
"""Writes the screens' picture set under Assets/GameMain/Image/UI/: rounded, shaded buttons and
cards drawn for nine-slice stretching, the icons (coin, nitro, shield, filled and empty star,
lock, the video-ad mark of every button that plays a rewarded video), the seven sign-in day
rewards and the twelve paint swatches. --check compares with the committed files instead of
writing them; see tools/asset_output.py.

Stretchable pictures (Button_*, Panel*) are SLICE x SLICE pixels with a border of BORDER pixels
on every side: an Image of type "Sliced" with "border": [BORDER] * 4 keeps their rounded corners
at any size. Their middle rows and columns repeat, so stretching them shows no seam.

Everything is drawn with shapes only (no text) at SS times its size and scaled down once; the
PNGs carry no metadata, so running the script again writes the same bytes for the same Pillow
version. Needs the Debian package python3-pil (tools/setup.sh installs it). The garage's car
and accessory thumbnails are rendered by zolvex-thumbnails (see docs/DESIGN.md)."""
import json
import math
import os
import sys

import asset_output

ARGS = asset_output.parse_args("make_art", __doc__)
asset_output.need_pillow("make_art")
from PIL import Image, ImageDraw  # noqa: E402

FOLDER = "GameMain/Image/UI"
SS = 4  # supersampling
SLICE = 96
BORDER = 36
RADIUS = 30
ICON = 128

# name: (top colour, bottom colour) of the face, 0..255
BUTTONS = {
    "Orange": ((255, 178, 60), (240, 110, 20)),
    "Green": ((120, 220, 90), (40, 160, 60)),
    "Blue": ((90, 180, 255), (30, 100, 220)),
    "Red": ((255, 110, 100), (210, 40, 45)),
    "Grey": ((170, 175, 190), (105, 110, 128)),
}
GOLD = ((255, 226, 90), (240, 160, 20), (170, 100, 10))  # light, mid, dark
NITRO = ((120, 230, 255), (30, 140, 255), (10, 60, 160))
SHIELD = ((150, 240, 170), (40, 180, 90), (15, 100, 50))
WHITE = (255, 255, 255, 255)
INK = (40, 34, 50, 255)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def canvas(w, h):
    return Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))


def finish(img, w, h):
    return img.resize((w, h), Image.LANCZOS)


def gradient(w, h, top, bottom):
    """A vertical gradient of the supersampled size."""
    img = Image.new("RGBA", (w, h))
    draw = ImageDraw.Draw(img)
    for y in range(h):
        draw.line((0, y, w, y), fill=mix(top, bottom, y / max(1, h - 1)) + (255,))
    return img


def rounded_mask(size, box, radius):
    mask = Image.new("L", size, 0)
    ImageDraw.Draw(mask).rounded_rectangle(box, radius=radius, fill=255)
    return mask


def button(top, bottom):
    """A rounded button: a dark rim, a lip below the face, the face in a vertical gradient and a
    soft highlight across its upper half."""
    n = SLICE * SS
    img = canvas(SLICE, SLICE)
    r = RADIUS * SS
    rim = mix(bottom, (0, 0, 0), 0.45) + (255,)
    ImageDraw.Draw(img).rounded_rectangle((0, 0, n - 1, n - 1), radius=r, fill=rim)
    lip = mix(bottom, (0, 0, 0), 0.2) + (255,)
    ImageDraw.Draw(img).rounded_rectangle((3 * SS, 3 * SS, n - 1 - 3 * SS, n - 1 - 3 * SS), radius=r - 3 * SS, fill=lip)
    face_box = (3 * SS, 3 * SS, n - 1 - 3 * SS, n - 1 - 9 * SS)
    face = gradient(n, n, top, bottom)
    img.paste(face, (0, 0), rounded_mask((n, n), face_box, r - 3 * SS))
    gloss = Image.new("RGBA", (n, n), (255, 255, 255, 0))
    ImageDraw.Draw(gloss).rounded_rectangle((8 * SS, 6 * SS, n - 1 - 8 * SS, n // 2 - 2 * SS), radius=r - 8 * SS,
                                            fill=(255, 255, 255, 70))
    img = Image.alpha_composite(img, gloss)
    return finish(img, SLICE, SLICE)


def panel(face, edge, alpha=255):
    """A card: a rounded face with a thin edge."""
    n = SLICE * SS
    img = canvas(SLICE, SLICE)
    r = RADIUS * SS
    draw = ImageDraw.Draw(img)
    draw.rounded_rectangle((0, 0, n - 1, n - 1), radius=r, fill=edge + (alpha,))
    draw.rounded_rectangle((4 * SS, 4 * SS, n - 1 - 4 * SS, n - 1 - 4 * SS), radius=r - 4 * SS, fill=face + (alpha,))
    return finish(img, SLICE, SLICE)


def disc(draw, cx, cy, radius, colors):
    """A shaded disc: the dark rim, the mid body, a light inner face."""
    light, mid, dark = colors
    draw.ellipse((cx - radius, cy - radius, cx + radius, cy + radius), fill=dark + (255,))
    r = radius * 0.88
    draw.ellipse((cx - r, cy - r, cx + r, cy + r), fill=mid + (255,))
    r = radius * 0.68
    draw.ellipse((cx - r, cy - r - radius * 0.04, cx + r, cy + r - radius * 0.04), fill=light + (255,))


def coin(draw, cx, cy, radius):
    disc(draw, cx, cy, radius, GOLD)
    # An embossed diamond on the face.
    s = radius * 0.36
    draw.polygon([(cx, cy - s * 1.2), (cx + s, cy), (cx, cy + s * 1.2), (cx - s, cy)], fill=GOLD[1] + (255,))
    draw.ellipse((cx - radius * 0.5, cy - radius * 0.62, cx - radius * 0.2, cy - radius * 0.38), fill=(255, 250, 220, 200))


def star_points(cx, cy, outer, inner):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        r = outer if k % 2 == 0 else inner
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(filled):
    img = canvas(ICON, ICON)
    draw = ImageDraw.Draw(img)
    c = ICON * SS / 2
    outer = ICON * SS * 0.48
    if filled:
        draw.polygon(star_points(c, c + 4 * SS, outer, outer * 0.48), fill=GOLD[2] + (255,))
        draw.polygon(star_points(c, c + 2 * SS, outer * 0.86, outer * 0.41), fill=GOLD[1] + (255,))
        draw.polygon(star_points(c, c, outer * 0.56, outer * 0.27), fill=GOLD[0] + (255,))
    else:
        draw.polygon(star_points(c, c + 4 * SS, outer, outer * 0.48), fill=(60, 60, 75, 255))
        draw.polygon(star_points(c, c + 2 * SS, outer * 0.8, outer * 0.38), fill=(120, 120, 135, 255))
    return finish(img, ICON, ICON)


def coin_icon():
    img = canvas(ICON, ICON)
    n = ICON * SS
    coin(ImageDraw.Draw(img), n / 2, n / 2, n * 0.46)
    return finish(img, ICON, ICON)


def bolt(draw, cx, cy, h, fill):
    w = h * 0.55
    pts = [(cx + w * 0.15, cy - h / 2), (cx - w * 0.45, cy + h * 0.06), (cx - w * 0.02, cy + h * 0.06),
           (cx - w * 0.18, cy + h / 2), (cx + w * 0.45, cy - h * 0.08), (cx + w * 0.02, cy - h * 0.08)]
    draw.polygon(pts, fill=fill)


def nitro_icon():
    """A round badge with a lightning bolt."""
    img = canvas(ICON, ICON)
    n = ICON * SS
    draw = ImageDraw.Draw(img)
    disc(draw, n / 2, n / 2, n * 0.46, NITRO)
    bolt(draw, n / 2 + 2 * SS, n / 2 + 3 * SS, n * 0.62, (20, 40, 110, 255))
    bolt(draw, n / 2, n / 2, n * 0.62, WHITE)
    return finish(img, ICON, ICON)


def shield_shape(cx, top, w, h):
    pts = [(cx - w / 2, top + h * 0.12), (cx, top), (cx + w / 2, top + h * 0.12)]
    for k in range(1, 11):
        t = k / 10
        pts.append((cx + w / 2 * (1 - t ** 2), top + h * 0.12 + (h * 0.88) * t))
    for k in range(9, 0, -1):
        t = k / 10
        pts.append((cx - w / 2 * (1 - t ** 2), top + h * 0.12 + (h * 0.88) * t))
    return pts


def shield_icon():
    img = canvas(ICON, ICON)
    n = ICON * SS
    draw = ImageDraw.Draw(img)
    light, mid, dark = SHIELD
    draw.polygon(shield_shape(n / 2, n * 0.04, n * 0.84, n * 0.92), fill=dark + (255,))
    draw.polygon(shield_shape(n / 2, n * 0.1, n * 0.7, n * 0.78), fill=mid + (255,))
    draw.polygon(shield_shape(n / 2 - n * 0.09, n * 0.16, n * 0.26, n * 0.46), fill=light + (255,))
    # A white plus on the face.
    s, t = n * 0.16, n * 0.05
    cy = n * 0.5
    draw.rectangle((n / 2 - s, cy - t, n / 2 + s, cy + t), fill=WHITE)
    draw.rectangle((n / 2 - t, cy - s, n / 2 + t, cy + s), fill=WHITE)
    return finish(img, ICON, ICON)


def lock_icon():
    img = canvas(ICON, ICON)
    n = ICON * SS
    draw = ImageDraw.Draw(img)
    # The shackle, then the body over it.
    draw.rounded_rectangle((n * 0.26, n * 0.06, n * 0.74, n * 0.62), radius=n * 0.24, outline=(70, 75, 90, 255), width=int(n * 0.1))
    draw.rounded_rectangle((n * 0.14, n * 0.42, n * 0.86, n * 0.96), radius=n * 0.1, fill=(150, 100, 20, 255))
    draw.rounded_rectangle((n * 0.18, n * 0.45, n * 0.82, n * 0.9), radius=n * 0.08, fill=(245, 190, 50, 255))
    draw.ellipse((n * 0.43, n * 0.55, n * 0.57, n * 0.69), fill=INK)
    draw.rectangle((n * 0.47, n * 0.64, n * 0.53, n * 0.8), fill=INK)
    return finish(img, ICON, ICON)


def video_icon():
    """The rewarded-video mark: a rounded screen with a play triangle."""
    img = canvas(ICON, ICON)
    n = ICON * SS
    draw = ImageDraw.Draw(img)
    draw.rounded_rectangle((n * 0.04, n * 0.16, n * 0.96, n * 0.84), radius=n * 0.16, fill=(150, 20, 60, 255))
    draw.rounded_rectangle((n * 0.08, n * 0.19, n * 0.92, n * 0.79), radius=n * 0.13, fill=(255, 70, 110, 255))
    draw.polygon([(n * 0.4, n * 0.32), (n * 0.4, n * 0.66), (n * 0.68, n * 0.49)], fill=WHITE)
    return finish(img, ICON, ICON)


def signin_day(day):
    """The reward of sign-in day `day` (1..7): coins, nitro or shields in the count of the
    reward (one or two for the smaller, three for the larger), and the new car on day 7."""
    size = 160
    img = canvas(size, size)
    n = size * SS
    draw = ImageDraw.Draw(img)
    kind = {1: "coin", 2: "nitro", 3: "shield", 4: "coin", 5: "nitro", 6: "shield", 7: "car"}[day]
    many = day >= 4
    if kind == "car":
        body = (230, 40, 50, 255)
        draw.rounded_rectangle((n * 0.08, n * 0.42, n * 0.92, n * 0.68), radius=n * 0.08, fill=body)
        draw.polygon([(n * 0.28, n * 0.44), (n * 0.38, n * 0.24), (n * 0.66, n * 0.24), (n * 0.78, n * 0.44)], fill=body)
        draw.polygon([(n * 0.34, n * 0.42), (n * 0.41, n * 0.28), (n * 0.5, n * 0.28), (n * 0.5, n * 0.42)], fill=(150, 210, 255, 255))
        draw.polygon([(n * 0.54, n * 0.42), (n * 0.54, n * 0.28), (n * 0.64, n * 0.28), (n * 0.72, n * 0.42)], fill=(150, 210, 255, 255))
        for x in (0.27, 0.73):
            draw.ellipse((n * (x - 0.11), n * 0.57, n * (x + 0.11), n * 0.79), fill=(30, 30, 36, 255))
            draw.ellipse((n * (x - 0.05), n * 0.63, n * (x + 0.05), n * 0.73), fill=(200, 200, 210, 255))
        draw.rectangle((n * 0.82, n * 0.46, n * 0.9, n * 0.52), fill=(255, 240, 170, 255))
        # A gold star over the roof: a new car.
        draw.polygon(star_points(n * 0.84, n * 0.18, n * 0.15, n * 0.07), fill=GOLD[1] + (255,))
        return finish(img, size, size)
    spots = [(0.36, 0.42), (0.62, 0.58)] if not many else [(0.3, 0.36), (0.66, 0.4), (0.48, 0.64)]
    for x, y in spots:
        cx, cy, r = n * x, n * y, n * 0.24
        if kind == "coin":
            coin(draw, cx, cy, r)
        elif kind == "nitro":
            disc(draw, cx, cy, r, NITRO)
            bolt(draw, cx, cy, r * 1.35, WHITE)
        else:
            light, mid, dark = SHIELD
            draw.polygon(shield_shape(cx, cy - r, r * 1.8, r * 2.0), fill=dark + (255,))
            draw.polygon(shield_shape(cx, cy - r * 0.84, r * 1.5, r * 1.7), fill=mid + (255,))
            draw.polygon(shield_shape(cx - r * 0.2, cy - r * 0.7, r * 0.55, r), fill=light + (255,))
    return finish(img, size, size)


def paint_colors():
    """The colour of each paint material (100001 + index), in order."""
    folder = os.path.join(asset_output.ASSETS, "GameMain", "Material")
    colors = []
    for name in sorted(os.listdir(folder)):
        if name.endswith(".mat"):
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                colors.append(tuple(json.load(f)["color"]))
    return colors


def paint_swatch(color):
    """A glossy paint drop in the paint's colour on a light round plate."""
    size = 96
    img = canvas(size, size)
    n = size * SS
    draw = ImageDraw.Draw(img)
    rgb = tuple(int(round(c * 255)) for c in color[:3])
    draw.ellipse((n * 0.03, n * 0.03, n * 0.97, n * 0.97), fill=(60, 62, 75, 255))
    draw.ellipse((n * 0.08, n * 0.08, n * 0.92, n * 0.92), fill=(235, 236, 242, 255))
    draw.ellipse((n * 0.16, n * 0.16, n * 0.84, n * 0.84), fill=mix(rgb, (0, 0, 0), 0.3) + (255,))
    draw.ellipse((n * 0.19, n * 0.17, n * 0.81, n * 0.79), fill=rgb + (255,))
    draw.ellipse((n * 0.3, n * 0.26, n * 0.48, n * 0.4), fill=(255, 255, 255, 150))
    return finish(img, size, size)


def pictures():
    """(file name, picture) of every picture in the set."""
    out = []
    for name, (top, bottom) in BUTTONS.items():
        out.append(("Button_%s.png" % name, button(top, bottom)))
    out.append(("Panel.png", panel((255, 248, 235), (215, 170, 110))))
    out.append(("PanelDark.png", panel((20, 24, 40), (90, 100, 140), 200)))
    out += [("Icon_Coin.png", coin_icon()), ("Icon_Nitro.png", nitro_icon()), ("Icon_Shield.png", shield_icon()),
            ("Icon_Star.png", star(True)), ("Icon_StarEmpty.png", star(False)), ("Icon_Lock.png", lock_icon()),
            ("Icon_Video.png", video_icon())]
    out += [("Signin_Day%d.png" % d, signin_day(d)) for d in range(1, 8)]
    out += [("Paint_%02d.png" % (i + 1), paint_swatch(c)) for i, c in enumerate(paint_colors())]
    return out


def main():
    out = asset_output.Output("make_art", ARGS)
    for name, picture in pictures():
        picture.save(out.path("%s/%s" % (FOLDER, name)), format="PNG", optimize=False)
    out.report("make_art: %d pictures in Assets/%s" % (len(out.written), FOLDER))
    return out.finish()


if __name__ == "__main__":
    sys.exit(main())
