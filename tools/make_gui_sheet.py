#!/usr/bin/env python3
"""Draws the GUI sprite sheet: popup frames, buttons, tiles, bubbles,
currency icons, check boxes and the other interface images.

Run from anywhere: python3 tools/make_gui_sheet.py
Writes Resources/Atlases/gui.png and Resources/Atlases/gui.plist (format 2;
some frames stored turned). Standard library only; same output every run.
"""
import math
import os

import make_sprite_sheet as mss
from make_sprite_sheet import capsule, circle, ellipse, lerp, polygon, radial, rounded_rect, union, vertical
from sheetpack import RectCanvas, write_sheet

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

WOOD_DARK = (120, 78, 44)
WOOD = (176, 124, 74)
PARCHMENT = (246, 226, 186)
PARCHMENT_DARK = (226, 196, 146)
BOOK_PAGE = (248, 234, 204)


def canvas(w, h):
    return RectCanvas(w, h)


# --- frames, panels, tiles ---

def frame_corner(outer, inner, size=32):
    # Top-left corner of a nine-slice frame; the frame mirrors it.
    c = canvas(size, size)
    c.paint(rounded_rect(0, 0, size * 2, size * 2, 14), outer)
    c.paint(rounded_rect(6, 6, size * 2, size * 2, 9), vertical(6, size, lerp(outer, (255, 255, 255), 0.25), outer))
    c.paint(rounded_rect(12, 12, size * 2, size * 2, 5), inner)
    return c


def frame_edge(outer, inner, size=32, length=8):
    # A horizontal slice of the top edge.
    c = canvas(length, size)
    c.paint(lambda x, y: y >= 0, outer)
    c.paint(lambda x, y: y >= 6, vertical(6, size, lerp(outer, (255, 255, 255), 0.25), outer))
    c.paint(lambda x, y: y >= 12, inner)
    return c


def flat(w, h, colour):
    c = canvas(w, h)
    c.paint(lambda x, y: True, colour)
    return c


def tile_corner(fill, rim, size=16):
    c = canvas(size, size)
    c.paint(rounded_rect(0, 0, size * 2, size * 2, 8), rim)
    c.paint(rounded_rect(3, 3, size * 2, size * 2, 6), fill)
    return c


def tile_edge(fill, rim, size=16, length=8):
    c = canvas(length, size)
    c.paint(lambda x, y: True, rim)
    c.paint(lambda x, y: y >= 3, fill)
    return c


def border_corner(colour, size=16):
    c = canvas(size, size)
    c.paint(lambda x, y: (x - size) ** 2 + (y - size) ** 2 <= (size - 0.5) ** 2 and
            (x - size) ** 2 + (y - size) ** 2 >= (size - 4.5) ** 2, colour)
    return c


def border_edge(colour, size=16, length=8):
    c = canvas(length, size)
    c.paint(lambda x, y: 0.5 <= y <= 4.5, colour)
    return c


def panel_strip(kind):
    """Left end, middle slice and right end of one strip of the panel."""
    heights = {"title": 60, "top": 16, "middle": 8, "bottom": 16}
    h = heights[kind]
    rim, fill, title = PARCHMENT_DARK, PARCHMENT, (150, 60, 40)

    def part(width, left_edge, right_edge):
        c = canvas(width, h)
        def inside(x, y, r=10):
            top = kind in ("title", "top")
            bottom = kind == "bottom"
            qx = max((r - x) if left_edge else 0.0, (x - (width - r)) if right_edge else 0.0, 0.0)
            qy = max((r - y) if top else 0.0, (y - (h - r)) if bottom else 0.0, 0.0)
            return qx * qx + qy * qy <= r * r
        c.paint(inside, rim)
        inner = lambda x, y: inside(x - (3 if left_edge else 0) + (3 if right_edge else 0), y) and \
            (x >= 3 or not left_edge) and (x <= width - 3 or not right_edge) and \
            (y >= 3 or kind not in ("title", "top")) and (y <= h - 3 or kind != "bottom")
        c.paint(inner, fill)
        if kind == "title":
            c.paint(lambda x, y: inner(x, y) and 8 <= y <= h - 8, vertical(8, h - 8, lerp(title, (255, 255, 255), 0.2), title))
        return c
    return part(20, True, False), part(8, False, False), part(20, False, True)


# --- buttons: a rounded left end and a middle slice ---

def button_end(top, bottom, h=56, w=28):
    c = canvas(w, h)
    c.paint(rounded_rect(0, 2, w * 2, h, 20), (0, 0, 0, 70))
    c.paint(rounded_rect(0, 0, w * 2, h - 4, 20), vertical(0, h - 4, top, bottom))
    c.paint(rounded_rect(5, 4, w * 2, h * 0.45, 12), (255, 255, 255, 60))
    return c


def button_middle(top, bottom, h=56, w=8):
    c = canvas(w, h)
    c.paint(lambda x, y: 2 <= y <= h, (0, 0, 0, 70))
    c.paint(lambda x, y: y <= h - 4, vertical(0, h - 4, top, bottom))
    c.paint(lambda x, y: 4 <= y <= h * 0.45, (255, 255, 255, 60))
    return c


BUTTONS = {
    "01": ((236, 222, 196), (196, 170, 130)),
    "02": ((176, 210, 60), (112, 150, 20)),   # green: ordinary text buttons
    "03": ((250, 196, 70), (214, 132, 24)),   # gold: coin prices
    "04": ((214, 92, 70), (160, 48, 36)),     # red: close
    "05": ((204, 204, 204), (140, 140, 140)),  # grey: not yet possible
    "06": ((96, 200, 214), (40, 140, 158)),   # teal: rune prices
    "09": ((150, 120, 210), (100, 70, 160)),
    "10": ((120, 170, 240), (60, 110, 200)),
    "11": ((240, 170, 60), (214, 150, 20)),   # amber: influence prices / cancel
    "12": ((200, 200, 120), (150, 150, 70)),
    "13": ((240, 130, 170), (190, 70, 120)),
    "14": ((200, 160, 110), (150, 110, 70)),
}


# --- icons ---

def coin(size=40, scale=1.0):
    c = canvas(size, size)
    r = size / 2 - 2
    c.paint(circle(size / 2, size / 2 + 1, r), (150, 96, 20))
    c.paint(circle(size / 2, size / 2, r), radial(size * 0.4, size * 0.35, r * 1.6, (255, 236, 130), (226, 160, 30)))
    c.paint(circle(size / 2, size / 2, r * 0.62), (238, 184, 50))
    c.paint(ellipse(size * 0.38, size * 0.34, r * 0.3, r * 0.18, -30), (255, 255, 255, 140))
    return c


def rune(size=40):
    c = canvas(size, size)
    s = size
    gem = polygon([(s * 0.5, 2), (s - 4, s * 0.4), (s * 0.5, s - 2), (4, s * 0.4)])
    c.paint(gem, radial(s * 0.4, s * 0.3, s * 0.8, (170, 250, 255), (30, 140, 170)))
    c.paint(polygon([(s * 0.5, 6), (s * 0.72, s * 0.4), (s * 0.5, s * 0.5), (s * 0.28, s * 0.4)]), (255, 255, 255, 90))
    return c


def influence(size=40):
    c = canvas(size, size)
    s = size
    points = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        r = s * 0.46 if k % 2 == 0 else s * 0.2
        points.append((s / 2 + r * math.cos(a), s / 2 + 1 + r * math.sin(a)))
    c.paint(polygon(points), radial(s * 0.45, s * 0.4, s * 0.6, (255, 220, 140), (214, 120, 20)))
    return c


def star(size=40, inner=(255, 250, 180), outer=(240, 180, 20)):
    c = canvas(size, size)
    s = size
    points = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        r = s * 0.48 if k % 2 == 0 else s * 0.22
        points.append((s / 2 + r * math.cos(a), s / 2 + 1 + r * math.sin(a)))
    c.paint(polygon(points), radial(s / 2, s / 2, s * 0.5, inner, outer))
    return c


def x_icon():
    c = canvas(44, 44)
    c.paint(circle(22, 23, 20), (90, 24, 16))
    c.paint(circle(22, 22, 20), radial(18, 16, 30, (240, 110, 90), (180, 40, 30)))
    c.paint(capsule(14, 14, 30, 30, 3.2), (255, 255, 255))
    c.paint(capsule(30, 14, 14, 30, 3.2), (255, 255, 255))
    return c


def check_box(checked):
    c = canvas(40, 40)
    c.paint(rounded_rect(2, 2, 38, 38, 7), WOOD_DARK)
    c.paint(rounded_rect(5, 5, 35, 35, 5), PARCHMENT)
    if checked:
        c.paint(union(capsule(10, 20, 17, 29, 3), capsule(17, 29, 32, 9, 3)), (60, 150, 40))
    return c


def speaker(with_notes):
    c = canvas(44, 40)
    c.paint(polygon([(6, 14), (14, 14), (24, 5), (24, 35), (14, 26), (6, 26)]), WOOD_DARK)
    if with_notes:
        c.paint(union(capsule(30, 8, 30, 26, 1.6), ellipse(26, 27, 5, 4, -20)), WOOD_DARK)
        c.paint(union(capsule(38, 6, 38, 22, 1.6), ellipse(34, 23, 5, 4, -20), capsule(30, 8, 38, 6, 1.6)), WOOD_DARK)
    else:
        for r in (8, 13):
            c.paint(lambda x, y, r=r: x > 26 and r - 1.5 <= math.hypot(x - 24, y - 20) <= r + 1.5, WOOD_DARK)
    return c


def worker(shirt, hat):
    c = canvas(72, 84)
    c.paint(rounded_rect(14, 46, 58, 84, 12), shirt)
    c.paint(circle(36, 32, 16), (240, 200, 160))
    c.paint(circle(30, 30, 2.2), (40, 30, 30))
    c.paint(circle(42, 30, 2.2), (40, 30, 30))
    c.paint(capsule(31, 39, 41, 39, 1.2), (160, 80, 60))
    c.paint(union(ellipse(36, 18, 22, 5), rounded_rect(24, 4, 48, 18, 5)), hat)
    return c


def ray():
    c = canvas(200, 200)
    def paint_rays(x, y):
        dx, dy = x - 100, y - 100
        d = math.hypot(dx, dy)
        if d > 99 or d < 1:
            return False
        return math.cos(8 * math.atan2(dy, dx)) > 0.55
    c.paint(paint_rays, lambda x, y: (255, 236, 120, int(200 * max(0.0, 1 - math.hypot(x - 100, y - 100) / 100))))
    return c


def package():
    c = canvas(48, 48)
    c.paint(rounded_rect(4, 14, 44, 44, 4), (176, 110, 60))
    c.paint(rounded_rect(2, 10, 46, 20, 3), (200, 132, 76))
    c.paint(lambda x, y: 21 <= x <= 27 and 10 <= y <= 44, (220, 50, 50))
    return c


def caravan():
    c = canvas(90, 60)
    c.paint(rounded_rect(10, 14, 70, 44, 10), (236, 226, 200))
    c.paint(rounded_rect(8, 40, 74, 46, 2), WOOD_DARK)
    c.paint(circle(22, 48, 9), (90, 60, 30))
    c.paint(circle(58, 48, 9), (90, 60, 30))
    c.paint(ellipse(80, 38, 8, 12), (160, 110, 70))
    return c


def arrow():
    c = canvas(30, 30)
    c.paint(polygon([(2, 10), (16, 10), (16, 3), (28, 15), (16, 27), (16, 20), (2, 20)]), (90, 170, 60))
    return c


def tutorial_hand():
    # The pointing hand: the fingertip sits at (0.41, 0.95) of the frame,
    # near its top, where the pointer anchors it.
    c = canvas(48, 64)
    tip_x = 0.41 * 48
    rim = (120, 70, 40)
    skin = (252, 214, 176)
    c.paint(union(capsule(tip_x, 5, tip_x, 34, 8), rounded_rect(9, 24, 46, 62, 10), ellipse(10, 40, 8, 11, -20)), rim)
    c.paint(union(capsule(tip_x, 5, tip_x, 34, 6), rounded_rect(11, 26, 44, 60, 8), ellipse(10, 40, 6, 9, -20)), skin)
    for x in (28, 36):
        c.paint(capsule(x, 28, x, 36, 1), rim)
    return c


def tutorial_arrow():
    # Points down at its target; the pointer stands on its tip.
    c = canvas(40, 52)
    c.paint(polygon([(11, 1), (29, 1), (29, 24), (39, 24), (20, 51), (1, 24), (11, 24)]), (150, 80, 20))
    c.paint(polygon([(14, 4), (26, 4), (26, 27), (33, 27), (20, 46), (7, 27), (14, 27)]), (255, 200, 40))
    return c


def decoration():
    c = canvas(120, 16)
    c.paint(capsule(8, 8, 112, 8, 1.5), WOOD_DARK)
    c.paint(polygon([(60, 1), (67, 8), (60, 15), (53, 8)]), WOOD_DARK)
    return c


def store_bg():
    c = canvas(112, 112)
    c.paint(circle(56, 56, 54), (214, 180, 120))
    c.paint(circle(56, 56, 48), radial(50, 44, 60, (255, 240, 200), (230, 196, 140)))
    return c


def back_button():
    c = canvas(64, 56)
    c.paint(rounded_rect(2, 2, 62, 54, 12), vertical(2, 54, (250, 196, 70), (214, 132, 24)))
    c.paint(polygon([(14, 28), (34, 12), (34, 22), (50, 22), (50, 34), (34, 34), (34, 44)]), (255, 255, 255))
    return c


def book(k):
    c = canvas(32, 32)
    colour = [(120, 60, 40), (150, 80, 50), (100, 50, 30), (170, 110, 70), (140, 90, 60), (110, 70, 40)][k % 6]
    # The centre piece (k 4) is stretched over the whole page: it is plain
    # paper with no rim, which would spread into a dark band under the
    # page's first lines, and light enough for the pale greens and browns
    # written on it (the challenges' "Reward:", the calendar's days).
    if k == 4:
        c.paint(lambda x, y: True, BOOK_PAGE)
        return c
    c.paint(rounded_rect(0, 0, 32, 32, 4 if k % 2 else 0), colour)
    c.paint(rounded_rect(4, 4, 28, 28, 3), lerp(colour, PARCHMENT, 0.6))
    return c


def sound_level_track():
    # The level slider's track: the slider is as long as this picture.
    c = canvas(280, 22)
    c.paint(rounded_rect(1, 3, 279, 19, 8), (120, 84, 50))
    c.paint(rounded_rect(3, 5, 277, 17, 6), (200, 180, 150))
    return c


def coat_of_arms_default():
    # The player's coat of arms before they choose one: a plain shield.
    c = canvas(64, 72)
    shield = polygon([(4, 4), (60, 4), (60, 36), (32, 70), (4, 36)])
    c.paint(shield, (97, 62, 34))
    c.paint(polygon([(9, 9), (55, 9), (55, 35), (32, 63), (9, 35)]), vertical(9, 63, (70, 110, 190), (40, 70, 140)))
    c.paint(polygon([(29, 9), (35, 9), (35, 61), (32, 64), (29, 61)]), (240, 210, 110))
    c.paint(polygon([(9, 28), (55, 28), (55, 34), (9, 34)]), (240, 210, 110))
    return c


def coat_paint_button(size=56):
    # The almanac's kingdom page: a brush on a round wooden button.
    c = canvas(size, size)
    r = size / 2
    c.paint(circle(r, r, r - 1), radial(r, r - 4, r, (226, 176, 112), WOOD_DARK))
    c.paint(circle(r, r, r - 6), radial(r, r - 6, r - 6, PARCHMENT, PARCHMENT_DARK))
    c.paint(capsule(r + 11, r - 13, r - 3, r + 3, 3), (150, 100, 60))
    c.paint(capsule(r - 3, r + 3, r - 7, r + 8, 4), (190, 190, 200))
    c.paint(capsule(r - 8, r + 9, r - 12, r + 14, 3.5), (200, 40, 40))
    return c


def random_icon(size=40):
    # A die: the coat popup's random choice.
    c = canvas(size, size)
    c.paint(rounded_rect(3, 3, size - 3, size - 3, 7), (250, 246, 236))
    c.paint(lambda x, y: rounded_rect(3, 3, size - 3, size - 3, 7)(x, y) and
            not rounded_rect(5, 5, size - 5, size - 5, 6)(x, y), (120, 90, 60))
    for px, py in ((0.3, 0.3), (0.7, 0.3), (0.5, 0.5), (0.3, 0.7), (0.7, 0.7)):
        c.paint(circle(size * px, size * py, 3.2), (60, 40, 30))
    return c


def play_games_icon(size=56):
    # The game-services button: a green roundel with a white game pad.
    c = canvas(size, size)
    r = size / 2
    c.paint(circle(r, r, r - 1), (40, 110, 50))
    c.paint(circle(r, r, r - 4), radial(r, r - 6, r, (150, 220, 110), (60, 160, 70)))
    pad = union(capsule(size * 0.22, r, size * 0.78, r, size * 0.16),
                circle(size * 0.30, r + size * 0.08, size * 0.13), circle(size * 0.70, r + size * 0.08, size * 0.13))
    c.paint(pad, (250, 250, 245))
    c.paint(polygon([(size * 0.26, r - 2), (size * 0.38, r - 2), (size * 0.38, r + 2), (size * 0.26, r + 2)]),
            (40, 110, 50))
    c.paint(polygon([(size * 0.30, r - 6), (size * 0.34, r - 6), (size * 0.34, r + 6), (size * 0.30, r + 6)]),
            (40, 110, 50))
    c.paint(circle(size * 0.66, r - 1, 2.5), (220, 60, 50))
    c.paint(circle(size * 0.73, r + 3, 2.5), (60, 90, 200))
    return c


def sound_level_thumb():
    c = canvas(36, 36)
    c.paint(circle(18, 18, 17), (97, 62, 34))
    c.paint(circle(18, 18, 14), (90, 170, 60))
    c.paint(circle(15, 14, 5), (150, 210, 120))
    return c


def tooltip_piece():
    c = canvas(24, 24)
    c.paint(polygon([(12, 0), (24, 12), (12, 24), (0, 12)]), (99, 63, 39))
    return c


def tail():
    c = canvas(26, 30)
    c.paint(polygon([(26, 2), (26, 26), (2, 28)]), (246, 236, 212))
    c.paint(capsule(26, 2, 2, 28, 1.2), (190, 160, 120))
    return c


# --- top bar, bottom bar and tooltip pieces ---

TOOLTIP = (252, 244, 222)
TOOLTIP_RIM = (120, 84, 50)


def tooltip_corner(top, size=16):
    # The left corner of the tooltip frame; the frame mirrors it for the
    # right. The top corner is rounded above, the bottom one below.
    c = canvas(size, size)
    y0, y1 = (0, size * 2) if top else (-size, size)
    c.paint(rounded_rect(0, y0, size * 2, y1, 10), TOOLTIP_RIM)
    c.paint(rounded_rect(3, y0 + 3, size * 2, y1 - 3, 7), TOOLTIP)
    return c


def tooltip_edge(where, length=8, size=16):
    # "top" and "bottom": a horizontal slice; "side": the left edge.
    w, h = (size, length) if where == "side" else (length, size)
    c = canvas(w, h)
    c.paint(rounded_rect(0, 0, w, h, 0), TOOLTIP)
    rim = {"top": (0, 0, w, 3), "bottom": (0, h - 3, w, h), "side": (0, 0, 3, h)}[where]
    c.paint(rounded_rect(*rim, 0), TOOLTIP_RIM)
    return c


def tooltip_arrow(w=20, h=12):
    c = canvas(w, h)
    c.paint(polygon([(0, 0), (w, 0), (w / 2, h)]), TOOLTIP_RIM)
    c.paint(polygon([(4, 0), (w - 4, 0), (w / 2, h - 4)]), TOOLTIP)
    return c


def topbar_piece(end, h=56):
    # The top bar's left end (mirrored for the right) and its middle slice.
    w = 40 if end else 8
    c = canvas(w, h)
    shape = rounded_rect(0, 0, w * 3, h - 4, 16) if end else rounded_rect(-8, 0, w + 8, h - 4, 0)
    c.paint(shape, vertical(0, h - 4, (150, 100, 60), WOOD_DARK))
    c.paint(rounded_rect(0 if not end else 6, h - 10, w * 3, h - 4, 2) if end else rounded_rect(-8, h - 10, w + 8, h - 4, 0),
            (90, 56, 30))
    # A parchment plate inside the wooden rim: the counters' brown numbers
    # stand on it.
    inner = rounded_rect(5, 5, w * 3, h - 12, 12) if end else rounded_rect(-8, 5, w + 8, h - 12, 0)
    c.paint(inner, vertical(5, h - 12, (250, 238, 206), (232, 212, 168)))
    return c


def exp_bar(background, boost, w=160, h=26):
    c = canvas(w, h)
    if background:
        c.paint(rounded_rect(0, 0, w, h, h / 2), (70, 44, 26))
        c.paint(rounded_rect(3, 3, w - 3, h - 3, h / 2 - 3), (40, 26, 16) if not boost else (50, 26, 60))
    else:
        top, bottom = ((120, 220, 90), (50, 150, 40)) if not boost else ((220, 140, 250), (140, 60, 190))
        c.paint(rounded_rect(3, 3, w - 3, h - 3, h / 2 - 3), vertical(3, h - 3, top, bottom))
        c.paint(rounded_rect(8, 6, w - 8, 10, 2), (255, 255, 255, 70))
    return c


def plus_button(size=36):
    c = canvas(size, size)
    c.paint(circle(size / 2, size / 2, size / 2 - 1), radial(size / 2, size / 3, size / 2, (130, 220, 90), (40, 130, 40)))
    c.paint(rounded_rect(size / 2 - 3, 8, size / 2 + 3, size - 8, 2), (255, 255, 255))
    c.paint(rounded_rect(8, size / 2 - 3, size - 8, size / 2 + 3, 2), (255, 255, 255))
    return c


def worker_head(size=36):
    c = canvas(size, size)
    c.paint(rounded_rect(8, 22, 28, 36, 6), (60, 90, 170))
    c.paint(circle(18, 15, 8), (240, 200, 160))
    c.paint(union(ellipse(18, 9, 11, 3), rounded_rect(12, 1, 24, 9, 3)), (200, 40, 40))
    return c


def menu_icon(kind, selected, size=64):
    # A round wooden plate with the icon of a bottom-bar button; the
    # selected look is lighter.
    c = canvas(size, size)
    rim, face = ((150, 100, 50), (236, 196, 130)) if selected else (WOOD_DARK, (206, 162, 104))
    c.paint(circle(32, 32, 30), rim)
    c.paint(circle(32, 32, 26), radial(32, 24, 30, lerp(face, (255, 255, 255), 0.3), face))
    ink = (90, 56, 30)
    if kind == "castle":
        c.paint(rounded_rect(18, 28, 46, 48, 1), (150, 140, 170))
        for x in (16, 40):
            c.paint(rounded_rect(x, 20, x + 8, 48, 1), (130, 120, 150))
            c.paint(polygon([(x - 2, 21), (x + 4, 12), (x + 10, 21)]), (190, 60, 60))
        c.paint(rounded_rect(28, 38, 36, 48, 4), ink)
    elif kind == "buildings":
        c.paint(polygon([(16, 32), (32, 18), (48, 32)]), (190, 60, 50))
        c.paint(rounded_rect(20, 32, 44, 48, 1), (240, 230, 200))
        c.paint(rounded_rect(28, 38, 36, 48, 1), ink)
    elif kind == "workers":
        c.paint(rounded_rect(20, 36, 44, 50, 7), (60, 90, 170))
        c.paint(circle(32, 28, 9), (240, 200, 160))
        c.paint(union(ellipse(32, 21, 12, 3), rounded_rect(25, 13, 39, 21, 3)), (200, 40, 40))
    elif kind == "tools":
        c.paint(capsule(20, 46, 40, 24, 3), (140, 90, 50))
        c.paint(polygon([(32, 16), (46, 30), (42, 34), (28, 20)]), (150, 150, 160))
    elif kind == "market":
        c.paint(rounded_rect(16, 30, 48, 48, 1), (200, 150, 90))
        for k in range(4):
            c.paint(rounded_rect(14 + k * 9, 20, 23 + k * 9, 30, 1), (200, 50, 50) if k % 2 == 0 else (245, 240, 230))
    elif kind == "store":
        c.paint(rounded_rect(18, 26, 46, 48, 5), (120, 170, 70))
        c.paint(capsule(24, 26, 32, 16, 2), ink)
        c.paint(capsule(40, 26, 32, 16, 2), ink)
        c.paint(circle(32, 37, 5), (250, 210, 60))
    elif kind == "share":
        c.paint(capsule(20, 32, 42, 20, 2.5), ink)
        c.paint(capsule(20, 32, 42, 44, 2.5), ink)
        for x, y in ((20, 32), (42, 20), (42, 44)):
            c.paint(circle(x, y, 6), (60, 130, 200))
    else:  # almanac
        c.paint(rounded_rect(18, 16, 46, 48, 3), (150, 50, 50))
        c.paint(rounded_rect(22, 18, 44, 44, 2), (250, 240, 214))
        c.paint(rounded_rect(26, 24, 40, 27, 1), ink)
        c.paint(rounded_rect(26, 31, 40, 34, 1), ink)
    return c


def hero(female, w=96, h=120):
    # The pictures of the hero choice: a young lord or lady.
    c = canvas(w, h)
    skin, hair = (240, 200, 160), (120, 70, 30) if female else (90, 56, 30)
    if female:
        c.paint(ellipse(48, 44, 26, 34), hair)
        c.paint(polygon([(24, 118), (34, 70), (62, 70), (72, 118)]), vertical(70, 118, (220, 90, 130), (170, 50, 100)))
    else:
        c.paint(rounded_rect(26, 70, 70, 118, 12), vertical(70, 118, (70, 110, 190), (40, 70, 150)))
        c.paint(rounded_rect(26, 96, 70, 102, 1), (140, 90, 40))
    c.paint(circle(48, 42, 20), skin)
    c.paint(circle(41, 40, 2.6), (40, 30, 30))
    c.paint(circle(55, 40, 2.6), (40, 30, 30))
    c.paint(capsule(43, 51, 53, 51, 1.3), (170, 80, 70))
    if female:
        c.paint(polygon([(34, 24), (40, 12), (48, 20), (56, 12), (62, 24)]), (250, 210, 60))
    else:
        c.paint(union(ellipse(48, 24, 24, 6), rounded_rect(34, 6, 62, 24, 6)), (60, 120, 60))
    return c


def ribbon(w=150, h=60):
    # The level-up popup's banner, stretched wide by the popup.
    c = canvas(w, h)
    c.paint(polygon([(0, 14), (18, 10), (24, 56), (0, 58), (10, 34)]), (130, 30, 24))
    c.paint(polygon([(w, 14), (w - 18, 10), (w - 24, 56), (w, 58), (w - 10, 34)]), (130, 30, 24))
    c.paint(rounded_rect(14, 4, w - 14, 50, 3), vertical(4, 50, (214, 64, 48), (160, 36, 30)))
    c.paint(rounded_rect(14, 9, w - 14, 12, 0), (250, 200, 90))
    c.paint(rounded_rect(14, 42, w - 14, 45, 0), (250, 200, 90))
    return c


def book_tab(face, w=96, h=84):
    # A tab standing out of the in-app shop's book: the part left of the
    # book shows, the rest hides under it.
    c = canvas(w, h)
    c.paint(rounded_rect(2, 4, w - 2, h - 4, 14), lerp(face, (60, 30, 10), 0.45))
    c.paint(rounded_rect(6, 8, w - 6, h - 8, 11), vertical(8, h - 8, lerp(face, (255, 255, 255), 0.25), face))
    return c


def extras_icon(size=48):
    # A gift box: the extras tab.
    c = canvas(size, size)
    c.paint(rounded_rect(8, 20, size - 8, size - 6, 3), (200, 60, 60))
    c.paint(rounded_rect(6, 14, size - 6, 22, 2), (220, 80, 80))
    c.paint(rounded_rect(size / 2 - 3, 14, size / 2 + 3, size - 6, 0), (250, 210, 60))
    c.paint(ellipse(size / 2 - 7, 11, 7, 5), (250, 210, 60))
    c.paint(ellipse(size / 2 + 7, 11, 7, 5), (250, 210, 60))
    return c


def double_xp_icon(size=48):
    # The experience star with its doubling mark.
    c = star(size, (255, 220, 255), (200, 80, 220))
    c.paint(circle(size - 12, size - 12, 10), (60, 140, 60))
    c.paint(capsule(size - 17, size - 17, size - 7, size - 7, 2), (255, 255, 255))
    c.paint(capsule(size - 17, size - 7, size - 7, size - 17, 2), (255, 255, 255))
    return c


def store_glow(size=64):
    # The soft light behind a shop tile's texts (drawn four times larger).
    return radial_glow(size)


def radial_glow(size):
    c = canvas(size, size)
    c.paint(circle(size / 2, size / 2, size / 2 - 1), radial(size / 2, size / 2, size / 2, (255, 250, 220, 200), (255, 240, 200, 0)))
    return c


def store_badge(fill, rim, size=80):
    # The round badge of a shop tile (popular; the discount one carries its text).
    c = canvas(size, size)
    points = []
    for k in range(24):
        r = size / 2 - 1 if k % 2 == 0 else size / 2 - 8
        a = math.pi * 2 * k / 24
        points.append((size / 2 + r * math.cos(a), size / 2 + r * math.sin(a)))
    c.paint(polygon(points), rim)
    c.paint(circle(size / 2, size / 2, size / 2 - 11), fill)
    return c


def best_ribbon(w=120, h=40):
    # The best-value ribbon lying along the foot of a tile's left corner:
    # the UI kit's banner (a band with gold trims and folded, notched tails
    # below its ends) in the green of the best tile's frame.
    c = canvas(w, h)
    tail = (40, 100, 40)
    c.paint(polygon([(0, 9), (12, 7), (16, 37), (0, 39), (7, 23)]), tail)
    c.paint(polygon([(w, 9), (w - 12, 7), (w - 16, 37), (w, 39), (w - 7, 23)]), tail)
    c.paint(rounded_rect(10, 3, w - 10, 33, 3), vertical(3, 33, (96, 186, 84), (52, 132, 52)))
    c.paint(rounded_rect(10, 6, w - 10, 9, 0), (250, 210, 60))
    c.paint(rounded_rect(10, 27, w - 10, 30, 0), (250, 210, 60))
    return c


def price_drop(strike, w=120, h=40):
    # The old price's plate; the stroke across it goes on top.
    c = canvas(w, h)
    if strike:
        c.paint(capsule(8, h - 10, w - 8, 10, 2.5), (200, 40, 40))
    else:
        c.paint(rounded_rect(2, 4, w - 2, h - 4, 8), (250, 240, 214, 230))
    return c


def gui_frames():
    frames = []
    add = lambda name, c, rotated=False: frames.append((name, c, rotated))
    # popup frame: corner, edge, centre
    add("popup_01.png", frame_corner(WOOD_DARK, WOOD))
    add("popup_02.png", frame_edge(WOOD_DARK, WOOD), True)
    add("popup_03.png", flat(8, 8, WOOD))
    # the panel inside a popup, three strips of (left, middle, right): the
    # titled top, the plain top, the stretched middle and the bottom
    title = (150, 60, 40)
    for names, strip in ((("info_bg_01.png", "info_bg_02.png", "info_bg_03.png"), panel_strip("title")),
                         (("info_bg_13.png", "info_bg_14.png", "info_bg_15.png"), panel_strip("top")),
                         (("info_bg_04.png", "info_bg_05.png", "info_bg_06.png"), panel_strip("middle")),
                         (("info_bg_10.png", "info_bg_11.png", "info_bg_12.png"), panel_strip("bottom"))):
        for name, part in zip(names, strip):
            add(name, part, name == "info_bg_05.png")
    # tiles and bubbles
    add("tile_01_01.png", tile_corner((250, 240, 214), (200, 170, 120)))
    add("tile_01_02.png", tile_edge((250, 240, 214), (200, 170, 120)))
    add("tile_01_03.png", flat(8, 8, (250, 240, 214)))
    add("tile_02_01.png", tile_corner((214, 204, 190), (150, 140, 130)))
    add("tile_02_02.png", tile_edge((214, 204, 190), (150, 140, 130)), True)
    add("tile_02_03.png", flat(8, 8, (214, 204, 190)))
    add("tile_04_01.png", tile_corner((246, 236, 212), (190, 160, 120)))
    add("tile_04_02.png", tile_edge((246, 236, 212), (190, 160, 120)))
    add("tile_04_03.png", flat(8, 8, (246, 236, 212)))
    # The village teaser's card: tile_04's paper in a darker wooden rim.
    add("tile_05_01.png", tile_corner((246, 236, 212), (150, 105, 60)))
    add("tile_05_02.png", tile_edge((246, 236, 212), (150, 105, 60)))
    add("tile_border_28.png", tile_corner((250, 240, 214), (160, 110, 60)))
    add("tile_border_29.png", tile_edge((250, 240, 214), (160, 110, 60)))
    add("tile_border_30.png", flat(8, 8, (250, 240, 214)))
    add("sex_male.png", hero(False))
    add("sex_female.png", hero(True))
    add("ribbon.png", ribbon())
    add("tile_border_36.png", border_edge((250, 190, 40)))
    add("tile_border_37.png", border_corner((250, 190, 40)))
    add("tile_border_38.png", flat(8, 8, (255, 230, 140, 90)))
    add("tile_border_01.png", border_corner((240, 200, 60)))
    add("tile_border_02.png", border_edge((240, 200, 60)))
    add("text_bubble_tail.png", tail())
    add("resource_tooltip_05.png", tooltip_piece())
    # buttons
    for number, (top, bottom) in BUTTONS.items():
        add(f"button_{number}_01.png", button_end(top, bottom))
        add(f"button_{number}_02.png", button_middle(top, bottom), number in ("02", "03"))
    add("x_icon.png", x_icon())
    # currencies and rewards
    add("gui_coins.png", coin(40))
    add("gui_coins_02.png", coin(48))
    add("gui_rune.png", rune(40))
    add("gui_rune_02.png", rune(48))
    add("gui_influence.png", influence(40))
    add("gui_influence_02.png", influence(48))
    add("gui_exp_star_01.png", star(40))
    add("gui_exp_star_03.png", star(40, (255, 220, 255), (200, 80, 220)))
    add("gui_package_01.png", package())
    add("travel_caravan.png", caravan())
    add("travel_caravan_arrow.png", arrow())
    add("tutorial_hand.png", tutorial_hand())
    add("tutorial_arrow.png", tutorial_arrow())
    add("yellow_ray.png", ray())
    # confirmation pictures
    add("store_ico_bg.png", store_bg())
    add("worker_herold.png", worker((60, 90, 170), (200, 40, 40)))
    add("worker_picker_27_ink.png", worker((70, 140, 60), (120, 80, 40)))
    add("worker_trader_24_jade.png", worker((40, 150, 120), (90, 60, 130)))
    # options
    add("options_check_icon.png", check_box(True))
    add("options_uncheck_icon.png", check_box(False))
    add("options_music_icon.png", speaker(True))
    add("options_sound_icon.png", speaker(False))
    add("options_soundlvl.png", sound_level_track())
    add("options_soundlvl_03.png", sound_level_thumb())
    add("coat_mwlogo.png", coat_of_arms_default())
    add("coat_paint_button.png", coat_paint_button())
    add("random_ico.png", random_icon())
    add("android_achiev_icon_02.png", play_games_icon())
    add("text_decoration.png", decoration())
    add("topbar_back_btn.png", back_button())
    add("topbar_01.png", topbar_piece(True))
    add("topbar_02.png", topbar_piece(False))
    add("exp_bar_01.png", exp_bar(True, False))
    add("exp_bar_02.png", exp_bar(False, False))
    add("exp_bar_03.png", exp_bar(True, True))
    add("exp_bar_04.png", exp_bar(False, True))
    add("exp_bar_star.png", star(44))
    add("gui_exp_star_02.png", star(40, (255, 240, 200), (250, 140, 40)))
    add("gui_plus.png", plus_button())
    add("gui_worker.png", worker_head())
    for kind in ("castle", "buildings", "workers", "tools", "market", "store", "share"):
        add(f"menu_ico_{kind}_01.png", menu_icon(kind, False))
        add(f"menu_ico_{kind}_02.png", menu_icon(kind, True))
    add("almanac_ico_01.png", menu_icon("almanac", False))
    add("almanac_ico_02.png", menu_icon("almanac", True))
    add("bonustime_tooltip_01.png", tooltip_corner(True))
    add("bonustime_tooltip_02.png", tooltip_edge("top"))
    add("bonustime_tooltip_03.png", tooltip_edge("side"))
    add("bonustime_tooltip_04.png", flat(8, 8, TOOLTIP))
    add("bonustime_tooltip_05.png", tooltip_corner(False))
    add("bonustime_tooltip_06.png", tooltip_edge("bottom"))
    add("bonustime_tooltip_07.png", tooltip_arrow())
    for k, number in enumerate(("01", "02", "05", "06", "09", "12")):
        add(f"gui_book_{number}.png", book(k))
    return frames


# --- shop cells, info panels, bubbles and the smaller marks ---

def six_corner(top, fill, rim, size=24):
    # The left corner of a frame built from six images; rounded above for
    # the top corner, below for the bottom one.
    c = canvas(size, size)
    y0, y1 = (0, size * 2) if top else (-size, size)
    c.paint(rounded_rect(0, y0, size * 2, y1, 12), rim)
    c.paint(rounded_rect(4, y0 + 4, size * 2, y1 - 4, 8), fill)
    return c


def six_edge(where, fill, rim, length=8, size=24):
    w, h = (size, length) if where == "side" else (length, size)
    c = canvas(w, h)
    c.paint(lambda x, y: True, fill)
    band = {"top": (0, 0, w, 4), "bottom": (0, h - 4, w, h), "side": (0, 0, 4, h)}[where]
    c.paint(rounded_rect(*band, 0), rim)
    return c


def padlock(size, body=(214, 160, 40), shackle=(150, 150, 160)):
    c = canvas(size, size)
    s = size
    c.paint(lambda x, y: s * 0.22 <= math.hypot(x - s / 2, y - s * 0.42) <= s * 0.32 and y <= s * 0.5, shackle)
    c.paint(rounded_rect(s * 0.14, s * 0.44, s * 0.86, s * 0.96, s * 0.1), vertical(s * 0.44, s * 0.96, lerp(body, (255, 255, 255), 0.3), body))
    c.paint(circle(s / 2, s * 0.64, s * 0.07), (70, 44, 20))
    c.paint(rounded_rect(s * 0.47, s * 0.64, s * 0.53, s * 0.82, 1), (70, 44, 20))
    return c


def new_badge(w=56, h=40):
    # A red pennant with three white marks: new in the shop.
    c = canvas(w, h)
    c.paint(polygon([(2, 6), (w - 2, 2), (w - 10, h / 2), (w - 2, h - 2), (2, h - 6)]), (120, 20, 20))
    c.paint(polygon([(4, 8), (w - 6, 5), (w - 13, h / 2), (w - 6, h - 5), (4, h - 8)]), vertical(5, h - 5, (240, 80, 60), (190, 30, 30)))
    for k in range(3):
        c.paint(circle(14 + k * 11, h / 2, 3.2), (255, 250, 230))
    return c


def notification_dot(size=30):
    c = canvas(size, size)
    c.paint(circle(size / 2, size / 2 + 1, size / 2 - 1), (110, 20, 20))
    c.paint(circle(size / 2, size / 2, size / 2 - 2), radial(size * 0.4, size * 0.35, size * 0.6, (255, 120, 100), (210, 30, 30)))
    c.paint(rounded_rect(size / 2 - 2.2, 6, size / 2 + 2.2, size * 0.6, 2), (255, 255, 255))
    c.paint(circle(size / 2, size * 0.74, 2.5), (255, 255, 255))
    return c


def castle_icon(size=36):
    c = canvas(size, size)
    s = size / 36.0
    c.paint(rounded_rect(6 * s, 14 * s, 30 * s, 34 * s, 1), (170, 160, 190))
    for x in (4, 24):
        c.paint(rounded_rect(x * s, 8 * s, (x + 8) * s, 34 * s, 1), (140, 130, 165))
        c.paint(polygon([((x - 1) * s, 9 * s), ((x + 4) * s, 1 * s), ((x + 9) * s, 9 * s)]), (200, 60, 60))
    c.paint(rounded_rect(15 * s, 24 * s, 21 * s, 34 * s, 3 * s), (90, 56, 30))
    return c


def small_caravan(colour, size=32):
    c = canvas(size, size)
    c.paint(rounded_rect(3, 8, 25, 22, 5), colour)
    c.paint(rounded_rect(2, 21, 28, 24, 1), WOOD_DARK)
    c.paint(circle(9, 26, 4), (70, 50, 30))
    c.paint(circle(21, 26, 4), (70, 50, 30))
    c.paint(ellipse(28, 18, 3, 5), (150, 110, 70))
    return c


def text_dot(size=12):
    c = canvas(size, size)
    c.paint(circle(size / 2, size / 2, size / 2 - 1.5), (99, 63, 39))
    return c


def counter_piece(end, h=28):
    # The dark pill behind counts: a rounded left end and a middle slice.
    w = 14 if end else 8
    c = canvas(w, h)
    shape = rounded_rect(0, 0, w * 3, h, h / 2) if end else (lambda x, y: True)
    c.paint(shape, (60, 38, 22, 220))
    inner = rounded_rect(2, 2, w * 3, h - 2, h / 2 - 2) if end else (lambda x, y: 2 <= y <= h - 2)
    c.paint(inner, vertical(2, h - 2, (110, 76, 48, 230), (80, 52, 30, 230)))
    return c


def tool_button_piece(end, top, bottom, h=40, gloss=0.42):
    w = 16 if end else 8
    c = canvas(w, h)
    shape = rounded_rect(0, 0, w * 3, h - 3, 12) if end else (lambda x, y: y <= h - 3)
    c.paint(rounded_rect(0, 3, w * 3, h, 12) if end else (lambda x, y: y >= 3), (0, 0, 0, 70))
    c.paint(shape, vertical(0, h - 3, top, bottom))
    c.paint(rounded_rect(4 if end else -1, 3, w * 3, h * gloss, 6) if end else (lambda x, y: 3 <= y <= h * gloss), (255, 255, 255, 60))
    return c


def repeated_segment(w=16, h=24):
    # One wave of the harbour's bar, repeated across its width.
    c = canvas(w, h)
    c.paint(rounded_rect(0, 2, w, h - 2, 0), (40, 90, 140))
    c.paint(lambda x, y: y >= h / 2 + 3 * math.sin(x / w * 2 * math.pi) and y <= h - 4, (80, 160, 210))
    c.paint(lambda x, y: 2 <= y <= 4, (180, 220, 240))
    return c


def band_piece(kind, h=16):
    # The info panel's band: left end, middle slice, right end; the panel
    # stretches it to its height.
    w = 16 if kind != "middle" else 8
    c = canvas(w, h)
    fill, rim = (236, 214, 170), (190, 156, 108)
    if kind == "left":
        c.paint(lambda x, y: True, rim)
        c.paint(lambda x, y: x >= 3, fill)
    elif kind == "right":
        c.paint(lambda x, y: True, rim)
        c.paint(lambda x, y: x <= w - 3, fill)
    else:
        c.paint(lambda x, y: True, fill)
    return c


def achievement_banner_piece(kind, h=90):
    # The finished-achievement banner: a parchment end (mirrored for the
    # right) and the middle slice it stretches; it hangs from the top edge.
    fill, rim, shade = (246, 228, 184), (150, 104, 52), (226, 200, 150)
    if kind == "middle":
        c = canvas(8, h)
        c.paint(lambda x, y: True, rim)
        c.paint(lambda x, y: 4 <= y <= h - 5, vertical(4, h - 5, fill, shade))
        return c
    w = 36
    c = canvas(w, h)
    c.paint(rounded_rect(0, 0, w + 20, h, 18), rim)
    c.paint(rounded_rect(4, 4, w + 20, h - 4, 14), vertical(4, h - 4, fill, shade))
    return c


def tool_panel_piece(kind, h=110):
    # The board's tool panel, a wooden bar stood on end: its two ends and
    # the middle slice between them.
    fill, rim = (150, 98, 54), (86, 52, 26)
    w = 8 if kind == "middle" else 24
    c = canvas(w, h)
    if kind == "middle":
        c.paint(lambda x, y: True, rim)
        c.paint(lambda x, y: 4 <= y <= h - 5, vertical(4, h - 5, (176, 120, 70), fill))
        return c
    left = kind == "left"
    c.paint(rounded_rect(0 if left else -20, 0, w if not left else w + 20, h, 14), rim)
    c.paint(rounded_rect(4 if left else -20, 4, (w + 20) if left else w - 4, h - 4, 10),
            vertical(4, h - 4, (176, 120, 70), fill))
    return c


def badge_medal(size=64):
    # A ribboned medal for finished badges.
    c = canvas(size, size)
    s = size
    c.paint(polygon([(s * 0.30, 0), (s * 0.46, 0), (s * 0.56, s * 0.45), (s * 0.40, s * 0.45)]), (60, 110, 190))
    c.paint(polygon([(s * 0.54, 0), (s * 0.70, 0), (s * 0.60, s * 0.45), (s * 0.44, s * 0.45)]), (200, 50, 50))
    c.paint(circle(s / 2, s * 0.64, s * 0.34), (150, 100, 20))
    c.paint(circle(s / 2, s * 0.64, s * 0.29), radial(s * 0.42, s * 0.56, s * 0.36, (255, 236, 140), (220, 160, 30)))
    return c


def progress_bar(fill, w=200, h=30):
    c = canvas(w, h)
    if not fill:
        c.paint(rounded_rect(0, 0, w, h, h / 2), (90, 60, 36))
        c.paint(rounded_rect(3, 3, w - 3, h - 3, h / 2 - 3), (50, 34, 22))
    else:
        c.paint(rounded_rect(3, 3, w - 3, h - 3, h / 2 - 3), vertical(3, h - 3, (250, 210, 80), (220, 140, 20)))
        c.paint(rounded_rect(10, 6, w - 10, 11, 2), (255, 255, 255, 80))
    return c


def separating_line(end, h=4):
    w = 6 if end else 8
    c = canvas(w, h)
    colour = (190, 156, 108)
    c.paint(rounded_rect(0, 0, w * 3, h, h / 2) if end else (lambda x, y: True), colour)
    return c


def triangle(w=40, h=20):
    c = canvas(w, h)
    c.paint(polygon([(0, 0), (w, 0), (w / 2, h)]), (236, 214, 170))
    return c


def question_tile(size=100, tint=(170, 200, 240)):
    # Stands where a discovered puzzle's picture goes into its animation.
    c = canvas(size, size)
    c.paint(circle(size / 2, size / 2, size / 2 - 3), radial(size * 0.4, size * 0.35, size * 0.6, lerp(tint, (255, 255, 255), 0.5), tint))
    ink = (60, 70, 110)
    s = size / 100.0
    c.paint(lambda x, y: 14 * s <= math.hypot(x - 50 * s, y - 38 * s) <= 22 * s and not (x < 42 * s and y > 38 * s), ink)
    c.paint(capsule(54 * s, 56 * s, 50 * s, 64 * s, 4 * s), ink)
    c.paint(circle(50 * s, 76 * s, 5 * s), ink)
    return c


def cloud_corner(fill, rim, size=24):
    c = canvas(size, size)
    c.paint(rounded_rect(0, 0, size * 2, size * 2, 16), rim)
    c.paint(rounded_rect(3, 3, size * 2, size * 2, 13), fill)
    return c


def cloud_edge(fill, rim, size=24, length=8):
    c = canvas(length, size)
    c.paint(lambda x, y: True, fill)
    c.paint(lambda x, y: y <= 3, rim)
    return c


def cloud_tail(fill, rim, corner=24, w=48, h=48):
    # The bottom-left corner of the bubble with its tail reaching to the
    # lower left; the corner sits in the image's top-right corner-sized square.
    c = canvas(w, h)
    ox = w - corner
    tail = polygon([(ox + 2, h - corner - 10), (2, h - 2), (ox + 14, h - corner + 2)])
    body = rounded_rect(ox, -corner, ox + corner * 2, corner, 16)
    c.paint(union(tail, body), rim)
    c.paint(union(polygon([(ox + 5, h - corner - 8), (7, h - 6), (ox + 13, h - corner - 1)]),
                  rounded_rect(ox + 3, -corner, ox + corner * 2, corner - 3, 13)), fill)
    return c


def extra_frames():
    frames = []
    add = lambda name, c, rotated=False: frames.append((name, c, rotated))
    royal, royal_rim = (244, 232, 206), (110, 70, 120)
    add("achiev_bg_01.png", achievement_banner_piece("end"))
    add("achiev_bg_02.png", achievement_banner_piece("middle"))
    add("stats_badge_01.png", badge_medal())
    add("tool_popup_01.png", tool_panel_piece("left"))
    add("tool_popup_02.png", tool_panel_piece("middle"))
    add("tool_popup_03.png", tool_panel_piece("right"))
    add("castle_popup_01.png", six_corner(True, royal, royal_rim))
    add("castle_popup_02.png", six_edge("top", royal, royal_rim))
    add("castle_popup_03.png", six_edge("side", royal, royal_rim), True)
    add("castle_popup_04.png", flat(8, 8, royal))
    add("castle_popup_08.png", six_edge("bottom", royal, royal_rim))
    add("castle_popup_09.png", six_corner(False, royal, royal_rim))
    add("experience.png", star(56))
    add("experience2.png", star(56, (255, 220, 255), (200, 80, 220)))
    add("gui_almanac_notification_01.png", notification_dot())
    add("gui_castle_icon.png", castle_icon())
    add("gui_list_caravan_icon.png", small_caravan((236, 226, 200)))
    add("gui_list_caravan_02_icon.png", small_caravan((160, 150, 140)))
    add("gui_lock.png", padlock(64))
    add("gui_locked.png", padlock(36))
    add("gui_new.png", new_badge())
    add("gui_text_dot.png", text_dot())
    # The coin tool's price is thin white without a shadow: a deeper gold
    # than the coin buttons', its gloss kept above the figures, keeps it
    # readable.
    add("gui_tool_btn_01.png", tool_button_piece(True, (216, 132, 32), (176, 92, 10), gloss=0.3))
    add("gui_tool_btn_02.png", tool_button_piece(False, (216, 132, 32), (176, 92, 10), gloss=0.3))
    add("gui_tool_btn_03.png", tool_button_piece(True, (96, 200, 214), (40, 140, 158)))
    add("gui_tool_btn_04.png", tool_button_piece(False, (96, 200, 214), (40, 140, 158)), True)
    add("harbor_bar_05.png", repeated_segment())
    add("info_bg_07.png", band_piece("left"))
    add("info_bg_08.png", band_piece("middle"))
    add("info_bg_09.png", band_piece("right"))
    add("progress_bar_01.png", progress_bar(False))
    add("progress_bar_02.png", progress_bar(True))
    add("puzzle_appear_100x100.png", question_tile())
    add("puzzle_appear_2_100x100.png", question_tile(tint=(240, 200, 140)))
    add("puzzle_coin.png", coin(64))
    add("puzzle_rune.png", rune(64))
    add("separating_line_01.png", separating_line(True))
    add("separating_line_02.png", separating_line(False))
    # badge cells switch between a plain border (05/06) and a filled one
    # (07/08/09) in place, so the two sets share their sizes
    add("tile_border_05.png", border_corner((190, 170, 140)))
    add("tile_border_06.png", border_edge((190, 170, 140)))
    add("tile_border_07.png", tile_corner((255, 236, 170), (240, 190, 40)))
    add("tile_border_08.png", tile_edge((255, 236, 170), (240, 190, 40)), True)
    add("tile_border_09.png", flat(8, 8, (255, 236, 170)))
    # the info panels' message frame: a light inset, since its text is brown
    add("tile_border_19.png", tile_corner((250, 238, 208, 235), (150, 104, 50, 255)))
    add("tile_border_20.png", tile_edge((250, 238, 208, 235), (150, 104, 50, 255)))
    add("tile_border_21.png", flat(8, 8, (250, 238, 208, 235)))
    # the in-app shop: the book's tabs and their icons, the tiles' best-value
    # frame and band, the glow, the popular badge and the old price's plate
    add("book_tab_01.png", book_tab((150, 90, 200)))
    add("book_tab_02.png", book_tab((200, 80, 70)))
    add("book_tab_04.png", book_tab((230, 180, 60)))
    add("book_tab_06.png", book_tab((80, 130, 200)))
    add("gui_extras.png", extras_icon())
    add("gui_exp2x.png", double_xp_icon())
    add("tile_border_16.png", border_corner((70, 160, 70)))
    add("tile_border_17.png", border_edge((70, 160, 70)))
    add("tile_border_18.png", best_ribbon())
    add("stor_glow_01.png", store_glow())
    add("store_badge_ico_02.png", store_badge((90, 150, 220), (40, 90, 170)))
    add("store_price_drop_01.png", price_drop(False))
    add("store_price_drop_02.png", price_drop(True))
    add("tile_counter_01.png", counter_piece(True))
    add("tile_counter_02.png", counter_piece(False))
    add("triangle_bg.png", triangle())
    for numbers, fill, rim in ((("01", "02", "03", "04"), (255, 255, 255), (120, 120, 140)),
                               # The dark bubble: its light text reads on it.
                               (("06", "07", "08", "09"), (74, 54, 42), (36, 24, 16))):
        corner, edge, centre, tail_corner = numbers
        add(f"tutorial_cloud_{corner}.png", cloud_corner(fill, rim))
        add(f"tutorial_cloud_{edge}.png", cloud_edge(fill, rim))
        add(f"tutorial_cloud_{centre}.png", flat(8, 8, fill))
        add(f"tutorial_cloud_{tail_corner}.png", cloud_tail(fill, rim))
    return frames


def main():
    write_sheet(ROOT, "Atlases/gui", gui_frames() + extra_frames(), 1024)


if __name__ == "__main__":
    main()
