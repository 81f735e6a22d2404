#!/usr/bin/env python3
"""Draws the board scene's furniture: the wooden side panel behind the
inventory (its top piece and the plank that repeats under it), the plate
behind the almanac button, the calendar page that flies onto the farm's
calendar when a farm board is entered and the seals of the few-moves warning.

Run from anywhere: python3 tools/make_board_scene_sheet.py
Writes Resources/Atlases/board_scene.png and Resources/Atlases/board_scene.plist
(format 2). Standard library only; the same output on every run.
"""
import os

from make_sprite_sheet import capsule, circle, lerp, noise, rounded_rect, vertical
from sheetpack import RectCanvas, write_sheet

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

# The side panel is as wide as the top bar's side part.
PANEL_WIDTH = 351
WOOD_DARK = (99, 63, 39)
WOOD = (150, 104, 64)
WOOD_LIGHT = (176, 128, 82)
PARCHMENT = (250, 238, 210)
PARCHMENT_RIM = (176, 140, 96)
INK = (95, 84, 56)


def planks(seed):
    # Vertical boards with a fine grain; each board a little lighter or darker.
    def paint(x, y):
        board = int(x) // 39
        shade = 0.35 + 0.3 * noise(board, 0, seed)
        grain = 0.12 * noise(int(x) // 3, int(y) // 11, seed + board)
        base = lerp(WOOD, WOOD_LIGHT, shade + grain)
        if int(x) % 39 in (0, 38):
            return lerp(base, WOOD_DARK, 0.7)
        return base
    return paint


def sidebar_top(w=PANEL_WIDTH, h=160):
    c = RectCanvas(w, h)
    c.paint(lambda x, y: True, planks(3))
    # A carved rim along the top and a shadow under it.
    c.paint(lambda x, y: y <= 14, vertical(0, 14, WOOD_LIGHT, WOOD_DARK))
    c.paint(lambda x, y: 14 < y <= 22, vertical(14, 22, (70, 46, 30), WOOD), alpha=0.6)
    for x in range(20, w, 80):
        c.paint(circle(x, 7, 3.5), (210, 180, 120))
    return c


def sidebar_tile(w=PANEL_WIDTH, h=64):
    c = RectCanvas(w, h)
    c.paint(lambda x, y: True, planks(3))
    return c


def almanac_plate(w=112, h=64):
    # A half disc the almanac button sits on.
    c = RectCanvas(w, h)
    c.paint(lambda x, y: (x - w / 2) ** 2 + (y - h) ** 2 <= (w / 2) ** 2, WOOD_DARK)
    c.paint(lambda x, y: (x - w / 2) ** 2 + (y - h) ** 2 <= (w / 2 - 5) ** 2, vertical(0, h, WOOD_LIGHT, WOOD))
    return c


def calendar_page(w=96, h=80):
    c = RectCanvas(w, h)
    c.paint(rounded_rect(0, 8, w, h, 8), PARCHMENT_RIM)
    c.paint(rounded_rect(3, 11, w - 3, h - 3, 6), PARCHMENT)
    c.paint(rounded_rect(3, 11, w - 3, 26, 4), (190, 70, 50))
    for x in (24, w - 24):
        c.paint(capsule(x, 2, x, 18, 3), INK)
    return c


# Seven-segment digits for the few-moves warning: segments a to g as
# capsules on a 40 x 64 box (y down).
SEGMENTS = {
    "a": (8, 6, 32, 6), "b": (34, 8, 34, 30), "c": (34, 34, 34, 56), "d": (8, 58, 32, 58),
    "e": (6, 34, 6, 56), "f": (6, 8, 6, 30), "g": (8, 32, 32, 32),
}
DIGITS = {1: "bc", 2: "abged", 3: "abgcd"}


def moves_left(n, w=96, h=96):
    # A red seal with the number of moves left.
    c = RectCanvas(w, h)
    c.paint(circle(w / 2, h / 2, w / 2 - 1), (120, 30, 24))
    c.paint(circle(w / 2, h / 2, w / 2 - 6), vertical(0, h, (226, 80, 60), (170, 40, 30)))
    ox, oy = (w - 40) / 2, (h - 64) / 2
    for segment in DIGITS[n]:
        x0, y0, x1, y1 = SEGMENTS[segment]
        c.paint(capsule(ox + x0, oy + y0, ox + x1, oy + y1, 4.5), PARCHMENT)
    return c


def board_scene_frames():
    frames = []
    add = lambda name, c: frames.append((name, c, False))
    add("sidebar_background_01.png", sidebar_top())
    add("sidebar_background_02.png", sidebar_tile())
    add("almanac_ico_bg.png", almanac_plate())
    add("gui_calendar_02.png", calendar_page())
    for n in (1, 2, 3):
        add("end_farm%i.png" % n, moves_left(n))
    return frames


def main():
    write_sheet(ROOT, "Atlases/board_scene", board_scene_frames(), 512)


if __name__ == "__main__":
    main()
