#!/usr/bin/env python3
"""Writes the privacy consent's templates and the policy pictures: under Assets/vxAdCompent/
the templates Panels/PrivacyPanel.prefab and Panels/PrivacyWidget.prefab, and the pictures of
the privacy policy in PrivacyImg/: p_1.png to p_7.png for portrait screens (one section each)
and h_1.png to h_4.png for landscape ones (two sections each). The analytics service serves
that folder (zolvex-analytics --privacy-dir Assets/vxAdCompent/PrivacyImg). --check compares
with the committed files instead of writing them; see tools/asset_output.py.

The panel is laid out for the main canvas of 1080 x 1920 units: a shade over the whole screen
that takes every tap meant for the screens below, and three cards, one for each view: the main
view ("MainPanel": the notice, the link "linkDesc", "BtnCancel" and "BtnOK"), the content view
("ContentPanel": the scroll view "ContentScoView" whose content node stacks the downloaded
pictures, "LoadingText", the close button "BtnCloseContent", and the hidden "SubjectView" and
"BtnView" the panel moves under the pictures) and the confirmation view ("CheckPanel": a last
"BtnCancel" that quits and "BtnOK"). The widget is a 480 x 100 link for the settings screen.

The pictures are the policy's text in the source font of tools/make_font.py, dark on white,
600 pixels wide in portrait (shown 1.5 times as large) and 1200 in landscape (1.2 times); each
is as tall as its text. They carry no metadata, so running the script again writes the same
bytes for the same font and Pillow version. Needs the Debian packages python3-pil and
fonts-wqy-microhei (tools/setup.sh installs them)."""
import os
import sys

import asset_output
from asset_output import rect

ARGS = asset_output.parse_args("make_privacy", __doc__)
asset_output.need_pillow("make_privacy")
from PIL import Image, ImageDraw, ImageFont  # noqa: E402

SOURCE_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
PANELS = "vxAdCompent/Panels"
PICTURES = "vxAdCompent/PrivacyImg"

GAME = "《Zolvex 极速赛车》"
INK = (0.12, 0.12, 0.15, 1)
GREY = (0.42, 0.42, 0.48, 1)
CARD = (0.98, 0.98, 0.99, 1)
ORANGE = (0.98, 0.5, 0.1, 1)
BLUE = (0.16, 0.45, 0.9, 1)
QUIET = (0.86, 0.87, 0.9, 1)
WHITE = (1, 1, 1, 1)

# The policy: a title and its paragraphs, one section a portrait picture.
POLICY = [
    (GAME + "隐私政策", [
        "更新日期：2026 年 12 月 1 日",
        "本政策说明你在使用" + GAME + "（以下简称“本游戏”）时，我们收集哪些信息、为什么收集、与谁共享、如何保存和保护，以及你享有的权利。"
        "请在开始游戏前仔细阅读。你点击“同意”即表示你已阅读并同意本政策。",
    ]),
    ("一、我们收集的信息", [
        "设备信息：设备型号、操作系统及版本、屏幕尺寸、内存大小、网络类型，以及本游戏在你的设备上生成的随机标识符。",
        "使用信息：启动和登录的时间、关卡的开始与结束及其结果、游戏内的操作事件，以及广告的请求、展示、点击和奖励记录。",
        "我们不收集你的姓名、电话号码、通讯录、照片、短信或精确位置。",
    ]),
    ("二、我们为什么使用这些信息", [
        "让游戏正常运行，保存你的进度和设置；",
        "统计关卡的难度和完成情况，改进游戏的平衡；",
        "按设定的规则和频率展示广告，并结算广告收入；",
        "发现和排查崩溃与故障，保障服务的安全。",
        "我们不会将这些信息用于本政策以外的目的。",
    ]),
    ("三、我们与谁共享信息", [
        "为展示广告和统计分析，我们会与接入本游戏的广告服务和数据统计服务共享上述设备信息和使用信息。"
        "这些服务仅可为上述目的使用信息，并按各自的隐私政策处理。",
        "除法律法规要求或有权机关依法要求外，我们不会出售你的信息，也不会向其他任何人提供。",
    ]),
    ("四、信息的存储与保护", [
        "你的游戏进度和设置保存在你的设备上。",
        "上报的信息经加密后传输，保存在中华人民共和国境内的服务器上，保存期限不超过 24 个月，到期后删除或匿名化处理。",
        "我们采取访问控制和加密等措施保护信息，防止其被泄露、篡改或丢失。",
    ]),
    ("五、你的权利", [
        "你可以随时在设置页面点击《隐私协议》重新查看本政策。",
        "卸载本游戏即可删除保存在设备上的全部数据。",
        "你可以联系我们查询、更正或删除已上报的信息，或撤回你的同意，我们将在 15 个工作日内答复。",
        "未满 14 周岁的未成年人，请在监护人的同意和指导下使用本游戏。",
    ]),
    ("六、联系我们", [
        "本政策如有更新，我们会在游戏中再次请你确认。",
        "如你对本政策或你的信息有任何疑问、意见或投诉，请通过本页下方列出的运营者名称、联系邮箱和地址与我们联系。",
    ]),
]

# Pixel width, font sizes and margins of a picture in each orientation.
LAYOUTS = {
    "p": {"width": 600, "title": 32, "body": 24, "margin": 36, "gap": 14, "sections": [[i] for i in range(7)]},
    "h": {"width": 1200, "title": 40, "body": 30, "margin": 60, "gap": 16, "sections": [[0, 1], [2, 3], [4, 5], [6]]},
}


# ---- Pictures ----

def font(size):
    return ImageFont.truetype(SOURCE_FONT, size, index=0)


def wrap(draw, text, face, width):
    """The lines of `text` that fit in `width` pixels, broken between characters (Chinese has no
    spaces) and never before closing punctuation."""
    closing = "，。；：、！？）》”"
    lines, line = [], ""
    for ch in text:
        if line and draw.textlength(line + ch, font=face) > width and ch not in closing:
            lines.append(line)
            line = ""
        line += ch
    if line:
        lines.append(line)
    return lines


def picture(layout, sections):
    w, margin, gap = layout["width"], layout["margin"], layout["gap"]
    title_face, body_face = font(layout["title"]), font(layout["body"])
    scratch = ImageDraw.Draw(Image.new("RGB", (1, 1)))
    blocks = []  # (face, lines, colour, space before)
    for n, index in enumerate(sections):
        title, paragraphs = POLICY[index]
        blocks.append((title_face, [title], (20, 20, 28), 0 if n == 0 else layout["title"]))
        for paragraph in paragraphs:
            blocks.append((body_face, wrap(scratch, paragraph, body_face, w - 2 * margin), (50, 52, 60), gap))
    height = margin
    for face, lines, _, before in blocks:
        height += before + len(lines) * int(face.size * 1.55)
    height += margin
    img = Image.new("RGB", (w, height), (255, 255, 255))
    draw = ImageDraw.Draw(img)
    y = margin
    for face, lines, colour, before in blocks:
        y += before
        for line in lines:
            draw.text((margin, y), line, font=face, fill=colour)
            y += int(face.size * 1.55)
    return img


# ---- Templates ----

def image(color, target=False):
    return {"type": "Image", "color": list(color), "raycastTarget": target}


def text(name, r, value, size, color=INK, align="MiddleCenter", active=True):
    node = {"name": name, "components": [r, {"type": "Text", "text": value, "fontSize": size, "color": list(color),
                                             "alignment": align, "raycastTarget": False}]}
    if not active:
        node["active"] = False
    return node


def button(name, r, label, fill, ink=WHITE, size=44):
    return {"name": name, "components": [r, image(fill, target=True), {"type": "Button"}],
            "children": [text("Label", rect((0, 0), (1, 1)), label, size, ink)]}


def card(name, size, children, active=True):
    node = {"name": name, "components": [rect((0.5, 0.5), (0.5, 0.5), size), image(CARD, target=True)], "children": children}
    if not active:
        node["active"] = False
    return node


def decline_accept(y, decline, accept):
    """The decline and accept pair side by side, `y` units above the card's bottom edge."""
    return [button("BtnCancel", rect((0.5, 0), (0.5, 0), (340, 110), (-190, y), (0.5, 0)), decline, QUIET, INK),
            button("BtnOK", rect((0.5, 0), (0.5, 0), (340, 110), (190, y), (0.5, 0)), accept, ORANGE)]


def main_view():
    notice = ("感谢你选择本游戏！我们非常重视你的个人信息和隐私保护。开始游戏前，请仔细阅读并充分理解下方的《隐私政策》。")
    use = ("我们会收集设备信息和游戏使用信息，用于游戏运行、数据统计和广告展示，并与广告服务和数据统计服务共享。"
           "点击“同意”即表示你已阅读并同意《隐私政策》。")
    return card("MainPanel", (900, 940), [
        text("Title", rect((0, 1), (1, 1), (0, 100), (0, -80)), "用户隐私保护提示", 56),
        text("Notice", rect((0, 1), (1, 1), (-120, 230), (0, -280)), notice, 38, align="UpperLeft"),
        button("linkDesc", rect((0.5, 1), (0.5, 1), (420, 90), (0, -445)), "《隐私政策》", (1, 1, 1, 0), BLUE, 42),
        text("Use", rect((0, 1), (1, 1), (-120, 250), (0, -625)), use, 34, GREY, "UpperLeft"),
    ] + decline_accept(60, "不同意", "同意"))


def content_view():
    stack = {"type": "VerticalLayoutGroup", "paddingTop": 30, "spacing": 0}
    content = {"name": "Content", "components": [rect((0, 1), (1, 1), (0, 1400), (0, 0), (0.5, 1)), stack]}
    viewport = {"name": "Viewport", "components": [rect((0, 0), (1, 1)), {"type": "RectMask2D"}, image((1, 1, 1, 1), target=True)],
                "children": [content]}
    scroll = {"name": "ContentScoView", "components": [
        rect((0, 0), (1, 1), (-40, -170), (0, -65)),
        {"type": "ScrollRect", "content": "ContentPanel/ContentScoView/Viewport/Content",
         "viewport": "ContentPanel/ContentScoView/Viewport",
         "horizontal": False, "vertical": True}], "children": [viewport]}
    subject = {"name": "SubjectView", "active": False, "components": [rect((0.5, 1), (0.5, 1), (900, 260))], "children": [
        text("subject", rect((0, 1), (1, 1), (-60, 60), (0, -50)), "", 36, INK),
        text("contact", rect((0, 1), (1, 1), (-60, 60), (0, -130)), "", 32, GREY),
        text("address", rect((0, 1), (1, 1), (-60, 60), (0, -210)), "", 32, GREY),
    ]}
    buttons = {"name": "BtnView", "active": False, "components": [rect((0.5, 1), (0.5, 1), (900, 200))],
               "children": decline_accept(45, "不同意", "同意")}
    view = card("ContentPanel", (0, 0), [
        text("Title", rect((0, 1), (1, 1), (0, 100), (0, -60)), "隐私政策", 52),
        button("BtnCloseContent", rect((1, 1), (1, 1), (100, 100), (-20, -10), (1, 1)), "×", (1, 1, 1, 0), GREY, 70),
        scroll,
        text("LoadingText", rect((0.5, 0.5), (0.5, 0.5), (800, 80)), "正在加载隐私政策…", 38, GREY),
        subject, buttons,
    ], active=False)
    view["components"][0] = rect((0, 0), (1, 1), (-80, -120))  # the whole screen but a margin, in either orientation
    return view


def check_view():
    ask = ("我们非常重视你的隐私，会严格按照《隐私政策》保护你的信息。如果你不同意，将无法继续游戏。"
           "点击“同意并继续”即可开始游戏。")
    return card("CheckPanel", (900, 680), [
        text("Title", rect((0, 1), (1, 1), (0, 100), (0, -80)), "温馨提示", 56),
        text("Ask", rect((0, 1), (1, 1), (-120, 260), (0, -290)), ask, 38, align="UpperLeft"),
    ] + decline_accept(60, "退出游戏", "同意并继续"), active=False)


def panel():
    return {"name": "PrivacyPanel", "components": [rect((0, 0), (1, 1)), {"type": "PrivacyPanel"}], "children": [
        {"name": "Shade", "components": [rect((0.5, 0.5), (0.5, 0.5), (6000, 6000)), image((0, 0, 0, 0.65), target=True)]},
        main_view(), content_view(), check_view()]}


def widget():
    return {"name": "PrivacyWidget", "components": [rect((0.5, 0.5), (0.5, 0.5), (480, 100)), {"type": "PrivacyWidget"}],
            "children": [{"name": "BtnPrivacy", "components": [rect((0, 0), (1, 1)), image((1, 1, 1, 0), target=True),
                                                               {"type": "Button"}],
                          "children": [text("Label", rect((0, 0), (1, 1)), "《隐私协议》", 36, (0.45, 0.7, 1, 1))]}]}


def main():
    if not os.path.exists(SOURCE_FONT):
        sys.exit("make_privacy: %s not found; install the Debian package fonts-wqy-microhei (tools/setup.sh installs it)"
                 % SOURCE_FONT)
    out = asset_output.Output("make_privacy", ARGS)
    asset_output.write_json(out.path(PANELS + "/PrivacyPanel.prefab"), panel())
    asset_output.write_json(out.path(PANELS + "/PrivacyWidget.prefab"), widget())
    for prefix, layout in LAYOUTS.items():
        for n, sections in enumerate(layout["sections"], start=1):
            picture(layout, sections).save(out.path("%s/%s_%d.png" % (PICTURES, prefix, n)), format="PNG", optimize=False)
    return out.finish()


if __name__ == "__main__":
    sys.exit(main())
