#!/usr/bin/env python3
"""Draws the sheet of the popups that lead from a village onto the sea: the
ship's hull in three parts (its two ends and a plank stretch between), the
harbour bar the loaded ship sails along (its two ends and a stretch), the
small ship that sails it, the palm and helm icons of the two loads, and the
load badges (farm and mine) and the moves badge under food tiles.

Run from anywhere: python3 tools/make_sea_popup_sheet.py
Writes Resources/Atlases/sea_popup.png and Resources/Atlases/sea_popup.plist
(format 2). Standard library only; the same output on every run.
"""
import os

from make_board_gui_sheet import badge_end, badge_middle
from make_sprite_sheet import capsule, circle, lerp, polygon, rounded_rect, vertical
from sheetpack import RectCanvas, write_sheet

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

HULL = (122, 78, 44)
HULL_DARK = (84, 50, 28)
PLANK = (166, 116, 70)
WATER = (70, 140, 180)
WATER_DARK = (40, 96, 136)
SAND = (232, 206, 150)
BADGE_RIM = (243, 231, 217)


def hull_end(w=60, h=280, left=True):
    # The bow or the stern: the planks curve up to a rounded end.
    c = RectCanvas(w, h)
    if left:
        c.paint(rounded_rect(4, 8, w + 40, h - 4, 50), HULL_DARK)
        c.paint(rounded_rect(10, 14, w + 40, h - 10, 44), vertical(14, h - 10, PLANK, HULL))
    else:
        c.paint(rounded_rect(-40, 8, w - 4, h - 4, 50), HULL_DARK)
        c.paint(rounded_rect(-40, 14, w - 10, h - 10, 44), vertical(14, h - 10, PLANK, HULL))
    for y in range(40, h - 20, 34):
        c.paint(lambda x, yy, y=y: y <= yy <= y + 2 and 14 <= x <= w - 14, HULL_DARK, 0.6)
    return c


def hull_middle(w=16, h=280):
    c = RectCanvas(w, h)
    c.paint(lambda x, y: 8 <= y <= h - 4, HULL_DARK)
    c.paint(lambda x, y: 14 <= y <= h - 10, vertical(14, h - 10, PLANK, HULL))
    for y in range(40, h - 20, 34):
        c.paint(lambda x, yy, y=y: y <= yy <= y + 2, HULL_DARK, 0.6)
    return c


def harbour_end(w=24, h=44, left=True):
    c = RectCanvas(w, h)
    if left:
        c.paint(rounded_rect(0, 0, w + 12, h, 10), HULL_DARK)
        c.paint(rounded_rect(3, 3, w + 12, h - 3, 8), vertical(3, h - 3, WATER, WATER_DARK))
    else:
        c.paint(rounded_rect(-12, 0, w, h, 10), HULL_DARK)
        c.paint(rounded_rect(-12, 3, w - 3, h - 3, 8), vertical(3, h - 3, WATER, WATER_DARK))
    return c


def harbour_middle(w=16, h=44):
    c = RectCanvas(w, h)
    c.paint(lambda x, y: True, HULL_DARK)
    c.paint(lambda x, y: 3 <= y <= h - 3, vertical(3, h - 3, WATER, WATER_DARK))
    return c


def small_ship(w=64, h=56):
    c = RectCanvas(w, h)
    c.paint(polygon([(4, 34), (w - 4, 34), (w - 14, 52), (14, 52)]), HULL)
    c.paint(polygon([(4, 34), (w - 4, 34), (w - 6, 38), (6, 38)]), HULL_DARK)
    c.paint(capsule(w / 2, 34, w / 2, 4, 1.6), HULL_DARK)
    c.paint(polygon([(w / 2 + 2, 6), (w / 2 + 22, 28), (w / 2 + 2, 30)]), (248, 242, 228))
    c.paint(polygon([(w / 2 - 2, 10), (w / 2 - 18, 30), (w / 2 - 2, 30)]), (236, 228, 210))
    return c


def palm(size=30):
    c = RectCanvas(size, size)
    c.paint(rounded_rect(3, size - 8, size - 3, size - 2, 3), SAND)
    c.paint(capsule(size / 2, size - 6, size / 2 + 2, 10, 1.8), (120, 80, 40))
    for dx, dy in ((-10, 4), (10, 4), (-8, -2), (8, -2)):
        c.paint(capsule(size / 2 + 2, 10, size / 2 + 2 + dx, 10 + dy, 2.2), (60, 140, 50))
    return c


def helm(size=30):
    c = RectCanvas(size, size)
    m = size / 2
    for dx, dy in ((1, 0), (0, 1), (0.7, 0.7), (0.7, -0.7)):
        c.paint(capsule(m - dx * 13, m - dy * 13, m + dx * 13, m + dy * 13, 1.8), HULL_DARK)
    c.paint(lambda x, y: 6.5 ** 2 <= (x - m) ** 2 + (y - m) ** 2 <= 9.5 ** 2, HULL)
    c.paint(circle(m, m, 3), HULL_DARK)
    return c


def sea_popup_frames():
    frames = []
    add = lambda name, c: frames.append((name, c, False))
    add("gui_ship_bg_01.png", hull_end(left=True))
    add("gui_ship_bg_02.png", hull_middle())
    add("gui_ship_bg_03.png", hull_end(left=False))
    add("harbor_bar_01.png", harbour_end(left=True))
    add("harbor_bar_02.png", harbour_middle())
    add("harbor_bar_03.png", harbour_end(left=False))
    add("sea_puzzle_story_ship_01.png", small_ship())
    add("palm_icon.png", palm())
    add("helm_icon.png", helm())
    # Moves badge (parchment), mine load (sand) and farm load (sea blue).
    add("counter_bg_03.png", badge_end((236, 212, 166), (176, 140, 96)))
    add("counter_bg_04.png", badge_middle((236, 212, 166), (176, 140, 96)))
    add("counter_bg_05.png", badge_end(lerp(SAND, (255, 255, 255), 0.2), BADGE_RIM))
    add("counter_bg_06.png", badge_middle(lerp(SAND, (255, 255, 255), 0.2), BADGE_RIM))
    add("counter_bg_07.png", badge_end((150, 200, 224), BADGE_RIM))
    add("counter_bg_08.png", badge_middle((150, 200, 224), BADGE_RIM))
    return frames


def main():
    write_sheet(ROOT, "Atlases/sea_popup", sea_popup_frames(), 512)


if __name__ == "__main__":
    main()
