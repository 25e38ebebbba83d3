#!/usr/bin/env python3
"""Writes the starting templates of the four race-loop screens. Output is deterministic: running
it again gives the same files byte for byte. The tracks and the camera rig come from
tools/make_tracks.py, the cars and their paints from tools/make_cars.py."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets", "GameMain", "Entities")


def write(path, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        json.dump(obj, f, indent=1, ensure_ascii=False)
        f.write("\n")


def screen(name):
    return {"name": name + "_EN", "components": [{"type": name}]}


def main():
    for name in ("LoadingUIPanel", "MainUIPanel", "GameUIPanel", "GameOverUIPanel"):
        write(os.path.join(ROOT, "UIPanel_CN", name + "_EN.prefab"), screen(name))


if __name__ == "__main__":
    main()
