#!/usr/bin/env python3
"""Writes the native ad views the editor/other ad agent shows and their pictures: under
Assets/vxAdCompent/NativeAd/ the templates NativeBanner, NativeIntersitial, NativeIcon and
MoreGameWidget (.prefab), and the pictures AdPicture.png (the advertised game's scene) and
AdIcon.png (its app icon), and under Assets/vxAdCompent/LogView/ the testers' log console
LogView.prefab. --check compares with the committed files instead of writing them;
see tools/asset_output.py.

Each view reads as an ad to a person: a light card with the grey "广告" label in its corner, the
advertised game's picture, a title line and a short line below it, an orange download button
("BtnDownLoad"), the whole card as a quiet download area ("BtnHideDownLoad") and a close cross
("BtnClose"). The views are laid out for the main canvas of 1080 x 1920 units: the banner along
the bottom edge, the interstitial centred over a shade that takes every tap meant for the
screens below, the icon and the more-games widget small, for the placement the caller gives.

The pictures are drawn with shapes only (no text), at twice their size and scaled down once;
the PNGs carry no metadata, so running the script again writes the same bytes for the same
Pillow version. Needs the Debian package python3-pil (tools/setup.sh installs it)."""
import sys

import asset_output
from asset_output import rect

ARGS = asset_output.parse_args("make_ads", __doc__)
asset_output.need_pillow("make_ads")
from PIL import Image, ImageDraw  # noqa: E402

FOLDER = "vxAdCompent/NativeAd"
PICTURE = "Assets/%s/AdPicture.png" % FOLDER
ICON = "Assets/%s/AdIcon.png" % FOLDER

TITLE = "极速狂飙3D：赛车竞速"
LINE = "百款赛车 免费畅玩 一起飙车"
CARD = (0.98, 0.98, 0.99, 1)
INK = (0.12, 0.12, 0.15, 1)
GREY = (0.45, 0.45, 0.5, 1)
ORANGE = (0.98, 0.5, 0.1, 1)
BANNER_HEIGHT = 120  # of the main canvas's 1920: 80 of the screens' 1280


def image(color, sprite=None, target=False):
    c = {"type": "Image", "color": list(color), "raycastTarget": target}
    if sprite:
        c["sprite"] = sprite
    return c


def text(name, r, value, size, color=INK, align="MiddleCenter"):
    return {"name": name, "components": [r, {"type": "Text", "text": value, "fontSize": size, "color": list(color),
                                             "alignment": align, "raycastTarget": False}]}


def ad_mark(r, size=24):
    """The grey "广告" label that says what the card is."""
    return {"name": "AdMark", "components": [r, image((0.55, 0.55, 0.6, 0.9))],
            "children": [text("Label", rect((0, 0), (1, 1)), "广告", size, (1, 1, 1, 1))]}


def hidden_download(r):
    """The whole card as a download area, under the other buttons."""
    return {"name": "BtnHideDownLoad", "components": [r, image((1, 1, 1, 0), target=True), {"type": "Button"}]}


def download(r, size):
    return {"name": "BtnDownLoad", "components": [r, image(ORANGE, target=True), {"type": "Button"}],
            "children": [text("Label", rect((0, 0), (1, 1)), "立即下载", size, (1, 1, 1, 1))]}


def close(r, size):
    return {"name": "BtnClose", "components": [r, image((0.25, 0.25, 0.3, 0.75), target=True), {"type": "Button"}],
            "children": [text("Label", rect((0, 0), (1, 1)), "×", size, (1, 1, 1, 1))]}


def banner():
    """A 1080 x 120 strip along the bottom edge (the screens keep their bottom widgets above
    it): icon, title and line, download, close."""
    return {"name": "NativeBanner", "components": [
        rect((0, 0), (1, 0), (0, BANNER_HEIGHT), (0, 0), (0.5, 0)), image(CARD, target=True), {"type": "NativeBannerAd"}],
        "children": [
            hidden_download(rect((0, 0), (1, 1))),
            {"name": "AdPicture", "components": [rect((0, 0.5), (0, 0.5), (96, 96), (20, 0), (0, 0.5)), image((1, 1, 1, 1), ICON)]},
            text("Title", rect((0, 0.5), (0, 0.5), (560, 48), (132, 20), (0, 0.5)), TITLE, 34, align="MiddleLeft"),
            text("Desc", rect((0, 0.5), (0, 0.5), (560, 36), (132, -24), (0, 0.5)), LINE, 26, GREY, "MiddleLeft"),
            download(rect((1, 0.5), (1, 0.5), (200, 76), (-70, 0), (1, 0.5)), 32),
            ad_mark(rect((0, 1), (0, 1), (60, 30), (0, 0), (0, 1)), 22),
            close(rect((1, 1), (1, 1), (46, 46), (0, 0), (1, 1)), 36),
        ]}


def interstitial():
    """An 860 x 1140 card in the middle of a shade that covers the screens below."""
    return {"name": "NativeIntersitial", "components": [
        rect((0.5, 0.5), (0.5, 0.5), (860, 1140)), image(CARD, target=True), {"type": "NativeIntersititialAd"}],
        "children": [
            {"name": "Shade", "components": [rect((0.5, 0.5), (0.5, 0.5), (6000, 6000)), image((0, 0, 0, 0.6), target=True)]},
            {"name": "Card", "components": [rect((0, 0), (1, 1)), image(CARD)]},
            hidden_download(rect((0, 0), (1, 1))),
            {"name": "AdPicture", "components": [rect((0.5, 1), (0.5, 1), (780, 540), (0, -110), (0.5, 1)),
                                                  image((1, 1, 1, 1), PICTURE)]},
            {"name": "AppIcon", "components": [rect((0, 1), (0, 1), (150, 150), (40, -690), (0, 1)), image((1, 1, 1, 1), ICON)]},
            text("Title", rect((0, 1), (0, 1), (620, 70), (210, -700), (0, 1)), TITLE, 46, align="MiddleLeft"),
            text("Desc", rect((0, 1), (0, 1), (620, 56), (210, -780), (0, 1)), LINE, 34, GREY, "MiddleLeft"),
            download(rect((0.5, 0), (0.5, 0), (620, 130), (0, 70), (0.5, 0)), 52),
            ad_mark(rect((0, 1), (0, 1), (96, 44), (24, -36), (0, 1))),
            text("Sponsor", rect((0, 1), (0, 1), (500, 44), (136, -36), (0, 1)), "推荐游戏", 30, GREY, "MiddleLeft"),
            close(rect((1, 1), (1, 1), (76, 76), (-20, -20), (1, 1)), 56),
        ]}


def icon():
    """A 200 x 250 floating icon: the app icon, a download strip, the label and a close cross."""
    return {"name": "NativeIcon", "components": [
        rect((0.5, 0.5), (0.5, 0.5), (200, 250)), image(CARD, target=True), {"type": "NativeIconAd"}],
        "children": [
            hidden_download(rect((0, 0), (1, 1))),
            {"name": "AdPicture", "components": [rect((0.5, 1), (0.5, 1), (176, 176), (0, -12), (0.5, 1)), image((1, 1, 1, 1), ICON)]},
            download(rect((0, 0), (1, 0), (-24, 48), (0, 10), (0.5, 0)), 26),
            ad_mark(rect((0, 1), (0, 1), (60, 28), (0, 0), (0, 1))),
            close(rect((1, 1), (1, 1), (44, 44), (8, 8), (1, 1)), 32),
        ]}


def more_games():
    """A 170 x 200 button: the app icon over the words "更多游戏"."""
    return {"name": "MoreGameWidget", "components": [rect((0.5, 0.5), (0.5, 0.5), (170, 200)), {"type": "MoreGameWidget"}],
            "children": [{"name": "BtnMoreGame", "components": [rect((0, 0), (1, 1)), image((0.1, 0.12, 0.2, 0.85), target=True),
                                                                 {"type": "Button"}],
                          "children": [{"name": "AdPicture", "components": [
                              rect((0.5, 1), (0.5, 1), (140, 140), (0, -10), (0.5, 1)), image((1, 1, 1, 1), ICON)]},
                              text("Label", rect((0, 0), (1, 0), (0, 44), (0, 6), (0.5, 0)), "更多游戏", 30, (1, 1, 1, 1))]}]}


# ---- Log console ----

LOG_FOLDER = "vxAdCompent/LogView"
LOG_BUTTON = (0.1, 0.1, 0.13, 0.85)
LOG_TEXT = (0.9, 0.95, 0.9, 1)


def log_button(name, label, x):
    return {"name": name, "components": [rect((0, 1), (0, 1), (200, 72), (x, 0), (0, 1)), image(LOG_BUTTON, target=True),
                                         {"type": "Button"}],
            "children": [text("Label", rect((0, 0), (1, 1)), label, 32, (1, 1, 1, 1))]}


def log_view():
    """The testers' log console, laid out for its canvas of 1080 x 1920 units: a row of three
    buttons along the top ("BtnShow", "BtnHide", "BtnClear") over the list ("ScrollView", authored
    hidden, so texts wait until "show"), a dark backing that keeps the lines readable over the
    race, and the entry template "TextItem" (inactive) inside the stacking node "Content". The
    launch sets the console's height; its width follows the canvas less 40."""
    entry = {"name": "TextItem", "active": False, "components": [
        rect((0, 1), (0, 1), (1000, 40), (0, 0), (0, 1)),
        {"type": "Text", "text": "", "fontSize": 26, "color": list(LOG_TEXT), "alignment": "UpperLeft", "raycastTarget": False}]}
    content = {"name": "Content", "components": [rect((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1))], "children": [entry]}
    viewport = {"name": "Viewport", "components": [rect((0, 0), (1, 1), (-32, -32)), {"type": "RectMask2D"}],
                "children": [content]}
    scroll = {"name": "ScrollView", "active": False, "components": [
        rect((0, 0), (1, 1), (0, -84), (0, -42)), image((0.02, 0.02, 0.04, 0.78), target=True),
        {"type": "ScrollRect", "content": "ScrollView/Viewport/Content", "viewport": "ScrollView/Viewport",
         "horizontal": False, "vertical": True}],
        "children": [viewport]}
    return {"name": "LogView", "components": [
        rect((0, 1), (1, 1), (-40, 1000), (0, -130), (0.5, 1)),
        {"type": "LogView", "BtnShow": "BtnShow", "BtnHide": "BtnHide", "BtnClear": "BtnClear", "scrollView": "ScrollView",
         "content": "ScrollView/Viewport/Content", "textItem": "ScrollView/Viewport/Content/TextItem"}],
        "children": [log_button("BtnShow", "显示日志", 0), log_button("BtnHide", "隐藏日志", 212),
                     log_button("BtnClear", "清空日志", 424), scroll]}


# ---- Pictures ----

SS = 2  # drawn at twice the size, scaled down once


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def vertical_gradient(w, h, top, bottom):
    img = Image.new("RGBA", (w, h))
    draw = ImageDraw.Draw(img)
    for y in range(h):
        draw.line((0, y, w, y), fill=lerp(top, bottom, y / max(1, h - 1)))
    return img


def car(draw, cx, cy, k, body, window):
    """A race car seen from behind, centred on (cx, cy), k pixels a unit."""
    draw.rounded_rectangle((cx - 60 * k, cy - 10 * k, cx + 60 * k, cy + 30 * k), radius=10 * k, fill=body)
    draw.polygon([(cx - 42 * k, cy - 10 * k), (cx - 30 * k, cy - 38 * k), (cx + 30 * k, cy - 38 * k), (cx + 42 * k, cy - 10 * k)],
                 fill=body)
    draw.polygon([(cx - 34 * k, cy - 12 * k), (cx - 25 * k, cy - 32 * k), (cx + 25 * k, cy - 32 * k), (cx + 34 * k, cy - 12 * k)],
                 fill=window)
    draw.rectangle((cx - 66 * k, cy - 24 * k, cx + 66 * k, cy - 16 * k), fill=(30, 30, 36, 255))  # rear wing
    for sx in (-1, 1):
        draw.rounded_rectangle((cx + sx * 48 * k - 14 * k, cy + 18 * k, cx + sx * 48 * k + 14 * k, cy + 44 * k), radius=5 * k,
                               fill=(25, 25, 28, 255))
        draw.ellipse((cx + sx * 36 * k - 8 * k, cy + 2 * k, cx + sx * 36 * k + 8 * k, cy + 14 * k), fill=(255, 70, 60, 255))


def scene_picture():
    """The advertised game: a sunset road with a red car racing away and a rival ahead."""
    w, h = 780 * SS, 540 * SS
    img = vertical_gradient(w, h, (255, 140, 70, 255), (120, 60, 150, 255))
    draw = ImageDraw.Draw(img)
    horizon = int(h * 0.5)
    draw.ellipse((w * 0.62, horizon - 150 * SS, w * 0.62 + 180 * SS, horizon + 30 * SS), fill=(255, 220, 120, 255))
    draw.polygon([(0, horizon), (w * 0.18, horizon - 120 * SS), (w * 0.38, horizon - 40 * SS), (w * 0.55, horizon - 150 * SS),
                  (w * 0.8, horizon - 60 * SS), (w, horizon - 110 * SS), (w, horizon)], fill=(70, 40, 110, 255))
    draw.rectangle((0, horizon, w, h), fill=(60, 140, 80, 255))
    # The road narrows to the horizon, with its kerbs and the dashed centre line.
    draw.polygon([(w * 0.47, horizon), (w * 0.53, horizon), (w * 0.95, h), (w * 0.05, h)], fill=(70, 70, 78, 255))
    for side in (-1, 1):
        draw.polygon([(w * 0.5 + side * w * 0.03, horizon), (w * 0.5 + side * w * 0.034, horizon),
                      (w * 0.5 + side * w * 0.5, h), (w * 0.5 + side * w * 0.45, h)], fill=(235, 235, 235, 255))
    steps = 9
    for i in range(steps):
        t0, t1 = (i + 0.2) / steps, (i + 0.6) / steps
        y0, y1 = horizon + (h - horizon) * t0 ** 2, horizon + (h - horizon) * t1 ** 2
        half0, half1 = 2 * SS + 6 * SS * t0, 2 * SS + 6 * SS * t1
        draw.polygon([(w / 2 - half0, y0), (w / 2 + half0, y0), (w / 2 + half1, y1), (w / 2 - half1, y1)], fill=(250, 210, 60, 255))
    car(draw, w * 0.56, horizon + 70 * SS, 0.8 * SS, (40, 110, 230, 255), (150, 200, 255, 255))
    car(draw, w * 0.45, h - 110 * SS, 2.2 * SS, (220, 30, 40, 255), (40, 40, 60, 255))
    # Speed streaks at the sides.
    for i in range(6):
        y = horizon + 40 * SS + i * 38 * SS
        draw.line((20 * SS, y, 120 * SS + i * 10 * SS, y - 20 * SS), fill=(255, 255, 255, 150), width=3 * SS)
        draw.line((w - 20 * SS, y, w - 120 * SS - i * 10 * SS, y - 20 * SS), fill=(255, 255, 255, 150), width=3 * SS)
    return img.resize((780, 540), Image.LANCZOS)


def icon_picture():
    """The game's app icon: a rounded square with a chequered flag band and a red car."""
    n = 256 * SS
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    body = vertical_gradient(n, n, (40, 150, 255, 255), (20, 40, 140, 255))
    mask = Image.new("L", (n, n), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, n - 1, n - 1), radius=56 * SS, fill=255)
    img.paste(body, (0, 0), mask)
    draw = ImageDraw.Draw(img)
    cell = 16 * SS
    for row in range(3):
        for col in range(n // cell):
            if (row + col) % 2 == 0:
                draw.rectangle((col * cell, 30 * SS + row * cell, (col + 1) * cell - 1, 30 * SS + (row + 1) * cell - 1),
                               fill=(255, 255, 255, 235))
    car(draw, n / 2, n * 0.62, 1.6 * SS, (225, 35, 45, 255), (40, 40, 60, 255))
    clipped = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    clipped.paste(img, (0, 0), mask)
    return clipped.resize((256, 256), Image.LANCZOS)


def main():
    out = asset_output.Output("make_ads", ARGS)
    for name, build in (("NativeBanner", banner), ("NativeIntersitial", interstitial), ("NativeIcon", icon),
                        ("MoreGameWidget", more_games)):
        asset_output.write_json(out.path("%s/%s.prefab" % (FOLDER, name)), build())
    asset_output.write_json(out.path("%s/LogView.prefab" % LOG_FOLDER), log_view())
    scene_picture().save(out.path(PICTURE[len("Assets/"):]), format="PNG", optimize=False)
    icon_picture().save(out.path(ICON[len("Assets/"):]), format="PNG", optimize=False)
    return out.finish()


if __name__ == "__main__":
    sys.exit(main())
