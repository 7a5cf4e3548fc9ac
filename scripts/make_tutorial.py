#!/usr/bin/env python3
"""Writes the first-run tutorial's step layouts into assets/game (Python standard library only).

Each step shows one message box. A step that a tap moves on dims the screen and names its box
"Panel_touch" (touch-enabled, letting the touch through to the screen below); a step that waits for the
player to act on the screen leaves it undimmed and its box takes no touches. The layouts are committed;
run this again after changing it:

    scripts/make_tutorial.py            # writes into assets/game
    scripts/make_tutorial.py --check    # fails when a committed layout differs from what it would write
"""
import json
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "game")

# Where the box sits, as the y of its centre: clear of what the step asks the player to touch.
TOP, MIDDLE, BOTTOM = 900, 568, 230

TAP = "タップしてね"

# (file number, box, message, hint): the hint is TAP on the steps a tap moves on.
STEPS = [
    (0, MIDDLE, "ようこそ！\nきょうからあなたのアイスクリームやさんがはじまります。", "「フレーバー」ボタンをおしてね"),
    (10, TOP, "ここはフレーバーをつくるタンクです。\n左上のタンクをタップしましょう。", None),
    (20, BOTTOM, "フレーバーはレシピからつくります。\nまずはバニラのレシピをてにいれましょう。", TAP),
    (30, BOTTOM, "レシピの「＋」ボタンをおしてね。", None),
    (40, TOP, "レシピのねだんと、いちどにつくれるかず、\nできあがるまでのじかんです。", TAP),
    (50, TOP, "「かう」ボタンでレシピをかいましょう。", None),
    (60, BOTTOM, "「×2」ボタンをおすと、いちどにつくれるかずがふえます。\nいまならむりょう！", None),
    (70, TOP, "「OK」ボタンをおしてね。", None),
    (80, BOTTOM, "せいさくUPのあいだは、\nいちどに2ばいつくれます。", TAP),
    (90, BOTTOM, "ざいりょうのミルクがたりません。\nミルクをタップしてね。", None),
    (100, BOTTOM, "「＋」ボタンをおして、\nミルクをかいましょう。", None),
    (110, TOP, "20こえらんで「かう」ボタンをおしてね。", None),
    (120, BOTTOM, "レシピを下へドラッグして、\nボウルにいれましょう！", None),
    (130, TOP, "フレーバーづくりがはじまりました。\nかきまぜると、はやくできあがります。", TAP),
    (140, TOP, "ボウルのなかをくるくるなぞって、\nかきまぜましょう！", None),
    (160, TOP, "かきまぜたぶん、じかんがみじかくなりました。\n「OK」ボタンをおしてね。", None),
    (170, TOP, "できあがりまで、もうすこしかかります。", TAP),
    (180, TOP, "タンクをタップすると、\nすぐにしあげることができます。", None),
    (190, TOP, "いまならむりょうです。\n「OK」ボタンをおしてね。", None),
    (200, TOP, "フレーバーができあがりました！\nタンクをタップして、うけとりましょう。", None),
    (210, TOP, "フレーバーをうけとりました。", TAP),
    (220, TOP, "つぎはアイスをつくりましょう。\n「アイスを作る」ボタンをおしてね。", None),
    (230, TOP, "まずはカップをえらびます。\nカップをアイスのところへドラッグしてね。", None),
    (240, TOP, "つぎは「フレーバー」のタブをおしてね。", None),
    (250, TOP, "フレーバーをカップの上へドラッグしてね。", None),
    (255, TOP, "のせたフレーバーは、まわしたりうごかしたりできます。", None),
    (260, TOP, "「トッピング」のタブをおしてね。", None),
    (270, TOP, "トッピングをアイスの上へドラッグしてね。", None),
    (280, TOP, "できあがり！\n「かんせい」ボタンをおしてね。", None),
    (290, TOP, "アイスになまえをつけましょう。\nきまったら「OK」ボタンをおしてね。", None),
    (295, BOTTOM, "アイスができあがりました！", TAP),
    (300, BOTTOM, "「OK」ボタンで、ショーケースへいきましょう。", None),
    (310, TOP, "ここはショーケースです。\nあいているケースをタップしてね。", None),
    (320, TOP, "つくったアイスを、\nあいているケースへドラッグしてね。", None),
    (330, TOP, "アイスをならべました！\n「ホーム」ボタンでおみせにもどりましょう。", None),
    (335, TOP, "おきゃくさんがアイスをかいにきます。\nまっていてね。", None),
    (340, TOP, "おきゃくさんがレジにきました！", None),
    # Resume steps after a restart.
    (55, MIDDLE, "おかえりなさい！\n「フレーバー」ボタンから、つづきをはじめましょう。", None),
    (56, TOP, "タンクをタップして、\nレシピのがめんでつづきをしましょう。", None),
    (225, TOP, "「アイスを作る」ボタンから、\nアイスづくりのつづきをしましょう。", None),
    (305, TOP, "「ショーケース」ボタンから、\nアイスをならべるつづきをしましょう。", None),
]


def text(name, position, size, colour, message, area=None):
    node = {"type": "Text", "name": name, "position": position, "anchor": [0.5, 0.5], "fontSize": size,
            "textColor": colour, "hAlign": "center", "vAlign": "center", "text": message}
    if area:
        node["area"] = area
    return node


def layout(number, box_y, message, hint):
    name = "tutorial_%03d" % number
    taps = hint == TAP
    height = 240 if hint else 200
    box_children = [text("Text_message", [280, height - 90 if hint else height / 2], 24, [90, 60, 40, 255],
                         message, [520, 150])]
    if hint:
        box_children.append(text("Text_tap", [280, 40], 20, [160, 110, 80, 255], hint))
    box = {"type": "Panel", "name": "Panel_touch" if taps or number == 0 else "Panel_message",
           "position": [320, box_y], "anchor": [0.5, 0.5], "size": [560, height], "bgType": "solid",
           "bgColor": [255, 250, 240], "bgOpacity": 235, "children": box_children}
    if taps or number == 0:
        box.update({"touchEnabled": True, "swallow": False})
    children = [box]
    if taps or number == 0:
        children.insert(0, {"type": "Panel", "name": "Panel_shade", "size": [640, 1136], "bgType": "solid",
                            "bgColor": [0, 0, 0], "bgOpacity": 60,
                            "layout": {"stretchWidth": True, "stretchHeight": True}})
    doc = {"format": "qor-layout", "version": 1,
           "root": {"type": "Node", "name": name, "size": [640, 1136], "children": children},
           "timeline": {"duration": 60, "speed": 1.0, "animations": [{"name": "loop", "start": 0, "end": 60}]}}
    written = json.dumps(doc, ensure_ascii=False, indent=1)
    # Number lists on one line, as in the hand-written layouts.
    written = re.sub(r"\[\s*([-\d.,\s]+?)\s*\]", lambda m: "[" + ", ".join(m.group(1).replace(",", " ").split()) + "]",
                     written)
    return name + ".csb", written + "\n"


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for number, box_y, message, hint in STEPS:
        file, content = layout(number, box_y, message, hint)
        path = os.path.join(ROOT, file)
        if check:
            try:
                with open(path, encoding="utf-8") as f:
                    same = f.read() == content
            except OSError:
                same = False
            if not same:
                stale.append(file)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(content)
    if stale:
        print("differs from scripts/make_tutorial.py: " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
