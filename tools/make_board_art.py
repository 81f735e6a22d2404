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
Our own drawings: each piece is drawn as what it is (clover, hay, ewe, ores,
waves, pirates...) on a soft plate in its board's colours, in the inventory
panel's 72-point grid and with its painters where the panel draws the same
thing; the global sheets shrink and dress these same drawings for the
pieces' small pictures and seasons. Each kind differs from the others by its
shape, not only its colour. The layered pieces (the joker, the amethyst)
get their base, tint and shine layers too.
Standard library only; the output is the same on every run.
"""
import colorsys
import csv
import math
import os

import plistlib

import make_inventory_panel_sheet as panel
import make_sprite_sheet as mss
from make_sprite_sheet import capsule, circle, ellipse, polygon, radial, rounded_rect, vertical
from make_particles import design
from pngwrite import png
from samwrite import encode, ease
from sheetpack import RectCanvas, shape_box, write_sheet

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
PIECE = 96

BOARD_TILES = {
    1: ((170, 214, 120), (118, 170, 80)),  # farm: meadow greens
    2: ((150, 124, 100), (96, 76, 60)),    # mine: earth browns
    3: ((130, 196, 230), (62, 128, 190)),  # sea: blues
}


class PieceCanvas(panel.ScaledCanvas):
    """A piece drawn in the inventory icons' 72-point grid at PIECE pixels;
    each shape is painted only over the box it covers (found at one sample
    a pixel), which keeps the generator's time down."""

    def __init__(self):
        super().__init__(PIECE)

    def paint(self, shape, colour, alpha=1.0, bounds=None):
        if bounds is None:
            k = self.scale
            box = shape_box(lambda x, y: shape(x / k, y / k), self.width, self.height)
            if box is None:
                return
            bounds = tuple(v / k for v in box)
        super().paint(shape, colour, alpha, bounds)

    def plain(self):
        # A canvas in pixel coordinates holding the drawing, for painters
        # that add to a piece in pixels (the seasons' snow and leaves).
        out = RectCanvas(self.width, self.height)
        out.pixels = self.pixels
        return out


def dark(c, f=0.55):
    return tuple(int(v * f) for v in c[:3])


def light(c, f=0.45):
    return tuple(int(v + (255 - v) * f) for v in c[:3])


def ball(c, x, y, r, colour):
    """A shaded disc with a dark rim: the pieces' round parts."""
    c.paint(circle(x, y, r + 1.2), dark(colour, 0.45))
    c.paint(circle(x, y, r), radial(x - r * 0.35, y - r * 0.4, r * 1.5, light(colour, 0.35) + (255,), colour + (255,)))


def solid(c, shape, grown, colour, top=None):
    """A shape over a slightly larger dark copy of itself (its outline),
    filled from a light top to its colour."""
    c.paint(grown, dark(colour, 0.45))
    c.paint(shape, vertical(8, 66, (top or light(colour, 0.3)) + (255,), colour + (255,)))


def blob_points(cx, cy, rx, ry, bumps, seed, depth=0.18):
    points = []
    for i in range(bumps * 2):
        a = math.pi * i / bumps
        k = 1.0 + (depth if i % 2 == 0 else -depth * 0.4) * (0.6 + 0.4 * mss.noise(i, seed, 7))
        points.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    return points


def grown_polygon(points, by=1.6):
    cx = sum(x for x, _ in points) / len(points)
    cy = sum(y for _, y in points) / len(points)
    out = []
    for x, y in points:
        d = math.hypot(x - cx, y - cy) or 1.0
        out.append((x + (x - cx) / d * by, y + (y - cy) / d * by))
    return polygon(out)


def rock(c, points, colour):
    solid(c, polygon(points), grown_polygon(points), colour)


# --- the farm ---

def clover(c):
    panel.shadow(c)
    c.paint(capsule(36, 40, 42, 64, 2.2), (60, 120, 40))
    for a in (-90, 30, 150):
        r = math.radians(a)
        x, y = 36 + math.cos(r) * 12, 36 + math.sin(r) * 12
        # A heart-shaped leaflet: two lobes toward the rim.
        for side in (-1, 1):
            lx, ly = x + math.cos(r + side * 0.9) * 5, y + math.sin(r + side * 0.9) * 5
            ball(c, lx, ly, 8.5, (78, 168, 62))
    for a in (-90, 30, 150):
        r = math.radians(a)
        c.paint(capsule(36, 36, 36 + math.cos(r) * 16, 36 + math.sin(r) * 16, 0.9), (200, 240, 170))


def hay(c, outline, stalks, colour=(226, 190, 84)):
    solid(c, polygon(outline), grown_polygon(outline), colour)
    for x0, y0, x1, y1 in stalks:
        c.paint(capsule(x0, y0, x1, y1, 0.9), dark(colour, 0.7))


def haycock(c):
    panel.shadow(c)
    outline = [(12, 60), (18, 42), (28, 30), (36, 27), (44, 30), (54, 42), (60, 60)]
    hay(c, outline, [(22, 56, 28, 40), (30, 58, 34, 34), (40, 58, 40, 33), (48, 56, 46, 40), (54, 58, 52, 48)])


def haystack(c):
    panel.shadow(c)
    outline = [(14, 64), (14, 34), (20, 20), (30, 11), (42, 11), (52, 20), (58, 34), (58, 64)]
    hay(c, outline, [(20, 60, 20, 30), (28, 62, 28, 18), (36, 62, 36, 14), (44, 62, 44, 18), (52, 60, 52, 30)],
        (214, 172, 70))
    c.paint(capsule(14, 40, 58, 40, 2.2), (150, 96, 50))
    c.paint(capsule(36, 2, 36, 14, 1.8), (120, 80, 40))


def spelt(c):
    # One plump ear with long awns, against barley's sheaf of four.
    panel.shadow(c)
    c.paint(capsule(36, 66, 36, 40, 2), (150, 110, 50))
    for k in range(6):
        y = 42 - k * 5.5
        for side in (-1, 1):
            x = 36 + side * 5
            c.paint(ellipse(x, y, 5, 7.5, side * 25), (170, 96, 52))
            c.paint(ellipse(x - side, y - 1, 3.2, 5.2, side * 25), (214, 140, 80))
            c.paint(capsule(x + side * 3, y - 5, x + side * 11, y - 14, 0.7), (150, 100, 60))
    c.paint(ellipse(36, 12, 4, 6), (200, 126, 70))


def sheaf(c):
    panel.shadow(c)
    for k in range(9):
        t = (k - 4) / 4.0
        c.paint(capsule(36 + t * 6, 44, 36 + t * 20, 10, 1.6), (222, 186, 86))
        c.paint(ellipse(36 + t * 21, 9, 3.5, 6, t * 20), (238, 200, 96))
        c.paint(capsule(36 + t * 4, 44, 36 + t * 14, 64, 1.6), (196, 158, 66))
    c.paint(rounded_rect(26, 38, 46, 46, 3), (176, 64, 44))


def grass(c):
    # A tuft of blades leaning out from one root.
    panel.shadow(c)
    for k, (tip_x, tip_y) in enumerate(((14, 14), (24, 8), (36, 6), (48, 9), (58, 16), (30, 18), (44, 20))):
        shade = (70 + (k % 3) * 25, 150 + (k % 2) * 30, 50)
        c.paint(capsule(36, 62, tip_x, tip_y, 2.6 - (k % 2) * 0.6), shade)
    c.paint(ellipse(36, 62, 12, 4), (80, 120, 50))


def puddle(c):
    points = blob_points(36, 44, 28, 16, 6, 3)
    solid(c, polygon(points), grown_polygon(points), (70, 140, 210), (150, 200, 240))
    for rx in (16, 9):
        c.paint(lambda x, y, rx=rx: abs(math.hypot((x - 38) / rx, (y - 44) / (rx * 0.5)) - 1) < 0.09, (220, 240, 255))


def ewe(c):
    panel.wool(c)
    for x in (26, 44):
        c.paint(rounded_rect(x - 2.5, 50, x + 2.5, 64, 2), (50, 44, 40))
    c.paint(ellipse(18, 30, 9, 11, -20), (60, 52, 48))
    c.paint(ellipse(12, 22, 5, 3, -40), (60, 52, 48))
    c.paint(circle(16, 28, 1.8), (250, 250, 250))


def nanny_goat(c):
    panel.shadow(c)
    head = [(24, 22), (48, 22), (46, 46), (40, 56), (32, 56), (26, 46)]
    solid(c, polygon(head), grown_polygon(head), (236, 226, 206), (250, 246, 236))
    for side in (-1, 1):
        c.paint(capsule(36 + side * 6, 22, 36 + side * 16, 6, 2.6), (150, 126, 96))
        c.paint(ellipse(36 + side * 16, 26, 7, 3.5, side * 25), (200, 180, 150))
        c.paint(circle(36 + side * 6, 34, 2.2), (40, 30, 20))
    c.paint(polygon([(32, 54), (40, 54), (36, 68)]), (200, 190, 170))
    c.paint(ellipse(36, 50, 4, 2.5), (120, 90, 80))


def marigold(c):
    panel.shadow(c)
    c.paint(capsule(36, 40, 36, 66, 2), (70, 130, 50))
    c.paint(ellipse(28, 56, 7, 3, 30), (80, 150, 60))
    for k in range(12):
        a = 2 * math.pi * k / 12
        c.paint(ellipse(36 + math.cos(a) * 13, 30 + math.sin(a) * 13, 8, 4.5, math.degrees(a)), (236, 130, 20))
    for k in range(12):
        a = 2 * math.pi * (k + 0.5) / 12
        c.paint(ellipse(36 + math.cos(a) * 9, 30 + math.sin(a) * 9, 6, 3.5, math.degrees(a)), (250, 180, 40))
    ball(c, 36, 30, 6, (170, 80, 20))


def thorny_stem(c, points, colour):
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        c.paint(capsule(x0, y0, x1, y1, 2.2), colour)
        mx, my = (x0 + x1) / 2, (y0 + y1) / 2
        c.paint(polygon([(mx - 2, my), (mx + 2, my), (mx + 4, my - 5)]), dark(colour, 0.8))


def berries(c, x, y):
    for dx, dy in ((0, 0), (-4, 3), (4, 3), (0, 6), (-2, -3), (3, -3)):
        c.paint(circle(x + dx, y + dy, 3.2), (40, 20, 60))
        c.paint(circle(x + dx - 0.8, y + dy - 0.8, 1.2), (140, 110, 170))


def bramble_patch(c):
    panel.shadow(c)
    thorny_stem(c, [(8, 60), (20, 30), (36, 20), (54, 28), (62, 54)], (90, 60, 50))
    thorny_stem(c, [(14, 64), (30, 44), (50, 46), (58, 64)], (100, 66, 52))
    for x, y in ((20, 40), (52, 22)):
        c.paint(ellipse(x, y, 7, 4, 30), (60, 120, 50))
    berries(c, 34, 30)
    berries(c, 46, 52)


def ivy_leaf(c, x, y, r, angle, colour=(50, 120, 56)):
    a = math.radians(angle)
    points = []
    for k, reach in enumerate((1.0, 0.55, 0.85, 0.5, 1.0, 0.55, 0.85, 0.5)):
        t = math.pi / 2 + (k - 4) * math.pi / 5 + a
        points.append((x + math.cos(t) * r * reach, y - math.sin(t) * r * reach))
    c.paint(polygon(points), colour)
    c.paint(capsule(x, y, x + math.cos(math.pi / 2 + a) * r * 0.8, y - math.sin(math.pi / 2 + a) * r * 0.8, 0.6),
            (170, 220, 150))


def ivy_patch(c):
    panel.shadow(c)
    c.paint(capsule(10, 60, 30, 34, 1.6), (90, 70, 40))
    c.paint(capsule(30, 34, 62, 20, 1.6), (90, 70, 40))
    for x, y, r, a in ((16, 52, 10, 20), (30, 30, 12, -10), (46, 26, 11, 15), (58, 40, 10, -30), (36, 54, 11, 0)):
        ivy_leaf(c, x, y, r, a)


def sprout(c, leaf):
    # A young grower on its heap of dug earth.
    c.paint(ellipse(36, 58, 26, 10), (120, 84, 52))
    c.paint(ellipse(36, 55, 22, 6), (150, 108, 70))
    c.paint(capsule(36, 56, 36, 28, 2), (70, 120, 50))
    leaf(c)


def bramble_grower(c):
    panel.shadow(c)

    def leaf(c):
        thorny_stem(c, [(36, 40), (26, 26)], (90, 60, 50))
        c.paint(ellipse(46, 30, 9, 5, -30), (60, 130, 50))
        berries(c, 36, 18)
    sprout(c, leaf)


def ivy_grower(c):
    panel.shadow(c)

    def leaf(c):
        ivy_leaf(c, 26, 30, 11, 30)
        ivy_leaf(c, 46, 24, 13, -25)
    sprout(c, leaf)


def wolf(c):
    panel.shadow(c)
    grey = (128, 128, 136)
    for side in (-1, 1):
        ear = [(36 + side * 8, 24), (36 + side * 22, 6), (36 + side * 22, 28)]
        solid(c, polygon(ear), grown_polygon(ear), grey)
    head = [(14, 30), (24, 18), (48, 18), (58, 30), (52, 46), (42, 62), (30, 62), (20, 46)]
    solid(c, polygon(head), grown_polygon(head), grey, (176, 176, 184))
    c.paint(polygon([(28, 44), (44, 44), (40, 60), (32, 60)]), (226, 222, 214))
    for side in (-1, 1):
        c.paint(ellipse(36 + side * 9, 34, 4, 3, side * 20), (250, 200, 40))
        c.paint(circle(36 + side * 9, 34, 1.6), (20, 20, 20))
    c.paint(ellipse(36, 58, 4, 3), (30, 30, 34))


def rat(c):
    panel.shadow(c)
    c.paint(lambda x, y: abs(math.hypot(x - 56, y - 40) - 12) < 1.5 and y > 34, (210, 150, 150))
    body = blob_points(38, 46, 20, 13, 5, 11, 0.05)
    solid(c, polygon(body), grown_polygon(body), (118, 106, 100))
    c.paint(polygon([(20, 40), (6, 50), (22, 54)]), (130, 118, 110))
    c.paint(circle(24, 36, 6), (210, 150, 150))
    c.paint(circle(24, 36, 3.5), (240, 190, 190))
    c.paint(circle(16, 44, 1.8), (20, 20, 20))
    c.paint(circle(6, 50, 1.8), (230, 140, 150))


def frog(c):
    panel.shadow(c)
    green = (80, 170, 60)
    for side in (-1, 1):
        c.paint(ellipse(36 + side * 20, 56, 10, 5, side * 20), dark(green, 0.8))
    body = blob_points(36, 44, 22, 16, 6, 5, 0.05)
    solid(c, polygon(body), grown_polygon(body), green)
    for side in (-1, 1):
        ball(c, 36 + side * 11, 26, 7, green)
        c.paint(circle(36 + side * 11, 25, 4.2), (250, 250, 230))
        c.paint(circle(36 + side * 11, 25, 2.2), (20, 20, 20))
    c.paint(lambda x, y: abs(math.hypot((x - 36) / 12, (y - 42) / 6) - 1) < 0.12 and y > 42, (40, 90, 30))


def treasure_map(c, land):
    # A parchment with the path to the chest: dashes and a red cross.
    paper = (236, 218, 170)
    c.paint(rounded_rect(8, 14, 64, 60, 3), dark(paper, 0.6))
    c.paint(rounded_rect(10, 16, 62, 58, 2), vertical(16, 58, light(paper, 0.3) + (255,), paper + (255,)))
    for x in (10, 62):
        c.paint(ellipse(x, 37, 4, 23), (200, 176, 120))
    c.paint(ellipse(24, 44, 9, 6), land)
    for k in range(5):
        x, y = 22 + k * 7, 46 - k * 4 - (k % 2) * 2
        c.paint(circle(x, y, 1.5), (120, 80, 50))
    for d in (-1, 1):
        c.paint(capsule(50 - 5, 24 - 5 * d, 50 + 5, 24 + 5 * d, 2), (200, 40, 30))


def chest(c, wood):
    panel.shadow(c)
    c.paint(rounded_rect(10, 32, 62, 62, 4), dark(wood, 0.5))
    c.paint(rounded_rect(12, 34, 60, 60, 3), vertical(34, 60, light(wood, 0.15) + (255,), wood + (255,)))
    c.paint(lambda x, y: y < 34 and ellipse(36, 34, 26, 18)(x, y), dark(wood, 0.5))
    c.paint(lambda x, y: y < 33 and ellipse(36, 34, 24, 16)(x, y), vertical(18, 34, light(wood, 0.3) + (255,), wood + (255,)))
    for x in (18, 54):
        c.paint(rounded_rect(x - 3, 18, x + 3, 60, 1), (226, 180, 60))
    c.paint(rounded_rect(31, 30, 41, 42, 2), (240, 200, 70))
    c.paint(circle(36, 35, 1.8), (60, 40, 20))


def gift_basket(c):
    panel.shadow(c)
    c.paint(lambda x, y: abs(math.hypot(x - 36, (y - 36) * 1.1) - 20) < 2.5 and y < 36, (150, 100, 50))
    for x, colour in ((26, (220, 60, 60)), (36, (250, 200, 60)), (46, (120, 190, 80))):
        ball(c, x, 34, 7, colour)
    basket = [(10, 36), (62, 36), (56, 62), (16, 62)]
    solid(c, polygon(basket), grown_polygon(basket), (184, 130, 70))
    for y in (42, 48, 54):
        c.paint(capsule(14, y, 58, y, 0.8), (140, 90, 46))
    c.paint(polygon([(36, 44), (24, 38), (24, 50)]), (60, 100, 210))
    c.paint(polygon([(36, 44), (48, 38), (48, 50)]), (60, 100, 210))
    c.paint(circle(36, 44, 3), (90, 130, 230))


def thistle(c):
    panel.shadow(c)
    c.paint(capsule(36, 40, 36, 66, 2), (80, 120, 70))
    for side in (-1, 1):
        leaf = [(36, 54), (36 + side * 10, 46), (36 + side * 14, 52), (36 + side * 20, 46), (36 + side * 16, 58)]
        c.paint(polygon(leaf), (90, 140, 80))
    for x, y in ((24, 28), (48, 24), (36, 18)):
        c.paint(ellipse(x, y + 8, 6, 7), (90, 140, 80))
        for k in range(7):
            a = math.radians(-150 + k * 20)
            c.paint(capsule(x, y + 4, x + math.cos(a) * 10, y + 4 + math.sin(a) * 10, 1.4), (180, 80, 200))


def hay_bale(c):
    panel.shadow(c)
    front = [(8, 32), (48, 32), (48, 62), (8, 62)]
    top = [(8, 32), (22, 20), (64, 20), (48, 32)]
    side = [(48, 32), (64, 20), (64, 50), (48, 62)]
    for part, colour in ((front, (226, 190, 84)), (top, (242, 214, 120)), (side, (190, 150, 60))):
        c.paint(grown_polygon(part, 1.0), dark(colour, 0.5))
        c.paint(polygon(part), colour)
    for y in range(36, 60, 5):
        c.paint(capsule(11, y, 45, y + 1, 0.6), (180, 140, 60))
    for x in (20, 36):
        c.paint(capsule(x, 32, x, 62, 1.3), (150, 70, 40))
        c.paint(capsule(x, 32, x + 14, 20, 1.3), (150, 70, 40))


def moss(c):
    panel.shadow(c)
    stone = [(8, 60), (14, 40), (30, 32), (50, 34), (64, 48), (62, 62)]
    rock(c, stone, (140, 136, 128))
    for k in range(14):
        x, y = 12 + (k * 23) % 48, 36 + (k * 13) % 20
        c.paint(circle(x, y, 4 + (k % 3)), (70 + (k % 3) * 20, 140 + (k % 2) * 20, 50))


def scarecrow(c, shirt=True, body=True):
    if body:
        panel.shadow(c)
        c.paint(capsule(36, 20, 36, 66, 2.5), (120, 80, 40))
        c.paint(capsule(8, 34, 64, 34, 2.2), (120, 80, 40))
        ball(c, 36, 18, 9, (226, 200, 140))
        c.paint(circle(32, 17, 1.5), (40, 30, 20))
        c.paint(circle(40, 17, 1.5), (40, 30, 20))
        c.paint(capsule(32, 22, 40, 22, 0.8), (120, 60, 40))
        c.paint(ellipse(36, 10, 16, 3.5), (140, 100, 50))
        c.paint(rounded_rect(28, 0, 44, 10, 3), (140, 100, 50))
        for x in (8, 64):
            for k in (-1, 0, 1):
                c.paint(capsule(x, 34, x + (6 if x < 36 else -6), 34 + k * 4, 0.8), (230, 200, 90))
    if shirt:
        tunic = [(14, 30), (58, 30), (52, 40), (48, 40), (48, 58), (24, 58), (24, 40), (20, 40)]
        c.paint(polygon(tunic), (255, 255, 255) if not body else (200, 80, 60))
        c.paint(rounded_rect(30, 44, 38, 51, 1), (225, 225, 225) if not body else (230, 190, 90))


# --- the mine ---

def rubble(c):
    panel.shadow(c)
    for points, colour in (([(8, 62), (14, 44), (28, 40), (34, 62)], (130, 124, 118)),
                           ([(36, 62), (40, 42), (56, 38), (64, 62)], (116, 110, 104)),
                           ([(22, 44), (28, 24), (44, 20), (50, 42)], (150, 144, 136))):
        rock(c, points, colour)
    for x, y in ((20, 54), (48, 52), (36, 32)):
        c.paint(capsule(x - 4, y - 2, x + 3, y + 2, 0.8), (80, 76, 72))


# (rock outline, vein colour, mark) for each ore: the rock's silhouette and
# the mark tell the ores apart without their colours.
ORES = {
    "copper_ore": ([(10, 50), (18, 22), (40, 12), (60, 26), (62, 54), (40, 64)], (220, 120, 60), "dots"),
    "silver_ore": ([(8, 40), (24, 14), (50, 14), (64, 40), (50, 64), (24, 64)], (226, 230, 240), "bars"),
    "gold_ore": ([(12, 60), (10, 30), (30, 10), (56, 18), (62, 46), (46, 64)], (250, 200, 50), "stars"),
    "iron_ore": ([(8, 58), (16, 20), (56, 12), (64, 58)], (170, 70, 50), "stripes"),
}


def ore(c, name):
    outline, vein, mark = ORES[name]
    panel.shadow(c)
    rock(c, outline, (112, 106, 102))
    spots = ((26, 30), (44, 26), (36, 46), (22, 50), (50, 46))
    for x, y in spots:
        if mark == "dots":
            ball(c, x, y, 4.5, vein)
        elif mark == "bars":
            c.paint(rounded_rect(x - 6, y - 2.5, x + 6, y + 2.5, 1.5), dark(vein, 0.5))
            c.paint(rounded_rect(x - 5, y - 1.5, x + 5, y + 1.5, 1), vein)
        elif mark == "stars":
            points = []
            for i in range(8):
                r = 6 if i % 2 == 0 else 2.2
                a = math.pi * i / 4
                points.append((x + r * math.cos(a), y + r * math.sin(a)))
            c.paint(polygon(points), vein)
        else:
            c.paint(capsule(x - 7, y + 4, x + 7, y - 4, 2.2), vein)


def crystals(c, colour, tips, outline=True):
    if outline:
        panel.shadow(c)
    for x, h, lean in tips:
        body = [(x - 6, 62), (x - 6 + lean, 62 - h + 8), (x + lean, 62 - h), (x + 6 + lean, 62 - h + 8), (x + 6, 62)]
        if outline:
            c.paint(grown_polygon(body, 1.2), dark(colour, 0.45))
        c.paint(polygon(body), colour)
        c.paint(polygon([(x - 1, 62), (x - 1 + lean, 62 - h + 6), (x + lean, 62 - h), (x + 5 + lean, 62 - h + 8),
                         (x + 5, 62)]), light(colour, 0.3))


def moonstone(c):
    panel.shadow(c)
    c.paint(ellipse(36, 38, 24, 20), (150, 160, 190))
    c.paint(ellipse(36, 38, 22, 18), radial(30, 30, 28, (250, 252, 255, 255), (176, 196, 230, 255)))
    c.paint(lambda x, y: abs(math.hypot((x - 36) / 14, (y - 38) / 11) - 1) < 0.1, (200, 220, 255, 200))
    c.paint(ellipse(28, 30, 6, 3.5, -30), (255, 255, 255))


def rune_mark(c, x, y, glyph, colour, size=1.0):
    strokes = {
        "ash": [(0, -12, 0, 12), (0, -12, 8, -5), (0, -3, 8, 4)],
        "oak": [(0, -12, 0, 12), (0, -12, 8, -6), (0, -12, -8, -6), (0, 2, 8, 8)],
        "elm": [(-6, -12, -6, 12), (6, -12, 6, 12), (-6, -12, 6, 2), (6, -12, -6, 2)],
        "shard": [(0, -10, 0, 10), (-6, -4, 6, 4)],
        "sea": [(-6, -10, 6, 10), (6, -10, -6, 10), (0, -12, 0, 12)],
    }[glyph]
    for x0, y0, x1, y1 in strokes:
        c.paint(capsule(x + x0 * size, y + y0 * size, x + x1 * size, y + y1 * size, 2.0 * size), colour)


def rune_shard(c):
    panel.shadow(c)
    shard = [(36, 6), (52, 30), (44, 64), (26, 60), (20, 28)]
    solid(c, polygon(shard), grown_polygon(shard), (70, 110, 210), (150, 190, 250))
    rune_mark(c, 36, 36, "shard", (210, 240, 255))


def rune_stone(c, glyph, colour):
    panel.shadow(c)
    stone = [(18, 64), (16, 24), (24, 8), (48, 8), (56, 24), (54, 64)]
    rock(c, stone, colour)
    rune_mark(c, 36, 36, glyph, (170, 120, 250))


def gas(c, warning=False):
    colour = (214, 110, 70) if warning else (120, 190, 80)
    for x, y, r in ((24, 44, 13), (46, 42, 14), (36, 28, 14), (30, 54, 10), (46, 56, 9)):
        c.paint(circle(x, y, r + 1.2), dark(colour, 0.5) + (230,))
    for x, y, r in ((24, 44, 13), (46, 42, 14), (36, 28, 14), (30, 54, 10), (46, 56, 9)):
        c.paint(circle(x, y, r), radial(x - 4, y - 5, r * 1.6, light(colour, 0.4) + (235,), colour + (235,)))
    c.paint(lambda x, y: abs(math.hypot(x - 36, y - 40) - 8) < 1.6 and x > 34, dark(colour, 0.6))
    if warning:
        c.paint(capsule(36, 22, 36, 40, 3), (250, 240, 200))
        c.paint(circle(36, 48, 3.2), (250, 240, 200))


def bedrock(c):
    block = [(8, 14), (64, 10), (62, 64), (10, 62)]
    rock(c, block, (70, 64, 62))
    for x0, y0, x1, y1 in ((20, 14, 28, 34), (28, 34, 22, 62), (28, 34, 48, 40), (48, 40, 62, 30), (48, 40, 46, 62)):
        c.paint(capsule(x0, y0, x1, y1, 1.0), (30, 28, 28))


def mole(c):
    panel.shadow(c)
    body = blob_points(36, 44, 22, 18, 6, 2, 0.05)
    solid(c, polygon(body), grown_polygon(body), (86, 66, 56))
    for side in (-1, 1):
        c.paint(ellipse(36 + side * 20, 54, 7, 4, side * 30), (240, 180, 170))
        for k in (-1, 0, 1):
            c.paint(capsule(36 + side * 24, 54 + k * 2.5, 36 + side * 29, 55 + k * 3, 0.8), (250, 240, 230))
    c.paint(circle(36, 40, 5), (240, 130, 140))
    for side in (-1, 1):
        c.paint(capsule(36 + side * 10, 32, 36 + side * 6, 32, 0.9), (20, 20, 20))
        c.paint(capsule(36 + side * 6, 42, 36 + side * 18, 40, 0.5), (220, 210, 200))


def lava(c):
    points = blob_points(36, 40, 26, 22, 7, 9, 0.12)
    solid(c, polygon(points), grown_polygon(points), (210, 60, 20), (250, 160, 40))
    c.paint(ellipse(50, 62, 4, 6), (220, 80, 20))
    for x0, y0, x1, y1 in ((18, 36, 32, 30), (32, 30, 40, 44), (40, 44, 54, 36), (26, 50, 40, 44)):
        c.paint(capsule(x0, y0, x1, y1, 1.8), (255, 240, 120))


# --- the sea ---

def ripple(c, x, y, rx, colour, width=0.1):
    c.paint(lambda px, py: abs(math.hypot((px - x) / rx, (py - y) / (rx * 0.45)) - 1) < width, colour)


def shallows(c):
    c.paint(ellipse(36, 44, 28, 18), (230, 214, 160))
    c.paint(ellipse(36, 42, 24, 14), (150, 220, 226, 230))
    for rx in (8, 15, 21):
        ripple(c, 36, 42, rx, (240, 252, 255))
    for x, y in ((20, 52), (52, 50)):
        c.paint(ellipse(x, y, 3, 2), (240, 236, 210))


def pearl_bank(c):
    panel.shadow(c)
    shell = (150, 120, 110)
    c.paint(lambda x, y: ellipse(36, 44, 26, 16)(x, y) and y > 40, dark(shell, 0.7))
    c.paint(lambda x, y: ellipse(36, 36, 26, 20)(x, y) and y < 40, shell)
    for k in range(5):
        a = math.radians(200 + k * 35)
        c.paint(capsule(36, 38, 36 + math.cos(a) * 22, 38 + math.sin(a) * 16, 0.9), dark(shell, 0.8))
    c.paint(ellipse(36, 44, 22, 8), (240, 220, 220))
    ball(c, 36, 42, 7, (250, 250, 246))


def wave(c, crest, water=(50, 130, 200)):
    """A wave seen from the side: crest is the height of its top."""

    def inside(x, y):
        t = (x - 8) / 56.0
        if not 0 <= t <= 1:
            return False
        top = 62 - crest * math.sin(math.pi * t) ** 1.5
        return top <= y <= 64
    c.paint(inside, vertical(14, 64, light(water, 0.4) + (255,), water + (255,)))

    def foam(x, y):
        t = (x - 8) / 56.0
        if not 0 <= t <= 1:
            return False
        top = 62 - crest * math.sin(math.pi * t) ** 1.5
        return top - 1.5 <= y <= top + 3.5
    c.paint(foam, (250, 252, 255))


def swell(c):
    # A long, low swell in deep blue under a band of foam, against the
    # breaker's tall white-topped wall.
    wave(c, 30, (24, 70, 140))
    ripple(c, 36, 60, 22, (230, 245, 255))


def breaker(c):
    wave(c, 40)
    for x, y, r in ((30, 26, 5), (38, 21, 6), (46, 24, 5), (52, 30, 4)):
        c.paint(circle(x, y, r), (250, 252, 255))


def roller(c):
    water = (50, 130, 200)
    c.paint(lambda x, y: y > 50 and 6 <= x <= 66 and y < 64, water)

    def curl(x, y):
        dx, dy = x - 38, y - 38
        r = math.hypot(dx, dy)
        a = (math.atan2(dy, dx) + 2 * math.pi) % (2 * math.pi)
        # A spiral arm: its radius grows as it winds outwards.
        for turn in range(3):
            arm = 4 + (a + turn * 2 * math.pi) * 2.4
            if abs(r - arm) < 3.6:
                return True
        return False
    inside = lambda x, y: curl(x, y) and math.hypot(x - 38, y - 38) < 26
    c.paint(inside, (40, 120, 200))
    c.paint(lambda x, y: inside(x, y) and y < 30, (250, 252, 255))


def sea_coin(c):
    panel.shadow(c)
    ball(c, 36, 36, 24, (236, 186, 50))
    c.paint(lambda x, y: abs(math.hypot(x - 36, y - 36) - 19) < 1.2, (170, 120, 20))
    # An anchor on its face.
    c.paint(capsule(36, 22, 36, 48, 2), (150, 100, 20))
    c.paint(capsule(28, 28, 44, 28, 2), (150, 100, 20))
    c.paint(lambda x, y: abs(math.hypot(x - 36, y - 38) - 11) < 2 and y > 42, (150, 100, 20))
    c.paint(circle(36, 20, 3), (150, 100, 20))


def sea_rune(c):
    c.paint(ellipse(36, 58, 26, 8), (60, 150, 200, 200))
    rune_stone(c, "sea", (96, 140, 140))
    ripple(c, 36, 60, 24, (230, 250, 255))


def whirl(c):
    c.paint(circle(36, 36, 30), (40, 100, 170, 220))

    def arm(x, y):
        dx, dy = x - 36, y - 36
        r = math.hypot(dx, dy)
        a = (math.atan2(dy, dx) + 2 * math.pi) % (2 * math.pi)
        for turn in range(4):
            if abs(r - (a + turn * 2 * math.pi) * 1.3) < 2.2:
                return r < 30
        return False
    c.paint(arm, (220, 240, 255))
    c.paint(circle(36, 36, 4), (20, 50, 100))


def pirate(c, masts):
    """A pirate ship from the side: black sails, a skull flag; more masts
    for the brig and the admiral."""
    c.paint(ellipse(36, 62, 30, 4), (40, 90, 150, 160))
    hull = [(4, 46), (68, 46), (60, 62), (12, 62)]
    solid(c, polygon(hull), grown_polygon(hull), (70, 44, 30))
    c.paint(capsule(8, 50, 64, 50, 1), (200, 170, 60))
    xs = {1: [36], 2: [26, 48], 3: [18, 36, 54]}[masts]
    for x in xs:
        c.paint(capsule(x, 10, x, 48, 1.4), (60, 40, 26))
        c.paint(polygon([(x - 11, 16), (x + 11, 16), (x + 13, 42), (x - 13, 42)]), (40, 40, 46))
    x = xs[len(xs) // 2]
    c.paint(circle(x, 27, 4.6), (240, 236, 226))
    c.paint(circle(x - 1.6, 26.5, 1.2), (30, 30, 30))
    c.paint(circle(x + 1.6, 26.5, 1.2), (30, 30, 30))
    c.paint(capsule(x - 6, 35, x + 6, 31, 1), (240, 236, 226))
    c.paint(capsule(x - 6, 31, x + 6, 35, 1), (240, 236, 226))
    flag = (200, 40, 40) if masts == 3 else (30, 30, 30)
    c.paint(polygon([(xs[0], 6), (xs[0] + 12, 8), (xs[0], 12)]), flag)


# What each piece is, by the name of its picture (the puzzle table's image
# column without board prefix and extension).
MOTIFS = {
    "clover": clover, "haycock": haycock, "haystack": haystack, "barley": panel.barley, "spelt": spelt,
    "sheaf": sheaf, "puddle": puddle, "ewe": ewe, "nanny_goat": nanny_goat, "turnip": panel.turnip,
    "marigold": marigold, "bramble_patch": bramble_patch, "ivy_patch": ivy_patch, "wolf": wolf, "rat": rat,
    "leaper_frog": frog, "field_map": lambda c: treasure_map(c, (110, 170, 80)),
    "field_chest": lambda c: chest(c, (160, 104, 58)),
    "old_map": lambda c: treasure_map(c, (190, 160, 100)), "old_chest": lambda c: chest(c, (120, 84, 50)),
    "grass": grass, "gift_basket": gift_basket, "creeping_thistle": thistle,
    "bramble_grower": bramble_grower, "ivy_grower": ivy_grower, "hay_bale": hay_bale, "moss": moss,
    "scarecrow_joker": scarecrow,
    "rubble": rubble, "coal": lambda c: panel.nugget((90, 90, 95), (30, 30, 34), (20, 20, 22), c),
    "copper_ore": lambda c: ore(c, "copper_ore"), "silver_ore": lambda c: ore(c, "silver_ore"),
    "gold_ore": lambda c: ore(c, "gold_ore"), "iron_ore": lambda c: ore(c, "iron_ore"),
    "amethyst": lambda c: crystals(c, (150, 80, 200), AMETHYST_TIPS),
    "moonstone": moonstone,
    "gold_nugget": lambda c: panel.nugget((255, 230, 110), (215, 150, 30), (150, 100, 20), c),
    "rune_shard": rune_shard, "gas": gas, "gasx": lambda c: gas(c, True), "bedrock": bedrock, "mole": mole,
    "cave_map": lambda c: treasure_map(c, (130, 120, 110)), "cave_chest": lambda c: chest(c, (110, 100, 96)),
    "rune_stone_ash": lambda c: rune_stone(c, "ash", (150, 146, 140)),
    "rune_stone_oak": lambda c: rune_stone(c, "oak", (140, 120, 96)),
    "rune_stone_elm": lambda c: rune_stone(c, "elm", (110, 120, 110)),
    "lava": lava,
    "shallows": shallows, "kelp_bed": panel.kelp, "pearl_bank": pearl_bank, "swell": swell, "breaker": breaker,
    "roller": roller, "sea_coin": sea_coin, "sea_map": lambda c: treasure_map(c, (80, 150, 210)),
    "sea_chest": lambda c: chest(c, (90, 120, 150)), "sea_rune": sea_rune, "whirl": whirl,
    "pirate_sloop": lambda c: pirate(c, 1), "pirate_brig": lambda c: pirate(c, 2),
    "pirate_admiral": lambda c: pirate(c, 3),
}


def piece_names():
    names = {}
    with open(os.path.join(ROOT, "Resources", "Config", "puzzle_def.csv"), newline="") as table:
        for row in list(csv.reader(table))[1:]:
            if len(row) >= 6 and row[0].isdigit():
                names[int(row[0])] = row[5]
    return names


PIECE_NAMES = piece_names()


def motif_name(image):
    base = image.rsplit(".", 1)[0]
    for prefix in ("farm_puzzle_", "mine_puzzle_", "sea_puzzle_"):
        if base.startswith(prefix):
            return base[len(prefix):]
    return base


def plate(c, board):
    # The cell's soft plate in the board's colours; the piece stands on it.
    top, bottom = BOARD_TILES.get(board, BOARD_TILES[1])
    c.paint(rounded_rect(2.5, 2.5, 69.5, 69.5, 11), vertical(2, 70, top + (150,), bottom + (150,)))


def drawn(name, board, painter=None):
    c = PieceCanvas()
    plate(c, board)
    (painter or MOTIFS[name])(c)
    return c.plain()


def piece(kind, board):
    """The piece of a kind as the board shows it: its motif on the plate."""
    name = motif_name(PIECE_NAMES.get(kind, ""))
    if name == "ship":
        return ship(1, 1)
    if name not in MOTIFS:
        raise KeyError(f"no drawing for piece {kind} ({PIECE_NAMES.get(kind)})")
    return drawn(name, board)


def shine_layer():
    c = PieceCanvas()
    c.paint(ellipse(30, 36, 10, 5, -30), (255, 255, 255, 200))
    c.paint(circle(42, 44, 2.5), (255, 255, 255, 220))
    return c.plain()


AMETHYST_TIPS = ((24, 40, -4), (36, 54, 0), (48, 36, 4))
# The layered pieces: what lies under the tinted layer, and the tinted layer
# itself in white (the board gives it the colour of the piece's kind or, for
# the joker, of the group it joins).
LAYERS = {
    "farm_puzzle_scarecrow_joker": (1, lambda c: scarecrow(c, shirt=False), lambda c: scarecrow(c, body=False)),
    "mine_puzzle_amethyst": (2, lambda c: crystals(c, (70, 60, 80), AMETHYST_TIPS),
                             lambda c: crystals(c, (236, 236, 236), AMETHYST_TIPS, outline=False)),
}


def layered_parts():
    frames = []
    for name, (board, under, tinted) in sorted(LAYERS.items()):
        tint = PieceCanvas()
        tinted(tint)
        frames += [(name + "_base.png", drawn(None, board, under), False), (name + "_tint.png", tint.plain(), False),
                   (name + "_shine.png", shine_layer(), False)]
    return frames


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


def border(colour, grain, length=776, thick=84):
    """One side of a board's frame, its outer edge on the left: it spans the
    6 by 6 area and both corners, lying in the 88 points beside the area
    (the last few left open so it never touches a piece)."""
    c = RectCanvas(thick, length)
    shade = lambda x, y: mss.lerp(dark(colour, 0.7), light(colour, 0.15), x / thick) + (255,)
    c.paint(mss.rounded_rect(0, 0, thick, length, 12), shade)
    for k in range(9):
        x = 8 + k * (thick - 16) / 8.0
        c.paint(lambda px, py, x=x: abs(px - x - 2 * math.sin(py / (23.0 + 4 * k))) < 0.8, grain + (150,),
                bounds=(int(x) - 4, 0, int(x) + 5, length))
    c.paint(mss.rounded_rect(thick - 10, 0, thick, length, 4), dark(colour, 0.5) + (255,), bounds=(thick - 11, 0, thick, length))
    c.paint(mss.rounded_rect(0, 0, 6, length, 3), dark(colour, 0.45) + (255,), bounds=(0, 0, 7, length))
    for y in range(60, length, 120):
        c.paint(mss.circle(thick / 2, y, 4), (70, 60, 56, 255), bounds=(int(thick / 2) - 6, y - 6, int(thick / 2) + 7, y + 7))
        c.paint(mss.circle(thick / 2 - 1, y - 1, 1.8), (200, 196, 190, 255), bounds=(int(thick / 2) - 4, y - 4, int(thick / 2) + 3, y + 3))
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
    frames += layered_parts()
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
    frames.append(("farm_border.png", border((170, 120, 70), (110, 72, 40)), False))
    frames.append(("mine_border.png", border((104, 96, 92), (60, 56, 54)), False))
    frames.append(("sea_border.png", sea_border_half(), False))
    for k in range(1, 9):
        frames.append((f"mine_border_stone_0{k}.png", stone(k), False))
    frames.append(("mine_earth3.png", blob(PIECE, (90, 64, 44), 255), False))
    frames.append(("methane_shadow.png", blob(PIECE, (120, 170, 80)), False))
    # The gas piece on warning, and the fading trail lava leaves behind.
    frames.append(("mine_puzzle_gasx.png", drawn("gasx", 2), False))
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
