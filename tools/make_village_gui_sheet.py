#!/usr/bin/env python3
"""Draws the village popups' sheet: the paint popup's part icons and
add-colour button, the swatches' plain frame, the building menu's swap,
paint buttons, the end-of-village wagon with its counter bar,
the bubbles' upgrade button, the description fields' bonus mark, the
markers the build and swap modes put on the village's slots and the quest
bubble a walker carries (its tail and its nine-part frame).

Run from anywhere: python3 tools/make_village_gui_sheet.py
Writes Resources/Atlases/village_gui.png and .plist (format 2).
Standard library only; the same output on every run.
"""
import math
import os

from make_gui_sheet import WOOD, WOOD_DARK, border_corner, border_edge, flat, star, tile_corner, tile_edge
from make_sprite_sheet import circle, ellipse, lerp, polygon, radial, rounded_rect, vertical
from sheetpack import RectCanvas, write_sheet

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

INK = (97, 62, 34)
ROOF_RED = (196, 64, 40)
WALL = (236, 214, 170)
PAINT_BLUE = (60, 110, 200)


def canvas(w, h):
    return RectCanvas(w, h)


def house(roof, wall, size=64):
    # A small house: the part the icon names is coloured, the other grey.
    c = canvas(size, size)
    s = size
    c.paint(polygon([(s * 0.18, s * 0.5), (s * 0.82, s * 0.5), (s * 0.82, s * 0.9), (s * 0.18, s * 0.9)]), wall)
    c.paint(polygon([(s * 0.42, s * 0.64), (s * 0.58, s * 0.64), (s * 0.58, s * 0.9), (s * 0.42, s * 0.9)]),
            (110, 76, 44))
    c.paint(polygon([(s * 0.06, s * 0.54), (s * 0.5, s * 0.12), (s * 0.94, s * 0.54)]), roof)
    c.paint(polygon([(s * 0.06, s * 0.54), (s * 0.5, s * 0.12), (s * 0.54, s * 0.16), (s * 0.14, s * 0.54)]),
            (255, 255, 255, 60))
    return c


def banner_icon(size=64):
    c = canvas(size, size)
    s = size
    c.paint(rounded_rect(s * 0.16, s * 0.06, s * 0.22, s * 0.96, 2), WOOD_DARK)
    c.paint(polygon([(s * 0.22, s * 0.1), (s * 0.86, s * 0.1), (s * 0.86, s * 0.6), (s * 0.54, s * 0.48),
                     (s * 0.22, s * 0.6)]), ROOF_RED)
    c.paint(circle(s * 0.54, s * 0.3, s * 0.09), (250, 210, 80))
    return c


def none_icon(size=64):
    c = canvas(size, size)
    s = size
    r = s * 0.4
    c.paint(lambda x, y: r - 5 <= math.hypot(x - s / 2, y - s / 2) <= r, (170, 60, 40))
    d = 5 / math.sqrt(2)
    c.paint(polygon([(s / 2 - r * 0.7 - d, s / 2 - r * 0.7 + d), (s / 2 - r * 0.7 + d, s / 2 - r * 0.7 - d),
                     (s / 2 + r * 0.7 + d, s / 2 + r * 0.7 - d), (s / 2 + r * 0.7 - d, s / 2 + r * 0.7 + d)]),
            (170, 60, 40))
    return c


def add_color_button(size=64):
    c = canvas(size, size)
    s = size
    c.paint(circle(s / 2, s / 2 + 2, s * 0.44), (90, 60, 30))
    c.paint(circle(s / 2, s / 2, s * 0.44), radial(s * 0.4, s * 0.35, s * 0.7, (150, 220, 110), (60, 140, 40)))
    for x0, y0, x1, y1 in ((s * 0.44, s * 0.24, s * 0.56, s * 0.76), (s * 0.24, s * 0.44, s * 0.76, s * 0.56)):
        c.paint(rounded_rect(x0, y0, x1, y1, 3), (255, 255, 255))
    return c


def swap_icon(size=48):
    # Two arrows chasing each other.
    c = canvas(size, size)
    s = size
    c.paint(polygon([(s * 0.1, s * 0.3), (s * 0.62, s * 0.3), (s * 0.62, s * 0.14), (s * 0.92, s * 0.38),
                     (s * 0.62, s * 0.62), (s * 0.62, s * 0.46), (s * 0.1, s * 0.46)]), (250, 246, 230))
    c.paint(polygon([(s * 0.9, s * 0.62), (s * 0.38, s * 0.62), (s * 0.38, s * 0.46), (s * 0.08, s * 0.7),
                     (s * 0.38, s * 0.94), (s * 0.38, s * 0.78), (s * 0.9, s * 0.78)]), (250, 246, 230))
    return c


def paint_icon(size=48):
    # A brush with a drop of paint.
    c = canvas(size, size)
    s = size
    c.paint(polygon([(s * 0.62, s * 0.08), (s * 0.74, s * 0.16), (s * 0.42, s * 0.58), (s * 0.32, s * 0.5)]),
            (170, 120, 70))
    c.paint(polygon([(s * 0.3, s * 0.48), (s * 0.44, s * 0.6), (s * 0.3, s * 0.8), (s * 0.12, s * 0.86),
                     (s * 0.16, s * 0.66)]), (250, 246, 230))
    c.paint(ellipse(s * 0.72, s * 0.74, s * 0.12, s * 0.16), PAINT_BLUE)
    return c


def upgrade_icon(size=48):
    c = canvas(size, size)
    s = size
    c.paint(polygon([(s * 0.5, s * 0.08), (s * 0.9, s * 0.5), (s * 0.66, s * 0.5), (s * 0.66, s * 0.9),
                     (s * 0.34, s * 0.9), (s * 0.34, s * 0.5), (s * 0.1, s * 0.5)]), (250, 246, 230))
    return c


def wagon(covered, w=150, h=110):
    # The caravan's wagon, with its cover when the caravan is on the road.
    c = canvas(w, h)
    if covered:
        c.paint(ellipse(w * 0.48, h * 0.42, w * 0.36, h * 0.34), (200, 190, 170))
        c.paint(ellipse(w * 0.48, h * 0.4, w * 0.34, h * 0.32), vertical(h * 0.08, h * 0.7, (250, 244, 226),
                                                                            (222, 208, 180)))
    c.paint(rounded_rect(w * 0.1, h * 0.52, w * 0.86, h * 0.76, 6), WOOD_DARK)
    c.paint(rounded_rect(w * 0.12, h * 0.54, w * 0.84, h * 0.72, 4), WOOD)
    c.paint(rounded_rect(w * 0.86, h * 0.62, w * 0.98, h * 0.66, 2), WOOD_DARK)
    for cx in (w * 0.26, w * 0.7):
        c.paint(circle(cx, h * 0.8, h * 0.17), (80, 52, 28))
        c.paint(circle(cx, h * 0.8, h * 0.11), (170, 124, 74))
        c.paint(circle(cx, h * 0.8, h * 0.04), (80, 52, 28))
    return c


def buoy_end(right, w=20, h=44):
    # The counter bar's ends: a round parchment cap.
    c = canvas(w, h)
    cx = 0 if right else w
    c.paint(lambda x, y: (x - cx) ** 2 + (y - h / 2) ** 2 <= (h / 2) ** 2, WOOD_DARK)
    c.paint(lambda x, y: (x - cx) ** 2 + (y - h / 2) ** 2 <= (h / 2 - 3) ** 2, (250, 240, 214))
    return c


def buoy_middle(w=8, h=44):
    c = canvas(w, h)
    c.paint(lambda x, y: True, WOOD_DARK)
    c.paint(lambda x, y: 3 <= y <= h - 3, (250, 240, 214))
    return c


def exp_bonus_icon(size=40):
    c = star(size, (255, 250, 200), (120, 200, 60))
    s = size
    c.paint(polygon([(s * 0.5, s * 0.22), (s * 0.7, s * 0.46), (s * 0.58, s * 0.46), (s * 0.58, s * 0.72),
                     (s * 0.42, s * 0.72), (s * 0.42, s * 0.46), (s * 0.3, s * 0.46)]), (60, 120, 30))
    return c


def slot_marker(colour, sign, w=100, h=64):
    # A ring on the ground under the slot with a sign over it: a plus for a
    # new building, an arrow up for an upgrade, two arrows for a swap.
    c = canvas(w, h)
    cx, cy = w / 2, h * 0.28
    c.paint(ellipse(cx, cy, w * 0.46, h * 0.22), lerp(colour, (0, 0, 0), 0.35) + (220,))
    c.paint(ellipse(cx, cy, w * 0.38, h * 0.15), (255, 255, 255, 0))
    c.paint(lambda x, y: ((x - cx) / (w * 0.38)) ** 2 + ((y - cy) / (h * 0.15)) ** 2 > 1.0 and
            ((x - cx) / (w * 0.44)) ** 2 + ((y - cy) / (h * 0.2)) ** 2 <= 1.0, colour + (255,))
    sx, sy, r = cx, h * 0.7, h * 0.26
    c.paint(circle(sx, sy, r), lerp(colour, (0, 0, 0), 0.35))
    c.paint(circle(sx, sy, r - 2), colour)
    light = (250, 246, 230)
    if sign == "plus":
        c.paint(polygon([(sx - r * 0.6, sy - r * 0.16), (sx + r * 0.6, sy - r * 0.16), (sx + r * 0.6, sy + r * 0.16),
                         (sx - r * 0.6, sy + r * 0.16)]), light)
        c.paint(polygon([(sx - r * 0.16, sy - r * 0.6), (sx + r * 0.16, sy - r * 0.6), (sx + r * 0.16, sy + r * 0.6),
                         (sx - r * 0.16, sy + r * 0.6)]), light)
    elif sign == "up":
        c.paint(polygon([(sx, sy - r * 0.66), (sx + r * 0.6, sy), (sx + r * 0.22, sy), (sx + r * 0.22, sy + r * 0.6),
                         (sx - r * 0.22, sy + r * 0.6), (sx - r * 0.22, sy), (sx - r * 0.6, sy)]), light)
    else:
        c.paint(polygon([(sx - r * 0.6, sy - r * 0.3), (sx + r * 0.2, sy - r * 0.3), (sx + r * 0.2, sy - r * 0.6),
                         (sx + r * 0.66, sy - r * 0.18), (sx + r * 0.2, sy + r * 0.22), (sx + r * 0.2, sy - r * 0.06),
                         (sx - r * 0.6, sy - r * 0.06)]), light)
        c.paint(polygon([(sx + r * 0.6, sy + r * 0.3), (sx - r * 0.2, sy + r * 0.3), (sx - r * 0.2, sy + r * 0.6),
                         (sx - r * 0.66, sy + r * 0.18), (sx - r * 0.2, sy - r * 0.22), (sx - r * 0.2, sy + r * 0.06),
                         (sx + r * 0.6, sy + r * 0.06)]), light)
    return c


QUEST_FILL = (252, 246, 228)
QUEST_RIM = (120, 84, 50)


def quest_tail(w=26, h=30):
    # The quest bubble's tail: from the walker's head up to the frame's
    # lower left corner, which it overlaps by 8 points.
    c = canvas(w, h)
    c.paint(polygon([(1, h - 1), (w, h - 26), (w, h - 10)]), QUEST_RIM)
    c.paint(polygon([(4, h - 3), (w, h - 23), (w, h - 13)]), QUEST_FILL)
    return c


def village_gui_frames():
    return [
        ("tile_border_03.png", border_corner(lerp(INK, (255, 255, 255), 0.2)), False),
        ("tile_border_04.png", border_edge(lerp(INK, (255, 255, 255), 0.2)), False),
        ("roof_icon.png", house(ROOF_RED, (190, 190, 190)), False),
        ("wall_icon.png", house((150, 150, 150), WALL), False),
        ("banner_icon.png", banner_icon(), False),
        ("none_icon.png", none_icon(), False),
        ("add_color_btn.png", add_color_button(), False),
        ("swap_icon.png", swap_icon(), False),
        ("paint_icon.png", paint_icon(), False),
        ("upgrade_icon.png", upgrade_icon(), False),
        ("wagon_icon.png", wagon(True), False),
        ("wagon_icon_02.png", wagon(False), False),
        ("buoy_icon_02.png", buoy_end(True), False),
        ("buoy_icon_03.png", buoy_middle(), False),
        ("buoy_icon_04.png", buoy_end(False), False),
        ("gui_exp_bonus_01.png", exp_bonus_icon(), False),
        ("map_marker_build.png", slot_marker((90, 170, 70), "plus"), False),
        ("map_marker_upgrade.png", slot_marker((220, 170, 40), "up"), False),
        ("map_marker_swap.png", slot_marker((70, 130, 210), "swap"), False),
        ("text_bubble_tail_04.png", quest_tail(), False),
        ("tile_border_33.png", tile_corner(QUEST_FILL, QUEST_RIM), False),
        ("tile_border_34.png", tile_edge(QUEST_FILL, QUEST_RIM), False),
        ("tile_border_35.png", flat(8, 8, QUEST_FILL), False),
    ]


def main():
    write_sheet(ROOT, "Atlases/village_gui", village_gui_frames(), 512)


if __name__ == "__main__":
    main()
