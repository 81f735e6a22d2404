#!/usr/bin/env python3
"""Draws the puzzle boards' art and writes its sheets.

Run from anywhere: python3 tools/make_board_art.py
Writes Resources/Atlases/board.png/.plist (every piece named in
Config/puzzle_def.csv, the chalk line, stars, the frames' borders and stones,
the mine earth and shadows, bushes and the heart) and
Resources/Atlases/board_backgrounds.png/.plist (the farm and sea backdrops).
Our own drawings: each piece is a tile in its board's colours with a motif
whose shape follows the kind's family and whose colour follows the kind.
Standard library only; the output is the same on every run.
"""
import colorsys
import csv
import math
import os

import make_sprite_sheet as mss
from sheetpack import RectCanvas, write_sheet

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
PIECE = 96

BOARD_TILES = {
    1: ((142, 196, 92), (92, 150, 58)),   # farm: meadow greens
    2: ((150, 120, 96), (98, 76, 60)),    # mine: earth browns
    3: ((96, 168, 214), (48, 108, 170)),  # sea: blues
}


def kind_colour(kind):
    hue = (kind * 0.618034) % 1.0
    r, g, b = colorsys.hsv_to_rgb(hue, 0.62, 0.95)
    return (int(r * 255), int(g * 255), int(b * 255))


def motif(kind, c, colour):
    """A shape per family of kinds, drawn in the middle of the tile."""
    m = PIECE / 2
    family = kind % 6
    dark = tuple(int(v * 0.55) for v in colour)
    if family == 0:
        shape = mss.circle(m, m, 26)
    elif family == 1:
        shape = mss.polygon([(m, m - 30), (m + 28, m), (m, m + 30), (m - 28, m)])
    elif family == 2:
        shape = mss.rounded_rect(m - 24, m - 24, m + 24, m + 24, 8)
    elif family == 3:
        shape = mss.polygon([(m, m - 30), (m + 28, m + 24), (m - 28, m + 24)])
    elif family == 4:
        shape = mss.ellipse(m, m, 30, 18, 0.6)
    else:
        points = []
        for i in range(10):
            r = 30 if i % 2 == 0 else 13
            a = math.pi * i / 5 - math.pi / 2
            points.append((m + r * math.cos(a), m + r * math.sin(a)))
        shape = mss.polygon(points)
    c.paint(shape, dark, bounds=(m - 34, m - 34, m + 36, m + 36))
    inner = lambda x, y: shape(x + 2, y + 2)
    c.paint(inner, mss.radial(m - 10, m - 10, 40, tuple(min(255, v + 60) for v in colour) + (255,), colour + (255,)),
            bounds=(m - 34, m - 34, m + 34, m + 34))
    # A notch of dots counts the kind's tier of its group, so kinds that share
    # a family still differ.
    for i in range(1 + kind % 3):
        c.paint(mss.circle(m - 10 + i * 10, m + 36, 3), (255, 255, 255, 230), bounds=(m - 20, m + 30, m + 24, m + 42))


def piece(kind, board):
    c = RectCanvas(PIECE, PIECE)
    light, dark = BOARD_TILES.get(board, BOARD_TILES[1])
    c.paint(mss.rounded_rect(4, 4, PIECE - 4, PIECE - 4, 14), mss.vertical(4, PIECE - 4, light + (235,), dark + (235,)))
    motif(kind, c, kind_colour(kind))
    return c


def line(width, height, dashed):
    c = RectCanvas(width, height)
    for y in range(0, height, 12 if dashed else height):
        c.paint(mss.rounded_rect(width / 2 - 5, y + 1, width / 2 + 5, min(height - 1, y + (8 if dashed else height - 2)), 4),
                (250, 248, 235, 240))
    return c


def star():
    c = RectCanvas(40, 40)
    pts = []
    for i in range(10):
        r = 18 if i % 2 == 0 else 8
        a = math.pi * i / 5 - math.pi / 2
        pts.append((20 + r * math.cos(a), 20 + r * math.sin(a)))
    c.paint(mss.polygon(pts), mss.radial(16, 14, 22, (255, 250, 190, 255), (240, 190, 40, 255)))
    return c


def border(colour, length=600, thick=40):
    c = RectCanvas(thick, length)
    c.paint(mss.rounded_rect(2, 0, thick - 2, length, 10), mss.vertical(0, length, colour + (255,), tuple(int(v * 0.7) for v in colour) + (255,)))
    return c


def stone(k):
    c = RectCanvas(24, 20)
    grey = 110 + 12 * k
    c.paint(mss.ellipse(12, 10, 10, 7, k * 0.4), (grey, grey - 8, grey - 16, 255))
    return c


def blob(size, colour, alpha=200):
    c = RectCanvas(size, size)
    c.paint(mss.circle(size / 2, size / 2, size / 2 - 2), mss.radial(size / 2, size / 2, size / 2, colour + (alpha,), colour + (0,)))
    return c


def bushes():
    c = RectCanvas(PIECE, PIECE)
    for i, (x, y, r) in enumerate(((30, 56, 24), (62, 52, 26), (46, 34, 22), (48, 66, 22))):
        c.paint(mss.circle(x, y, r), (52 + 10 * i, 120 + 8 * i, 48, 255))
    return c


def heart():
    c = RectCanvas(32, 30)
    c.paint(mss.union(mss.circle(10, 10, 8), mss.circle(22, 10, 8), mss.polygon([(3, 13), (29, 13), (16, 28)])),
            (220, 40, 60, 255))
    return c


def background(top, bottom, seed, size=600):
    c = RectCanvas(size, size)

    def shade(x, y):
        t = y / size
        base = mss.lerp(top, bottom, t)
        grain = (mss.noise(int(x) // 6, int(y) // 6, seed) - 0.5) * 18
        return tuple(int(max(0, min(255, v + grain))) for v in base) + (255,)

    c.fill_by(shade)
    return c


def board_frames():
    frames = []
    with open(os.path.join(ROOT, "Resources", "Config", "puzzle_def.csv"), newline="") as table:
        rows = list(csv.reader(table))
    seen = set()
    for row in rows[1:]:
        if len(row) < 6 or not row[0].isdigit():
            continue
        kind, board, image = int(row[0]), int(row[1]), row[5]
        if image in seen:
            continue
        seen.add(image)
        frames.append((image, piece(kind, board), False))
    frames.append(("line_2.png", line(20, 100, False), False))
    frames.append(("line_3.png", line(20, 141, False), False))
    frames.append(("line_dashed_2.png", line(20, 100, True), False))
    frames.append(("line_dashed_3.png", line(20, 141, True), False))
    frames.append(("line_star_01.png", star(), False))
    frames.append(("farm_border.png", border((170, 120, 70)), True))
    frames.append(("mine_border.png", border((96, 88, 84)), True))
    frames.append(("sea_border.png", border((200, 180, 140), 300), True))
    for k in range(1, 9):
        frames.append((f"mine_border_stone_0{k}.png", stone(k), False))
    frames.append(("mine_earth3.png", blob(PIECE, (90, 64, 44), 255), False))
    frames.append(("methane_shadow.png", blob(PIECE, (120, 170, 80)), False))
    frames.append(("mine_puzzle_mole_background.png", blob(PIECE, (60, 40, 28)), False))
    frames.append(("bushes.png", bushes(), False))
    frames.append(("heart.png", heart(), False))
    return frames


def main():
    write_sheet(ROOT, "Atlases/board", board_frames(), 1024)
    write_sheet(ROOT, "Atlases/board_backgrounds",
                [("farm_default_bg.png", background((150, 200, 100), (110, 160, 70), 3), False),
                 ("sea_puzzle_bg_01.png", background((120, 190, 230), (40, 100, 170), 5), False)], 1024)


if __name__ == "__main__":
    main()
