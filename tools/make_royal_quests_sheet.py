#!/usr/bin/env python3
"""Draws the royal quests page's own pieces: the player's own row frame
(tile_border_25/26/27, a warm blue variant of the cell tiles), the dash of
the separator row, the question mark over an empty participant slot and the
round plate of a participant's place.

Run from anywhere: python3 tools/make_royal_quests_sheet.py
Writes Resources/Atlases/royal_quests.png and Resources/Atlases/royal_quests.plist.
Standard library only; same output every run.
"""
import math
import os

from make_gui_sheet import flat, tile_corner, tile_edge
from make_sprite_sheet import capsule, circle, polygon, radial, rounded_rect
from sheetpack import RectCanvas, write_sheet

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def dash():
    c = RectCanvas(14, 4)
    c.paint(rounded_rect(0, 0, 14, 4, 2), (170, 140, 100))
    return c


def question_mark(size=40):
    c = RectCanvas(size, size)
    ink = (97, 62, 34)
    s = size / 100.0
    c.paint(lambda x, y: 16 * s <= math.hypot(x - 50 * s, y - 36 * s) <= 28 * s and not (x < 40 * s and y > 36 * s), ink)
    c.paint(capsule(56 * s, 60 * s, 50 * s, 70 * s, 6 * s), ink)
    c.paint(circle(50 * s, 86 * s, 8 * s), ink)
    return c


def place_plate(size=30):
    c = RectCanvas(size, size)
    c.paint(circle(size / 2, size / 2, size / 2 - 0.5), (150, 110, 60))
    c.paint(circle(size / 2, size / 2, size / 2 - 3), radial(size * 0.4, size * 0.35, size * 0.7, (255, 244, 210), (235, 205, 140)))
    return c


def main():
    own_fill, own_rim = (226, 238, 250), (90, 140, 200)
    frames = [
        ("tile_border_25.png", tile_corner(own_fill, own_rim), False),
        ("tile_border_26.png", tile_edge(own_fill, own_rim), False),
        ("tile_border_27.png", flat(8, 8, own_fill), False),
        ("gui_dash.png", dash(), False),
        ("question_mark_icon_02.png", question_mark(), False),
        ("royal_quest_place_bg.png", place_plate(), False),
        # The settlement icon is the challenges sheet's (read for every game).
    ]
    write_sheet(ROOT, "Atlases/royal_quests", frames, 128)


if __name__ == "__main__":
    main()
