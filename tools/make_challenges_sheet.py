#!/usr/bin/env python3
"""Draws the challenges' sprite sheet: the daily reward calendar's card
frames, the completed challenge notice's speech cloud, the waiting generic challenge's frame, the skip area's band, the
past day's check sign and the objective icons of the portal, settlement,
booster and port challenges.

Run from anywhere: python3 tools/make_challenges_sheet.py
Writes Resources/Atlases/challenges.png and Resources/Atlases/challenges.plist.
Standard library only; same output every run.
"""
import math
import os

from make_gui_sheet import PARCHMENT, PARCHMENT_DARK, WOOD, WOOD_DARK, border_corner, border_edge, flat, tile_corner, tile_edge
from make_sprite_sheet import capsule, circle, ellipse, lerp, polygon, rounded_rect, union, vertical
from sheetpack import RectCanvas, write_sheet

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
INK = (97, 62, 34)
GOLD = (240, 190, 50)
THICK = 20


def canvas(w, h):
    return RectCanvas(w, h)


def bar_end(fill, rim, w=THICK, h=THICK):
    # The rounded top-left corner of a card frame (the bar's right end is
    # the same picture mirrored).
    c = canvas(w, h)
    c.paint(rounded_rect(0, 0, w * 2, h * 2, 10), rim)
    if fill is not None:
        c.paint(rounded_rect(4, 4, w * 2, h * 2, 7), fill)
    return c


def bar_edge(fill, rim, w=8, h=THICK):
    # The straight top of a card frame; turned, its sides.
    c = canvas(w, h)
    c.paint(lambda x, y: y < 4, rim)
    if fill is not None:
        c.paint(lambda x, y: y >= 4, fill)
    return c


def check_sign(size=48):
    c = canvas(size, size)
    s = size
    c.paint(circle(s / 2, s / 2, s / 2 - 1), (80, 150, 60))
    c.paint(union(capsule(s * 0.26, s * 0.52, s * 0.44, s * 0.7, s * 0.07),
                  capsule(s * 0.44, s * 0.7, s * 0.76, s * 0.32, s * 0.07)), (255, 255, 255))
    return c


def change_band(w=300, h=120):
    # The parchment band under the skip button of the generic challenges.
    c = canvas(w, h)
    c.paint(rounded_rect(0, 0, w, h, 14), PARCHMENT_DARK)
    c.paint(rounded_rect(4, 4, w - 4, h - 4, 11), vertical(4, h - 4, PARCHMENT, lerp(PARCHMENT, PARCHMENT_DARK, 0.5)))
    return c


def portal_icon(size=64):
    s = size
    c = canvas(s, s)
    c.paint(ellipse(s / 2, s * 0.55, s * 0.38, s * 0.44), (110, 100, 120))
    c.paint(ellipse(s / 2, s * 0.55, s * 0.3, s * 0.36), (120, 70, 200))
    c.paint(ellipse(s / 2, s * 0.55, s * 0.18, s * 0.24), (200, 170, 255))
    c.paint(rounded_rect(s * 0.1, s * 0.88, s * 0.9, s * 0.98, 3), (90, 80, 90))
    return c


def portal_map_icon(size=56):
    s = size
    c = canvas(s, s)
    m = s / 2
    c.paint(ellipse(m, m, m - 2, m - 2), (70, 50, 90))
    c.paint(ellipse(m, m, m - 5, m - 5), (150, 120, 190))
    c.paint(ellipse(m, m + 2, s * 0.24, s * 0.3), (110, 100, 120))
    c.paint(ellipse(m, m + 2, s * 0.18, s * 0.24), (120, 70, 200))
    c.paint(ellipse(m, m + 2, s * 0.1, s * 0.14), (220, 200, 255))
    return c


def settlement_icon(size=64):
    s = size
    c = canvas(s, s)
    for cx, w, top in ((0.3, 0.26, 0.42), (0.66, 0.3, 0.3)):
        x0, x1 = s * (cx - w / 2), s * (cx + w / 2)
        c.paint(polygon([(x0 - 3, s * (top + 0.18)), (s * cx, s * top), (x1 + 3, s * (top + 0.18))]), (190, 60, 40))
        c.paint(rounded_rect(x0, s * (top + 0.17), x1, s * 0.92, 1), PARCHMENT)
        c.paint(rounded_rect(s * cx - 4, s * 0.74, s * cx + 4, s * 0.92, 1), WOOD_DARK)
    c.paint(rounded_rect(2, s * 0.9, s - 2, s * 0.97, 2), (90, 150, 60))
    return c


def booster_icon(size=64):
    s = size
    c = canvas(s, s)
    c.paint(rounded_rect(s * 0.3, s * 0.12, s * 0.7, s * 0.3, 4), WOOD)
    c.paint(ellipse(s / 2, s * 0.62, s * 0.34, s * 0.34), (60, 150, 210))
    c.paint(ellipse(s * 0.4, s * 0.52, s * 0.1, s * 0.12), (200, 235, 255))
    c.paint(polygon([(s * 0.52, s * 0.45), (s * 0.4, s * 0.68), (s * 0.5, s * 0.68), (s * 0.46, s * 0.86),
                     (s * 0.62, s * 0.58), (s * 0.52, s * 0.58)]), GOLD)
    return c


def port_icon(size=64):
    s = size
    c = canvas(s, s)
    c.paint(rounded_rect(0, s * 0.78, s, s, 0), (70, 130, 200))
    c.paint(polygon([(s * 0.12, s * 0.62), (s * 0.88, s * 0.62), (s * 0.74, s * 0.8), (s * 0.26, s * 0.8)]), WOOD_DARK)
    c.paint(rounded_rect(s * 0.48, s * 0.1, s * 0.53, s * 0.62, 1), WOOD_DARK)
    c.paint(polygon([(s * 0.53, s * 0.14), (s * 0.86, s * 0.52), (s * 0.53, s * 0.52)]), PARCHMENT)
    c.paint(polygon([(s * 0.47, s * 0.2), (s * 0.2, s * 0.52), (s * 0.47, s * 0.52)]), (230, 210, 170))
    return c


def cloud_tail(w=64, h=44):
    c = canvas(w, h)
    c.paint(polygon([(w * 0.2, 0), (w * 0.8, 0), (w * 0.5, h)]), (170, 140, 110))
    c.paint(polygon([(w * 0.26, 0), (w * 0.74, 0), (w * 0.5, h - 6)]), (252, 246, 228))
    return c


def challenge_frames():
    frames = []
    add = lambda name, c, rotated=False: frames.append((name, c, rotated))
    # daily reward cards: (bar end, edge, centre) of the upper and lower
    # frames; the special day in gold, today in green, the other days plain
    # the special card's paper is pale, under its orange heading
    special_rim, special_fill = (214, 150, 30), (255, 248, 222)
    today_rim, today_fill = (90, 150, 60), (222, 240, 196)
    plain_rim, plain_fill = (170, 140, 110), (240, 226, 200)
    add("daily_bg_03.png", bar_end(special_fill, special_rim))
    add("daily_bg_04.png", bar_edge(special_fill, special_rim))
    add("daily_bg_12.png", flat(8, 8, special_fill))
    add("daily_bg_09.png", bar_end(lerp(special_fill, special_rim, 0.3), special_rim))
    add("daily_bg_10.png", bar_edge(lerp(special_fill, special_rim, 0.3), special_rim))
    add("daily_bg_15.png", flat(8, 8, lerp(special_fill, special_rim, 0.3)))
    add("daily_bg_05.png", bar_end(today_fill, today_rim))
    add("daily_bg_06.png", bar_edge(today_fill, today_rim))
    add("daily_bg_13.png", flat(8, 8, today_fill))
    add("daily_bg_07.png", bar_end(lerp(today_fill, today_rim, 0.3), today_rim))
    add("daily_bg_08.png", bar_edge(lerp(today_fill, today_rim, 0.3), today_rim))
    add("daily_bg_14.png", flat(8, 8, lerp(today_fill, today_rim, 0.3)))
    add("daily_border_01.png", bar_end(None, plain_rim))
    add("daily_border_02.png", bar_edge(None, plain_rim))
    add("daily_bg_01.png", bar_end(plain_fill, plain_rim))
    add("daily_bg_02.png", bar_edge(plain_fill, plain_rim))
    add("daily_bg_11.png", flat(8, 8, plain_fill))
    # the waiting generic challenge: a darker tile
    add("tile_border_10.png", tile_corner((150, 110, 80), (100, 70, 46)))
    add("tile_border_11.png", tile_edge((150, 110, 80), (100, 70, 46)))
    add("tile_border_12.png", flat(8, 8, (150, 110, 80)))
    add("challenge_change_bg_01.png", change_band())
    add("gui_almanac_check_sign.png", check_sign())
    add("portal_gui.png", portal_icon())
    add("icon_settlement.png", settlement_icon())
    add("booster_gui.png", booster_icon())
    add("icon_port.png", port_icon())
    # the village map's portal icon: the portal's picture on a round plate
    add("icon_portal.png", portal_map_icon())
    # the completed challenge notice's speech cloud: corner, edge, inside and
    # the tail that points down at the worker
    cloud_rim, cloud_fill = (170, 140, 110), (252, 246, 228)
    add("challanges_cloud_01.png", tile_corner(cloud_fill, cloud_rim, size=32))
    add("challanges_cloud_02.png", tile_edge(cloud_fill, cloud_rim, size=32))
    add("challanges_cloud_03.png", flat(8, 8, cloud_fill))
    add("challanges_cloud_05.png", cloud_tail())
    return frames


def main():
    write_sheet(ROOT, "Atlases/challenges", challenge_frames(), 512)


if __name__ == "__main__":
    main()
