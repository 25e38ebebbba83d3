#!/usr/bin/env python3
"""Writes the screen templates (Assets/GameMain/Entities/UIPanel_CN/*_EN.prefab): loading, main
menu, settings, race HUD, sign-in, garage, results and reward popup; and the scene's main canvas
"Canvas" (Assets/GameMain/Entities/Canvas.prefab), where the services hang their ad views. --check compares with the
committed files instead of writing them; see tools/asset_output.py.

Output is deterministic: running it again gives the same files byte for byte. The tracks and the
camera rig come from tools/make_tracks.py, the cars and their paints from tools/make_cars.py; the
pictures from tools/make_art.py (buttons, cards, icons, paint swatches) and zolvex-thumbnails
(the garage's car and accessory entries)."""
import os
import sys

import asset_output
from asset_output import rect


# The banner ad takes the bottom 80 units of these screens' 1280 (tools/make_ads.py); widgets at
# the bottom edge sit above it.
ABOVE_BANNER = 90


# The picture set of tools/make_art.py: stretchable pictures are Sliced with this border.
UI = "Assets/GameMain/Image/UI/"
GARAGE = "Assets/GameMain/Image/Garage/"
SLICE_BORDER = [36, 36, 36, 36]
OUTLINE = [0.08, 0.06, 0.12, 0.9]
# Button pictures and the colour each stands for, to pick the picture nearest a button's colour.
SKINS = {"Orange": (0.95, 0.55, 0.1), "Green": (0.2, 0.65, 0.35), "Blue": (0.2, 0.45, 0.9), "Red": (0.85, 0.25, 0.4),
         "Grey": (0.35, 0.35, 0.4)}


def text(name, r, value, size, color=(1, 1, 1, 1), align="MiddleCenter", outline=None):
    t = {"type": "Text", "text": value, "fontSize": size, "color": list(color), "alignment": align}
    if outline:
        t["outlineColor"] = list(OUTLINE)
        t["outlineWidth"] = outline
    return {"name": name, "components": [r, t]}


def sliced(picture, color=(1, 1, 1, 1), target=True):
    """A Sliced image of a stretchable picture of the set."""
    c = {"type": "Image", "sprite": UI + picture, "color": list(color), "imageType": "Sliced", "border": SLICE_BORDER}
    if not target:
        c["raycastTarget"] = False
    return c


def icon(name, r, picture, folder=UI):
    return {"name": name, "components": [r, {"type": "Image", "sprite": folder + picture, "color": [1, 1, 1, 1],
                                             "raycastTarget": False}]}


def skin(color):
    """The button picture whose colour lies nearest `color`."""
    return min(SKINS, key=lambda k: sum((a - b) ** 2 for a, b in zip(SKINS[k], color[:3])))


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
            text("GamePass_Text", rect((0, 1), (0, 1), (260, 60), (24, -76), (0, 1)), "关卡：1", 34, align="MiddleLeft",
                 outline=2),
            text("Rank_Text", rect((1, 1), (1, 1), (280, 110), (-24, -70), (1, 1)), "第 0 名", 64, (1, 0.85, 0.2, 1), "MiddleRight",
                 outline=3),
            text("Speed_Text", rect((0, 0), (0, 0), (320, 90), (28, ABOVE_BANNER + 36), (0, 0)), "0 km/h", 56, align="MiddleLeft",
                 outline=3),
            filled_bar("Speed_image", rect((0, 0), (0, 0), (300, 20), (28, ABOVE_BANNER + 4), (0, 0)), (1, 0.45, 0.15, 1)),
            {"name": "SpeedUpButton", "components": [
                rect((1, 0), (1, 0), (170, 170), (-40, ABOVE_BANNER + 10), (1, 0)),
                {"type": "Image", "sprite": UI + "Icon_Nitro.png", "color": [1, 1, 1, 1]},
                {"type": "Button"}],
             "children": [
                 text("Label", rect((0, 0), (1, 0), (0, 50), (0, -8), (0.5, 0)), "氮气", 36, outline=3),
                 text("Nitrogen_Text", rect((1, 1), (1, 1), (70, 60), (6, 6), (1, 1)), "0", 40, (1, 1, 0.3, 1), outline=3),
                 {"name": "Nitrogen", "active": False, "components": [
                     rect((1, 1), (1, 1), (64, 64), (6, 6), (1, 1)),
                     {"type": "Image", "sprite": UI + "Icon_Video.png", "color": [1, 1, 1, 1], "raycastTarget": False}]}]},
        ],
    }


def button(name, r, label, color, size=40, video=False):
    """A rounded button in the picture nearest `color`, its label outlined; `video` adds the
    rewarded-video mark at its left, for a button that plays a rewarded video."""
    children = [text("Label", rect((0, 0), (1, 1), (0, 0), (0, 3)), label, size, outline=2)]
    if video:
        children[0]["components"][0] = rect((0, 0), (1, 1), (-56, 0), (24, 3))
        children.append(icon("VideoMark", rect((0, 0.5), (0, 0.5), (56, 56), (34, 3)), "Icon_Video.png"))
    return {"name": name, "components": [r, sliced("Button_%s.png" % skin(color)), {"type": "Button"}],
            "children": children}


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
                                     (1, 0.85, 0.2, 1), outline=4), active=False) for i in range(6)]}
    root["children"] = [
        {"name": "Shade", "components": [rect((0, 0), (1, 1)), {"type": "Image", "color": [0, 0, 0, 0.55]}]},
        {"name": "Card", "components": [rect((0.5, 0.5), (0.5, 0.5), (560, 760), (0, 40)), sliced("Panel.png", target=False)]},
        places,
        text("Title", rect((0.5, 0.5), (0.5, 0.5), (500, 60), (0, 120)), "获得金币", 40, (0.35, 0.25, 0.15, 1)),
        icon("CoinIcon", rect((0.5, 0.5), (0.5, 0.5), (72, 72), (-110, 40)), "Icon_Coin.png"),
        text("text", rect((0.5, 0.5), (0.5, 0.5), (220, 90), (40, 40)), "0", 72, (1, 0.8, 0.2, 1), "MiddleLeft", outline=3),
        button("DoubleButton", rect((0.5, 0.5), (0.5, 0.5), (360, 110), (0, -120)), "双倍领取", (0.95, 0.55, 0.1, 1), video=True),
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
    counter = lambda name, x, picture: {
        "name": name + "Box", "components": [rect((0, 1), (0, 1), (200, 72), (x, -30), (0, 1)), sliced("PanelDark.png")],
        "children": [icon("Icon", rect((0, 0.5), (0, 0.5), (60, 60), (40, 0)), picture),
                     text(name, rect((0.35, 0), (1, 1)), "0", 34, align="MiddleLeft", outline=2)]}
    root["children"] = [
        counter("Money_Text", 20, "Icon_Coin.png"),
        counter("Nitrogen_Text", 250, "Icon_Nitro.png"),
        counter("Shield_Text", 480, "Icon_Shield.png"),
        text("GamePass_Text", rect((0.5, 1), (0.5, 1), (400, 70), (0, -120), (0.5, 1)), "关卡：1", 44, outline=3),
        {"name": "TapHintBack", "components": [rect((0.5, 0), (0.5, 0), (620, 120), (0, ABOVE_BANNER + 150), (0.5, 0)),
                                               sliced("PanelDark.png", (1, 1, 1, 0.8), target=False)],
         "children": [text("TapHint", rect((0, 0), (1, 1)), "点击屏幕开始比赛\n按住加速，左右拖动转向", 32, outline=2)]},
        button("GarageButton", rect((0, 0), (0, 0), (150, 110), (30, ABOVE_BANNER), (0, 0)), "车库", (0.2, 0.45, 0.9, 1)),
        button("SigninButton", rect((0, 0), (0, 0), (150, 110), (200, ABOVE_BANNER), (0, 0)), "签到", (0.9, 0.5, 0.2, 1)),
        button("SettingButton", rect((1, 0), (1, 0), (150, 110), (-200, ABOVE_BANNER), (1, 0)), "设置", (0.4, 0.4, 0.45, 1)),
        button("AddGetButton", rect((1, 0), (1, 0), (150, 110), (-30, ABOVE_BANNER), (1, 0)), "奖励", (0.85, 0.25, 0.5, 1)),
        recomment_icon("RecommentIcon1", rect((1, 0.5), (1, 0.5), (130, 170), (-20, 250), (1, 0.5)), "tt_zolvex_drift_01",
                       "漂移大师", "Assets/vxAdCompent/Recommend/PromoDrift.png"),
        recomment_icon("RecommentIcon2", rect((1, 0.5), (1, 0.5), (130, 170), (-20, 60), (1, 0.5)), "",
                       "摩托狂飙", "Assets/vxAdCompent/Recommend/PromoMoto.png"),
    ]
    return root


def recomment_icon(name, r, game_id, title, picture):
    """A cross-promotion icon placed straight on a screen's root: the other game's picture (the
    download button) over its title, with a close cross; the body "BackGround" is what wiggles
    and what closing hides. Its paths run from the screen's root."""
    return {"name": name, "components": [r, {"type": "RecommentIcon", "gameId": game_id, "gameTitle": title,
                                             "backGround": name + "/BackGround", "txtTitle": name + "/BackGround/Title/Label"}],
            "children": [{"name": "BackGround", "components": [rect((0, 0), (1, 1))], "children": [
                {"name": "BtnDownLoad", "components": [rect((0.5, 1), (0.5, 1), (120, 120), (0, -4), (0.5, 1)),
                                                       {"type": "Image", "color": [1, 1, 1, 1], "sprite": picture},
                                                       {"type": "Button"}]},
                {"name": "Title", "components": [rect((0, 0), (1, 0), (0, 40), (0, 2), (0.5, 0)),
                                                 {"type": "Image", "color": [0, 0, 0, 0.55], "raycastTarget": False}],
                 "children": [text("Label", rect((0, 0), (1, 1)), "", 24)]},
                {"name": "BtnClose", "components": [rect((1, 1), (1, 1), (40, 40), (6, 6), (1, 1)),
                                                    {"type": "Image", "color": [0.25, 0.25, 0.3, 0.8]}, {"type": "Button"}],
                 "children": [text("Label", rect((0, 0), (1, 1)), "×", 30)]}]}]}


def reward_popup():
    """The reward popup: coins, shields or nitro for a rewarded video; arrows switch; back."""
    root = screen_root("AddGetUIPanel", "AddGetUIPanel")
    item = lambda name, label, picture: {"name": name, "components": [rect((0, 0), (1, 1)), sliced("Panel.png")],
                                         "children": [text("Label", rect((0, 0), (1, 0.4)), label, 48, (0.35, 0.25, 0.15, 1)),
                                                      icon("Icon", rect((0.5, 1), (0.5, 1), (130, 130), (0, -20), (0.5, 1)),
                                                           picture)]}
    root["children"] = [
        {"name": "Shade", "components": [rect((0, 0), (1, 1)), {"type": "Image", "color": [0, 0, 0, 0.6]}]},
        {"name": "AddGat", "components": [rect((0.5, 0.5), (0.5, 0.5), (420, 260), (0, 120))],
         "children": [item("Coins", "金币 +200", "Icon_Coin.png"), item("Shields", "护盾 +2", "Icon_Shield.png"),
                      item("Nitro", "氮气 +2", "Icon_Nitro.png")]},
        button("LeftButton", rect((0.5, 0.5), (0.5, 0.5), (90, 90), (-290, 120)), "<", (0.3, 0.3, 0.35, 1)),
        button("RightButton", rect((0.5, 0.5), (0.5, 0.5), (90, 90), (290, 120)), ">", (0.3, 0.3, 0.35, 1)),
        button("WatchButton", rect((0.5, 0.5), (0.5, 0.5), (360, 110), (0, -100)), "看视频领取", (0.95, 0.55, 0.1, 1), video=True),
        button("ReturnButton", rect((0.5, 0.5), (0.5, 0.5), (240, 90), (0, -240)), "返回", (0.3, 0.3, 0.35, 1), 34),
    ]
    return root


def switch(name, y, label):
    """A switch: child 0 the picture for on, child 1 the picture for off."""
    pic = lambda n, word, color: {"name": n, "components": [rect((0, 0), (1, 1)), {"type": "Image", "color": list(color)}],
                                  "children": [text("Label", rect((0, 0), (1, 1)), word, 34)]}
    return {"name": name, "components": [rect((0.5, 0.5), (0.5, 0.5), (200, 80), (120, y)),
                                         {"type": "Image", "color": [0, 0, 0, 0]}, {"type": "Button"}],
            "children": [pic("On", "开", (0.2, 0.75, 0.35, 1)), dict(pic("Off", "关", (0.45, 0.45, 0.5, 1)), active=False),
                         text("Name", rect((0, 0), (0, 1), (220, 0), (-130, 0)), label, 36, align="MiddleRight")]}


def settings():
    """Settings: the music, sound and vibration switches, the privacy widget's area, back."""
    root = screen_root("SettingUIPanel", "SetUIPanel")
    root["children"] = [
        {"name": "Shade", "components": [rect((0, 0), (1, 1)), {"type": "Image", "color": [0, 0, 0, 0.6]}]},
        text("Title", rect((0.5, 0.5), (0.5, 0.5), (400, 80), (0, 330)), "设置", 56),
        switch("Music_", 180, "音乐"), switch("Voice_", 60, "音效"), switch("Shake_", -60, "震动"),
        {"name": "rectTransform", "components": [rect((0.5, 0.5), (0.5, 0.5), (480, 100), (0, -190))]},
        button("BackButton", rect((0.5, 0.5), (0.5, 0.5), (240, 90), (0, -330)), "返回", (0.3, 0.3, 0.35, 1), 34),
    ]
    return root


def signin():
    """The seven-day sign-in: per day a title, an icon, the reward label (child 2), the highlight
    of the next claim (child 3) and the claimed mark (child 4); claim, claim doubled, back."""
    root = screen_root("SigninUIPanel", "SigninUIPanel")
    days = []
    for d in range(7):
        col, row = d % 4, d // 4
        days.append({"name": "Day%d" % (d + 1), "components": [
            rect((0.5, 0.5), (0.5, 0.5), (150, 190), (-240 + 160 * col, 200 - 210 * row)), sliced("PanelDark.png")],
            "children": [
                text("Title", rect((0, 1), (1, 1), (0, 40), (0, -22)), "第%d天" % (d + 1), 30, outline=2),
                icon("Icon", rect((0.5, 0.5), (0.5, 0.5), (90, 90), (0, 8)), "Signin_Day%d.png" % (d + 1)),
                text("Reward", rect((0, 0), (1, 0), (0, 40), (0, 24)), "新赛车" if d == 6 else "+0", 28, outline=2),
                {"name": "Highlight", "active": False, "components": [rect((0, 0), (1, 1), (8, 8)),
                                                                      {"type": "Image", "color": [1, 0.9, 0.3, 0.35], "raycastTarget": False}]},
                {"name": "Claimed", "active": False, "components": [rect((0, 0), (1, 1)),
                                                                    {"type": "Image", "color": [0, 0, 0, 0.55], "raycastTarget": False}],
                 "children": [text("Label", rect((0, 0), (1, 1)), "已领取", 30, (0.6, 1, 0.6, 1))]},
            ]})
    root["children"] = [
        {"name": "Shade", "components": [rect((0, 0), (1, 1)), {"type": "Image", "color": [0, 0, 0, 0.6]}]},
        text("Title", rect((0.5, 0.5), (0.5, 0.5), (400, 80), (0, 380)), "七日签到", 56),
        {"name": "Signin_", "components": [rect((0.5, 0.5), (0.5, 0.5), (700, 500), (0, 0))], "children": days},
        button("SigninButton", rect((0.5, 0.5), (0.5, 0.5), (240, 100), (-140, -300)), "签到", (0.2, 0.6, 0.35, 1)),
        button("DoubleButton", rect((0.5, 0.5), (0.5, 0.5), (240, 100), (140, -300)), "双倍签到", (0.95, 0.55, 0.1, 1), 36, video=True),
        button("BackButton", rect((0.5, 0.5), (0.5, 0.5), (200, 80), (0, -420)), "返回", (0.3, 0.3, 0.35, 1), 32),
    ]
    return root


def car_names():
    """The car names of the car table (Assets/GameMain/DataTables/CarDate.txt), in car order."""
    path = os.path.join(asset_output.ASSETS, "GameMain", "DataTables", "CarDate.txt")
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n").split("\t")[3] for line in f if not line.startswith("#") and line.strip()]


def garage():
    """The garage: car, accessory and paint lists (each entry: child 1 the owned mark, whose child 0
    is the equipped tick) in scroll views, stars, three stat bars with texts, the name plate with its
    lock, coins, the buy button with its price, the turntable for the showcase car, close."""
    root = screen_root("GarageUIPanel", "GarageUIPanel")

    def entry(name, label, picture):
        return {"name": name, "components": [rect((0, 1), (0, 1), (120, 120), (0, 0), (0, 1)), sliced("PanelDark.png"),
                                             {"type": "Button"}],
                "children": [text("Label", rect((0, 0), (1, 0), (0, 36), (0, 4), (0.5, 0)), label, 22, outline=2),
                             {"name": "Owned", "active": False,
                              "components": [rect((1, 0), (1, 0), (36, 36), (-4, 4), (1, 0)),
                                             {"type": "Image", "color": [0.3, 0.8, 0.4, 1], "raycastTarget": False}],
                              "children": [{"name": "Equipped", "active": False,
                                            "components": [rect((0.25, 0.25), (0.75, 0.75)), {"type": "Image", "color": [1, 1, 1, 1],
                                                                                  "raycastTarget": False}]}]},
                             icon("Picture", rect((0, 0.3), (1, 1), (-8, -6)), picture, GARAGE if "/" not in picture else "")]}

    def listing(name, count, label, y, pictures):
        entries = []
        for i in range(count):
            e = entry("%s%d" % (name, i), label(i) if callable(label) else "%s%d" % (label, i + 1), pictures[i])
            e["components"][0]["anchoredPosition"] = [10 + 130 * i, -10]
            entries.append(e)
        content = {"name": "Content", "components": [rect((0, 1), (0, 1), (20 + 130 * count, 140), (0, 0), (0, 1))],
                   "children": entries}
        viewport = {"name": "Viewport", "components": [rect((0, 0), (1, 1)), {"type": "RectMask2D"},
                                                       {"type": "Image", "color": [0, 0, 0, 0.25]}],
                    "children": [content]}
        return {"name": name, "components": [rect((0, 0.5), (1, 0.5), (-40, 140), (0, y)),
                                             {"type": "ScrollRect", "content": "%s/Viewport/Content" % name,
                                              "viewport": "%s/Viewport" % name, "horizontal": True, "vertical": False}],
                "children": [viewport]}

    def stat(name, y, label):
        return [text(name + "Label", rect((0, 0.5), (0, 0.5), (150, 40), (30, y), (0, 0.5)), label, 28, align="MiddleLeft"),
                filled_bar(name, rect((0, 0.5), (0, 0.5), (360, 22), (190, y), (0, 0.5)), (0.3, 0.85, 1, 1)),
                text(name + "_text", rect((0, 0.5), (0, 0.5), (120, 40), (570, y), (0, 0.5)), "0", 28, align="MiddleLeft")]

    root["children"] = [
        {"name": "Backdrop", "components": [rect((0, 0), (1, 1)), {"type": "Image", "color": [0.1, 0.12, 0.2, 1]}]},
        # The turntable leans towards the viewer so the showcase car is seen a little from above.
        {"name": "UICarpra", "euler": [-20, 0, 0],
         "components": [rect((0.5, 1), (0.5, 1), (400, 300), (0, -260), (0.5, 0.5))]},
        {"name": "Name_", "components": [rect((0.5, 1), (0.5, 1), (420, 70), (0, -450), (0.5, 0.5)),
                                         {"type": "Image", "color": [0, 0, 0, 0.5]}],
         "children": [{"name": "Name", "components": [rect((0, 0), (1, 1)), {"type": "Text", "text": "", "fontSize": 40,
                                                                               "color": [1, 1, 1, 1], "alignment": "MiddleCenter"}],
                       "children": [{"name": "Lock", "active": False, "components": [
                           rect((1, 0.5), (1, 0.5), (44, 44), (30, 0)), {"type": "Image", "sprite": UI + "Icon_Lock.png", "color": [1, 1, 1, 1]}]}]}]},
        {"name": "xinxinBack", "components": [rect((0.5, 1), (0.5, 1), (300, 50), (0, -510), (0.5, 0.5))],
         "children": [icon("Star%d" % i, rect((0, 0.5), (0, 0.5), (46, 46), (30 + 60 * i, 0)), "Icon_StarEmpty.png")
                      for i in range(5)]},
        {"name": "xinxin", "components": [rect((0.5, 1), (0.5, 1), (300, 50), (0, -510), (0.5, 0.5))],
         "children": [{"name": "Star%d" % i, "components": [rect((0, 0.5), (0, 0.5), (46, 46), (30 + 60 * i, 0)),
                                                             {"type": "Image", "sprite": UI + "Icon_Star.png", "color": [1, 1, 1, 1]}]}
                      for i in range(5)]},
    ] + stat("_Control", 90, "速度") + stat("Acceleration", 40, "加速") + stat("MaxSpeed", -10, "氮气") + [
        listing("Car", 7, lambda i: car_names()[i], -110, ["Car%02d.png" % (i + 1) for i in range(7)]),
        listing("Car_T", 10, "配件", -260, ["Accessory%02d.png" % (i + 1) for i in range(10)]),
        listing("Car_M", 12, "涂装", -410, [UI + "Paint_%02d.png" % (i + 1) for i in range(12)]),
        {"name": "MoneyBox", "components": [rect((0, 1), (0, 1), (220, 72), (20, -30), (0, 1)), sliced("PanelDark.png")],
         "children": [text("Money", rect((0.3, 0), (1, 1)), "0", 34, (1, 0.85, 0.2, 1), outline=2),
                      icon("Icon", rect((0, 0.5), (0, 0.5), (56, 56), (40, 0)), "Icon_Coin.png")]},
        {"name": "BuyButton", "active": False, "components": [rect((0.5, 0), (0.5, 0), (340, 84), (0, ABOVE_BANNER - 4), (0.5, 0)),
                                                              sliced("Button_Orange.png"), {"type": "Button"}],
         "children": [text("BuyMoney", rect((0.5, 0), (1, 1), (0, 0), (0, 3)), "0", 38, align="MiddleLeft", outline=2),
                      text("Label", rect((0, 0), (0.5, 1), (-40, 0), (-20, 3)), "购买", 38, outline=2),
                      icon("Coin", rect((0.5, 0.5), (0.5, 0.5), (44, 44), (-22, 3)), "Icon_Coin.png")]},
        button("CloseButton", rect((1, 1), (1, 1), (120, 80), (-20, -30), (1, 1)), "关闭", (0.3, 0.3, 0.35, 1), 32),
    ]
    return root


SCREENS = [
    ("GameOverUIPanel", results),
    ("LoadingUIPanel", loading),
    ("MainUIPanel", main_menu),
    ("AddGetUIPanel", reward_popup),
    ("SettingUIPanel", settings),
    ("SigninUIPanel", signin),
    ("GarageUIPanel", garage),
    ("GameUIPanel", hud),
]


def main_canvas():
    """The scene's main canvas: 1080 x 1920 units, drawn above every screen group, holding only
    the sidebar widget's place "ParameMgr" until the services place their views on it."""
    return {"name": "Canvas", "components": [
        rect((0, 0), (1, 1)),
        {"type": "Canvas", "sortingOrder": 30000},
        {"type": "CanvasScaler", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5},
        {"type": "GraphicRaycaster"}],
        # Where the launch places the sidebar widget: the left edge, below the menu's counters and level.
        "children": [{"name": "ParameMgr", "components": [rect((0, 1), (0, 1), (200, 240), (130, -420))]}]}


def main(argv=None):
    out = asset_output.Output("make_screens", asset_output.parse_args("make_screens", __doc__, argv))
    for name, build in SCREENS:
        asset_output.write_json(out.path("GameMain/Entities/UIPanel_CN/%s_EN.prefab" % name), build())
    asset_output.write_json(out.path("GameMain/Entities/Canvas.prefab"), main_canvas())
    return out.finish()


if __name__ == "__main__":
    sys.exit(main())
