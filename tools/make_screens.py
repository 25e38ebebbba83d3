#!/usr/bin/env python3
"""Writes the screen templates: loading, main menu, race HUD, results and reward popup. Output
is deterministic: running it again gives the same files byte for byte. The tracks and the camera
rig come from tools/make_tracks.py, the cars and their paints from tools/make_cars.py."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets", "GameMain", "Entities")


def write(path, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        json.dump(obj, f, indent=1, ensure_ascii=False)
        f.write("\n")


def rect(anchor_min, anchor_max, size=(0, 0), pos=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def text(name, r, value, size, color=(1, 1, 1, 1), align="MiddleCenter"):
    return {"name": name, "components": [r, {"type": "Text", "text": value, "fontSize": size,
                                             "color": list(color), "alignment": align}]}


def filled_bar(name, r, color):
    """A bar: a dim back with a filled front named `name` (the widget the screen drives)."""
    return {"name": name + "Back", "components": [r, {"type": "Image", "color": [0, 0, 0, 0.45], "raycastTarget": False}],
            "children": [{"name": name, "components": [
                rect((0, 0), (1, 1)),
                {"type": "Image", "color": list(color), "imageType": "Filled", "fillMethod": "Horizontal",
                 "fillAmount": 0, "raycastTarget": False}]}]}


def hud():
    """The race HUD: rank, speed, level, nitro stock, progress and speed bars, the nitro button."""
    return {
        "name": "GameUIPanel_EN",
        "components": [
            rect((0, 0), (1, 1)),
            {"type": "Canvas", "sortingOrder": 0},
            {"type": "CanvasScaler", "referenceResolution": [720, 1280], "matchWidthOrHeight": 0.5},
            {"type": "CanvasGroup"},
            {"type": "GraphicRaycaster"},
            {"type": "GameUIPanel"},
        ],
        "children": [
            filled_bar("MapCourse", rect((0.5, 1), (0.5, 1), (560, 22), (0, -40), (0.5, 1)), (0.3, 0.85, 1, 1)),
            text("GamePass_Text", rect((0, 1), (0, 1), (260, 60), (24, -76), (0, 1)), "关卡：1", 34, align="MiddleLeft"),
            text("Rank_Text", rect((1, 1), (1, 1), (200, 110), (-24, -70), (1, 1)), "0", 80, (1, 0.85, 0.2, 1), "MiddleRight"),
            text("Speed_Text", rect((0, 0), (0, 0), (240, 90), (28, 96), (0, 0)), "0", 64, align="MiddleLeft"),
            filled_bar("Speed_image", rect((0, 0), (0, 0), (300, 20), (28, 64), (0, 0)), (1, 0.45, 0.15, 1)),
            {"name": "SpeedUpButton", "components": [
                rect((1, 0), (1, 0), (170, 170), (-40, 60), (1, 0)),
                {"type": "Image", "color": [0.15, 0.5, 1, 0.9]},
                {"type": "Button"}],
             "children": [
                 text("Label", rect((0, 0), (1, 1)), "氮气", 40),
                 text("Nitrogen_Text", rect((1, 1), (1, 1), (70, 60), (6, 6), (1, 1)), "0", 36, (1, 1, 0.3, 1)),
                 {"name": "Nitrogen", "active": False, "components": [
                     rect((1, 1), (1, 1), (70, 60), (6, 6), (1, 1)),
                     {"type": "Image", "color": [0.9, 0.2, 0.2, 1], "raycastTarget": False}],
                  "children": [text("Label", rect((0, 0), (1, 1)), "+", 40)]}]},
        ],
    }


def button(name, r, label, color, size=40):
    return {"name": name, "components": [r, {"type": "Image", "color": list(color)}, {"type": "Button"}],
            "children": [text("Label", rect((0, 0), (1, 1)), label, size)]}


def screen_root(name, logic, *extra):
    return {"name": name + "_EN", "components": [
        rect((0, 0), (1, 1)),
        {"type": "Canvas", "sortingOrder": 0},
        {"type": "CanvasScaler", "referenceResolution": [720, 1280], "matchWidthOrHeight": 0.5},
        {"type": "CanvasGroup"},
        {"type": "GraphicRaycaster"},
        {"type": logic}] + list(extra)}


def results():
    """The race results: a marker per place, the coin reward, collect and collect-doubled."""
    root = screen_root("GameOverUIPanel", "GameOverUIPanel")
    places = {"name": "Ranking", "components": [rect((0.5, 0.5), (0.5, 0.5), (400, 200), (0, 260))],
              "children": [dict(text("Place%d" % (i + 1), rect((0, 0), (1, 1)), "第%d名" % (i + 1), 96,
                                     (1, 0.85, 0.2, 1)), active=False) for i in range(6)]}
    root["children"] = [
        {"name": "Shade", "components": [rect((0, 0), (1, 1)), {"type": "Image", "color": [0, 0, 0, 0.55]}]},
        places,
        text("Title", rect((0.5, 0.5), (0.5, 0.5), (500, 60), (0, 120)), "获得金币", 40),
        text("text", rect((0.5, 0.5), (0.5, 0.5), (400, 90), (0, 40)), "0", 72, (1, 0.9, 0.3, 1)),
        button("DoubleButton", rect((0.5, 0.5), (0.5, 0.5), (360, 110), (0, -120)), "双倍领取", (0.95, 0.55, 0.1, 1)),
        button("GetButton", rect((0.5, 0.5), (0.5, 0.5), (260, 90), (0, -260)), "直接领取", (0.3, 0.3, 0.35, 1), 34),
    ]
    return root


def loading():
    root = screen_root("LoadingUIPanel", "LoadingUIPanel")
    root["children"] = [
        {"name": "Backdrop", "components": [rect((0, 0), (1, 1)), {"type": "Image", "color": [0.08, 0.1, 0.16, 1]}]},
        text("Title", rect((0.5, 0.5), (0.5, 0.5), (600, 140), (0, 200)), "极速狂飙", 96, (1, 0.8, 0.2, 1)),
        filled_bar("Loading", rect((0.5, 0), (0.5, 0), (560, 28), (0, 160), (0.5, 0)), (0.3, 0.85, 1, 1)),
        text("Hint", rect((0.5, 0), (0.5, 0), (560, 50), (0, 200), (0.5, 0)), "加载中…", 32),
    ]
    return root


def main_menu():
    """The main menu: coins, nitro, shields and level; buttons to the garage, sign-in, settings and
    reward popup; a tap anywhere else starts the race (so the middle of the screen stays open)."""
    root = screen_root("MainUIPanel", "MainUIPanel")
    counter = lambda name, x, label, color: {
        "name": name + "Box", "components": [rect((0, 1), (0, 1), (200, 64), (x, -30), (0, 1)),
                                             {"type": "Image", "color": [0, 0, 0, 0.5]}],
        "children": [text("Label", rect((0, 0), (0.4, 1)), label, 28, color),
                     text(name, rect((0.4, 0), (1, 1)), "0", 32, align="MiddleLeft")]}
    root["children"] = [
        counter("Money_Text", 20, "金币", (1, 0.85, 0.2, 1)),
        counter("Nitrogen_Text", 250, "氮气", (0.4, 0.8, 1, 1)),
        counter("Shield_Text", 480, "护盾", (0.6, 1, 0.6, 1)),
        text("GamePass_Text", rect((0.5, 1), (0.5, 1), (400, 70), (0, -120), (0.5, 1)), "关卡：1", 44),
        text("TapHint", rect((0.5, 0.5), (0.5, 0.5), (600, 60), (0, -180)), "点击屏幕开始比赛", 38, (1, 1, 1, 0.85)),
        button("GarageButton", rect((0, 0), (0, 0), (150, 110), (30, 40), (0, 0)), "车库", (0.2, 0.45, 0.9, 1)),
        button("SigninButton", rect((0, 0), (0, 0), (150, 110), (200, 40), (0, 0)), "签到", (0.9, 0.5, 0.2, 1)),
        button("SettingButton", rect((1, 0), (1, 0), (150, 110), (-200, 40), (1, 0)), "设置", (0.4, 0.4, 0.45, 1)),
        button("AddGetButton", rect((1, 0), (1, 0), (150, 110), (-30, 40), (1, 0)), "奖励", (0.85, 0.25, 0.5, 1)),
    ]
    return root


def reward_popup():
    """The reward popup: coins, shields or nitro for a rewarded video; arrows switch; back."""
    root = screen_root("AddGetUIPanel", "AddGetUIPanel")
    item = lambda name, label, color: {"name": name, "components": [rect((0, 0), (1, 1)),
                                                                    {"type": "Image", "color": list(color)}],
                                       "children": [text("Label", rect((0, 0), (1, 1)), label, 48)]}
    root["children"] = [
        {"name": "Shade", "components": [rect((0, 0), (1, 1)), {"type": "Image", "color": [0, 0, 0, 0.6]}]},
        {"name": "AddGat", "components": [rect((0.5, 0.5), (0.5, 0.5), (420, 260), (0, 120))],
         "children": [item("Coins", "金币 +200", (0.85, 0.65, 0.1, 1)), item("Shields", "护盾 +2", (0.2, 0.7, 0.4, 1)),
                      item("Nitro", "氮气 +2", (0.2, 0.5, 0.95, 1))]},
        button("LeftButton", rect((0.5, 0.5), (0.5, 0.5), (90, 90), (-290, 120)), "<", (0.3, 0.3, 0.35, 1)),
        button("RightButton", rect((0.5, 0.5), (0.5, 0.5), (90, 90), (290, 120)), ">", (0.3, 0.3, 0.35, 1)),
        button("WatchButton", rect((0.5, 0.5), (0.5, 0.5), (360, 110), (0, -100)), "看视频领取", (0.95, 0.55, 0.1, 1)),
        button("ReturnButton", rect((0.5, 0.5), (0.5, 0.5), (240, 90), (0, -240)), "返回", (0.3, 0.3, 0.35, 1), 34),
    ]
    return root


def main():
    write(os.path.join(ROOT, "UIPanel_CN", "GameOverUIPanel_EN.prefab"), results())
    write(os.path.join(ROOT, "UIPanel_CN", "LoadingUIPanel_EN.prefab"), loading())
    write(os.path.join(ROOT, "UIPanel_CN", "MainUIPanel_EN.prefab"), main_menu())
    write(os.path.join(ROOT, "UIPanel_CN", "AddGetUIPanel_EN.prefab"), reward_popup())
    write(os.path.join(ROOT, "UIPanel_CN", "GameUIPanel_EN.prefab"), hud())


if __name__ == "__main__":
    main()
