#!/usr/bin/env python3
"""Writes the starting templates: thirty tracks with their markers and a straight waypoint
path, seven cars, the camera rig and the four race-loop screens. Output is deterministic:
running it again gives the same files byte for byte. Richer track and car generators
replace the track and car files."""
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


def track(index):
    length = 400 + index * 20
    lanes = [-4.0, -2.0, 0.0, 2.0, 4.0]
    waypoints = [{"name": "Waypoint%03d" % i, "position": [0, 0, i * 20], "scale": [9, 1, 1]}
                 for i in range(length // 20 + 1)]
    return {
        "name": "Map%02d" % index,
        "children": [
            {"name": "CarOrigin", "children": [marker("PlayerCar", (0, 0.5, 4))] +
             [marker("AI%d" % (i + 1), (lanes[i], 0.5, 10 if i % 2 else 0)) for i in range(5)]},
            {"name": "CarDestination", "children":
             [marker("Rank%d" % (i + 1), (lanes[i % 5] if i < 5 else 0, 0.5, length + 20 + 6 * (i // 5)))
              for i in range(6)]},
            marker("CameraDestination", (6, 5, length + 10)),
            {"name": "MapPath", "children": [{"name": "Path", "children": waypoints}]},
        ],
    }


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


def camera_rig():
    return {
        "name": "CameraRoot",
        "children": [{
            "name": "Camera",
            "position": [0, 4.5, -6],
            "euler": [30, 0, 0],
            "components": [{"type": "Camera", "fieldOfView": 90}],
            "children": [{"name": "SpeedLines", "active": False}],
        }],
    }


def screen(name):
    return {"name": name + "_EN", "components": [{"type": name}]}


def main():
    for i in range(1, 31):
        write(os.path.join(ROOT, "Map", "Map%02d.prefab" % i), track(i))
    for i in range(1, 8):
        write(os.path.join(ROOT, "Car", "Car%02d.prefab" % i), car(i))
    write(os.path.join(ROOT, "Car", "CameraRoot.prefab"), camera_rig())
    for name in ("LoadingUIPanel", "MainUIPanel", "GameUIPanel", "GameOverUIPanel"):
        write(os.path.join(ROOT, "UIPanel_CN", name + "_EN.prefab"), screen(name))


if __name__ == "__main__":
    main()
