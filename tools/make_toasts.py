#!/usr/bin/env python3
"""Writes the six toast pictures the screens show for one second after an action:
Assets/GameMain/Image/{yhqjl,shibai,gmcg,qbbz,qdcg,yqd}.png.

Each picture is a 520 x 140 RGBA rounded bar: a semi-opaque dark body with a thin accent
border, a round badge on the left (a tick on green for a confirmed action, a cross or an
exclamation mark on red for a refused one) and the message in white, drawn with the game's
own font Assets/GameMain/Fonts/SIMHEI.TTF. Outside the rounded corners the picture is fully
transparent.

Everything is drawn at four times the size and scaled down once, which gives smooth edges on
the corners and the badge. The PNGs carry no metadata, so running the script again writes the
same bytes for the same font and Pillow version.

Needs the Debian package python3-pil (tools/setup.sh installs it). Run from anywhere:
python3 tools/make_toasts.py; --check compares with the committed files instead of writing them,
see tools/asset_output.py.
"""

import os
import sys

import asset_output

ARGS = asset_output.parse_args("make_toasts", __doc__)
asset_output.need_pillow("make_toasts")
from PIL import Image, ImageDraw, ImageFont  # noqa: E402

ROOT = asset_output.ROOT
FONT = os.path.join(asset_output.ASSETS, "GameMain", "Fonts", "SIMHEI.TTF")

WIDTH, HEIGHT = 520, 140
SCALE = 4  # supersampling factor

RADIUS = 30
BORDER = 3
BODY = (18, 22, 30, 215)
TEXT = (255, 255, 255, 255)
TEXT_SHADOW = (0, 0, 0, 150)

BADGE_CENTER_X = 78
BADGE_RADIUS = 40
TEXT_LEFT = 136  # left edge of the text area; the text is centred between here and the right margin
TEXT_RIGHT_MARGIN = 32
FONT_SIZE = 48
MIN_FONT_SIZE = 28

GREEN = (46, 196, 92)
RED = (226, 58, 58)

# name -> (message, accent colour, badge mark)
TOASTS = [
    ("yhqjl", "已获取奖励", GREEN, "tick"),
    ("shibai", "观看失败", RED, "cross"),
    ("gmcg", "购买成功", GREEN, "tick"),
    ("qbbz", "金币不足", RED, "bang"),
    ("qdcg", "签到成功", GREEN, "tick"),
    ("yqd", "今日已签到", RED, "bang"),
]


def s(value):
    """Scales a length from picture pixels to drawing pixels."""
    return int(round(value * SCALE))


def check_font_covers(font_path, texts):
    """Exits with a message when the font has no glyph for a character of texts."""
    try:
        from fontTools.ttLib import TTFont
    except ImportError:
        print("make_toasts: fontTools not found, font coverage not checked "
              "(install the Debian package python3-fonttools)", file=sys.stderr)
        return
    cmap = TTFont(font_path, lazy=True).getBestCmap()
    missing = sorted({ch for text in texts for ch in text if ord(ch) not in cmap})
    if missing:
        listed = " ".join(f"{ch} U+{ord(ch):04X}" for ch in missing)
        sys.exit(f"make_toasts: {os.path.relpath(font_path, ROOT)} lacks {listed}; "
                 "add the text to tools/font_extra_chars.txt and run python3 tools/make_font.py")


def fitted_font(message):
    """Returns the largest font (down to MIN_FONT_SIZE) whose rendering of message fits the text area."""
    room = s(WIDTH - TEXT_LEFT - TEXT_RIGHT_MARGIN)
    for size in range(FONT_SIZE, MIN_FONT_SIZE - 1, -2):
        font = ImageFont.truetype(FONT, s(size))
        left, _, right, _ = font.getbbox(message)
        if right - left <= room:
            return font
    sys.exit(f"make_toasts: \"{message}\" does not fit in {WIDTH} px even at size {MIN_FONT_SIZE}")


def draw_mark(draw, mark, cx, cy):
    """Draws the white badge mark centred on (cx, cy), in drawing pixels."""
    white = (255, 255, 255, 255)
    stroke = s(7)
    if mark == "tick":
        points = [(cx - s(19), cy + s(1)), (cx - s(5), cy + s(15)), (cx + s(20), cy - s(13))]
        draw.line(points, fill=white, width=stroke, joint="curve")
        for x, y in (points[0], points[-1]):
            draw.ellipse((x - stroke // 2, y - stroke // 2, x + stroke // 2, y + stroke // 2), fill=white)
    elif mark == "cross":
        d = s(15)
        for (x0, y0, x1, y1) in ((cx - d, cy - d, cx + d, cy + d), (cx - d, cy + d, cx + d, cy - d)):
            draw.line((x0, y0, x1, y1), fill=white, width=stroke)
            for x, y in ((x0, y0), (x1, y1)):
                draw.ellipse((x - stroke // 2, y - stroke // 2, x + stroke // 2, y + stroke // 2), fill=white)
    else:  # exclamation mark
        half = stroke // 2
        draw.rounded_rectangle((cx - half, cy - s(22), cx + half, cy + s(6)), radius=half, fill=white)
        dot = s(4.5)
        draw.ellipse((cx - dot, cy + s(13) - dot, cx + dot, cy + s(13) + dot), fill=white)


def render(message, accent, mark):
    """Returns the toast picture for message as a WIDTH x HEIGHT RGBA image."""
    w, h = s(WIDTH), s(HEIGHT)
    image = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)

    # Accent border: the outer rounded rectangle in the accent colour, the body inset by BORDER.
    draw.rounded_rectangle((0, 0, w - 1, h - 1), radius=s(RADIUS), fill=accent + (235,))
    # The body replaces the border's pixels rather than being blended over them.
    body_mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(body_mask).rounded_rectangle(
        (s(BORDER), s(BORDER), w - 1 - s(BORDER), h - 1 - s(BORDER)), radius=s(RADIUS - BORDER), fill=255)
    image.paste(Image.new("RGBA", (w, h), BODY), (0, 0), body_mask)
    draw = ImageDraw.Draw(image)

    cx, cy = s(BADGE_CENTER_X), h // 2
    r = s(BADGE_RADIUS)
    draw.ellipse((cx - r, cy - r, cx + r, cy + r), fill=accent + (255,))
    draw_mark(draw, mark, cx, cy)

    font = fitted_font(message)
    area_left, area_right = s(TEXT_LEFT), w - s(TEXT_RIGHT_MARGIN)
    x = (area_left + area_right) / 2
    y = h / 2
    # Shadow on a separate layer so it darkens the body instead of replacing it.
    shadow = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    ImageDraw.Draw(shadow).text((x + s(2), y + s(2)), message, font=font, fill=TEXT_SHADOW, anchor="mm")
    image = Image.alpha_composite(image, shadow)
    ImageDraw.Draw(image).text((x, y), message, font=font, fill=TEXT, anchor="mm")

    return image.resize((WIDTH, HEIGHT), Image.LANCZOS)


def main():
    if not os.path.exists(FONT):
        sys.exit(f"make_toasts: {os.path.relpath(FONT, ROOT)} not found; run python3 tools/make_font.py")
    check_font_covers(FONT, [message for _, message, _, _ in TOASTS])

    out = asset_output.Output("make_toasts", ARGS)

    for name, message, accent, mark in TOASTS:
        path = out.path(f"GameMain/Image/{name}.png")
        render(message, accent, mark).save(path, format="PNG", optimize=False)
        out.report(f"make_toasts: wrote {asset_output.shown(path)} ({message})")
    return out.finish()


if __name__ == "__main__":
    sys.exit(main())
