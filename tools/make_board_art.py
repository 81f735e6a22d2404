#!/usr/bin/env python3
"""Draws the puzzle boards' art and writes its sheets.

Run from anywhere: python3 tools/make_board_art.py
Writes Resources/Atlases/board.png/.plist (every piece named in
Config/puzzle_def.csv, the chalk line with its caps, stars, the frames'
borders and stones, the mine earth and shadows, bushes, the heart, the
countdown digits, the explosion and shine images and the bonus drop's glow),
Resources/Atlases/board_backgrounds.png/.plist (the farm and sea backdrops),
the pieces' animations Resources/Animations/counter.sam (sections "1", "2",
"3", "2_down", "3_down"), explosion.sam ("01") and <mineral>_shine.sam
("01"), the mine pieces' normal maps Resources/NormalMaps/<image>_n.png and
the particles the pieces and drops use (Resources/Particles: Earth,
mine_rune_01/02, trail and rune trail).
Our own drawings: each piece is a tile in its board's colours with a motif
whose shape follows the kind's family and whose colour follows the kind.
Standard library only; the output is the same on every run.
"""
import colorsys
import csv
import math
import os

import plistlib

import make_sprite_sheet as mss
from make_particles import design
from pngwrite import png
from samwrite import encode, ease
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


# The ship's eight headings as the board numbers directions (0 up-left, then
# clockwise), as angles on the picture (x right, y down).
HEADING_ANGLES = {0: -135, 1: -90, 2: -45, 3: 0, 4: 45, 5: 90, 6: 135, 7: 180}
# The first ship levels: sail colour and hull length grow with them. Higher
# levels keep the longest hull and show their rank in the sails' colour and
# a third, forward sail (see ship_look).
SHIP_LEVELS = {1: ((246, 242, 228), 30), 2: ((236, 206, 120), 33), 3: ((206, 72, 60), 36)}


def content_ship_levels():
    """Every ship level a sea board of the content can have: the first level
    (every village's sea starts there), the levels drawn above, and those the
    tables name: a sea caravan's or a sea royal quest's ship level and every
    action 49 (set the ship level) of a village or a discovered kind."""
    levels = set(SHIP_LEVELS) | {1}
    config = os.path.join(ROOT, "Resources", "Config")

    def rows(name):
        with open(os.path.join(config, name), newline="") as table:
            return [row for row in list(csv.reader(table))[1:] if row and row[0].lstrip("-").isdigit()]

    def number(cell):
        try:
            return int(float(cell))
        except ValueError:
            return None

    # (table, board column, ship level column): sea boards are kind 3.
    for name, board, column in (("caravan.csv", 1, 21), ("social_quests.csv", 5, 20)):
        for row in rows(name):
            if len(row) > column and number(row[board]) == 3 and (number(row[column]) or 0) >= 1:
                levels.add(number(row[column]))
    # Action triples (code; first; second) that set the ship level.
    for name, columns in (("village.csv", (35, 36)), ("puzzle_def.csv", (33,))):
        for row in rows(name):
            for column in columns:
                items = row[column].split(";") if len(row) > column else []
                for i in range(0, len(items) - 2, 3):
                    if number(items[i]) == 49 and (number(items[i + 1]) or 0) >= 1:
                        levels.add(number(items[i + 1]))
    return sorted(levels)


def ship_look(level):
    """(sail colour, hull length, forward sail) of a ship level."""
    if level in SHIP_LEVELS:
        sail, length = SHIP_LEVELS[level]
        return sail, length, False
    hue = (0.58 + level * 0.173) % 1.0
    r, g, b = colorsys.hsv_to_rgb(hue, 0.55, 0.92)
    return (int(r * 255), int(g * 255), int(b * 255)), 36, True


def ship(level, heading):
    """The player's ship seen from above, its bow toward the heading."""
    sail, length, forward_sail = ship_look(level)
    c = RectCanvas(PIECE, PIECE)
    m = PIECE / 2
    a = math.radians(HEADING_ANGLES[heading])
    ca, sa = math.cos(a), math.sin(a)

    def turned(shape):
        # Shapes are drawn bow to the right around the centre, then turned.
        return lambda x, y: shape(m + (x - m) * ca + (y - m) * sa, m - (x - m) * sa + (y - m) * ca)

    def at(u, v):
        return (m + u, m + v)
    hull = mss.polygon([at(length + 6, 0), at(length - 6, -13), at(-length + 4, -13), at(-length, -9),
                        at(-length, 9), at(-length + 4, 13), at(length - 6, 13)])
    deck = mss.polygon([at(length - 2, 0), at(length - 9, -9), at(-length + 6, -9), at(-length + 4, -6),
                        at(-length + 4, 6), at(-length + 6, 9), at(length - 9, 9)])
    c.paint(turned(mss.ellipse(m - 2, m + 3, length + 8, 17)), (20, 60, 110, 90))  # the shadow on the water
    c.paint(turned(hull), (112, 70, 38, 255))
    c.paint(turned(deck), (176, 128, 78, 255))
    for u in range(-length + 10, length - 8, 7):
        c.paint(turned(mss.rounded_rect(m + u, m - 9, m + u + 1.2, m + 9, 0.5)), (140, 96, 56, 255))
    c.paint(turned(mss.polygon([at(4, -22), at(10, -20), at(10, 20), at(4, 22), at(0, 0)])), sail + (250,))
    c.paint(turned(mss.polygon([at(-14, -17), at(-9, -15), at(-9, 15), at(-14, 17), at(-17, 0)])), sail + (250,))
    if forward_sail:
        c.paint(turned(mss.polygon([at(20, -15), at(24, -13), at(24, 13), at(20, 15), at(17, 0)])), sail + (250,))
        # A gilded pennant at the stern marks the higher ranks.
        c.paint(turned(mss.polygon([at(-length + 2, -3), at(-length - 9, -7), at(-length - 6, 0),
                                    at(-length - 9, 7), at(-length + 2, 3)])), (238, 196, 64, 255))
    c.paint(turned(mss.circle(m + 6, m, 3.2)), (70, 42, 22, 255))
    c.paint(turned(mss.circle(m - 12, m, 2.6)), (70, 42, 22, 255))
    if forward_sail:
        c.paint(turned(mss.circle(m + 21, m, 2.2)), (70, 42, 22, 255))
    c.paint(turned(mss.polygon([at(length + 5, -2), at(length + 14, 0), at(length + 5, 2)])), (90, 56, 30, 255))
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


def sea_border_half(colour=(200, 180, 140), inner=300, margin=45, thick=34):
    """The left half of the sea's frame: its left edge and the left halves of
    its top and bottom edges, open on the right where the mirrored half
    meets it at the sea's centre."""
    width, height = inner + margin, 2 * (inner + margin)
    c = RectCanvas(width, height)
    dark = tuple(int(v * 0.7) for v in colour)

    def band(x, y):
        edge = min(x, y, height - y)
        if edge >= thick:
            return (0, 0, 0, 0)
        t = edge / thick
        shade = mss.lerp(colour, dark, abs(t - 0.5) * 2)
        return tuple(int(v) for v in shade) + (255,)

    c.fill_by(band)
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


SEGMENTS = {  # seven-segment digits: a top, b top right, c bottom right, d bottom, e bottom left, f top left, g middle
    1: "bc", 2: "abged", 3: "abgcd",
}


def digit(n, w=40, h=40):
    c = RectCanvas(w, h)
    c.paint(mss.circle(w / 2, h / 2, w / 2 - 1), mss.radial(w / 2 - 4, h / 2 - 4, w / 2, (255, 250, 235, 255), (230, 200, 150, 255)))
    x0, x1, y0, ym, y1, t = 13, 27, 8, 20, 32, 3
    bars = {"a": (x0, y0 - t / 2, x1, y0 + t / 2), "g": (x0, ym - t / 2, x1, ym + t / 2), "d": (x0, y1 - t / 2, x1, y1 + t / 2),
            "f": (x0 - t / 2, y0, x0 + t / 2, ym), "b": (x1 - t / 2, y0, x1 + t / 2, ym),
            "e": (x0 - t / 2, ym, x0 + t / 2, y1), "c": (x1 - t / 2, ym, x1 + t / 2, y1)}
    for segment in SEGMENTS[n]:
        bx0, by0, bx1, by1 = bars[segment]
        c.paint(mss.rounded_rect(bx0, by0, bx1, by1, 1.5), (120, 40, 30, 255))
    return c


def cap(dashed, square_end=False):
    c = RectCanvas(24, 24)
    colour = (250, 248, 235, 240)
    if square_end:
        c.paint(mss.rounded_rect(5, 5, 19, 19, 3), colour)
    else:
        c.paint(mss.circle(12, 12, 9 if not dashed else 7), colour)
    if dashed:
        c.paint(mss.circle(12, 12, 3), (180, 170, 150, 255))
    return c


def burst(size=96):
    c = RectCanvas(size, size)
    m = size / 2
    points = []
    for i in range(16):
        r = m - 4 if i % 2 == 0 else m * 0.45
        a = math.pi * i / 8
        points.append((m + r * math.cos(a), m + r * math.sin(a)))
    c.paint(mss.polygon(points), mss.radial(m, m, m, (255, 250, 200, 255), (240, 110, 30, 230)))
    return c


def glow(size=96, colour=(255, 240, 170)):
    c = RectCanvas(size, size)
    m = size / 2
    c.fill_by(lambda x, y: colour + (int(230 * max(0.0, 1 - math.hypot(x - m, y - m) / m) ** 1.6),))
    return c


def sam_sprite(i, image, x, y, s=1.0, alpha=255, rotation=0.0):
    return {"id": i, "image": image, "x": x, "y": y, "sx": s, "sy": s, "rotation": rotation,
            "colour": (255, 255, 255, max(0, min(255, int(alpha))))}


def counter_sam():
    """The countdown number: one still frame per number and two steps down,
    the old number shrinking away while the next one grows in."""
    images = [("counter_digit_1.png", 40, 40), ("counter_digit_2.png", 40, 40), ("counter_digit_3.png", 40, 40)]
    sections = [("1", 0), ("2", 1), ("3", 2), ("3_down", 3), ("2_down", 9)]

    def at(f):
        if f < 3:
            return [sam_sprite(1, f, 20, 20)]
        start, k = (3, f - 3) if f < 9 else (2, f - 9)
        t = ease(k / 5.0)
        old, new = start - 1, start - 2
        out = []
        if t < 1:
            out.append(sam_sprite(1, old, 20, 20, 1.0 - t, 255 * (1 - t)))
        if t > 0:
            out.append(sam_sprite(2, new, 20, 20, t, 255 * t))
        return out
    return encode(20, 40, 40, images, sections, at, 15)


def explosion_sam():
    images = [("explosion_burst.png", 96, 96)]

    def at(f):
        t = f / 11.0
        return [sam_sprite(1, 0, 60, 60, 0.3 + 1.0 * ease(t), 255 * (1 - t * t), rotation=f * 8)]
    return encode(24, 120, 120, images, [("01", 0)], at, 12)


def shine_sam():
    images = [("shine_glint.png", 96, 96)]

    def at(f):
        t = f / 13.0
        return [sam_sprite(1, 0, 30 + 40 * t, 70 - 40 * t, 0.25 + 0.35 * math.sin(math.pi * t), 255 * math.sin(math.pi * t),
                           rotation=f * 12)]
    return encode(24, 100, 100, images, [("01", 0)], at, 14)


MINERALS = ("diamond", "crystal", "iron", "silver", "gold", "beryl")


def normal_map(kind):
    """A dome over the rounded tile, a little bumpier inside the motif:
    x right, y down, z out of the picture, each mapped from -1..1 to 0..255."""
    size = PIECE
    m = size / 2
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            dx, dy = (x + 0.5 - m) / m, (y + 0.5 - m) / m
            bump = 0.15 * math.sin((x + kind * 7) / 5.0) * math.cos(y / 6.0)
            nx, ny = dx * 0.7 + bump, dy * 0.7 - bump
            nz = math.sqrt(max(0.05, 1 - nx * nx - ny * ny))
            length = math.sqrt(nx * nx + ny * ny + nz * nz)
            row.append(tuple(int(round((v / length * 0.5 + 0.5) * 255)) for v in (nx, ny, nz)) + (255,))
        rows.append(row)
    return rows


def mine_images():
    with open(os.path.join(ROOT, "Resources", "Config", "puzzle_def.csv"), newline="") as table:
        rows = list(csv.reader(table))
    images = {}
    for row in rows[1:]:
        if len(row) >= 6 and row[0].isdigit() and row[1] == "2":
            images.setdefault(row[5], int(row[0]))
    return images


PARTICLES = {
    # Earth crumbling off a mine piece taken into a chain.
    "Earth.plist": design("particle_square.png", total=18, life=0.7, life_var=0.2, speed=150.0, gravity=(0.0, -420.0),
                          start_size=12.0, end_size=8.0, start=(0.45, 0.32, 0.22, 1), end=(0.3, 0.2, 0.12, 0)),
    # The glow a rune stone carries, and its burst when a chain breaks it.
    "mine_rune_01_particle.plist": design("particle_dot.png", total=30, life=1.4, life_var=0.4, rate_duration=-1.0,
                                          speed=12.0, gravity=(0.0, 20.0), start_size=16.0, end_size=4.0,
                                          start=(0.8, 0.55, 1, 0.8), end=(0.5, 0.3, 1, 0), pos_var=(28.0, 28.0),
                                          additive=True),
    "mine_rune_02_particle.plist": design("particle_star.png", total=40, life=0.7, life_var=0.2, speed=200.0,
                                          speed_var=60.0, gravity=(0.0, -100.0), start_size=22.0, end_size=6.0,
                                          start=(0.85, 0.6, 1, 1), end=(0.5, 0.3, 1, 0), additive=True),
    # The puff a farm piece leaves with when it is taken off the board.
    "puff_particle.plist": design("particle_dot.png", total=16, life=0.45, life_var=0.15, speed=110.0,
                                  speed_var=40.0, gravity=(0.0, -60.0), start_size=16.0, end_size=4.0,
                                  start=(1, 1, 0.9, 0.85), end=(1, 1, 0.9, 0)),
    # Straw bursting off the hay bale as it shoves the piece on it away.
    "straw_particle.plist": design("particle_square.png", total=24, life=0.6, life_var=0.2, speed=170.0,
                                   speed_var=60.0, gravity=(0.0, -380.0), start_size=10.0, end_size=6.0,
                                   start=(0.93, 0.8, 0.38, 1), end=(0.8, 0.62, 0.25, 0), start_var=(0.05, 0.05, 0.05, 0),
                                   spin=(0.0, 360.0)),
    # What follows a bonus drop on its flight; runes leave a bluer one.
    "trail_particle.plist": design("particle_dot.png", total=60, life=0.4, life_var=0.1, rate_duration=-1.0,
                                   speed=10.0, gravity=(0.0, 0.0), start_size=18.0, end_size=2.0,
                                   start=(1, 0.95, 0.7, 0.9), end=(1, 0.8, 0.3, 0), pos_var=(3.0, 3.0), additive=True),
    "rune_trail_particle.plist": design("particle_dot.png", total=60, life=0.4, life_var=0.1, rate_duration=-1.0,
                                        speed=10.0, gravity=(0.0, 0.0), start_size=18.0, end_size=2.0,
                                        start=(0.6, 0.9, 1, 0.9), end=(0.3, 0.6, 1, 0), pos_var=(3.0, 3.0),
                                        additive=True),
}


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
    # The ship at each ship level the content uses (the sea settings name
    # it), and its eight headings: pictures _01 to _07 are the headings 1 to
    # 7 and _08 heading 0. The level's own picture faces up, as heading 1.
    for level in content_ship_levels():
        base = "sea_puzzle_ship_%02d" % level
        frames.append((base + ".png", ship(level, 1), False))
        for picture in range(1, 9):
            frames.append(("%s_%02d.png" % (base, picture), ship(level, picture % 8), False))
    frames.append(("line_2.png", line(20, 100, False), False))
    frames.append(("line_3.png", line(20, 141, False), False))
    frames.append(("line_dashed_2.png", line(20, 100, True), False))
    frames.append(("line_dashed_3.png", line(20, 141, True), False))
    frames.append(("line_star_01.png", star(), False))
    frames.append(("farm_border.png", border((170, 120, 70)), True))
    frames.append(("mine_border.png", border((96, 88, 84)), True))
    frames.append(("sea_border.png", sea_border_half(), False))
    for k in range(1, 9):
        frames.append((f"mine_border_stone_0{k}.png", stone(k), False))
    frames.append(("mine_earth3.png", blob(PIECE, (90, 64, 44), 255), False))
    frames.append(("methane_shadow.png", blob(PIECE, (120, 170, 80)), False))
    # The gas piece on warning, and the fading trail lava leaves behind.
    frames.append(("mine_puzzle_gasx.png", piece(36 + 7, 2), False))
    frames.append(("mine_puzzle_dirt_lava.png", blob(PIECE, (230, 90, 20), 170), False))
    frames.append(("mine_puzzle_mole_background.png", blob(PIECE, (60, 40, 28)), False))
    frames.append(("line_1.png", cap(False), False))
    frames.append(("line_dashed_1.png", cap(True), False))
    frames.append(("line_dashed_4.png", cap(True, square_end=True), False))
    for n in (1, 2, 3):
        frames.append((f"counter_digit_{n}.png", digit(n), False))
    frames.append(("explosion_burst.png", burst(), False))
    frames.append(("shine_glint.png", glow(), False))
    frames.append(("map_bonus_glow.png", glow(96, (255, 236, 150)), False))
    frames.append(("bushes.png", bushes(), False))
    frames.append(("heart.png", heart(), False))
    return frames


def main():
    write_sheet(ROOT, "Atlases/board", board_frames(), 1024)
    animations = os.path.join(ROOT, "Resources", "Animations")
    for name, data in [("counter.sam", counter_sam()), ("explosion.sam", explosion_sam())] + \
            [(f"{mineral}_shine.sam", shine_sam()) for mineral in MINERALS]:
        with open(os.path.join(animations, name), "wb") as f:
            f.write(data)
    normals = os.path.join(ROOT, "Resources", "NormalMaps")
    os.makedirs(normals, exist_ok=True)
    for image, kind in sorted(mine_images().items()):
        base, dot, ext = image.partition(".")
        with open(os.path.join(normals, f"{base}_n.{ext or 'png'}"), "wb") as f:
            f.write(png(normal_map(kind), 9))
    particles = os.path.join(ROOT, "Resources", "Particles")
    for name, values in PARTICLES.items():
        with open(os.path.join(particles, name), "wb") as f:
            plistlib.dump(values, f, sort_keys=True)
    write_sheet(ROOT, "Atlases/board_backgrounds",
                [("farm_default_bg.png", background((150, 200, 100), (110, 160, 70), 3), False),
                 ("sea_puzzle_bg_01.png", background((120, 190, 230), (40, 100, 170), 5), False)], 1024)


if __name__ == "__main__":
    main()
