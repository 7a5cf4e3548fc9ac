#!/usr/bin/env python3
"""Draws the dev world's placeholder pictures into assets/game (Python standard library only).

Every kind of thing has its own fill and a darker outline, so that a shot of the game reads: button
plates, the shop's floor and wall tiles, chairs, the register and objects (decoration atlases), the
shop background, cups (a back and a front layer), flavours, toppings and their thumbnails, the rarity
star, the taste-type and currency icons (which the customers' wishes also show), the leaving customers'
thanks, the production screen's tabs, the flavour tanks, trays, bowl, marks and gauge digits, the
flavour materials' thumbnails, customer figures front and back (the four facings mirror these two), and
the mascot's default parts. The pictures are committed; run this again after changing it:

    scripts/make_art.py            # writes into assets/game
    scripts/make_art.py --check    # fails when a committed picture differs from what it would draw
"""
import math
import os
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "game")


class Canvas:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = bytearray(width * height * 4)

    def put(self, x, y, rgba):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 4
            self.px[i:i + 4] = bytes(rgba)

    # Shapes take a test of (x, y) in pixel centres over their bounding box; rows count from the top.
    def shape(self, box, inside, rgba):
        x0, y0, x1, y1 = (int(math.floor(v)) for v in box)
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                if inside(x + 0.5, y + 0.5):
                    self.put(x, y, rgba)

    def rect(self, x, y, w, h, rgba):
        self.shape((x, y, x + w, y + h), lambda px, py: x <= px < x + w and y <= py < y + h, rgba)

    def ellipse(self, cx, cy, rx, ry, rgba):
        if rx <= 0 or ry <= 0:
            return
        self.shape((cx - rx, cy - ry, cx + rx, cy + ry),
                   lambda px, py: ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1.0, rgba)

    def rounded(self, x, y, w, h, r, rgba):
        r = min(r, w / 2, h / 2)

        def inside(px, py):
            if not (x <= px < x + w and y <= py < y + h):
                return False
            dx = max(x + r - px, 0, px - (x + w - r))
            dy = max(y + r - py, 0, py - (y + h - r))
            return dx * dx + dy * dy <= r * r
        self.shape((x, y, x + w, y + h), inside, rgba)

    def diamond(self, cx, cy, hw, hh, rgba):
        if hw <= 0 or hh <= 0:
            return
        self.shape((cx - hw, cy - hh, cx + hw, cy + hh),
                   lambda px, py: abs(px - cx) / hw + abs(py - cy) / hh <= 1.0, rgba)

    def png(self):
        raw = b"".join(b"\x00" + bytes(self.px[y * self.w * 4:(y + 1) * self.w * 4]) for y in range(self.h))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


def darker(rgb, f=0.55):
    return tuple(int(c * f) for c in rgb[:3]) + (255,)


def lighter(rgb, f=0.45):
    return tuple(int(c + (255 - c) * f) for c in rgb[:3]) + (255,)


def solid(rgb):
    return tuple(rgb[:3]) + (255,)


# Outlined shapes: the outline colour first, the fill inset by the outline's width.
def outlined_rounded(c, x, y, w, h, r, fill, line=3):
    c.rounded(x, y, w, h, r, darker(fill))
    c.rounded(x + line, y + line, w - 2 * line, h - 2 * line, max(0, r - line), solid(fill))


def outlined_ellipse(c, cx, cy, rx, ry, fill, line=2):
    c.ellipse(cx, cy, rx, ry, darker(fill))
    c.ellipse(cx, cy, rx - line, ry - line, solid(fill))


def outlined_diamond(c, cx, cy, hw, hh, fill, line=2):
    c.diamond(cx, cy, hw, hh, darker(fill))
    c.diamond(cx, cy, hw - 2 * line, hh - line, solid(fill))


# Colours by kind of thing.
PLATE = (236, 128, 72)        # buttons: orange plates
FLOOR = (222, 196, 150)       # floor tiles: sand
WALL = (232, 160, 170)        # walls: pink
CHAIR = (200, 60, 60)         # chairs: red
REGISTER = (90, 120, 170)     # the register: slate blue
OBJECT = (70, 160, 80)        # objects: green plants
BACKGROUND = (150, 200, 230)  # outside the shop: sky
CUPS = [(250, 250, 245), (120, 200, 230), (250, 210, 90), (190, 150, 220)]
FLAVOURS = [(250, 240, 220), (120, 80, 50), (250, 150, 180), (140, 210, 120),
            (250, 230, 120), (200, 120, 220), (250, 180, 90), (160, 220, 230)]
CUSTOMERS = {1000: (120, 140, 200), 1: (230, 120, 120), 2: (110, 180, 110), 3: (230, 190, 90),
             4: (150, 120, 210), 5: (90, 190, 200), 6: (220, 140, 190)}
SKIN = (250, 215, 185)
HAIR = (110, 70, 40)


def button_plate(w, h, pressed):
    c = Canvas(w, h)
    fill = darker(PLATE, 0.8) if pressed else PLATE
    outlined_rounded(c, 0, 0, w, h, min(w, h) // 4, fill, max(2, min(w, h) // 16))
    c.rounded(w * 0.12, h * 0.1, w * 0.76, h * 0.14, h * 0.07, lighter(fill, 0.35))
    return c


def deco_atlas(kind, variant):
    """A 3 x 3 grid of 80 x 40 pieces of one kind, so that any cut on that grid shows it."""
    c = Canvas(240, 120)
    for row in range(3):
        for col in range(3):
            x, y = col * 80, row * 40
            tint = [1.0, 0.85, 1.15][variant]
            if kind == "wall":
                base = tuple(min(255, int(v * tint)) for v in WALL)
                outlined_rounded(c, x, y, 80, 40, 2, base, 2)
                for bx in range(0, 80, 20):
                    c.rect(x + bx + (10 if row % 2 else 0), y + 19, 2, 2, darker(base))
                c.rect(x + 2, y + 19, 76, 2, darker(base, 0.75))
            elif kind == "floor":
                base = tuple(min(255, int(v * tint)) for v in FLOOR)
                outlined_diamond(c, x + 40, y + 20, 40, 20, base)
                c.diamond(x + 40, y + 20, 14, 7, lighter(base))
            elif kind == "chair":
                base = tuple(min(255, int(v * tint)) for v in CHAIR)
                outlined_rounded(c, x + 26, y + 2, 28, 20, 4, base, 2)
                outlined_ellipse(c, x + 40, y + 28, 22, 9, lighter(base, 0.2))
                c.rect(x + 28, y + 34, 3, 6, darker(base))
                c.rect(x + 49, y + 34, 3, 6, darker(base))
            elif kind == "register":
                base = tuple(min(255, int(v * tint)) for v in REGISTER)
                outlined_rounded(c, x + 8, y + 14, 64, 26, 3, base, 2)
                outlined_rounded(c, x + 22, y + 2, 36, 16, 3, lighter(base, 0.3), 2)
                c.rect(x + 28, y + 6, 24, 6, (60, 230, 120, 255))
            else:  # object: a potted plant
                base = tuple(min(255, int(v * tint)) for v in OBJECT)
                outlined_ellipse(c, x + 40, y + 15, 18, 13, base)
                outlined_rounded(c, x + 30, y + 24, 20, 16, 3, (170, 100, 60), 2)
    return c


def background(bg):
    c = Canvas(1024, 1024)
    sky = BACKGROUND if bg == 1 else (240, 200, 150)
    c.rect(0, 0, 1024, 1024, solid(sky))
    for i in range(0, 1024, 64):
        c.rect(i, 0, 32, 1024, lighter(sky, 0.12))
    c.rect(0, 0, 1024, 6, darker(sky))
    c.rect(0, 1018, 1024, 6, darker(sky))
    c.rect(0, 0, 6, 1024, darker(sky))
    c.rect(1018, 0, 6, 1024, darker(sky))
    return c


def ice_in_cup(c, cx, top, width, cup, flavour, scoops=1):
    """An ice: scoops over a tapered cup whose rim sits at `top` + the scoops' height."""
    r = width * 0.28
    rim = top + r * 1.6
    for i in range(scoops):
        outlined_ellipse(c, cx + (i - (scoops - 1) / 2) * r * 0.9, rim - r * 0.7 - i * r * 0.5, r, r * 0.9,
                         flavour, max(2, int(width / 40)))
    line = max(2, int(width / 40))
    half = width / 2
    height = width * 0.7
    c.shape((cx - half, rim, cx + half, rim + height),
            lambda px, py: rim <= py <= rim + height and abs(px - cx) <= half - (py - rim) * 0.3, darker(cup))
    c.shape((cx - half, rim, cx + half, rim + height),
            lambda px, py: rim + line <= py <= rim + height - line and
            abs(px - cx) <= half - line - (py - rim) * 0.3, solid(cup))


def cup_picture(index):
    """A cup's big picture: 1024 x 1024, two layers of 1024 x 512 drawn over each other. The upper half is
    the back of the cup (its inside, behind the flavours), the lower half its front (the body and the near
    lip, in front of them), so that flavours dropped into the rim sit inside the cup."""
    c = Canvas(1024, 1024)
    colour = CUPS[index % len(CUPS)]
    cx, rim, half, rim_h, bottom, foot = 512, 230, 250, 50, 500, 170
    line = 8

    def in_rim(px, py, grow=0):
        return ((px - cx) / (half + grow)) ** 2 + ((py - rim) / (rim_h + grow)) ** 2 <= 1.0

    def in_body(px, py, inset=0):
        if not (rim <= py <= bottom - inset):
            return False
        w = half + (foot - half) * (py - rim) / (bottom - rim)
        return abs(px - cx) <= w - inset

    # Back: the cup's inside seen over the rim.
    c.ellipse(cx, rim, half, rim_h, darker(colour))
    c.ellipse(cx, rim, half - line, rim_h - line, darker(colour, 0.75))
    # Front: the body below the rim's near edge, outlined, with the near lip drawn over it.
    box = (cx - half - line, 512 + rim - rim_h - line, cx + half + line, 512 + bottom)
    c.shape(box, lambda px, py: in_body(px, py - 512) and not in_rim(px, py - 512, -line), darker(colour))
    c.shape(box, lambda px, py: in_body(px, py - 512, line) and not in_rim(px, py - 512), solid(colour))
    c.shape(box, lambda px, py: py - 512 >= rim and in_rim(px, py - 512) and not in_rim(px, py - 512, -line),
            lighter(colour, 0.3))
    return c


def flavour_picture(index):
    c = Canvas(512, 512)
    outlined_ellipse(c, 256, 256, 200, 180, FLAVOURS[index % len(FLAVOURS)], 8)
    return c


def thumbnail(index):
    c = Canvas(100, 100)
    outlined_rounded(c, 0, 0, 100, 100, 12, (255, 250, 240), 2)
    ice_in_cup(c, 50, 10, 56, CUPS[index % len(CUPS)], FLAVOURS[index % len(FLAVOURS)])
    return c


# Toppings, painted about a centre at a scale (1 on their 512 x 512 picture).
def topping_painter(kind):
    def paint(c, cx, cy, s):
        if kind == "cherry":
            c.rect(cx + 4 * s, cy - 110 * s, 10 * s, 70 * s, solid((60, 120, 50)))
            outlined_ellipse(c, cx, cy, 70 * s, 66 * s, (210, 30, 50), max(2, int(6 * s)))
            c.ellipse(cx - 24 * s, cy - 22 * s, 14 * s, 10 * s, lighter((210, 30, 50), 0.6))
        elif kind == "wafer":
            outlined_rounded(c, cx - 40 * s, cy - 120 * s, 80 * s, 240 * s, 10 * s, (230, 190, 120),
                             max(2, int(6 * s)))
            for i in range(1, 6):
                c.rect(cx - 34 * s, cy - 120 * s + i * 40 * s, 68 * s, max(1, 4 * s), darker((230, 190, 120), 0.8))
        elif kind == "sprinkles":
            colours = [(240, 80, 120), (80, 170, 240), (250, 220, 60), (120, 210, 120), (250, 250, 250)]
            for i in range(15):
                x = cx + ((i * 71) % 200 - 100) * s
                y = cy + ((i * 113) % 160 - 80) * s
                c.rounded(x, y, 36 * s, 12 * s, 6 * s, solid(colours[i % len(colours)]))
        else:  # cookie
            outlined_ellipse(c, cx, cy, 100 * s, 96 * s, (190, 130, 70), max(2, int(6 * s)))
            for dx, dy in [(-40, -30), (30, -45), (45, 25), (-20, 40), (0, 0)]:
                c.ellipse(cx + dx * s, cy + dy * s, 12 * s, 10 * s, solid((90, 55, 30)))
    return paint


TOPPINGS = {9: "cherry", 10: "wafer", 11: "sprinkles", 12: "cookie"}


def topping_picture(kind):
    c = Canvas(512, 512)
    topping_painter(kind)(c, 256, 256, 1.0)
    return c


def topping_thumbnail(kind):
    c = Canvas(100, 100)
    outlined_rounded(c, 0, 0, 100, 100, 12, (255, 250, 240), 2)
    topping_painter(kind)(c, 50, 52, 0.32)
    return c


def star(c, cx, cy, outer, inner, rgba):
    """A five-pointed star, point up."""
    points = [(cx + (outer if i % 2 == 0 else inner) * math.sin(i * math.pi / 5),
               cy - (outer if i % 2 == 0 else inner) * math.cos(i * math.pi / 5)) for i in range(10)]

    def inside(px, py):
        hit = False
        for i in range(10):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % 10]
            if (y0 > py) != (y1 > py) and px < x0 + (py - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit
    c.shape((cx - outer, cy - outer, cx + outer, cy + outer), inside, rgba)


def sheet_of(folder, frames):
    """Frames (suffix, width, height, painter) side by side in one picture: the picture and its sheet."""
    width = sum(w for _, w, _, _ in frames)
    height = max(h for _, _, h, _ in frames)
    c = Canvas(width, height)
    placed, x = [], 0
    for suffix, w, h, paint in frames:
        paint(c, x, 0, w, h)
        placed.append(("%s/%s%s.png" % (folder, folder, suffix), x, 0, w, h))
        x += w
    return c, plist_text(placed, folder + ".png")


def named_sheet(texture, frames, width=1024):
    """Frames (full name, width, height, painter) packed in rows into one picture: the picture and its sheet."""
    placed, x, y, row = [], 0, 0, 0
    for name, w, h, paint in frames:
        if x + w > width:
            x, y, row = 0, y + row, 0
        placed.append((name, x, y, w, h, paint))
        x += w
        row = max(row, h)
    c = Canvas(max(x + w for _, x, _, w, _, _ in placed), y + row)
    for _, fx, fy, w, h, paint in placed:
        paint(c, fx, fy, w, h)
    return c, plist_text([(name, fx, fy, w, h) for name, fx, fy, w, h, _ in placed], texture)


def tab(rgb, selected):
    """A tab of the production screen: lit and raised when selected, with a mark of its page."""
    def paint(c, x, y, w, h):
        fill = rgb if selected else darker(rgb, 0.75)
        outlined_rounded(c, x, y + (0 if selected else 6), w, h - (0 if selected else 6), 14, fill, 3)
        c.rounded(x + w * 0.3, y + h * 0.38, w * 0.4, h * 0.24, h * 0.1, lighter(fill, 0.6 if selected else 0.3))
    return paint


# Segments of a seven-segment digit: (x, y, w, h) in a 10 x 18 cell, rows from the top.
SEGMENTS = {"a": (2, 0, 6, 2), "b": (8, 1, 2, 8), "c": (8, 9, 2, 8), "d": (2, 16, 6, 2), "e": (0, 9, 2, 8),
            "f": (0, 1, 2, 8), "g": (2, 8, 6, 2)}
DIGIT_SEGMENTS = ["abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"]


def digit(n, rgb):
    """The digit n in seven segments over the whole frame, with a darker outline."""
    def paint(c, x, y, w, h):
        sx, sy = w / 12.0, h / 20.0
        for grow, colour in ((1, darker(rgb)), (0, solid(rgb))):
            for segment in DIGIT_SEGMENTS[n]:
                gx, gy, gw, gh = SEGMENTS[segment]
                c.rect(x + (gx + 1 - grow * 0.5) * sx, y + (gy + 1 - grow * 0.5) * sy,
                       (gw + grow) * sx, (gh + grow) * sy, colour)
    return paint


def sparkle(c, x, y, w, h):
    """A four-pointed white sparkle with a soft yellow glow."""
    cx, cy = x + w / 2, y + h / 2
    c.ellipse(cx, cy, w * 0.3, h * 0.3, (255, 250, 200, 120))
    c.diamond(cx, cy, w * 0.08, h * 0.5, (255, 255, 255, 255))
    c.diamond(cx, cy, w * 0.5, h * 0.08, (255, 255, 255, 255))


def painted(w, h, paint):
    c = Canvas(w, h)
    paint(c, 0, 0, w, h)
    return c


def tank_glass(c, x, y, w, h):
    """A tank's glass: an outline with a highlight, clear inside so the flavour shows."""
    edge = (120, 170, 200, 255)
    for rx, ry, rw, rh in ((x, y, w, 4), (x, y + h - 4, w, 4), (x, y, 4, h), (x + w - 4, y, 4, h)):
        c.rect(rx, ry, rw, rh, edge)
    c.rect(x + 12, y + 14, 6, h - 40, (255, 255, 255, 140))


def tank_cover(c, x, y, w, h):
    """The cover of a tank not in use: a grey lid with a keyhole."""
    outlined_rounded(c, x, y, w, h, 12, (180, 180, 190), 4)
    c.ellipse(x + w / 2, y + h * 0.42, w * 0.08, w * 0.08, solid((90, 90, 100)))
    c.rect(x + w / 2 - w * 0.03, y + h * 0.42, w * 0.06, h * 0.16, solid((90, 90, 100)))


def plus_mark(c, x, y, w, h):
    outlined_ellipse(c, x + w / 2, y + h / 2, w / 2, h / 2, (120, 200, 110), 3)
    c.rect(x + w * 0.42, y + h * 0.2, w * 0.16, h * 0.6, solid((255, 255, 255)))
    c.rect(x + w * 0.2, y + h * 0.42, w * 0.6, h * 0.16, solid((255, 255, 255)))


def spoon_mark(c, x, y, w, h):
    """The stir mark: a spoon in a circle."""
    outlined_ellipse(c, x + w / 2, y + h / 2, w / 2, h / 2, (250, 200, 80), 3)
    c.ellipse(x + w * 0.5, y + h * 0.34, w * 0.14, h * 0.18, solid((150, 110, 60)))
    c.rect(x + w * 0.46, y + h * 0.4, w * 0.08, h * 0.42, solid((150, 110, 60)))


def bowl(c, x, y, w, h):
    """The stir bowl seen from above: rim, inside and a swirl of batter."""
    outlined_ellipse(c, x + w / 2, y + h / 2, w / 2 - 2, h / 2 - 2, (230, 230, 240), 8)
    c.ellipse(x + w / 2, y + h / 2, w * 0.36, h * 0.36, solid((250, 236, 210)))
    c.ellipse(x + w / 2, y + h / 2, w * 0.12, h * 0.12, solid((240, 210, 170)))


def circle_arrow(c, x, y, w, h):
    """The start arrow: a ring with a head, the way to stir."""
    cx, cy, r = x + w / 2, y + h / 2, min(w, h) / 2 - 6
    c.shape((x, y, x + w, y + h), lambda px, py: r - 8 <= math.hypot(px - cx, py - cy) <= r and
            not (px > cx and py < cy), solid((240, 120, 80)))
    c.diamond(cx + r - 4, cy, 14, 10, solid((240, 120, 80)))


def down_arrow(c, x, y, w, h):
    c.rect(x + w * 0.38, y, w * 0.24, h * 0.55, solid((240, 120, 80)))
    c.shape((x, y + h * 0.5, x + w, y + h),
            lambda px, py: abs(px - (x + w / 2)) <= (y + h - py) * 0.9, solid((240, 120, 80)))


def material_thumbnail(kind):
    """A store material's thumbnail: a carton of milk or a heap of sugar cubes."""
    c = Canvas(100, 100)
    outlined_rounded(c, 0, 0, 100, 100, 12, (255, 250, 240), 2)
    if kind == "milk":
        outlined_rounded(c, 30, 26, 40, 60, 4, (250, 250, 255), 3)
        c.shape((30, 10, 70, 28), lambda px, py: abs(px - 50) <= (py - 10) * 1.2, solid((120, 170, 230)))
        c.rect(34, 50, 32, 14, solid((120, 170, 230)))
    else:
        for x, y in ((24, 58), (52, 58), (38, 34)):
            outlined_rounded(c, x, y, 26, 26, 4, (255, 255, 255), 2)
    return c


def tray(index):
    """A flavour in its tray: a mound of the flavour's colour."""
    def paint(c, x, y, w, h):
        colour = FLAVOURS[index % len(FLAVOURS)]
        outlined_ellipse(c, x + w / 2, y + h * 0.62, w * 0.46, h * 0.34, colour, 4)
        c.ellipse(x + w * 0.38, y + h * 0.5, w * 0.12, h * 0.06, lighter(colour, 0.6))
    return paint


def plate(rgb):
    return lambda c, x, y, w, h: c.rect(x, y, w, h, solid(rgb))


def home_pictures():
    """The home screen's own pictures: the count badge, the cleanliness bar and the popularity plate."""
    badge = Canvas(36, 36)
    outlined_ellipse(badge, 18, 18, 18, 18, (230, 60, 60), 3)
    bar = Canvas(180, 22)
    outlined_rounded(bar, 0, 0, 180, 22, 10, (110, 200, 120), 2)
    popularity = Canvas(180, 44)
    outlined_rounded(popularity, 0, 0, 180, 44, 12, (255, 236, 200), 3)
    outlined_ellipse(popularity, 24, 22, 14, 14, (240, 110, 140), 2)
    # The cleanliness sign: a round plate with an arrow up, a level bar or an arrow down.
    sign = Canvas(44, 44)
    outlined_ellipse(sign, 22, 22, 22, 22, (255, 250, 240), 2)
    up = Canvas(28, 28)
    up.shape((0, 0, 28, 28), lambda px, py: abs(px - 14) <= py * 0.5 and py >= 2, solid((90, 180, 90)))
    down = Canvas(28, 28)
    down.shape((0, 0, 28, 28), lambda px, py: abs(px - 14) <= (28 - py) * 0.5 and py <= 26, solid((220, 80, 70)))
    level = Canvas(28, 28)
    level.rect(2, 10, 24, 8, solid((230, 190, 60)))
    return [("home_badge.png", badge.png()), ("home_bar.png", bar.png()),
            ("home_popularity_base.png", popularity.png()), ("home_crean_value_base.png", sign.png()),
            ("home_crean_value_up.png", up.png()), ("home_crean_value_down.png", down.png()),
            ("home_crean_value_normal.png", level.png()), ("home_dirt.png", dirt_overlay().png())]


def dirt_overlay():
    """The dirt over a dirty shop's floor: brown smudges scattered on a clear picture, the same each run."""
    c = Canvas(320, 400)
    seed = 23
    for _ in range(70):
        seed = (seed * 1103515245 + 12345) % 2 ** 31
        cx, cy = seed % 320, (seed // 320) % 400
        r = 6 + seed % 14
        c.ellipse(cx, cy, r * 1.4, r, (110, 80, 50, 110))
    return c


def round_plate(rgb):
    return lambda c, x, y, w, h: outlined_ellipse(c, x + w / 2, y + h / 2, w / 2, h / 2, rgb, 3)


def title_plate(rgb):
    """A title's plate: a rounded plate with a bar where the title's letters would be."""
    def paint(c, x, y, w, h):
        outlined_rounded(c, x, y, w, h, h // 4, rgb, 3)
        c.rect(x + w * 0.15, y + h * 0.42, w * 0.7, h * 0.16, solid(darker(rgb, 0.7)))
    return paint


def type_icon(n):
    """The taste-type icon n (1 to 8): a scoop of that type's colour on a cone."""
    def paint(c, x, y, w, h):
        c.shape((x, y + h * 0.45, x + w, y + h),
                lambda px, py: abs(px - (x + w / 2)) <= (y + h - py) * 0.45, solid((210, 160, 90)))
        outlined_ellipse(c, x + w / 2, y + h * 0.38, w * 0.36, h * 0.32, FLAVOURS[(n - 1) % len(FLAVOURS)])
    return paint


def coin(c, x, y, w, h):
    outlined_ellipse(c, x + w / 2, y + h / 2, w / 2, h / 2, (250, 200, 40), 3)
    c.rect(x + w / 2 - 2, y + h * 0.28, 4, h * 0.44, darker((250, 200, 40), 0.7))


def ticket(c, x, y, w, h):
    outlined_rounded(c, x, y + h * 0.15, w, h * 0.7, 4, (240, 110, 150), 2)
    c.rect(x + w * 0.68, y + h * 0.25, 2, h * 0.5, lighter((240, 110, 150), 0.6))


def rotation_handle(c, x, y, w, h):
    """The handle that turns a placed piece: a round blue button with a white arrow tip."""
    outlined_ellipse(c, x + w / 2, y + h / 2, w / 2 - 1, h / 2 - 1, (90, 160, 230))
    c.diamond(x + w / 2, y + h / 2, w * 0.22, h * 0.22, (255, 255, 255, 255))


def rotation_centre(c, x, y, w, h):
    outlined_ellipse(c, x + w / 2, y + h / 2, w / 2 - 1, h / 2 - 1, (250, 250, 250))


def rarity_star(c, x, y, w, h):
    star(c, x + w / 2, y + h / 2 + 1, w / 2, w / 4.6, darker((250, 200, 40), 0.7))
    star(c, x + w / 2, y + h / 2 + 1, w / 2 - 3, w / 4.6 - 1.5, solid((250, 210, 60)))


# Figure parts: (suffix, width, height, painter). Front parts face the viewer, back parts show the hair.
def part_painter(kind, colour):
    def paint(c, x, y, w, h):
        if kind in ("head", "b_head"):
            outlined_ellipse(c, x + w / 2, y + h / 2, w / 2, h / 2, SKIN)
        elif kind == "face":
            c.ellipse(x + w * 0.32, y + h * 0.45, 3, 4, (40, 30, 30, 255))
            c.ellipse(x + w * 0.68, y + h * 0.45, 3, 4, (40, 30, 30, 255))
            c.rect(x + w * 0.4, y + h * 0.72, w * 0.2, 2, (180, 60, 60, 255))
        elif "hair" in kind:
            outlined_ellipse(c, x + w / 2, y + h / 2, w / 2, h / 2, HAIR)
        elif kind in ("body", "body2", "b_body", "b_body2", "body_2"):
            outlined_rounded(c, x, y, w, h, 8, colour, 3)
        elif "arm" in kind or "leg" in kind or kind == "waist" or kind == "waist2":
            outlined_rounded(c, x, y, w, h, min(w, h) / 2, darker(colour, 0.8), 2)
        elif "hand" in kind or kind == "neck":
            outlined_ellipse(c, x + w / 2, y + h / 2, w / 2, h / 2, SKIN)
        elif "foot" in kind:
            outlined_rounded(c, x, y, w, h, 4, (80, 60, 50), 2)
        elif "ice" in kind:
            ice_in_cup(c, x + w / 2, y, w, CUPS[0], FLAVOURS[2])
        else:  # accessory, glasses, other
            outlined_rounded(c, x, y, w, h, 3, lighter(colour), 2)
    return paint


def part_size(kind):
    if "head" in kind or "hair" in kind:
        return 64, 60
    if kind == "face":
        return 48, 36
    if "body" in kind:
        return 56, 64
    if "arm" in kind or "leg" in kind:
        return 18, 48
    if "waist" in kind:
        return 56, 20
    if "foot" in kind:
        return 24, 12
    if "ice" in kind:
        return 32, 40
    return 18, 18


def bubble(c, x, y, w, h, fill):
    """A speech bubble over a figure's head, its tail pointing down."""
    line = 2
    tail = h * 0.2
    c.shape((x + w * 0.35, y + h - tail - 2, x + w * 0.65, y + h),
            lambda px, py: abs(px - (x + w / 2)) <= (y + h - py) * 0.6, darker(fill, 0.6))
    outlined_rounded(c, x, y, w, h - tail, h * 0.25, fill, line)
    c.shape((x + w * 0.38, y + h - tail - line, x + w * 0.62, y + h - line),
            lambda px, py: abs(px - (x + w / 2)) <= (y + h - line - py) * 0.5 - 1, solid(fill))


def heart(c, cx, cy, r, rgb):
    c.ellipse(cx - r * 0.5, cy - r * 0.2, r * 0.55, r * 0.55, solid(rgb))
    c.ellipse(cx + r * 0.5, cy - r * 0.2, r * 0.55, r * 0.55, solid(rgb))
    c.shape((cx - r, cy - r * 0.2, cx + r, cy + r),
            lambda px, py: py >= cy - r * 0.2 and abs(px - cx) <= (cy + r - py) * 0.9, solid(rgb))


def thanks_sheet():
    """The bubble of a customer leaving with thanks: its picture and sheet."""
    c = Canvas(64, 64)
    bubble(c, 2, 2, 60, 60, (255, 228, 236))
    heart(c, 32, 24, 14, (230, 70, 110))
    return [("03_home.png", c.png()),
            ("03_home.plist", plist_text([("03_home/03_home_0024.png", 0, 0, 64, 64)], "03_home.png"))]


def plist_text(frames, texture):
    """A frame sheet (format 2): frames are (name, x, y, w, h) in the picture `texture`."""
    entries = "".join(
        "        <key>%s</key>\n        <dict>\n"
        "            <key>frame</key><string>{{%d,%d},{%d,%d}}</string>\n"
        "            <key>offset</key><string>{0,0}</string>\n"
        "            <key>rotated</key><false/>\n"
        "            <key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>\n"
        "            <key>sourceSize</key><string>{%d,%d}</string>\n        </dict>\n"
        % (name, x, y, w, h, w, h, w, h) for name, x, y, w, h in frames)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
            '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n<plist version="1.0">\n<dict>\n'
            "    <key>frames</key>\n    <dict>\n" + entries + "    </dict>\n"
            "    <key>metadata</key>\n    <dict>\n        <key>format</key><integer>2</integer>\n"
            "        <key>textureFileName</key><string>%s</string>\n    </dict>\n</dict>\n</plist>\n"
            % texture)


def sheet(folder, prefix, suffixes, colour, texture):
    """One figure's parts packed into a picture: the picture and its sheet's text."""
    placed, x, y, row = [], 0, 0, 0
    for suffix in suffixes:
        w, h = part_size(suffix.lstrip("_").replace("f_", "", 1))
        if x + w > 256:
            x, y, row = 0, y + row + 2, 0
        placed.append((suffix, x, y, w, h))
        x += w + 2
        row = max(row, h)
    c = Canvas(256, y + row)
    for suffix, fx, fy, w, h in placed:
        part_painter(suffix.lstrip("_").replace("f_", "", 1), colour)(c, fx, fy, w, h)
    frames = [("%s/%s%s.png" % (folder, prefix, suffix), fx, fy, w, h) for suffix, fx, fy, w, h in placed]
    return c, plist_text(frames, texture)


CUSTOMER_FRONT = ["_f_hair_b2", "_f_hair_b", "_f_arm_b", "_f_hand_b", "_f_foot_b", "_f_leg_b", "_f_foot",
                  "_f_leg", "_f_body2", "_f_body", "_f_arm", "_f_neck", "_f_head", "_f_face", "_f_ice",
                  "_f_hand", "_f_hair"]
CUSTOMER_BACK = ["_b_hand_b", "_b_arm_b", "_b_foot_b", "_b_leg_b", "_b_ice", "_b_head", "_b_foot", "_b_leg",
                 "_b_body", "_b_body2", "_b_hand", "_b_arm", "_b_neck", "_b_hairb", "_b_hair"]
# The mascot's default parts by slot prefix: hair, tops and bottoms come as sheets, the rest as pictures.
MASCOT = {110001: ["_hair_b", "_hair"], 160001: ["_arm_b", "_hand_b", "_body", "_body_2", "_arm", "_hand"],
          170001: ["_foot_b", "_leg_b", "_waist", "_foot", "_leg", "_waist2"]}
MASCOT_PICTURES = {120001: "_face", 130001: "_acce", 140001: "_glass", 150001: "_other"}
MASCOT_COLOUR = (240, 150, 60)


AVATAR_CHOICES = [(240, 150, 60), (230, 110, 140), (90, 160, 220), (120, 190, 100), (170, 120, 210)]


def avatar_choice(colour, chosen):
    """One of the registration's five starting looks: the mascot on a card, lit when chosen."""
    c = Canvas(100, 160)
    outlined_rounded(c, 0, 0, 100, 160, 12, (255, 236, 200) if chosen else (200, 195, 190), 4 if chosen else 2)
    outlined_ellipse(c, 50, 44, 26, 26, SKIN)
    c.ellipse(50, 28, 26, 14, solid(HAIR))
    c.ellipse(41, 48, 3, 4, (40, 30, 30, 255))
    c.ellipse(59, 48, 3, 4, (40, 30, 30, 255))
    outlined_rounded(c, 26, 72, 48, 48, 8, colour if chosen else darker(colour, 0.7), 3)
    outlined_rounded(c, 32, 118, 14, 30, 6, (80, 80, 120), 2)
    outlined_rounded(c, 54, 118, 14, 30, 6, (80, 80, 120), 2)
    return c


def everything():
    """(relative path, bytes) of every picture and sheet."""
    out = []
    for w, h in [(200, 70), (200, 80), (320, 84), (110, 44), (48, 48), (150, 90)]:
        out.append(("btn_plate_%dx%d.png" % (w, h), button_plate(w, h, False).png()))
        out.append(("btn_plate_%dx%d_on.png" % (w, h), button_plate(w, h, True).png()))
    # The title's repair button when its layout lacks one.
    out.append(("default_texture.png", button_plate(110, 44, False).png()))
    out.append(("default_texture.plist",
                plist_text([("default_texture/00_common_btn_dataup.png", 0, 0, 110, 44)], "default_texture.png")))
    out += home_pictures()
    for n, colour in enumerate(AVATAR_CHOICES, 1):
        out.append(("register_ava%d_on.png" % n, avatar_choice(colour, True).png()))
        out.append(("register_ava%d_off.png" % n, avatar_choice(colour, False).png()))
    kinds = {1: "wall", 2: "floor", 3: "chair", 4: "register", 5: "object"}
    for category, kind in kinds.items():
        for variant in range(3):
            out.append(("deko_%d.png" % (category * 100 + variant + 1), deco_atlas(kind, variant).png()))
    for bg in (1, 2):
        out.append(("Main_bg%03d.png" % bg, background(bg).png()))
    for index in range(8):
        item = index + 1
        out.append(("i_%d.png" % item, (cup_picture(index) if item <= 4 else flavour_picture(index)).png()))
        out.append(("Thum_%d.png" % item, thumbnail(index).png()))
    for item, kind in TOPPINGS.items():
        out.append(("i_%d.png" % item, topping_picture(kind).png()))
        out.append(("Thum_%d.png" % item, topping_thumbnail(kind).png()))
    # The ice-making sheet: the two dialog title plates, the rarity star and the rotation handle with its
    # centre mark.
    picture, plist = sheet_of("05_icemake", [("_0027", 240, 60, plate((200, 170, 240))),
                                             ("_0029", 240, 60, plate((240, 210, 150))),
                                             ("_0004", 28, 28, rarity_star),
                                             ("_btn_rotation", 32, 32, rotation_handle),
                                             ("_rotation_center", 16, 16, rotation_centre)])
    out += [("05_icemake.png", picture.png()), ("05_icemake.plist", plist)]
    # The common sheet: the eight taste-type icons (also the home's daily ice), the two currencies, the
    # news title plate, the daily ice's round plate and the experience star of a sale.
    picture, plist = sheet_of("00_common", [("_ice%d" % n, 40, 40, type_icon(n)) for n in range(1, 9)] +
                              [("_gold", 32, 32, coin), ("_ticket", 40, 32, ticket),
                               ("_0072", 300, 56, title_plate((255, 236, 200))),
                               ("_daily", 64, 64, round_plate((255, 250, 240))), ("_exp", 32, 32, rarity_star)])
    out += [("00_common.png", picture.png()), ("00_common.plist", plist)]
    # The production screen's tabs: flavour making, ice making, the showcase.
    frames = []
    for n, (rgb, on) in enumerate([((250, 170, 200), "_on"), ((140, 200, 240), "_on"), ((250, 210, 120), "on")], 1):
        frames += [("show_case/MIX_tab%d_off.png" % n, 212, 72, tab(rgb, False)),
                   ("show_case/MIX_tab%d%s.png" % (n, on), 212, 72, tab(rgb, True))]
    # The showcase's own: the stock messages (stock to drag, no stock), the bouncing arrow and a tile's
    # marks (the empty case, the slot to buy, the lock, sold out, the price plate and the count mark).
    frames += [("show_case/MIX_text1.png", 360, 48, title_plate((255, 244, 210))),
               ("show_case/MIX_text2.png", 360, 48, title_plate((240, 220, 220))),
               ("show_case/MIX_arrow.png", 40, 40, round_plate((250, 160, 80))),
               ("show_case/MIX_case_empty.png", 120, 120, round_plate((225, 235, 245))),
               ("show_case/MIX_case_add.png", 60, 60, round_plate((140, 220, 140))),
               ("show_case/MIX_case_lock.png", 48, 48, plate((150, 150, 160))),
               ("show_case/MIX_soldout.png", 110, 36, title_plate((240, 110, 110))),
               ("show_case/MIX_textarea.png", 120, 32, title_plate((255, 250, 235))),
               ("show_case/MIX_number.png", 32, 32, round_plate((250, 200, 90)))]
    picture, plist = named_sheet("show_case.png", frames)
    out += [("show_case.png", picture.png()), ("show_case.plist", plist)]
    # The flavour-making sheet: the dialog title plates, the sparkle and the level digits.
    sheet_picture, plist = named_sheet("03_flavor_make.png", [
        ("03_flavor_make/03_flavor_make_0002.png", 240, 60, plate((250, 170, 190))),
        ("03_flavor_make/03_flavor_make_0024.png", 240, 60, plate((170, 220, 160))),
        ("03_flavor_make/03_flavor_make_0025.png", 240, 60, plate((160, 200, 230))),
        ("03_flavor_make/03_flavor_make_0012.png", 240, 60, plate((250, 210, 140))),
        ("03_flavor_make/03_flavor_make_0026.png", 240, 60, plate((235, 170, 160))),
        ("03_flavor_make/effect_kira.png", 128, 128, sparkle)] +
        [("03_flavor_make/03_flavor_make_count_%d.png" % n, 16, 20, digit(n, (250, 250, 250))) for n in range(10)])
    out += [("03_flavor_make.png", sheet_picture.png()), ("03_flavor_make.plist", plist)]
    # The stir game's gauge digits: laps, the lap cap, seconds, and the big countdown.
    frames = []
    for n in range(10):
        frames += [("flavor_blend_gage_2/MIX_gage_count_%d.png" % n, 30, 44, digit(n, (250, 140, 60))),
                   ("flavor_blend_gage_2/MIX_gage_count_s_%d.png" % n, 18, 26, digit(n, (200, 160, 120))),
                   ("flavor_blend_gage_2/MIX_gage_time_%d.png" % n, 22, 32, digit(n, (90, 170, 230)))]
    frames += [("flavor_blend_gage_2/MIX_time_count_%d.png" % n, 80, 120, digit(n, (240, 90, 90))) for n in range(6)]
    sheet_picture, plist = named_sheet("flavor_blend_gage_2.png", frames)
    out += [("flavor_blend_gage_2.png", sheet_picture.png()), ("flavor_blend_gage_2.plist", plist)]
    # The tank screen, the recipe screen and the stir game.
    for name, w, h, paint in [("flavor_tank_glass", 136, 180, tank_glass), ("flavor_tank_cover", 136, 180, tank_cover),
                              ("flavor_mark_add", 60, 60, plus_mark), ("flavor_mark_stir", 44, 44, spoon_mark),
                              ("flavor_mark_ticket", 44, 32, ticket), ("flavor_mark_complete", 110, 44,
                                                                       title_plate((150, 220, 120))),
                              ("flavor_bowl", 400, 400, bowl), ("flavor_arrow", 160, 160, circle_arrow),
                              ("flavor_drag_down", 60, 60, down_arrow),
                              ("flavor_material_base", 150, 150, plate((255, 236, 200))),
                              ("flavor_gage_base", 400, 36, plate((220, 220, 230))),
                              ("flavor_gage_bar", 392, 28, plate((120, 210, 120))),
                              ("flavor_result_good", 200, 60, title_plate((250, 210, 120))),
                              ("flavor_result_failure", 200, 60, title_plate((200, 200, 210))),
                              ("flavor_result_message", 300, 50, title_plate((255, 236, 200)))]:
        out.append((name + ".png", painted(w, h, paint).png()))
    for item in range(1, 10):
        out.append(("tray_%d.png" % item, painted(110, 110, tray(item - 1)).png()))
    # The flavour materials of the store.
    out += [("Thum_101.png", material_thumbnail("milk").png()), ("Thum_102.png", material_thumbnail("sugar").png())]
    out += thanks_sheet()
    for npc, colour in CUSTOMERS.items():
        front, front_plist = sheet("%04d" % npc, "%04d" % npc, CUSTOMER_FRONT, colour, "%04d_Plist.png" % npc)
        back, back_plist = sheet("%04d_b" % npc, "%04d" % npc, CUSTOMER_BACK, colour, "%04d_b_Plist.png" % npc)
        out += [("%04d/%04d_Plist.png" % (npc, npc), front.png()),
                ("%04d/%04d_Plist.plist" % (npc, npc), front_plist),
                ("%04d_b/%04d_b_Plist.png" % (npc, npc), back.png()),
                ("%04d_b/%04d_b_Plist.plist" % (npc, npc), back_plist)]
    for part, suffixes in MASCOT.items():
        folder = "%06d" % (part // 10 * 10)
        picture, plist = sheet(folder, "%06d" % part, suffixes, MASCOT_COLOUR, "%06d_Plist.png" % part)
        out += [("%s/%06d_Plist.png" % (folder, part), picture.png()),
                ("%s/%06d_Plist.plist" % (folder, part), plist)]
    for part, suffix in MASCOT_PICTURES.items():
        w, h = part_size(suffix.lstrip("_"))
        c = Canvas(w, h)
        part_painter(suffix.lstrip("_"), MASCOT_COLOUR)(c, 0, 0, w, h)
        out.append(("%06d/%06d%s.png" % (part // 10 * 10, part, suffix), c.png()))
    return [(path, data if isinstance(data, bytes) else data.encode()) for path, data in out]


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for path, data in everything():
        full = os.path.join(ROOT, path)
        if check:
            try:
                with open(full, "rb") as f:
                    if f.read() != data:
                        stale.append(path)
            except OSError:
                stale.append(path)
            continue
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)
    if stale:
        print("differs from scripts/make_art.py: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
