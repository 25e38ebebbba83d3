#!/usr/bin/env python3
"""Writes the starting templates of the seven cars and the four race-loop screens. Output is
deterministic: running it again gives the same files byte for byte. The tracks and the camera
rig come from tools/make_tracks.py."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets", "GameMain", "Entities")


def write(path, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        json.dump(obj, f, indent=1, ensure_ascii=False)
        f.write("\n")


def marker(name, pos):
    return {"name": name, "position": [round(v, 3) for v in pos]}


def car(index):
    wheels = [(-0.9, 0.35, 1.4), (0.9, 0.35, 1.4), (-0.9, 0.35, -1.4), (0.9, 0.35, -1.4)]
    return {
        "name": "Car%02d" % index,
        "children": [{
            "name": "Body",
            "children": [
                {"name": "Wheels", "children": [marker("WheelCollider%d" % i, p) for i, p in enumerate(wheels)]},
                {"name": "WheelMeshes", "children": [marker("Wheel%d" % i, p) for i, p in enumerate(wheels)]},
            ],
        }],
    }


def screen(name):
    return {"name": name + "_EN", "components": [{"type": name}]}


def main():
    for i in range(1, 8):
        write(os.path.join(ROOT, "Car", "Car%02d.prefab" % i), car(i))
    for name in ("LoadingUIPanel", "MainUIPanel", "GameUIPanel", "GameOverUIPanel"):
        write(os.path.join(ROOT, "UIPanel_CN", name + "_EN.prefab"), screen(name))


if __name__ == "__main__":
    main()
