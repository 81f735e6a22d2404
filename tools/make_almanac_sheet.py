#!/usr/bin/env python3
"""Draws the almanac's sprite sheet: the book's spine and side tabs with their
icons, the puzzlepedia's marks, the research price cloud, the museum's
ornaments and frames, the caravan journey picture and the museum tutorial's
pictures.

Run from anywhere: python3 tools/make_almanac_sheet.py
Writes Resources/Atlases/almanac.png and Resources/Atlases/almanac.plist.
Standard library only; same output every run.
"""
import math
import os

from make_gui_sheet import PARCHMENT, PARCHMENT_DARK, WOOD, WOOD_DARK, book_tab, border_corner, border_edge, star
from make_sprite_sheet import circle, ellipse, lerp, polygon, rounded_rect, union, vertical
from sheetpack import RectCanvas, write_sheet

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
INK = (97, 62, 34)
GOLD = (240, 190, 50)


def canvas(w, h):
    return RectCanvas(w, h)


def spine(top, w=44, h=48):
    # The book's spine: a leather strip; the top piece ends in a rounded cap
    # (the bottom piece is the same picture flipped).
    c = canvas(w, h)
    if top:
        c.paint(rounded_rect(2, 0, w - 2, h, 10), (90, 50, 30))
        c.paint(rounded_rect(8, 6, w - 8, h, 6), vertical(6, h, (150, 90, 55), (120, 70, 40)))
    else:
        c.paint(rounded_rect(2, 0, w - 2, h, 0), (90, 50, 30))
        c.paint(rounded_rect(8, 0, w - 8, h, 0), (120, 70, 40))
    c.paint(rounded_rect(w / 2 - 2, 0, w / 2 + 2, h, 0), (70, 40, 22))
    return c


def tab_icon(kind, size=44):
    c = canvas(size, size)
    s = size
    if kind == "puzzles":
        for i, colour in enumerate(((200, 70, 60), (70, 150, 70), (70, 110, 200), (230, 190, 60))):
            cx, cy = s * (0.3 + 0.4 * (i % 2)), s * (0.3 + 0.4 * (i // 2))
            c.paint(circle(cx, cy, s * 0.17), colour)
    elif kind == "badges":
        c.paint(polygon([(s * 0.3, s * 0.55), (s * 0.2, s * 0.95), (s * 0.4, s * 0.85), (s * 0.5, s * 0.98)]), (200, 60, 60))
        c.paint(polygon([(s * 0.7, s * 0.55), (s * 0.8, s * 0.95), (s * 0.6, s * 0.85), (s * 0.5, s * 0.98)]), (200, 60, 60))
        c.paint(circle(s * 0.5, s * 0.42, s * 0.34), GOLD)
        c.paint(circle(s * 0.5, s * 0.42, s * 0.24), (255, 230, 120))
    elif kind == "challenges":
        c.paint(rounded_rect(s * 0.18, s * 0.1, s * 0.82, s * 0.92, 4), PARCHMENT)
        for i in range(4):
            y = s * (0.25 + 0.17 * i)
            c.paint(rounded_rect(s * 0.3, y, s * 0.7, y + 3, 1), INK)
    elif kind == "achievements":
        c.paint(polygon([(s * 0.2, s * 0.15), (s * 0.8, s * 0.15), (s * 0.7, s * 0.5), (s * 0.3, s * 0.5)]), GOLD)
        c.paint(rounded_rect(s * 0.44, s * 0.5, s * 0.56, s * 0.75, 0), GOLD)
        c.paint(rounded_rect(s * 0.28, s * 0.75, s * 0.72, s * 0.88, 3), (180, 130, 40))
    elif kind == "museum":
        c.paint(polygon([(s * 0.1, s * 0.35), (s * 0.5, s * 0.1), (s * 0.9, s * 0.35)]), (190, 180, 160))
        for i in range(4):
            x = s * (0.18 + 0.2 * i)
            c.paint(rounded_rect(x, s * 0.38, x + s * 0.1, s * 0.82, 0), (220, 210, 190))
        c.paint(rounded_rect(s * 0.1, s * 0.82, s * 0.9, s * 0.92, 0), (190, 180, 160))
    elif kind == "options":
        c.paint(circle(s * 0.5, s * 0.5, s * 0.4), (150, 150, 160))
        c.paint(circle(s * 0.5, s * 0.5, s * 0.3), (200, 200, 210))
        c.paint(circle(s * 0.5, s * 0.5, s * 0.12), (110, 110, 120))
    return c


def select_arrow(w=28, h=24):
    c = canvas(w, h)
    c.paint(polygon([(2, 2), (w - 2, 2), (w / 2, h - 2)]), (220, 60, 40))
    c.paint(polygon([(7, 5), (w - 7, 5), (w / 2, h - 8)]), (250, 120, 80))
    return c


def rare_sign(w=56, h=20):
    c = canvas(w, h)
    c.paint(rounded_rect(0, 0, w, h, 6), (150, 60, 170))
    c.paint(rounded_rect(3, 3, w - 3, h - 3, 4), (210, 120, 230))
    return c


def challenge_icon(alt, size=40):
    c = canvas(size, size)
    c.paint(rounded_rect(4, 2, size - 4, size - 2, 5), WOOD_DARK)
    c.paint(rounded_rect(8, 6, size - 8, size - 6, 3), PARCHMENT if not alt else (250, 235, 200))
    c.paint(polygon([(size * 0.3, size * 0.5), (size * 0.45, size * 0.68), (size * 0.72, size * 0.3),
                     (size * 0.76, size * 0.36), (size * 0.45, size * 0.78), (size * 0.26, size * 0.55)]), (70, 150, 60))
    return c


def village_icon(size=48):
    c = canvas(size, size)
    c.paint(polygon([(size * 0.1, size * 0.5), (size * 0.5, size * 0.12), (size * 0.9, size * 0.5)]), (180, 60, 50))
    c.paint(rounded_rect(size * 0.2, size * 0.5, size * 0.8, size * 0.92, 2), (230, 210, 170))
    c.paint(rounded_rect(size * 0.42, size * 0.66, size * 0.58, size * 0.92, 1), WOOD_DARK)
    return c


def price_cloud(w=320, h=86):
    c = canvas(w, h)
    lobes = union(rounded_rect(10, 14, w - 10, h - 6, 30), circle(60, 30, 28), circle(150, 22, 24), circle(250, 30, 28))
    c.paint(lobes, (250, 244, 228))
    c.paint(rounded_rect(14, 18, w - 14, h - 10, 26), (246, 236, 212))
    return c


def divider(w=4, h=56):
    c = canvas(w, h)
    c.paint(rounded_rect(1, 0, w - 1, h, 1), (190, 170, 150))
    return c


def ornament(done, w=120, h=64):
    c = canvas(w, h)
    rim = GOLD if done else (170, 140, 110)
    c.paint(ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 4), rim)
    c.paint(ellipse(w / 2, h / 2, w / 2 - 8, h / 2 - 10), lerp(rim, (255, 255, 255), 0.45))
    return c


def journey_tooltip(w=120, h=84):
    c = canvas(w, h)
    c.paint(rounded_rect(0, 0, w, h - 12, 12), PARCHMENT_DARK)
    c.paint(polygon([(w / 2 - 10, h - 13), (w / 2 + 10, h - 13), (w / 2, h - 1)]), PARCHMENT_DARK)
    # a small wagon
    c.paint(rounded_rect(26, 20, 90, 50, 6), WOOD)
    c.paint(ellipse(58, 22, 34, 14), (240, 236, 220))
    for cx in (38, 78):
        c.paint(circle(cx, 54, 9), WOOD_DARK)
    return c


def obstacle(size=34):
    c = canvas(size, size)
    c.paint(circle(size / 2, size / 2, size / 2 - 1), (120, 110, 100))
    c.paint(polygon([(size * 0.25, size * 0.7), (size * 0.5, size * 0.25), (size * 0.75, size * 0.7)]), (200, 190, 170))
    return c


def journey_dot(size=12):
    c = canvas(size, size)
    c.paint(circle(size / 2, size / 2, size / 2 - 1), (163, 136, 109))
    return c


def skip_icon(size=40):
    c = canvas(size, size)
    c.paint(polygon([(6, 8), (22, 20), (6, 32)]), (250, 250, 250))
    c.paint(polygon([(20, 8), (36, 20), (20, 32)]), (250, 250, 250))
    return c


def tutorial_picture(kind, w=260, h=100):
    c = canvas(w, h)
    c.paint(rounded_rect(0, 0, w, h, 10), (226, 206, 170))
    c.paint(rounded_rect(4, 4, w - 4, h - 4, 8), (246, 232, 204))
    if kind == 1:
        # a chest found on a board, its item shown above it
        c.paint(rounded_rect(40, 50, 110, 90, 6), WOOD)
        c.paint(rounded_rect(40, 44, 110, 58, 6), WOOD_DARK)
        c.paint(circle(75, 24, 16), GOLD)
        c.paint(polygon([(130, 55), (170, 55), (170, 45), (190, 62), (170, 79), (170, 69), (130, 69)]), INK)
        for i in range(3):
            c.paint(circle(210 + 0 * i, 28 + 24 * i, 9), (120, 150, 200))
    else:
        # five items of a collection side by side
        for i in range(5):
            cx = 30 + 50 * i
            c.paint(circle(cx, 50, 18), lerp((120, 150, 200), GOLD, i / 4))
    return c


def trophy_frame_quarter(size=70):
    # The upper left quarter of the trophy's frame on the achievement page:
    # the page mirrors it into the whole frame.
    c = canvas(size, size)
    c.paint(lambda x, y: x >= 6 and y >= 6, (236, 222, 196))
    c.paint(lambda x, y: (6 <= x < 12 and y >= 6) or (6 <= y < 12 and x >= 6), (163, 136, 109))
    c.paint(lambda x, y: (16 <= x < 18 and y >= 16) or (16 <= y < 18 and x >= 16), (190, 168, 140))
    c.paint(circle(9, 9, 8), GOLD)
    c.paint(circle(9, 9, 4), (255, 230, 120))
    return c


def badge_backing(size=72):
    # The round plate a badge tier's medal stands on.
    c = canvas(size, size)
    c.paint(circle(size / 2, size / 2, size / 2 - 1), (190, 168, 140))
    c.paint(circle(size / 2, size / 2, size / 2 - 5), (226, 210, 184))
    return c


def game_center_icon(size=44):
    # Four coloured bubbles: the way to the service's achievement list.
    c = canvas(size, size)
    for cx, cy, r, colour in ((0.38, 0.36, 0.22, (240, 90, 120)), (0.68, 0.32, 0.17, (250, 200, 60)),
                              (0.34, 0.70, 0.17, (80, 170, 240)), (0.68, 0.66, 0.20, (120, 200, 90))):
        c.paint(circle(size * cx, size * cy, size * r), colour)
    return c


def frames():
    out = []

    def add(name, picture):
        out.append((name, picture, False))

    add("book_tab_03.png", book_tab((90, 160, 90)))
    add("book_tab_05.png", book_tab((160, 110, 80)))
    for number, kind in (("01", "puzzles"), ("02", "badges"), ("03", "challenges"), ("04", "achievements"),
                         ("05", "museum"), ("06", "options")):
        add(f"book_tab_icon_{number}.png", tab_icon(kind))
    add("gui_book_03.png", spine(True))
    add("gui_book_08.png", spine(False))
    add("gui_almanac_select.png", select_arrow())
    add("gui_rare_sign.png", rare_sign())
    add("almanac_challenge_ico.png", challenge_icon(False))
    add("almanac_challenge_ico_2.png", challenge_icon(True))
    add("almanac_village_ico.png", village_icon())
    add("gui_almanac_price_cloud.png", price_cloud())
    add("gui_almanac_divide.png", divider())
    add("gui_museum_ornament_01.png", ornament(False))
    add("gui_museum_ornament_02.png", ornament(True))
    add("tile_border_13.png", border_corner((150, 200, 110)))
    add("tile_border_14.png", border_edge((150, 200, 110)))
    add("tile_border_15.png", RectCanvas(8, 8))
    out[-1][1].paint(lambda x, y: True, (236, 244, 222))
    add("journey_caravan_tooltip.png", journey_tooltip())
    add("journey_dot_obstacle.png", obstacle())
    add("journey_dot.png", journey_dot())
    add("journey_caravan_skip.png", skip_icon())
    add("treasure_tutorial_01.png", tutorial_picture(1))
    add("treasure_tutorial_02.png", tutorial_picture(2))
    add("gui_achievements_bg.png", trophy_frame_quarter())
    add("stats_badge_02.png", badge_backing())
    add("ios_achiev_icon.png", game_center_icon())
    return out


def main():
    write_sheet(ROOT, "Atlases/almanac", frames(), 1024)


if __name__ == "__main__":
    main()
