#!/usr/bin/env python3
"""Compares the PNG files of two folders picture by picture, within a small tolerance.

Pictures drawn by the OpenGL driver (the garage's thumbnails) may differ in the last bit of a
few pixels on another driver or processor; this accepts those and fails, naming each file, on
anything more: a missing or extra file, another size, or pixels that really changed.

    tools/same_pictures.py NEW_DIR COMMITTED_DIR
"""
import sys
from pathlib import Path

import asset_output

asset_output.need_pillow("same_pictures")
from PIL import Image, ImageChops  # noqa: E402

# A channel may be this far off, and this share of the pixels may be off by more.
CHANNEL_TOLERANCE = 6
PIXEL_SHARE = 0.002


def differences(new: Path, committed: Path) -> list[str]:
    problems = []
    new_names = {p.name for p in new.glob("*.png")}
    committed_names = {p.name for p in committed.glob("*.png")}
    for name in sorted(committed_names - new_names):
        problems.append(f"{name}: not drawn")
    for name in sorted(new_names - committed_names):
        problems.append(f"{name}: drawn but not committed")
    for name in sorted(new_names & committed_names):
        a = Image.open(new / name).convert("RGBA")
        b = Image.open(committed / name).convert("RGBA")
        if a.size != b.size:
            problems.append(f"{name}: {a.size} against {b.size} committed")
            continue
        diff = ImageChops.difference(a, b)
        off = sum(1 for px in diff.getdata() if max(px) > CHANNEL_TOLERANCE)
        if off > PIXEL_SHARE * a.size[0] * a.size[1]:
            problems.append(f"{name}: {off} pixels differ by more than {CHANNEL_TOLERANCE}")
    return problems


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    new, committed = Path(sys.argv[1]), Path(sys.argv[2])
    for folder in (new, committed):
        if not folder.is_dir():
            print(f"same_pictures: {folder} is not a folder", file=sys.stderr)
            return 2
    problems = differences(new, committed)
    for problem in problems:
        print(f"same_pictures: {committed / problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
