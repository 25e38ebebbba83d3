#!/usr/bin/env python3
"""Builds Assets/GameMain/Fonts/SIMHEI.TTF, a subset of WenQuanYi Micro Hei.

The subset holds printable ASCII, the full-width punctuation, digits and
letters a Chinese UI uses, and every non-ASCII printable character found in
the project's own texts (sources under GameMain/, vxAdCompent/, App/,
Platform/, the .txt/.prefab/.json/.mat files under Assets/, and
tools/font_extra_chars.txt). The output is byte-for-byte reproducible for the
same inputs.

Needs the Debian packages fonts-wqy-microhei (the source font) and
python3-fonttools (the subsetter); tools/setup.sh installs both. Without them
the script, --check included, stops with a line naming the missing package.
Run from anywhere: python3 tools/make_font.py; --check compares with the
committed font instead of writing it, see tools/asset_output.py.
"""

import io
import os
import sys
import unicodedata

import asset_output

ARGS = asset_output.parse_args("make_font", __doc__)
SYSTEM_PYTHON = "/usr/bin/python3"
ACTION = "check" if ARGS.check else "write"

try:
    from fontTools import subset
    from fontTools.ttLib import TTFont
except ImportError:
    # python3-fonttools installs into the system interpreter; a different
    # python3 first on PATH (a virtualenv, pyenv) will not see it.
    if os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON) and os.path.exists(SYSTEM_PYTHON):
        os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON] + sys.argv)
    sys.exit(f"make_font: cannot {ACTION} the font: fontTools not found; install the Debian package "
             "python3-fonttools (tools/setup.sh installs it)")

ROOT = asset_output.ROOT
SOURCE_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
SOURCE_FONT_NUMBER = 0
OUTPUT = "GameMain/Fonts/SIMHEI.TTF"
EXTRA_CHARS = os.path.join(ROOT, "tools", "font_extra_chars.txt")

# Folders scanned in full (every file that decodes as UTF-8).
SOURCE_DIRS = ["GameMain", "vxAdCompent", "App", "Platform"]
# Assets/ is scanned for these extensions only; the font's own folder is skipped.
ASSET_DIR = "Assets"
ASSET_EXTENSIONS = {".txt", ".prefab", ".json", ".mat"}
SKIPPED_DIRS = {os.path.join(ROOT, "Assets", "GameMain", "Fonts")}

# 2010-01-01 00:00:00 UTC as seconds since 1904-01-01, the epoch of head.created/modified.
FIXED_TIMESTAMP = 3345062400

UI_PUNCTUATION = "，。！？：；、“”‘’（）《》【】…—·￥"
FULL_WIDTH_EXTRAS = (
    [chr(c) for c in range(0xFF10, 0xFF1A)]  # ０-９
    + [chr(c) for c in range(0xFF21, 0xFF3B)]  # Ａ-Ｚ
    + [chr(c) for c in range(0xFF41, 0xFF5B)]  # ａ-ｚ
)

# Control, format, surrogate, private-use, unassigned and line/paragraph separators.
NON_PRINTABLE_CATEGORIES = {"Cc", "Cf", "Cs", "Co", "Cn", "Zl", "Zp"}


def wanted_from_text(text):
    """Returns the non-ASCII printable code points in text."""
    return {
        ord(ch)
        for ch in text
        if ord(ch) > 0x7E and unicodedata.category(ch) not in NON_PRINTABLE_CATEGORIES
    }


def read_text(path):
    """Returns the file's text, or None when it is not UTF-8 text."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as err:
        print(f"make_font: skipped {os.path.relpath(path, ROOT)}: {err}", file=sys.stderr)
        return None
    if b"\0" in data:
        return None
    try:
        return data.decode("utf-8-sig")
    except UnicodeDecodeError:
        return None


def walk_files(top, extensions=None):
    """Yields files under top in a stable order, skipping hidden and skipped folders."""
    for dirpath, dirnames, filenames in os.walk(top):
        dirnames[:] = sorted(
            d for d in dirnames
            if not d.startswith(".") and os.path.join(dirpath, d) not in SKIPPED_DIRS
        )
        for name in sorted(filenames):
            if extensions is not None and os.path.splitext(name)[1].lower() not in extensions:
                continue
            yield os.path.join(dirpath, name)


def collect_code_points():
    """Returns the sorted code points the subset must cover."""
    points = set(range(0x20, 0x7F))
    points.update(ord(ch) for ch in UI_PUNCTUATION)
    points.update(ord(ch) for ch in FULL_WIDTH_EXTRAS)

    scanned = [(os.path.join(ROOT, d), None) for d in SOURCE_DIRS]
    scanned.append((os.path.join(ROOT, ASSET_DIR), ASSET_EXTENSIONS))
    for top, extensions in scanned:
        if not os.path.isdir(top):
            continue
        for path in walk_files(top, extensions):
            text = read_text(path)
            if text is not None:
                points.update(wanted_from_text(text))

    if os.path.exists(EXTRA_CHARS):
        with open(EXTRA_CHARS, encoding="utf-8") as f:
            for line in f:
                if not line.startswith("#"):
                    points.update(wanted_from_text(line))
    else:
        print(f"make_font: {os.path.relpath(EXTRA_CHARS, ROOT)} not found", file=sys.stderr)
    return sorted(points)


def subset_options():
    options = subset.Options()
    options.hinting = False
    options.drop_tables = sorted(set(options.drop_tables) | {"FFTM", "DSIG"})
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.name_legacy = True
    options.notdef_glyph = True
    options.notdef_outline = True
    options.recommended_glyphs = True
    options.glyph_names = False
    options.recalc_timestamp = False
    options.prune_unicode_ranges = True
    return options


def main():
    if not os.path.exists(SOURCE_FONT):
        sys.exit(f"make_font: cannot {ACTION} the font: {SOURCE_FONT} not found; install the Debian package "
                 "fonts-wqy-microhei (tools/setup.sh installs it)")

    points = collect_code_points()
    font = TTFont(SOURCE_FONT, fontNumber=SOURCE_FONT_NUMBER, recalcTimestamp=False, lazy=False)
    available = set(font.getBestCmap())
    missing = [p for p in points if p not in available]
    if missing:
        listed = " ".join(f"U+{p:04X}" for p in missing)
        print(f"make_font: source font lacks {len(missing)} character(s): {listed}", file=sys.stderr)

    subsetter = subset.Subsetter(options=subset_options())
    subsetter.populate(unicodes=[p for p in points if p in available])
    subsetter.subset(font)

    for tag in ("FFTM", "DSIG"):
        if tag in font:
            del font[tag]
    font["head"].created = FIXED_TIMESTAMP
    font["head"].modified = FIXED_TIMESTAMP

    buffer = io.BytesIO()
    font.save(buffer, reorderTables=True)
    data = buffer.getvalue()

    out = asset_output.Output("make_font", ARGS)
    path = out.path(OUTPUT)
    with open(path, "wb") as f:
        f.write(data)
    covered = len(points) - len(missing)
    out.report(f"make_font: wrote {asset_output.shown(path)} ({len(data)} bytes, {covered} characters)")
    return out.finish()


if __name__ == "__main__":
    sys.exit(main())
