#!/usr/bin/env python3
"""Writes the sidebar reward's templates and the pictures around it: under
Assets/vxAdCompent/Sidebar/ the templates SidebarWidget and SidebarPanel (.prefab) and the
picture an icon shows until its own arrives (IconPlaceholder.png); in its static/ folder the two
pictures the configuration points at (sidebar_widget.png, the widget's icon; game_icon.png, the
game's icon in the panel), which the analytics service serves with --static-dir; under
Assets/vxAdCompent/Recommend/ the pictures of the two cross-promotion icons of the main menu
(PromoDrift.png, PromoMoto.png). --check compares with the committed files instead of writing
them; see tools/asset_output.py.

The templates are laid out for the main canvas of 1080 x 1920 units. The widget is a small dark
button with its icon over the words "侧边栏奖励". The panel is a light card over a shade that
takes every tap meant for the screens below: the title, the game's icon and name, a line saying
what the sidebar gives, the claim button ("BtnReward") and the go-to-sidebar button ("BtnJump")
in the same place (the panel shows one of them), and a close cross ("BtnClose"). Both icons show
the placeholder until the downloaded picture takes its place.

The pictures are drawn with shapes only (no text), at twice their size and scaled down once;
the PNGs carry no metadata, so running the script again writes the same bytes for the same
Pillow version. Needs the Debian package python3-pil (tools/setup.sh installs it)."""
import sys

import asset_output
from asset_output import rect

ARGS = asset_output.parse_args("make_sidebar", __doc__)
asset_output.need_pillow("make_sidebar")
from PIL import Image, ImageDraw  # noqa: E402

FOLDER = "vxAdCompent/Sidebar"
STATIC = FOLDER + "/static"
PROMO = "vxAdCompent/Recommend"
PLACEHOLDER = "Assets/%s/IconPlaceholder.png" % FOLDER

CARD = (0.98, 0.98, 0.99, 1)
INK = (0.12, 0.12, 0.15, 1)
GREY = (0.45, 0.45, 0.5, 1)
ORANGE = (0.98, 0.5, 0.1, 1)
BLUE = (0.2, 0.45, 0.95, 1)
WHITE = (1, 1, 1, 1)


def image(color, target=False):
    return {"type": "Image", "color": list(color), "raycastTarget": target}


def text(name, r, value, size, color=INK, align="MiddleCenter"):
    return {"name": name, "components": [r, {"type": "Text", "text": value, "fontSize": size, "color": list(color),
                                             "alignment": align, "raycastTarget": False}]}


def button(name, r, label, color, size):
    return {"name": name, "components": [r, image(color, target=True), {"type": "Button"}],
            "children": [text("Label", rect((0, 0), (1, 1)), label, size, WHITE)]}


def widget():
    """A 170 x 210 button: the icon over the words "侧边栏奖励"."""
    return {"name": "SidebarWidget", "components": [
        rect((0.5, 0.5), (0.5, 0.5), (170, 210)),
        {"type": "SidebarWidget", "panel": "panel", "spr_icon": "panel/BtnNavigate/Icon"}],
        "children": [{"name": "panel", "components": [rect((0, 0), (1, 1))], "children": [
            {"name": "BtnNavigate", "components": [rect((0, 0), (1, 1)), image((0.1, 0.12, 0.2, 0.85), target=True),
                                                   {"type": "Button"}],
             "children": [
                 {"name": "Icon", "components": [rect((0.5, 1), (0.5, 1), (140, 140), (0, -12), (0.5, 1)),
                                                 dict(image(WHITE), sprite=PLACEHOLDER)]},
                 text("Label", rect((0, 0), (1, 0), (0, 50), (0, 6), (0.5, 0)), "侧边栏奖励", 28, WHITE)]}]}]}


def panel():
    """A 780 x 960 card in the middle of a shade over the whole canvas."""
    return {"name": "SidebarPanel", "components": [
        rect((0, 0), (1, 1)),
        {"type": "SidebarPanel", "mask": "mask", "panel": "panel", "BtnReward": "panel/BtnReward",
         "BtnJump": "panel/BtnJump", "spr_icon": "panel/Icon", "label_name": "panel/Name"}],
        "children": [
            {"name": "mask", "components": [rect((0, 0), (1, 1)), image((0, 0, 0, 0.6), target=True)]},
            {"name": "panel", "components": [rect((0.5, 0.5), (0.5, 0.5), (780, 960)), image(CARD, target=True)],
             "children": [
                 text("Title", rect((0.5, 1), (0.5, 1), (600, 80), (0, -50), (0.5, 1)), "侧边栏奖励", 52),
                 {"name": "Icon", "components": [rect((0.5, 1), (0.5, 1), (240, 240), (0, -170), (0.5, 1)),
                                                 dict(image(WHITE), sprite=PLACEHOLDER)]},
                 text("Name", rect((0.5, 1), (0.5, 1), (680, 70), (0, -440), (0.5, 1)), "", 44),
                 text("Desc", rect((0.5, 1), (0.5, 1), (680, 110), (0, -530), (0.5, 1)),
                      "从侧边栏进入游戏，即可领取一次专属奖励", 32, GREY),
                 button("BtnReward", rect((0.5, 0), (0.5, 0), (480, 130), (0, 80), (0.5, 0)), "领取奖励", ORANGE, 50),
                 button("BtnJump", rect((0.5, 0), (0.5, 0), (480, 130), (0, 80), (0.5, 0)), "前往侧边栏", BLUE, 50),
                 button("BtnClose", rect((1, 1), (1, 1), (76, 76), (-20, -20), (1, 1)), "×", (0.25, 0.25, 0.3, 0.75), 56),
             ]},
        ]}


# ---- Pictures ----

SS = 2  # drawn at twice the size, scaled down once
N = 256


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def rounded_icon(top, bottom, draw_inside):
    """A rounded square with a vertical gradient from `top` to `bottom`; `draw_inside(draw, n)`
    adds the picture; everything outside the corners stays transparent."""
    n = N * SS
    body = Image.new("RGBA", (n, n))
    draw = ImageDraw.Draw(body)
    for y in range(n):
        draw.line((0, y, n, y), fill=lerp(top, bottom, y / (n - 1)))
    draw_inside(draw, n)
    mask = Image.new("L", (n, n), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, n - 1, n - 1), radius=56 * SS, fill=255)
    out = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    out.paste(body, (0, 0), mask)
    return out.resize((N, N), Image.LANCZOS)


def gift(draw, n):
    """A gift box with its ribbon and bow."""
    k = n / 256
    red, ribbon = (230, 45, 60, 255), (255, 215, 70, 255)
    draw.rectangle((58 * k, 120 * k, 198 * k, 214 * k), fill=red)
    draw.rectangle((48 * k, 92 * k, 208 * k, 126 * k), fill=(205, 30, 50, 255))
    draw.rectangle((116 * k, 92 * k, 140 * k, 214 * k), fill=ribbon)
    draw.polygon([(128 * k, 92 * k), (78 * k, 52 * k), (72 * k, 86 * k)], fill=ribbon)
    draw.polygon([(128 * k, 92 * k), (178 * k, 52 * k), (184 * k, 86 * k)], fill=ribbon)
    for sx, sy in ((40, 60), (214, 70), (200, 30)):
        draw.regular_polygon((sx * k, sy * k, 9 * k), 4, rotation=45, fill=(255, 255, 255, 230))


def game_icon(draw, n):
    """The game: a road running to the horizon with a red car on it, under a chequered band."""
    k = n / 256
    draw.polygon([(112 * k, 96 * k), (144 * k, 96 * k), (236 * k, 256 * k), (20 * k, 256 * k)], fill=(70, 70, 80, 255))
    draw.polygon([(126 * k, 110 * k), (130 * k, 110 * k), (134 * k, 150 * k), (122 * k, 150 * k)], fill=(250, 210, 60, 255))
    cell = 16 * k
    for row in range(2):
        for col in range(16):
            if (row + col) % 2 == 0:
                draw.rectangle((col * cell, 40 * k + row * cell, (col + 1) * cell - 1, 40 * k + (row + 1) * cell - 1),
                               fill=(255, 255, 255, 235))
    body = (225, 35, 45, 255)
    draw.rounded_rectangle((72 * k, 168 * k, 184 * k, 212 * k), radius=12 * k, fill=body)
    draw.polygon([(92 * k, 168 * k), (104 * k, 142 * k), (152 * k, 142 * k), (164 * k, 168 * k)], fill=body)
    draw.polygon([(100 * k, 166 * k), (109 * k, 148 * k), (147 * k, 148 * k), (156 * k, 166 * k)], fill=(40, 40, 60, 255))
    for sx in (-1, 1):
        draw.rounded_rectangle((128 * k + sx * 44 * k - 13 * k, 200 * k, 128 * k + sx * 44 * k + 13 * k, 226 * k),
                               radius=5 * k, fill=(25, 25, 28, 255))


def drift(draw, n):
    """A drifting car's tyre marks sweeping round a cone."""
    k = n / 256
    for off in (0, 28):
        draw.arc((28 * k + off * k, 52 * k + off * k, 228 * k - off * k, 252 * k - off * k), 110, 400,
                 fill=(30, 20, 40, 255), width=int(12 * k))
    draw.polygon([(128 * k, 110 * k), (104 * k, 190 * k), (152 * k, 190 * k)], fill=(255, 130, 30, 255))
    draw.rectangle((112 * k, 140 * k, 144 * k, 154 * k), fill=(255, 255, 255, 255))
    draw.rectangle((94 * k, 188 * k, 162 * k, 200 * k), fill=(255, 130, 30, 255))


def moto(draw, n):
    """A motorbike seen from the side: two wheels, the frame and the rider's helmet."""
    k = n / 256
    for cx in (72, 184):
        draw.ellipse(((cx - 38) * k, 140 * k, (cx + 38) * k, 216 * k), outline=(25, 25, 28, 255), width=int(14 * k))
    draw.polygon([(72 * k, 178 * k), (120 * k, 120 * k), (170 * k, 120 * k), (184 * k, 178 * k), (128 * k, 170 * k)],
                 fill=(240, 240, 245, 255))
    draw.ellipse((118 * k, 62 * k, 162 * k, 106 * k), fill=(255, 200, 40, 255))


def placeholder(draw, n):
    """What an icon shows until its picture arrives: a pale rounded frame."""
    k = n / 256
    draw.rounded_rectangle((64 * k, 64 * k, 192 * k, 192 * k), radius=24 * k, outline=(255, 255, 255, 160), width=int(10 * k))


def main():
    out = asset_output.Output("make_sidebar", ARGS)
    asset_output.write_json(out.path(FOLDER + "/SidebarWidget.prefab"), widget())
    asset_output.write_json(out.path(FOLDER + "/SidebarPanel.prefab"), panel())
    pictures = (
        (PLACEHOLDER[len("Assets/"):], (170, 175, 185, 255), (120, 125, 140, 255), placeholder),
        (STATIC + "/sidebar_widget.png", (255, 190, 70, 255), (240, 110, 40, 255), gift),
        (STATIC + "/game_icon.png", (40, 150, 255, 255), (20, 40, 140, 255), game_icon),
        (PROMO + "/PromoDrift.png", (170, 90, 255, 255), (70, 30, 150, 255), drift),
        (PROMO + "/PromoMoto.png", (90, 210, 120, 255), (20, 110, 70, 255), moto),
    )
    for path, top, bottom, draw_inside in pictures:
        rounded_icon(top, bottom, draw_inside).save(out.path(path), format="PNG", optimize=False)
    return out.finish()


if __name__ == "__main__":
    sys.exit(main())
