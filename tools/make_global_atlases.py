#!/usr/bin/env python3
"""Draws the global sprite sheets that the loading steps read and writes them.

Run from anywhere: python3 tools/make_global_atlases.py
Writes Resources/Atlases/<sheet>.png/.plist (format 2) for the sheets
"buildings", "Animations_Village" (loaded with the first global sheets) and
"background", "tools", "workers", "puzzles", "Animations_Puzzles",
"resources", "walkers", "collections_field", "collections_mine",
"collections_sea", "coatOfArms" (loaded before the first game scene),
"content" (loaded with the first global sheets), and
the animations whose images live in the two animation sheets
(Resources/Animations/: the puzzles' puzzle_appear.sam and puzzle_appear_2.sam; the
village's herold.sam, building_town_hall_flag.sam, exclamation.sam,
exclamation_02.sam, build_animation.sam, paint_animation.sam, surfer.sam,
trade_port_ship_01.sam to trade_port_ship_03.sam, carriage_exit.sam and
carriage_exit_02.sam; the animated workers'
<graphics name>.sam, written with the content sheet).

What goes in each sheet comes from our tables (Resources/Config/*.csv) and
the names the game's code asks for:
  buildings    the building and castle pictures (graphics name + ".png") and
               the images of their layouts under Buildings_xml/
  workers      the workers' pictures, the base worker and the courier
  tools        the tools' pictures
  walkers      the villagers' 24 legs and 24 hands frames, the winter hat,
               each walker's body ("<graphics name>_small.png") and the
               skirts of the workers that wear one ("<graphics name>_skirt.png")
  puzzles      each piece's small picture ("<image>_small.png"), the season
               variants ("<image>_<season>.png"), the opened chests
               ("chest_%02d_open.png"), the research mark, the pirate icon
               and the puzzle-group icons ("puzzle_group_%i.png")
  resources    the resource icons no other sheet has yet
  collections_*  the museum items of the collections of each land
  coatOfArms   the crests, the shield halves and their shadow, the frames
               that the kingdom levels lay over them, the shield's bare shape
               and the coat popup's three choice icons
  background   the opaque backdrops (loaded as 16-bit RGB565)
  content      the shop's product pictures, the daily rewards' icons, the
               trophies, the credits' pictures, the museum's chests and tab
               icons, the farm, mine and sea icons, and the parts of layered
               pieces that the board art does not draw
A frame that another sheet of ours already holds is left there, so no frame
name is in two sheets. Standard library only; the output is the same on every
run, so running it twice leaves the tree unchanged.
"""
import colorsys
import glob
import math
import os
import plistlib
import sys
import xml.etree.ElementTree as ET

import make_board_art as board_art
import make_sprite_sheet as mss
from make_sprite_sheet import capsule, circle, ellipse, lerp, polygon, radial, rounded_rect, union, vertical
from samwrite import ease, encode, mix
from sheetpack import RectCanvas as PlainCanvas, shape_box, write_sheet

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
RESOURCES = os.path.join(ROOT, "Resources")
MAX_SIDE = 1024

SHEETS = ["buildings", "Animations_Village", "background", "tools", "workers", "puzzles", "Animations_Puzzles",
          "resources", "walkers", "collections_field", "collections_mine", "collections_sea", "coatOfArms",
          "content"]


class RectCanvas(PlainCanvas):
    """The shared canvas, painting only around a shape: its box is found at
    one sample a pixel (every shape here is at least a pixel wide), then
    painted with the full supersampling."""

    def paint(self, shape, colour, alpha=1.0, bounds=None):
        if bounds is None:
            bounds = shape_box(shape, self.width, self.height)
            if bounds is None:
                return
        PlainCanvas.paint(self, shape, colour, alpha, bounds)


# --- the tables, read as the game reads them: runs of commas are one
# separator, lists inside a cell split on ";" ---

def table(name):
    with open(os.path.join(RESOURCES, "Config", name), encoding="utf-8") as f:
        text = f.read().replace("\r\n", "\n").replace("\r", "\n")
    rows = [[cell for cell in line.split(",") if cell != ""] for line in text.split("\n")[1:]]
    return [row for row in rows if row]


def number(text, default=0):
    try:
        return int(text)
    except ValueError:
        return default


def frames_elsewhere():
    """Frame names of every sheet this script does not write."""
    mine = {os.path.join(RESOURCES, "Atlases", sheet + ".plist") for sheet in SHEETS}
    taken = {}
    for path in sorted(glob.glob(os.path.join(RESOURCES, "Atlases", "*.plist"))):
        if path in mine:
            continue
        with open(path, "rb") as f:
            for name in plistlib.load(f).get("frames", {}):
                taken[name] = os.path.basename(path)
    return taken


# Our layouts give their pictures no size: these are the sizes they are drawn at.
LAYOUT_SIZES = {
    "building_town_hall_body.png": (200, 130),
    "building_town_hall_roof.png": (220, 100),
    "castle_keep_walls.png": (240, 220),
    "castle_keep_banner.png": (40, 70),
}


def layout_images(graphics_name):
    """Picture items of a building layout (its animations are .sam files)."""
    path = os.path.join(RESOURCES, "Buildings_xml", graphics_name + ".xml")
    if not os.path.exists(path):
        return []
    out = []
    for item in ET.parse(path).getroot().iter("item"):
        image = item.get("image", "")
        # A puzzle group's part shows the group's kind from the pieces' sheet.
        group = item.get("puzzleGroupId", "0")
        if image.endswith(".png") and item.get("isAnim", "false") != "true" and group in ("0", "-1"):
            w, h = LAYOUT_SIZES.get(image, (128, 128))
            out.append((image, w, h))
    return out


# --- small drawing helpers ---

def hue(seed, s=0.55, v=0.85):
    r, g, b = colorsys.hsv_to_rgb((seed * 0.618034) % 1.0, s, v)
    return (int(r * 255), int(g * 255), int(b * 255))


def darker(c, f=0.6):
    return tuple(int(v * f) for v in c[:3])


def lighter(c, f=0.45):
    return tuple(int(v + (255 - v) * f) for v in c[:3])


def seed_of(name):
    # A stable number from a name (Python's own hash changes between runs).
    h = 2166136261
    for ch in name.encode("utf-8"):
        h = ((h ^ ch) * 16777619) & 0xFFFFFFFF
    return h % 997


def shrink(canvas, factor):
    """Box-filters a canvas down by a whole factor (premultiplied)."""
    w, h = canvas.width // factor, canvas.height // factor
    out = RectCanvas(w, h)
    for y in range(h):
        for x in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for j in range(factor):
                for i in range(factor):
                    p = canvas.pixels[y * factor + j][x * factor + i]
                    a = p[3] / 255.0
                    acc[0] += p[0] * a
                    acc[1] += p[1] * a
                    acc[2] += p[2] * a
                    acc[3] += p[3]
            n = factor * factor
            alpha = acc[3] / n
            if alpha > 0:
                k = 255.0 / alpha / n
                out.pixels[y][x] = [acc[0] * k, acc[1] * k, acc[2] * k, alpha]
    return out


# --- buildings ---

def house(w, h, wall, roof, seed, tower=False):
    c = RectCanvas(w, h)
    c.paint(ellipse(w / 2, h - 5, w * 0.45, 5), (0, 0, 0, 60))
    x0, x1 = w * 0.16, w * 0.84
    top = h * 0.48
    c.paint(rounded_rect(x0, top, x1, h - 6, 3), vertical(top, h, lighter(wall, 0.2) + (255,), darker(wall, 0.8) + (255,)))
    # Stones or boards, from the same hash every run.
    for k in range(int(w / 14)):
        y = top + 8 + (k * 11) % int(h - 20 - top)
        x = x0 + 6 + (k * 23 + seed) % int(x1 - x0 - 14)
        c.paint(rounded_rect(x, y, x + 8, y + 3, 1.5), darker(wall, 0.8) + (150,), bounds=(int(x) - 1, int(y) - 1, int(x) + 10, int(y) + 5))
    c.paint(rounded_rect(w / 2 - 8, h - 30, w / 2 + 8, h - 6, 5), (92, 60, 36))
    c.paint(rounded_rect(x0 + 8, top + 12, x0 + 22, top + 26, 2), (250, 220, 130))
    c.paint(rounded_rect(x1 - 22, top + 12, x1 - 8, top + 26, 2), (250, 220, 130))
    c.paint(polygon([(w * 0.08, top + 3), (w / 2, h * 0.12), (w * 0.92, top + 3)]),
            vertical(h * 0.12, top, lighter(roof, 0.15) + (255,), darker(roof, 0.75) + (255,)))
    if tower:
        c.paint(rounded_rect(w * 0.64, h * 0.05, w * 0.76, h * 0.35, 2), wall)
        c.paint(polygon([(w * 0.6, h * 0.08), (w * 0.7, 0), (w * 0.8, h * 0.08)]), roof)
    return c


def well(w=128, h=128):
    c = RectCanvas(w, h)
    c.paint(ellipse(w / 2, h - 8, 44, 8), (0, 0, 0, 60))
    c.paint(rounded_rect(24, 72, 104, 118, 8), vertical(72, 118, (170, 170, 160, 255), (110, 110, 104, 255)))
    c.paint(ellipse(64, 74, 40, 9), (40, 70, 110))
    for x in (30, 98):
        c.paint(rounded_rect(x - 4, 20, x + 4, 78, 2), (120, 80, 46))
    c.paint(polygon([(16, 30), (64, 6), (112, 30)]), (170, 60, 40))
    c.paint(capsule(30, 46, 98, 46, 2.5), (90, 60, 34))
    c.paint(rounded_rect(60, 46, 68, 66, 2), (130, 96, 60))
    return c


def footbridge(w=128, h=80):
    # Planks arched over a stream, a rail on each side.
    c = RectCanvas(w, h)
    c.paint(ellipse(w / 2, h - 8, 56, 7), (40, 90, 140, 120))
    for k in range(9):
        x = 10 + k * 12.5
        rise = math.sin(k / 8.0 * math.pi) * 18
        c.paint(rounded_rect(x, h - 34 - rise, x + 11, h - 14 - rise, 2), (150 - 6 * (k % 2), 104, 62))
    for top in (h - 52, h - 40):
        for k in range(8):
            x0, x1 = 10 + k * 13.5, 10 + (k + 1) * 13.5
            y0 = top - math.sin(k / 8.0 * math.pi) * 18
            y1 = top - math.sin((k + 1) / 8.0 * math.pi) * 18
            c.paint(capsule(x0, y0, x1, y1, 2), (110, 74, 42))
    for x in (12, w / 2, w - 12):
        y = h - 52 - math.sin((x - 10) / (w - 20) * math.pi) * 18
        c.paint(capsule(x, y, x, y + 22, 2.5), (96, 64, 36))
    return c


def lift(w=128, h=128):
    c = RectCanvas(w, h)
    c.paint(ellipse(w / 2, h - 8, 50, 8), (0, 0, 0, 60))
    c.paint(rounded_rect(18, 84, 110, 120, 4), (98, 88, 84))
    c.paint(rounded_rect(44, 90, 84, 120, 3), (26, 20, 18))
    for x0, x1 in ((26, 60), (102, 68)):
        c.paint(capsule(x0, 86, 64, 14, 3), (128, 88, 52))
        c.paint(capsule(x1, 86, 64, 14, 3), (128, 88, 52))
    c.paint(circle(64, 16, 12), (90, 70, 50))
    c.paint(circle(64, 16, 6), (200, 190, 170))
    c.paint(capsule(64, 22, 64, 90, 1), (60, 50, 40))
    return c


def fields(w=176, h=112):
    # Three strips of crop behind a low fence: the way to the farm.
    c = RectCanvas(w, h)
    c.paint(ellipse(w / 2, h - 10, w * 0.46, 10), (0, 0, 0, 50))
    crops = ((200, 170, 60), (120, 160, 60), (210, 190, 90))
    for k, crop in enumerate(crops):
        y0 = 18 + k * 28
        c.paint(rounded_rect(10 + k * 6, y0, w - 10 - k * 6, y0 + 24, 6), vertical(y0, y0 + 24, lighter(crop, 0.2) + (255,), darker(crop, 0.8) + (255,)))
        for x in range(int(18 + k * 6), int(w - 18 - k * 6), 10):
            c.paint(capsule(x, y0 + 6, x + 3, y0 + 18, 1.4), darker(crop, 0.65) + (220,), bounds=(x - 3, y0 + 3, x + 7, y0 + 21))
    for x in range(6, w - 4, 22):
        c.paint(rounded_rect(x, h - 30, x + 5, h - 8, 1.5), (120, 80, 46))
    c.paint(capsule(6, h - 24, w - 6, h - 24, 2), (140, 96, 56))
    c.paint(capsule(6, h - 14, w - 6, h - 14, 2), (140, 96, 56))
    return c


def mine_entrance(w=144, h=128):
    # A timbered mouth in a rock face.
    c = RectCanvas(w, h)
    c.paint(ellipse(w / 2, h - 8, w * 0.46, 8), (0, 0, 0, 60))
    c.paint(polygon([(4, h - 8), (30, 30), (72, 6), (118, 26), (w - 4, h - 8)]), vertical(6, h, (150, 144, 136, 255), (96, 90, 86, 255)))
    c.paint(rounded_rect(46, 54, 98, h - 8, 20), (24, 18, 16))
    for x in (42, 96):
        c.paint(rounded_rect(x, 50, x + 8, h - 8, 2), (128, 88, 52))
    c.paint(rounded_rect(38, 44, 106, 54, 2), (140, 96, 56))
    c.paint(capsule(58, h - 10, 86, h - 10, 2), (90, 80, 76))
    return c


def harbour(w=160, h=112):
    # A jetty on posts with a moored boat.
    c = RectCanvas(w, h)
    c.paint(ellipse(w / 2, h - 12, w * 0.48, 12), (60, 110, 160, 160))
    c.paint(rounded_rect(8, 40, w - 40, 58, 3), vertical(40, 58, (176, 126, 76, 255), (120, 84, 50, 255)))
    for x in range(14, w - 40, 24):
        c.paint(rounded_rect(x, 56, x + 6, h - 10, 1.5), (96, 66, 40))
    c.paint(polygon([(w - 70, 70), (w - 8, 70), (w - 20, 92), (w - 60, 92)]), (150, 60, 40))
    c.paint(capsule(w - 40, 70, w - 40, 16, 2), (90, 60, 34))
    c.paint(polygon([(w - 38, 18), (w - 12, 60), (w - 38, 60)]), (240, 236, 220))
    return c


def portal(w=128, h=128):
    # A stone ring on a plinth, glowing with the other side.
    c = RectCanvas(w, h)
    c.paint(ellipse(w / 2, h - 8, w * 0.42, 8), (0, 0, 0, 60))
    c.paint(rounded_rect(w * 0.14, h - 22, w * 0.86, h - 6, 3), (150, 144, 136))
    c.paint(ellipse(w / 2, h * 0.48, w * 0.36, h * 0.4), (120, 114, 126))
    c.paint(ellipse(w / 2, h * 0.48, w * 0.27, h * 0.31), radial(w / 2, h * 0.48, w * 0.3, (230, 210, 255, 255), (110, 60, 190, 255)))
    for k in range(6):
        a = k * math.pi / 3
        c.paint(circle(w / 2 + math.cos(a) * w * 0.32, h * 0.48 + math.sin(a) * h * 0.36, 3.5), (200, 190, 120))
    return c


def dormant_portal(w=128, h=128):
    # The portal's ring gone cold: the glow is out, moss creeps over the stones.
    c = RectCanvas(w, h)
    c.paint(ellipse(w / 2, h - 8, w * 0.42, 8), (0, 0, 0, 60))
    c.paint(rounded_rect(w * 0.14, h - 22, w * 0.86, h - 6, 3), (128, 124, 118))
    c.paint(ellipse(w / 2, h * 0.48, w * 0.36, h * 0.4), (104, 100, 108))
    c.paint(ellipse(w / 2, h * 0.48, w * 0.27, h * 0.31), radial(w / 2, h * 0.48, w * 0.3, (70, 74, 90, 255), (36, 38, 50, 255)))
    for k in range(6):
        a = k * math.pi / 3
        c.paint(circle(w / 2 + math.cos(a) * w * 0.32, h * 0.48 + math.sin(a) * h * 0.36, 3.5), (120, 116, 96))
    for k, (x, y, r) in enumerate(((30, 40, 7), (26, 62, 6), (96, 30, 6), (102, 74, 7), (44, 94, 5), (84, 96, 6))):
        c.paint(circle(x, y, r), (78 + 6 * (k % 2), 120, 60, 220))
    return c


def surf_shack(w=128, h=128):
    # A thatched hut on stilts over the water's edge, a board leaning on it.
    c = RectCanvas(w, h)
    c.paint(ellipse(w / 2, h - 10, w * 0.46, 10), (60, 120, 170, 170))
    for x in (28, 58, 88):
        c.paint(rounded_rect(x, h - 44, x + 6, h - 8, 1.5), (104, 70, 40))
    c.paint(rounded_rect(20, h - 50, 100, h - 42, 2), (150, 104, 60))
    c.paint(rounded_rect(26, 52, 94, h - 48, 3), vertical(52, h - 48, (214, 176, 118, 255), (160, 120, 72, 255)))
    for x in range(32, 92, 10):
        c.paint(capsule(x, 56, x, h - 52, 1), (140, 100, 58, 200), bounds=(x - 2, 54, x + 3, h - 50))
    c.paint(rounded_rect(50, 62, 70, h - 50, 3), (70, 44, 26))
    c.paint(polygon([(12, 58), (60, 14), (108, 58)]), vertical(14, 58, (238, 208, 120, 255), (184, 148, 70, 255)))
    for k in range(1, 4):
        y = 14 + k * 11
        half = 48 * (y - 14) / 44
        c.paint(capsule(60 - half + 4, y, 60 + half - 4, y, 1), (160, 124, 56, 200))
    # The board: a long rounded plank with a stripe, leaning on the right wall.
    c.paint(ellipse(108, 70, 9, 40, angle=-12), (236, 240, 236))
    c.paint(ellipse(108, 70, 3, 34, angle=-12), (226, 90, 60))
    return c


def signpost(w=144, h=112):
    # A board on two posts; the village's name is written on its face.
    c = RectCanvas(w, h)
    c.paint(ellipse(w / 2, h - 6, w * 0.3, 6), (0, 0, 0, 60))
    for x in (30, 108):
        c.paint(rounded_rect(x, 40, x + 8, h - 6, 2), (110, 74, 44))
    c.paint(rounded_rect(4, 14, w - 4, 60, 6), vertical(14, 60, (232, 206, 160, 255), (196, 160, 110, 255)))
    c.paint(rounded_rect(8, 18, w - 8, 56, 4), (238, 216, 176, 120))
    return c


def carved_signpost(w=144, h=112):
    # The plain signpost's board (the name sits in the same place) in darker
    # carved wood, with a crest on top and knobs on its posts.
    c = RectCanvas(w, h)
    c.paint(ellipse(w / 2, h - 6, w * 0.32, 6), (0, 0, 0, 60))
    for x in (30, 108):
        c.paint(rounded_rect(x - 1, 40, x + 9, h - 6, 2), (86, 54, 30))
        c.paint(circle(x + 4, h - 10, 6), (120, 80, 46))
    c.paint(polygon([(w / 2 - 22, 16), (w / 2, 2), (w / 2 + 22, 16)]), (150, 100, 52))
    c.paint(circle(w / 2, 10, 4), (236, 196, 90))
    c.paint(rounded_rect(2, 12, w - 2, 62, 8), (120, 76, 40))
    c.paint(rounded_rect(6, 16, w - 6, 58, 6), vertical(16, 58, (236, 212, 168, 255), (200, 164, 112, 255)))
    for x in (12, w - 12):
        c.paint(circle(x, 37, 3), (150, 100, 52))
    return c


def roof_part(w, h):
    # Drawn light so the layout's tint colours it.
    c = RectCanvas(w, h)
    c.paint(polygon([(4, h - 4), (w / 2, 4), (w - 4, h - 4)]), vertical(0, h, (250, 250, 250, 255), (190, 190, 190, 255)))
    for k in range(1, 5):
        y = h - 4 - k * (h - 10) / 5
        half = (w / 2 - 4) * (h - 4 - y) / (h - 8)
        c.paint(capsule(w / 2 - half + 6, y, w / 2 + half - 6, y, 1.2), (160, 160, 160, 200))
    return c


def banner(w, h):
    c = RectCanvas(w, h)
    c.paint(rounded_rect(w / 2 - 2, 0, w / 2 + 2, h, 1), (90, 60, 36))
    c.paint(polygon([(w / 2 + 2, 4), (w - 2, 4), (w - 2, h * 0.6), (w * 0.75, h * 0.5), (w / 2 + 2, h * 0.6)]),
            (245, 245, 245))
    return c


def walls(w, h):
    c = RectCanvas(w, h)
    c.paint(ellipse(w / 2, h - 6, w * 0.46, 6), (0, 0, 0, 60))
    stone = (176, 170, 160)
    c.paint(rounded_rect(10, h * 0.35, w - 10, h - 6, 3), vertical(h * 0.35, h, stone + (255,), darker(stone, 0.7) + (255,)))
    top = int(h * 0.35)
    for x in range(10, w - 20, 24):
        c.paint(rounded_rect(x, top - 14, x + 14, top + 2, 1), stone, bounds=(x - 1, top - 15, x + 16, top + 4))
    c.paint(rounded_rect(w / 2 - 26, h * 0.05, w / 2 + 26, h * 0.5, 3), lighter(stone, 0.1),
            bounds=(int(w / 2) - 28, 0, int(w / 2) + 28, int(h * 0.5) + 2))
    for x in range(int(w / 2 - 26), int(w / 2 + 20), 14):
        c.paint(rounded_rect(x, 0, x + 9, h * 0.05 + 4, 1), lighter(stone, 0.1), bounds=(x - 1, 0, x + 11, int(h * 0.05) + 6))
    c.paint(rounded_rect(w / 2 - 16, h - 50, w / 2 + 16, h - 6, 14), (70, 48, 30))
    return c


def building_frames():
    frames = []
    entities = [row for row in table("entities.csv") if number(row[2]) == 1 and len(row) > 4]
    for row in entities:
        name, seed = row[4], seed_of(row[4])
        drawn = {"building_fields": fields, "building_mine_entrance": mine_entrance, "building_harbour": harbour,
                 "building_signpost": signpost, "building_signpost_carved": carved_signpost,
                 "building_portal": portal, "building_footbridge": footbridge,
                 "building_portal_dormant": dormant_portal, "building_surf_shack": surf_shack}
        if name in drawn:
            c = drawn[name]()
        elif "well" in name:
            c = well()
        elif "lift" in name:
            c = lift()
        else:
            c = house(128, 128, hue(seed, 0.25, 0.85), hue(seed + 3, 0.6, 0.7), seed, tower="hall" in name or "tower" in name or "lighthouse" in name)
        frames.append((name + ".png", c))
        for image, w, h in layout_images(name):
            if "roof" in image:
                frames.append((image, roof_part(w, h)))
            else:
                frames.append((image, house(w, h, hue(seed, 0.25, 0.85), (120, 80, 50), seed)))
    for row in table("castle.csv"):
        if len(row) < 4:
            continue
        name, seed = row[3], seed_of(row[3])
        frames.append((name + ".png", walls(128, 128) if "keep" in name else house(128, 128, (176, 170, 160), (110, 110, 130), seed, tower=True)))
        for image, w, h in layout_images(name):
            frames.append((image, banner(w, h) if "banner" in image else walls(w, h)))
    return frames


# --- workers, walkers ---

def figure(w, h, coat, hat_colour, skin=(238, 196, 160)):
    """A villager from the waist up."""
    c = RectCanvas(w, h)
    cx = w / 2
    c.paint(rounded_rect(cx - w * 0.32, h * 0.5, cx + w * 0.32, h, w * 0.14), vertical(h * 0.5, h, coat + (255,), darker(coat, 0.7) + (255,)))
    c.paint(circle(cx, h * 0.34, w * 0.2), skin)
    c.paint(circle(cx - w * 0.07, h * 0.33, w * 0.025 + 0.6), (40, 30, 20))
    c.paint(circle(cx + w * 0.07, h * 0.33, w * 0.025 + 0.6), (40, 30, 20))
    c.paint(capsule(cx - w * 0.06, h * 0.42, cx + w * 0.06, h * 0.42, w * 0.012 + 0.5), (150, 80, 60))
    c.paint(ellipse(cx, h * 0.2, w * 0.24, h * 0.07), hat_colour)
    c.paint(rounded_rect(cx - w * 0.14, h * 0.04, cx + w * 0.14, h * 0.2, 3), hat_colour)
    return c


def worker_frames():
    frames = []
    names = [row[4] for row in table("entities.csv") if number(row[2]) == 2 and len(row) > 4]
    for name in names + ["worker_base", "worker_courier"]:
        seed = seed_of(name)
        frames.append((name + ".png", figure(64, 80, hue(seed, 0.55, 0.75), hue(seed + 5, 0.4, 0.5))))
    return frames, names + ["worker_base"]


def legs(frame, w=18, h=14):
    # One step cycle over 24 frames: the legs swing opposite each other.
    c = RectCanvas(w, h)
    a = math.sin(frame / 24.0 * 2 * math.pi) * 0.5
    for side, sign in ((-1, 1), (1, -1)):
        hx = w / 2 + side * 2.5
        fx, fy = hx + math.sin(a * sign) * 9, 2 + math.cos(a * sign) * 9
        c.paint(capsule(hx, 2, fx, fy, 2.0), (80, 60, 44))
        c.paint(ellipse(fx + 1, fy + 1, 3, 1.6), (40, 30, 22))
    return c


def hands(frame, w=24, h=14):
    c = RectCanvas(w, h)
    a = math.sin(frame / 24.0 * 2 * math.pi) * 3.5
    for side, sign in ((-1, 1), (1, -1)):
        c.paint(circle(w / 2 + side * 8, h / 2 + a * sign, 2.6), (238, 196, 160))
    return c


def hat(w=26, h=18):
    c = RectCanvas(w, h)
    c.paint(polygon([(3, h - 4), (w * 0.55, 2), (w - 4, h - 4)]), (200, 40, 40))
    c.paint(rounded_rect(1, h - 6, w - 1, h - 1, 2.5), (250, 250, 250))
    c.paint(circle(w * 0.55, 3, 2.6), (250, 250, 250))
    return c


def skirt(colour, w=18, h=14):
    # Worn in place of the legs: the walker swings it rather than stepping.
    c = RectCanvas(w, h)
    c.paint(polygon([(w * 0.3, 1), (w * 0.7, 1), (w - 1.5, h - 3), (1.5, h - 3)]),
            vertical(1, h - 3, colour + (255,), darker(colour, 0.7) + (255,)))
    for fx in (w * 0.38, w * 0.62):
        c.paint(ellipse(fx, h - 2.2, 2.4, 1.4), (40, 30, 22))
    return c


def walker_frames(walker_names):
    frames = []
    for k in range(1, 25):
        frames.append(("legs_%04d.png" % k, legs(k - 1)))
        frames.append(("hands_%04d.png" % k, hands(k - 1)))
    frames.append(("hat.png", hat()))
    for name in walker_names:
        seed = seed_of(name)
        frames.append((name + "_small.png", figure(20, 26, hue(seed, 0.55, 0.75), hue(seed + 5, 0.4, 0.5))))
    # The workers whose skirt column is set, in the colour of their coat.
    for row in table("entities.csv"):
        if number(row[2]) == 2 and len(row) > 18 and number(row[18]) != 0:
            frames.append((row[4] + "_skirt.png", skirt(darker(hue(seed_of(row[4]), 0.55, 0.75), 0.8))))
    return frames


# --- tools ---

def tool_picture(name, w=64, h=64):
    c = RectCanvas(w, h)
    c.paint(circle(32, 32, 30), radial(26, 24, 36, (250, 236, 200, 255), (196, 160, 110, 255)))
    if "scythe" in name:
        c.paint(capsule(20, 56, 40, 10, 2.5), (126, 86, 50))
        c.paint(polygon([(38, 8), (58, 14), (54, 22), (40, 14)]), (200, 206, 214))
    elif "lantern" in name:
        c.paint(rounded_rect(22, 20, 42, 50, 4), (70, 60, 50))
        c.paint(rounded_rect(25, 24, 39, 46, 3), radial(32, 35, 12, (255, 240, 150, 255), (240, 160, 40, 255)))
        c.paint(capsule(26, 18, 38, 18, 3), (70, 60, 50))
        c.paint(capsule(32, 10, 32, 17, 1.5), (70, 60, 50))
    elif "take_back" in name:
        arc = lambda x, y: 11 <= math.hypot(x - 32, y - 34) <= 17 and not (x > 32 and y < 34)
        c.paint(arc, (60, 110, 170))
        c.paint(polygon([(34, 10), (44, 18), (34, 26)]), (60, 110, 170))
    elif "ship_cannon" in name:
        # A barrel on its carriage, a puff at the muzzle.
        c.paint(rounded_rect(14, 38, 44, 48, 3), (126, 86, 50))
        c.paint(circle(20, 48, 5), (80, 56, 34))
        c.paint(circle(38, 48, 5), (80, 56, 34))
        c.paint(capsule(18, 38, 46, 24, 6), (60, 62, 70))
        c.paint(circle(50, 20, 6), (224, 224, 220))
        c.paint(circle(55, 15, 4), (236, 236, 232))
    elif "pitchfork" in name:
        # A long handle and three tines.
        c.paint(capsule(32, 58, 32, 26, 2.5), (126, 86, 50))
        c.paint(capsule(22, 26, 42, 26, 2.5), (150, 156, 166))
        for x in (22, 32, 42):
            c.paint(capsule(x, 26, x, 8, 2), (178, 184, 194))
    elif "rake" in name:
        # A slanted handle and a head of short teeth.
        c.paint(capsule(24, 58, 40, 20, 2.5), (126, 86, 50))
        c.paint(capsule(26, 18, 54, 22, 3), (150, 156, 166))
        for k in range(5):
            x = 28 + k * 6.2
            y = 18.5 + k * 0.55
            c.paint(capsule(x, y, x - 1.5, y - 9, 1.4), (178, 184, 194))
    elif "sickle" in name:
        # A curved blade on a short grip.
        blade = lambda x, y: 13 <= math.hypot(x - 34, y - 28) <= 19 and not (x < 34 and y > 28)
        c.paint(blade, (200, 206, 214))
        c.paint(capsule(20, 54, 28, 40, 3.5), (126, 86, 50))
    elif "basket" in name:
        # A wicker basket with its handle.
        handle = lambda x, y: 12 <= math.hypot(x - 32, y - 34) <= 15 and y < 34
        c.paint(handle, (150, 104, 56))
        c.paint(polygon([(14, 32), (50, 32), (45, 52), (19, 52)]), (196, 146, 80))
        for y in (38, 44):
            c.paint(capsule(16, y, 48, y, 1), (150, 104, 56))
    elif "lodestone" in name:
        # A dark stone with a horseshoe's red and white poles.
        c.paint(ellipse(32, 38, 18, 14), (70, 72, 82))
        pull = lambda x, y: 9 <= math.hypot(x - 32, y - 22) <= 15 and y < 24
        c.paint(pull, (196, 50, 44))
        c.paint(rounded_rect(17, 20, 23, 28, 1), (230, 230, 230))
        c.paint(rounded_rect(41, 20, 47, 28, 1), (230, 230, 230))
    elif "charcoal_kiln" in name:
        # A domed kiln of earth, its smoke rising.
        c.paint(lambda x, y: math.hypot(x - 32, y - 52) <= 22 and y <= 52, (132, 96, 64))
        c.paint(rounded_rect(27, 42, 37, 52, 3), (240, 150, 40))
        c.paint(circle(32, 20, 5), (150, 150, 156))
        c.paint(circle(38, 12, 4), (176, 176, 182))
    elif "hourglass" in name:
        # Two glass bulbs between wooden caps, the sand running down.
        c.paint(polygon([(20, 14), (44, 14), (34, 32), (44, 50), (20, 50), (30, 32)]), (210, 226, 236))
        c.paint(polygon([(24, 46), (40, 46), (34, 38), (30, 38)]), (226, 186, 100))
        c.paint(capsule(32, 22, 32, 44, 0.8), (226, 186, 100))
        c.paint(rounded_rect(16, 10, 48, 15, 2), (126, 86, 50))
        c.paint(rounded_rect(16, 49, 48, 54, 2), (126, 86, 50))
    elif "spyglass" in name:
        # A brass telescope drawn out, lying across.
        c.paint(capsule(14, 44, 30, 36, 5), (176, 132, 60))
        c.paint(capsule(28, 37, 42, 30, 6), (196, 152, 70))
        c.paint(capsule(40, 31, 52, 25, 7), (214, 170, 84))
        c.paint(circle(53, 24, 4), (150, 200, 230))
    elif "grappling_hook" in name:
        # A ring on a shank and three curved iron flukes, a rope trailing.
        c.paint(capsule(32, 16, 32, 44, 2.5), (110, 116, 126))
        c.paint(lambda x, y: 4 <= math.hypot(x - 32, y - 12) <= 6.5, (110, 116, 126))
        for centre in (20, 44):
            c.paint(lambda x, y, cx=centre: 9 <= math.hypot(x - cx, y - 42) <= 12.5 and y >= 42 and abs(x - 32) <= 13,
                    (150, 156, 166))
        c.paint(capsule(32, 44, 32, 54, 2.5), (150, 156, 166))
        c.paint(capsule(26, 10, 12, 22, 1.5), (190, 160, 110))
    else:
        seed = seed_of(name)
        c.paint(rounded_rect(18, 18, 46, 46, 6), hue(seed))
    return c


def tool_frames():
    return [(row[4] + ".png", tool_picture(row[4])) for row in table("entities.csv") if number(row[2]) == 3 and len(row) > 4]


# --- puzzles ---

SEASON_LOOKS = {
    1: ((255, 214, 230), "blossom"),  # spring
    2: (None, None),                  # summer: the plain picture
    3: ((214, 120, 40), "leaves"),    # autumn
    4: ((245, 250, 255), "snow"),     # winter
}


def seasonal(kind, board, season):
    c = board_art.piece(kind, board)
    tint, look = SEASON_LOOKS[season]
    if look == "snow":
        c.paint(lambda x, y: y < 22 and rounded_rect(6, 4, 90, 40, 12)(x, y), tint + (235,), bounds=(0, 0, 96, 24))
    elif look == "blossom":
        for k in range(5):
            x, y = 14 + (k * 37) % 68, 12 + (k * 23) % 70
            c.paint(circle(x, y, 4), tint + (240,), bounds=(int(x) - 6, int(y) - 6, int(x) + 7, int(y) + 7))
    elif look == "leaves":
        for k in range(4):
            x, y = 12 + (k * 29) % 72, 70 + (k * 7) % 16
            c.paint(ellipse(x, y, 6, 3, 0.5 * k), tint + (240,), bounds=(int(x) - 8, int(y) - 6, int(x) + 9, int(y) + 7))
    return c


def open_chest(number):
    c = RectCanvas(96, 96)
    wood = [(150, 96, 52), (110, 100, 96), (90, 120, 150)][(number - 1) % 3]
    c.paint(ellipse(48, 86, 38, 6), (0, 0, 0, 60))
    c.paint(rounded_rect(14, 46, 82, 84, 6), vertical(46, 84, wood + (255,), darker(wood, 0.7) + (255,)))
    c.paint(rounded_rect(18, 40, 78, 52, 4), (250, 210, 80))
    for x in (28, 44, 60):
        c.paint(circle(x, 42, 5), radial(x - 2, 40, 6, (255, 250, 200, 255), (230, 170, 40, 255)))
    c.paint(polygon([(12, 44), (18, 12), (78, 12), (84, 44)]), lighter(wood, 0.1) + (200,))
    c.paint(rounded_rect(44, 58, 52, 70, 2), (230, 190, 80))
    return c


def question_mark(w=32, h=40):
    c = RectCanvas(w, h)
    c.paint(circle(w / 2, h / 2, w / 2 - 1), (60, 90, 160))
    arc = lambda x, y: 5 <= math.hypot(x - w / 2, y - 15) <= 9 and not (x < w / 2 and y > 15)
    c.paint(arc, (255, 255, 255))
    c.paint(capsule(w / 2, 21, w / 2, 26, 2), (255, 255, 255))
    c.paint(circle(w / 2, 31, 2.4), (255, 255, 255))
    return c


def group_icon(group, w=48):
    c = RectCanvas(w, w)
    col = hue(group + 11, 0.5, 0.9)
    c.paint(circle(w / 2, w / 2, w / 2 - 1), darker(col, 0.6))
    c.paint(circle(w / 2, w / 2, w / 2 - 4), radial(w * 0.4, w * 0.35, w * 0.6, lighter(col) + (255,), col + (255,)))
    # One dot per group number's place, so groups differ at a glance.
    for k in range(min(max(group, 1), 6)):
        a = 2 * math.pi * k / max(min(group, 6), 1)
        x, y = w / 2 + math.cos(a) * 10, w / 2 + math.sin(a) * 10
        c.paint(circle(x, y, 3), (255, 255, 255, 230))
    return c


def pirate_icon(w=64):
    c = RectCanvas(w, w)
    c.paint(circle(32, 32, 30), (40, 60, 90))
    c.paint(circle(32, 30, 14), (240, 236, 226))
    c.paint(rounded_rect(24, 38, 40, 48, 3), (240, 236, 226))
    c.paint(circle(26, 29, 4), (30, 30, 30))
    c.paint(circle(38, 29, 4), (30, 30, 30))
    c.paint(capsule(14, 52, 50, 14, 2.5), (240, 236, 226, 200))
    c.paint(capsule(14, 14, 50, 52, 2.5), (240, 236, 226, 200))
    return c


def puzzle_frames():
    frames, images, groups, chests = [], {}, set(), set()
    for row in table("puzzle_def.csv"):
        if len(row) < 6 or not row[0].isdigit():
            continue
        kind, board, group, image = int(row[0]), number(row[1]), number(row[2]), row[5]
        groups.add(group)
        if image not in images:
            images[image] = (kind, board, len(row) > 6 and number(row[6]) != 0)
        if len(row) > 21 and number(row[21], -1) > 0:
            chests.add(number(row[21]))
    for image, (kind, board, seasons) in images.items():
        base = image.split(".")[0]
        small = shrink(board_art.piece(kind, board), 2)
        frames.append((base + "_small.png", small))
        if seasons:
            for season in range(1, 5):
                frames.append(("%s_%i.png" % (base, season), seasonal(kind, board, season)))
            # The small sprite is named after the shown picture, the summer one.
            frames.append((base + "_2_small.png", small))
    for n in sorted(chests):
        frames.append(("chest_%02d_open.png" % n, open_chest(n)))
    frames.append(("gui_almanac_questionmark.png", question_mark()))
    for g in sorted(groups | {0}):
        if g >= 0:
            frames.append(("puzzle_group_%i.png" % g, group_icon(g)))
    frames.append(("puzzle_group_0_2.png", group_icon(0, 64)))
    frames.append(("sea_puzzle_pirate_01.png", pirate_icon()))
    return frames


# --- resources ---

def resource_icon(name, w=48):
    c = RectCanvas(w, w)
    col = hue(seed_of(name), 0.6, 0.85)
    c.paint(ellipse(w / 2, w - 5, w * 0.36, 4), (0, 0, 0, 60))
    c.paint(rounded_rect(8, 10, w - 8, w - 6, 8), vertical(10, w, lighter(col, 0.2) + (255,), darker(col, 0.7) + (255,)))
    c.paint(ellipse(w / 2, 12, w / 2 - 8, 5), lighter(col, 0.5))
    return c


def wooden_box(w=64, h=56):
    # The crate the ship-loading popup stacks a land's resources in; its
    # planks are dark enough for the pale "load the ship" written on them.
    c = RectCanvas(w, h)
    c.paint(rounded_rect(2, 4, w - 2, h - 2, 4), vertical(4, h, (150, 106, 62, 255), (112, 74, 42, 255)))
    for y in (16, 30, 44):
        c.paint(capsule(6, y, w - 6, y, 1.2), (82, 54, 30, 200))
    c.paint(rounded_rect(2, 4, w - 2, 10, 2), (92, 60, 34))
    return c


def resource_frames(taken):
    # Every resource icon the table names that no sheet holds yet, and the
    # crate the resources are loaded in.
    icons = [(row[3], resource_icon(row[3])) for row in table("resource_def.csv") if len(row) > 3 and row[3] not in taken]
    return icons + [("wooden_box.png", wooden_box())]


# --- collections ---

def museum_item(collection, item, w=64):
    c = RectCanvas(w, w)
    col = hue(collection * 3 + 1, 0.5, 0.8)
    c.paint(ellipse(w / 2, w - 6, 22, 4), (0, 0, 0, 60))
    shapes = [
        lambda: rounded_rect(20, 12, 44, 56, 6),
        lambda: circle(32, 34, 20),
        lambda: polygon([(32, 8), (54, 52), (10, 52)]),
        lambda: ellipse(32, 34, 24, 14, 0.6),
        lambda: polygon([(32, 8), (52, 30), (32, 56), (12, 30)]),
    ]
    shape = shapes[(item - 1) % 5]()
    c.paint(shape, radial(24, 22, 40, lighter(col) + (255,), darker(col, 0.7) + (255,)))
    for k in range(item):
        c.paint(circle(20 + k * 6, 58, 2), (255, 250, 220))
    return c


def collection_frames():
    by_land = {1: [], 2: [], 3: []}
    for row in table("collections.csv"):
        if len(row) < 6:
            continue
        cid, board = number(row[0]), number(row[2])
        for k, image in enumerate([i for i in row[5].split(";") if i]):
            if board in by_land:
                by_land[board].append((image, museum_item(cid, k + 1)))
    return by_land


# --- coat of arms ---

SHIELD = [(8, 6), (83, 6), (83, 52), (45.5, 92), (8, 52)]


def shield_half(right):
    # White, so the coat's colours tint it.
    c = RectCanvas(91, 96)
    inside = polygon(SHIELD)
    half = (lambda x, y: x >= 45.5) if right else (lambda x, y: x < 45.5)
    c.paint(lambda x, y: inside(x, y) and half(x, y), vertical(6, 92, (255, 255, 255, 255), (220, 220, 220, 255)))
    return c


def shield_shadow():
    c = RectCanvas(91, 96)
    inside = polygon(SHIELD)
    c.paint(lambda x, y: inside(x, y) and not polygon([(14, 12), (77, 12), (77, 50), (45.5, 84), (14, 50)])(x, y),
            (0, 0, 0, 90))
    c.paint(lambda x, y: inside(x, y) and x > 45.5, (0, 0, 0, 30))
    return c


def crest_frame(metal):
    c = RectCanvas(101, 106)
    # A rim around the shield, open where the shield shows through.
    outer = polygon([(x + 5, y + 5) for x, y in [(0, 0), (91, 0), (91, 54), (45.5, 100), (0, 54)]])
    inner = polygon([(x + 5, y + 5) for x, y in SHIELD])
    c.paint(lambda x, y: outer(x, y) and not inner(x, y), vertical(0, 106, lighter(metal, 0.3) + (255,), darker(metal, 0.6) + (255,)))
    return c


def crest_icon(name, w=64):
    c = RectCanvas(w, w)
    col = (60, 50, 40)
    if "oak" in name:
        c.paint(union(circle(32, 24, 16), circle(20, 30, 11), circle(44, 30, 11)), (60, 120, 50))
        c.paint(rounded_rect(28, 34, 36, 58, 2), (110, 70, 40))
    elif "ram" in name:
        c.paint(ellipse(32, 36, 14, 18), (240, 236, 226))
        c.paint(lambda x, y: 5 <= math.hypot(x - 18, y - 24) <= 10, col)
        c.paint(lambda x, y: 5 <= math.hypot(x - 46, y - 24) <= 10, col)
    elif "rune" in name:
        c.paint(rounded_rect(16, 8, 48, 56, 8), (120, 130, 160))
        c.paint(capsule(26, 18, 38, 46, 2.5), (200, 230, 255))
        c.paint(capsule(38, 18, 26, 32, 2.5), (200, 230, 255))
    elif "moonstone" in name:
        c.paint(polygon([(32, 6), (54, 32), (32, 58), (10, 32)]), radial(26, 24, 30, (240, 240, 255, 255), (150, 160, 210, 255)))
    elif "trophy" in name:
        c.paint(rounded_rect(18, 10, 46, 34, 10), (240, 196, 60))
        c.paint(rounded_rect(28, 32, 36, 48, 2), (220, 170, 40))
        c.paint(rounded_rect(20, 48, 44, 56, 2), (180, 130, 30))
    elif "tower" in name:
        c.paint(rounded_rect(22, 18, 42, 58, 1), (150, 140, 130))
        for x in (20, 29, 38):
            c.paint(rounded_rect(x, 10, x + 6, 19, 1), (150, 140, 130))
        c.paint(rounded_rect(29, 44, 35, 58, 3), (80, 60, 40))
    elif "star" in name:
        points = [(32 + (24 if k % 2 == 0 else 10) * math.sin(k * math.pi / 5),
                   32 - (24 if k % 2 == 0 else 10) * math.cos(k * math.pi / 5)) for k in range(10)]
        c.paint(polygon(points), (250, 210, 60))
    elif "sun" in name:
        c.paint(lambda x, y: (math.atan2(y - 32, x - 32) * 12 / math.pi) % 2 < 1 and math.hypot(x - 32, y - 32) < 27,
                (240, 170, 40))
        c.paint(circle(32, 32, 15), (250, 210, 70))
    elif "fish" in name:
        c.paint(ellipse(28, 32, 18, 10), (80, 140, 200))
        c.paint(polygon([(44, 32), (58, 22), (58, 42)]), (60, 110, 170))
        c.paint(circle(20, 29, 2.5), col)
    elif "anvil" in name:
        c.paint(polygon([(8, 22), (50, 22), (56, 30), (44, 34), (40, 42), (24, 42), (20, 34)]), (90, 90, 100))
        c.paint(rounded_rect(18, 42, 46, 52, 2), (70, 70, 80))
    elif "key" in name:
        c.paint(lambda x, y: 5 <= math.hypot(x - 20, y - 32) <= 11, (220, 180, 60))
        c.paint(rounded_rect(30, 29, 58, 35, 1), (220, 180, 60))
        c.paint(rounded_rect(48, 35, 52, 44, 1), (220, 180, 60))
        c.paint(rounded_rect(54, 35, 58, 42, 1), (220, 180, 60))
    elif "wheat" in name:
        c.paint(capsule(32, 58, 32, 14, 1.5), (200, 160, 60))
        for k in range(4):
            y = 16 + k * 9
            c.paint(ellipse(26, y + 4, 5, 3, 35), (230, 190, 80))
            c.paint(ellipse(38, y + 4, 5, 3, -35), (230, 190, 80))
    elif "boar" in name:
        c.paint(ellipse(32, 36, 20, 14), (110, 80, 60))
        c.paint(ellipse(14, 38, 6, 5), (150, 110, 90))
        c.paint(polygon([(22, 24), (28, 14), (32, 24)]), (90, 60, 45))
        c.paint(capsule(12, 44, 8, 36, 1.5), (245, 240, 225))
    else:
        c.paint(circle(32, 32, 20), hue(seed_of(name)))
    return c


def crest_ribbon():
    # A ribbon across the shield's tip, below the crest (the canvas is
    # centred on the shield like the other layers).
    c = RectCanvas(111, 116)
    band = polygon([(6, 88), (105, 88), (97, 97), (105, 106), (6, 106), (14, 97)])
    c.paint(band, vertical(88, 106, (200, 50, 40, 255), (140, 30, 25, 255)))
    c.paint(lambda x, y: band(x, y) and (abs(y - 90.5) < 1 or abs(y - 103.5) < 1), (240, 200, 90))
    return c


def crest_crown():
    # A small crown over the shield's top edge.
    c = RectCanvas(91, 116)
    crown = polygon([(26, 20), (26, 2), (36, 12), (45.5, 0), (55, 12), (65, 2), (65, 20)])
    c.paint(crown, vertical(0, 20, (255, 225, 110, 255), (200, 150, 40, 255)))
    c.paint(circle(45.5, 10, 3), (200, 40, 60))
    return c


def shield_solid():
    # The shape of a coat alone, in white: a royal quest's empty place draws
    # it through the shape shader in its own colour.
    c = RectCanvas(91, 96)
    c.paint(polygon(SHIELD), (255, 255, 255))
    return c


def coat_icon(which, w=60):
    """The coat popup's three choices: the crest, the left colour, the right
    colour (a small shield with that part picked out)."""
    c = RectCanvas(w, w)
    small = [(10 + x * 0.44, 6 + y * 0.5) for x, y in SHIELD]
    inside = polygon(small)
    c.paint(inside, (236, 226, 204))
    middle = 10 + 45.5 * 0.44
    if which == 1:
        c.paint(union(circle(middle, 24, 8), circle(middle - 7, 28, 5), circle(middle + 7, 28, 5)), (70, 120, 60))
    else:
        half = (lambda x, y: x < middle) if which == 2 else (lambda x, y: x >= middle)
        c.paint(lambda x, y: inside(x, y) and half(x, y), (180, 30, 30) if which == 2 else (30, 60, 150))
    c.paint(lambda x, y: inside(x, y) and not polygon([(10 + x0 * 0.44 + (1.5 if x0 < 45 else -1.5 if x0 > 46 else 0),
                                                        6 + y0 * 0.5 + (1.5 if y0 < 50 else -2))
                                                       for x0, y0 in SHIELD])(x, y), (120, 90, 60))
    return c


def coat_frames():
    frames = [("coat_of_arms_solid.png", shield_solid())]
    frames += [("coat_icon_%02d.png" % k, coat_icon(k)) for k in (1, 2, 3)]
    for row in table("coat_of_arms.csv"):
        if len(row) > 1:
            frames.append((row[1], crest_icon(row[1])))
    metals = {"wood": (150, 100, 60), "iron": (150, 150, 160), "gold": (240, 196, 70)}
    layers = []
    for row in table("kingdom_levels.csv"):
        if len(row) > 2:
            layers += [name for name in row[2].split(";") if name and name not in layers]
    for name in layers:
        if name == "background_01.png":
            frames.append((name, shield_half(False)))
        elif name == "background_02.png":
            frames.append((name, shield_half(True)))
        elif name == "background_shadow.png":
            frames.append((name, shield_shadow()))
        elif name == "crest_ribbon.png":
            frames.append((name, crest_ribbon()))
        elif name == "crest_crown.png":
            frames.append((name, crest_crown()))
        else:
            metal = next((v for k, v in metals.items() if k in name), (200, 180, 140))
            frames.append((name, crest_frame(metal)))
    return frames


# --- backgrounds (opaque: the sheet loads as RGB565) ---

def backdrop(w, h, top, bottom, seed):
    c = RectCanvas(w, h)

    def colour(x, y):
        base = lerp(top, bottom, y / h)
        g = (mss.noise(int(x) // 4, int(y) // 4, seed) - 0.5) * 16
        return tuple(max(0, min(255, int(v + g))) for v in base) + (255,)
    c.fill_by(colour)
    return c


def palm_map(w=128, h=64):
    # The small chart at the left end of the enter-sea popup's load strip:
    # no taller than the strip's panel (72), so it stays clear of the ship's
    # upper row of boxes; the right end is open water for the palm counter.
    # Its sheet is loaded without alpha, so the frame fills the corners.
    c = RectCanvas(w, h, (84, 50, 28, 255))
    sea = backdrop(w, h, (110, 180, 220), (60, 130, 190), 7)
    c.paint(rounded_rect(3, 3, w - 3, h - 3, 8), lambda x, y: tuple(sea.pixels[int(y)][int(x)]))
    for (x, y, rx, ry) in ((26, 36, 16, 10), (56, 20, 10, 6), (62, 46, 12, 6)):
        c.paint(ellipse(x, y, rx + 3, ry + 3), (230, 214, 160))
        c.paint(ellipse(x, y, rx, ry), (110, 160, 80))
    return c


def blueprint(w=128, h=128):
    # Blue paper with a grid line every 16 pixels.
    c = RectCanvas(w, h)

    def colour(x, y):
        base = lerp((50, 90, 150), (40, 76, 132), y / h)
        if int(x) % 16 == 0 or int(y) % 16 == 0:
            base = lerp(base, (140, 180, 230), 0.45)
        return tuple(int(v) for v in base) + (255,)
    c.fill_by(colour)
    return c


def background_frames():
    return [("palm_map_bg.png", palm_map()),
            ("tile_03_03.png", backdrop(64, 64, (236, 222, 190), (222, 204, 168), 11)),
            ("blueprint_bg.png", blueprint())]


# --- animations and their images ---

def sam_sprite(i, image, x, y, s=1.0, rotation=0.0, alpha=255, sy=None):
    return {"id": i, "image": image, "x": x, "y": y, "sx": s, "sy": s if sy is None else sy, "rotation": rotation,
            "colour": (255, 255, 255, int(alpha))}


def write_sam(name, rate, size, images, sections, sprites_at, frame_count):
    with open(os.path.join(RESOURCES, "Animations", name), "wb") as f:
        f.write(encode(rate, size[0], size[1], images, sections, sprites_at, frame_count))


def sparkle(w=24):
    c = RectCanvas(w, w)
    m = w / 2
    c.paint(polygon([(m, 0), (m + 3, m - 3), (w, m), (m + 3, m + 3), (m, w), (m - 3, m + 3), (0, m), (m - 3, m - 3)]),
            radial(m, m, m, (255, 255, 240, 255), (255, 220, 120, 200)))
    return c


def herald_sam():
    # The herald steps in with his trumpet ("01") and leaves again ("02").
    images = [("herold_body_80x120.png", 80, 120), ("herold_trumpet_60x24.png", 60, 24)]

    def at(f):
        if f < 12:
            x, raise_ = mix(-60, 60, ease(f / 11.0)), ease(f / 11.0)
        else:
            x, raise_ = mix(60, -60, ease((f - 12) / 11.0)), 1.0 - ease((f - 12) / 11.0)
        return [sam_sprite(1, 0, x, 80), sam_sprite(2, 1, x + 36, 60, 1.0, -20 * raise_)]
    write_sam("herold.sam", 24, (160, 140), images, [("01", 0), ("02", 12)], at, 24)

    def trumpet():
        c = RectCanvas(60, 24)
        c.paint(capsule(4, 12, 44, 12, 3), (230, 186, 60))
        c.paint(polygon([(40, 12), (58, 2), (58, 22)]), (240, 200, 70))
        return c
    body = figure(80, 120, (170, 40, 40), (40, 40, 90))
    return [(images[0][0], body), (images[1][0], trumpet())]


def flag_sam():
    # The town hall's flag waves ("01", looped by the village's entity graphics).
    images = [("building_town_hall_flag_cloth_40x28.png", 40, 28), ("building_town_hall_flag_pole_6x60.png", 6, 60)]

    def at(f):
        a = f / 16.0 * 2 * math.pi
        return [sam_sprite(1, 1, 3, 30), sam_sprite(2, 0, 25, 14 + math.sin(a) * 1.5, 1.0, math.sin(a) * 4, sy=1.0 + 0.08 * math.cos(a))]

    def cloth():
        c = RectCanvas(40, 28)
        c.paint(polygon([(0, 0), (40, 4), (32, 14), (40, 24), (0, 28)]), vertical(0, 28, (230, 60, 50, 255), (180, 30, 30, 255)))
        return c

    def pole():
        c = RectCanvas(6, 60)
        c.paint(rounded_rect(1, 2, 5, 60, 2), (110, 76, 44))
        c.paint(circle(3, 3, 3), (230, 190, 80))
        return c
    write_sam("building_town_hall_flag.sam", 16, (50, 62), images, [("01", 0)], at, 16)
    return [(images[0][0], cloth()), (images[1][0], pole())]


def exclamation_sams():
    # The ready mark over a building or village: a bobbing "!" on a shield
    # ("01", looped); the ad mark is the same in blue.
    frames = []
    for name, colour in (("exclamation", (230, 170, 40)), ("exclamation_02", (70, 130, 210))):
        image = "%s_mark_36x52.png" % name
        images = [(image, 36, 52)]

        def at(f):
            a = f / 20.0 * 2 * math.pi
            return [sam_sprite(1, 0, 20, 30 - 4 * abs(math.sin(a / 2)), 1.0 + 0.04 * math.sin(a), sy=1.0 - 0.04 * math.sin(a))]
        write_sam(name + ".sam", 20, (40, 60), images, [("01", 0)], at, 20)

        c = RectCanvas(36, 52)
        c.paint(rounded_rect(2, 2, 34, 50, 12), darker(colour, 0.6))
        c.paint(rounded_rect(4, 4, 32, 48, 10), vertical(4, 48, lighter(colour, 0.3) + (255,), colour + (255,)))
        c.paint(capsule(18, 12, 18, 32, 3.6), (255, 255, 255))
        c.paint(circle(18, 40, 3.8), (255, 255, 255))
        frames.append((image, c))
    return frames


def build_sam():
    # Dust clouds and a swinging hammer over a building being built ("build",
    # once, about 1.5 s).
    images = [("build_animation_dust_64x48.png", 64, 48), ("build_animation_hammer_36x36.png", 36, 36),
              ("build_animation_plank_40x12.png", 40, 12)]

    def at(f):
        out = []
        t = f / 35.0
        for k in range(5):
            x = 100 + (k - 2) * 38
            s = 0.6 + 0.8 * ease(t * 1.5)
            out.append(sam_sprite(1 + k, 0, x, 120 - 10 * k % 3, s, alpha=255 * (1.0 - ease((t - 0.6) / 0.4)) if t > 0.6 else 255))
        swing = math.sin(f / 6.0 * 2 * math.pi) * 40
        out.append(sam_sprite(10, 1, 100, 60, 1.0, swing, alpha=255 if t < 0.85 else 0))
        for k in range(3):
            a = k * 2.1 + t * 6
            out.append(sam_sprite(20 + k, 2, 100 + math.cos(a) * 60 * t, 90 - 80 * t + 120 * t * t, 1.0, a * 60,
                                  alpha=255 if t < 0.9 else 0))
        return out
    write_sam("build_animation.sam", 24, (200, 150), images, [("build", 0)], at, 36)

    def dust():
        c = RectCanvas(64, 48)
        for (x, y, r) in ((20, 30, 16), (38, 24, 18), (50, 32, 12)):
            c.paint(circle(x, y, r), (226, 214, 192, 220))
        return c

    def hammer():
        c = RectCanvas(36, 36)
        c.paint(capsule(18, 34, 18, 10, 2.5), (130, 90, 52))
        c.paint(rounded_rect(6, 4, 30, 14, 2), (120, 124, 132))
        return c

    def plank():
        c = RectCanvas(40, 12)
        c.paint(rounded_rect(1, 2, 39, 10, 2), (176, 128, 78))
        return c
    return [(images[0][0], dust()), (images[1][0], hammer()), (images[2][0], plank())]


def paint_sam():
    # Splashes of the new colours over a painted building ("01", once): the
    # pure green splashes take the roof colour, the pure blue ones the walls'.
    images = [("paint_animation_splash_green_48x48.png", 48, 48), ("paint_animation_splash_blue_48x48.png", 48, 48),
              ("paint_animation_brush_24x60.png", 24, 60)]

    def at(f):
        t = f / 23.0
        out = []
        for k in range(6):
            image = k % 2
            x = 40 + k * 24
            y = 40 + (k % 3) * 30
            s = ease(min(1.0, t * 2 - k * 0.12))
            out.append(sam_sprite(1 + k, image, x, y, max(s, 0.01), alpha=255 * (1 - ease((t - 0.7) / 0.3)) if t > 0.7 else 255))
        out.append(sam_sprite(10, 2, 40 + 120 * t, 30 + 20 * math.sin(t * 6), 1.0, 30 * math.sin(t * 9)))
        return out
    write_sam("paint_animation.sam", 24, (200, 150), images, [("01", 0)], at, 24)

    def splash(colour):
        c = RectCanvas(48, 48)
        c.paint(union(circle(24, 24, 14), circle(12, 16, 6), circle(36, 34, 7), circle(34, 12, 4)), colour)
        return c

    def brush():
        c = RectCanvas(24, 60)
        c.paint(rounded_rect(9, 18, 15, 58, 3), (150, 104, 64))
        c.paint(rounded_rect(5, 2, 19, 22, 5), (240, 236, 226))
        return c
    return [(images[0][0], splash((0, 255, 0))), (images[1][0], splash((0, 0, 255))), (images[2][0], brush())]


def surfer_sam():
    # A villager riding a board along the shore ("01", looped) and jumping
    # a wave ("02").
    images = [("surfer_board_48x14.png", 48, 14), ("surfer_rider_24x36.png", 24, 36), ("surfer_spray_20x14.png", 20, 14)]

    def at(f):
        if f < 16:
            a = f / 16.0 * 2 * math.pi
            y, tilt, spray = 50 + math.sin(a) * 2, math.sin(a) * 5, 200 + 55 * math.sin(a * 2)
        else:
            t = (f - 16) / 11.0
            y, tilt, spray = 50 - 26 * math.sin(t * math.pi), -20 * math.sin(t * 2 * math.pi), 255 * (1 - t)
        return [sam_sprite(3, 2, 12, 56, 1.0, alpha=spray), sam_sprite(1, 0, 32, y, 1.0, tilt),
                sam_sprite(2, 1, 32, y - 22, 1.0, tilt * 0.6)]
    write_sam("surfer.sam", 16, (64, 64), images, [("01", 0), ("02", 16)], at, 28)

    def board():
        c = RectCanvas(48, 14)
        c.paint(ellipse(24, 7, 22, 5), (236, 120, 60))
        c.paint(capsule(6, 7, 42, 7, 1), (255, 240, 220))
        return c

    def spray():
        c = RectCanvas(20, 14)
        for (x, y, r) in ((6, 8, 4), (12, 6, 5), (16, 9, 3)):
            c.paint(circle(x, y, r), (240, 250, 255, 220))
        return c
    return [(images[0][0], board()), (images[1][0], figure(24, 36, (60, 140, 180), (240, 200, 80))),
            (images[2][0], spray())]


def trade_ship_sams():
    # The village port's three trade ships, a cog, a caravel and a galleon,
    # rocking on the water ("01", looped while they sail; "02", the same
    # rocking, is what the trade offers' rows play).
    frames = []
    for number, (length, sails, colour) in enumerate(((44, 1, (240, 232, 210)), (56, 2, (236, 206, 120)),
                                                      (70, 3, (206, 72, 60))), start=1):
        hull_name = "trade_port_ship_%02d_hull_%dx24.png" % (number, length + 8)
        sail_name = "trade_port_ship_%02d_sails_%dx40.png" % (number, length)
        wake_name = "trade_port_ship_%02d_wake_%dx10.png" % (number, length + 16)
        w = length + 24
        images = [(wake_name, length + 16, 10), (hull_name, length + 8, 24), (sail_name, length, 40)]

        def at(f, w=w):
            a = f / 24.0 * 2 * math.pi
            rock = math.sin(a) * 3
            return [sam_sprite(1, 0, w / 2, 70, 1.0 + 0.05 * math.sin(a * 2), alpha=180 + 60 * math.sin(a)),
                    sam_sprite(2, 1, w / 2, 60 + math.sin(a) * 1.5, 1.0, rock),
                    sam_sprite(3, 2, w / 2 + rock * 0.8, 30 + math.sin(a) * 1.5, 1.0, rock)]
        write_sam("trade_port_ship_%02d.sam" % number, 24, (w, 100), images, [("01", 0), ("02", 24)], at, 48)

        hull = RectCanvas(length + 8, 24)
        hull.paint(polygon([(0, 4), (length + 8, 4), (length - 2, 22), (10, 22)]),
                   vertical(4, 22, (150, 100, 58, 255), (96, 62, 36, 255)))
        hull.paint(rounded_rect(2, 4, length + 6, 8, 2), (180, 130, 80))
        sail = RectCanvas(length, 40)
        for k in range(sails):
            x = length * (k + 1) / (sails + 1)
            sail.paint(rounded_rect(x - 1.2, 0, x + 1.2, 40, 1), (90, 60, 36))
            sail.paint(polygon([(x - 12, 6), (x + 12, 6), (x + 14, 32), (x - 14, 32)]), colour + (250,))
        wake = RectCanvas(length + 16, 10)
        wake.paint(ellipse((length + 16) / 2, 5, (length + 14) / 2, 4), (235, 245, 255, 170))
        frames += [(wake_name, wake), (hull_name, hull), (sail_name, sail)]
    return frames


def carriage_exit_sams():
    # The caravan that leaves a finished village: a covered wagon behind a
    # horse on the village paths (carriage_exit.sam) and a loaded pack mule
    # led along the trails (carriage_exit_02.sam). "01" settles it where it
    # waits (once), "02" sets it off (once), "03_loop" drives on.
    frames = []
    kinds = (("carriage_exit.sam", "carriage_exit_%s", (236, 226, 200), (140, 92, 52), True),
             ("carriage_exit_02.sam", "carriage_exit_02_%s", (196, 150, 90), (120, 110, 104), False))
    for sam, prefix, cover, body_colour, wagon in kinds:
        body_name = (prefix % "body") + "_72x48.png"
        wheel_name = (prefix % "wheel") + "_26x26.png"
        animal_name = (prefix % "animal") + "_56x44.png"
        images = [(body_name, 72, 48), (wheel_name, 26, 26), (animal_name, 56, 44)]

        def at(f, wagon=wagon):
            if f < 12:
                t = f / 11.0
                bob, turn, lean = -4 * math.sin(t * math.pi) * (1 - t), 0.0, 0.0
            elif f < 24:
                t = (f - 12) / 11.0
                bob, turn, lean = -3 * math.sin(t * math.pi), 40 * t, -12 * math.sin(t * math.pi)
            else:
                t = (f - 24) / 16.0
                bob, turn, lean = -2 * abs(math.sin(t * 2 * math.pi)), 90 * t, 4 * math.sin(t * 4 * math.pi)
            out = [sam_sprite(1, 0, 62, 58 + bob, 1.0, lean * 0.2)]
            if wagon:
                out += [sam_sprite(2, 1, 40, 80, 1.0, turn * (1 if f >= 12 else 0)),
                        sam_sprite(3, 1, 84, 80, 1.0, turn * (1 if f >= 12 else 0))]
            out.append(sam_sprite(4, 2, 122, 62 + bob * 1.5, 1.0, lean))
            return out
        write_sam(sam, 24, (160, 100), images, [("01", 0), ("02", 12), ("03_loop", 24)], at, 40)

        body = RectCanvas(72, 48)
        if wagon:
            body.paint(rounded_rect(2, 4, 70, 34, 14), vertical(4, 34, cover + (255,), darker(cover, 0.8) + (255,)))
            body.paint(rounded_rect(0, 30, 72, 44, 3), body_colour)
        else:
            body.paint(rounded_rect(8, 6, 40, 36, 6), vertical(6, 36, cover + (255,), darker(cover, 0.75) + (255,)))
            body.paint(rounded_rect(34, 10, 64, 38, 6), vertical(10, 38, darker(cover, 0.9) + (255,), darker(cover, 0.65) + (255,)))
            body.paint(capsule(10, 22, 62, 22, 2), (90, 60, 36))
        wheel = RectCanvas(26, 26)
        wheel.paint(circle(13, 13, 12), (80, 54, 30))
        wheel.paint(circle(13, 13, 9), (170, 120, 70))
        wheel.paint(union(capsule(13, 4, 13, 22, 1.5), capsule(4, 13, 22, 13, 1.5)), (80, 54, 30))
        animal = RectCanvas(56, 44)
        animal.paint(ellipse(26, 22, 20, 10), body_colour)
        animal.paint(capsule(42, 18, 50, 8, 5), body_colour)
        animal.paint(circle(51, 8, 5), darker(body_colour, 0.85))
        for x in (12, 18, 32, 38):
            animal.paint(capsule(x, 28, x, 42, 2.2), darker(body_colour, 0.8))
        animal.paint(capsule(6, 18, 2, 30, 1.5), darker(body_colour, 0.6))
        frames += [(body_name, body), (wheel_name, wheel), (animal_name, animal)]
    return frames


def puzzle_appear_sams():
    # A newly discovered piece rises out of a glowing bloom ("01", once, about
    # 3 s), hovers ("02", looped) and flies off as the bloom closes ("03",
    # once). The piece's place is the GUI sheet's placeholder, which the
    # discovery popup swaps for the piece's own picture.
    images_of = lambda placeholder: [("puzzle_appear_bloom_160x160.png", 160, 160), (placeholder, 100, 100),
                                     ("puzzle_appear_spark_24x24.png", 24, 24)]

    def at(f):
        out = []
        if f < 72:
            t = f / 71.0
            bloom, piece_y, piece_s = ease(t * 2), mix(200, 150, ease((t - 0.3) / 0.7)), ease((t - 0.3) / 0.4)
        elif f < 96:
            a = (f - 72) / 24.0 * 2 * math.pi
            bloom, piece_y, piece_s = 1.0 + 0.03 * math.sin(a), 150 + 3 * math.sin(a), 1.0
        else:
            t = (f - 96) / 15.0
            bloom, piece_y, piece_s = 1.0 - ease(t), mix(150, 40, ease(t)), 1.0 - 0.6 * ease(t)
        out.append(sam_sprite(1, 0, 150, 170, max(bloom, 0.01), f * 3))
        if piece_s > 0.01:
            out.append(sam_sprite(2, 1, 150, piece_y, piece_s))
        for k in range(4):
            a = k * math.pi / 2 + f * 0.08
            out.append(sam_sprite(10 + k, 2, 150 + math.cos(a) * 70 * bloom, 170 + math.sin(a) * 50 * bloom, 0.8,
                                  alpha=200 * min(bloom, 1.0)))
        return out
    for name, placeholder in (("puzzle_appear.sam", "puzzle_appear_100x100.png"),
                              ("puzzle_appear_2.sam", "puzzle_appear_2_100x100.png")):
        write_sam(name, 24, (300, 300), images_of(placeholder), [("01", 0), ("02", 72), ("03", 96)], at, 112)

    def bloom():
        c = RectCanvas(160, 160)
        for k in range(8):
            a = k * math.pi / 4
            x, y = 80 + math.cos(a) * 44, 80 + math.sin(a) * 44
            c.paint(ellipse(x, y, 34, 16, a), (255, 232, 150, 150))
        c.paint(circle(80, 80, 40), radial(80, 80, 40, (255, 255, 230, 255), (255, 210, 90, 120)))
        return c
    return [("puzzle_appear_bloom_160x160.png", bloom()), ("puzzle_appear_spark_24x24.png", sparkle(24))]


# --- content: the pictures the shop, the daily rewards, the trophies, the
# museum, the credits and the challenge icons name, and the parts of layered
# pieces that no board sheet draws ---

GOLD, GOLD_DARK = (250, 204, 70), (190, 130, 30)
RUNE, RUNE_DARK = (110, 200, 220), (40, 120, 150)


def coin_stack(c, x, y, count, r=9):
    for k in range(count):
        cy = y - k * 5
        c.paint(ellipse(x, cy + 2, r, r * 0.45), GOLD_DARK)
        c.paint(ellipse(x, cy, r, r * 0.45), radial(x - 3, cy - 2, r * 1.2, (255, 240, 170, 255), GOLD + (255,)))


def rune_stone(c, x, y, r=12):
    c.paint(polygon([(x, y - r), (x + r * 0.8, y - r * 0.2), (x + r * 0.5, y + r), (x - r * 0.5, y + r),
                     (x - r * 0.8, y - r * 0.2)]), radial(x - 3, y - 4, r * 1.4, (220, 250, 255, 255), RUNE + (255,)))
    c.paint(capsule(x - 2, y - r * 0.5, x + 2, y + r * 0.6, 1.4), RUNE_DARK)
    c.paint(capsule(x + 3, y - r * 0.4, x - 2, y + r * 0.05, 1.4), RUNE_DARK)


def hourglass(c, x, y, h=36):
    w = h * 0.55
    c.paint(rounded_rect(x - w / 2 - 2, y - h / 2 - 3, x + w / 2 + 2, y - h / 2 + 2, 2), (120, 80, 46))
    c.paint(rounded_rect(x - w / 2 - 2, y + h / 2 - 2, x + w / 2 + 2, y + h / 2 + 3, 2), (120, 80, 46))
    c.paint(polygon([(x - w / 2, y - h / 2), (x + w / 2, y - h / 2), (x + 2, y), (x + w / 2, y + h / 2),
                     (x - w / 2, y + h / 2), (x - 2, y)]), (226, 240, 250, 220))
    c.paint(polygon([(x - w / 3, y + h / 2 - 1), (x + w / 3, y + h / 2 - 1), (x, y + h / 6)]), (240, 200, 110))
    c.paint(polygon([(x - w / 4, y - h / 2 + 6), (x + w / 4, y - h / 2 + 6), (x, y - 3)]), (240, 200, 110))


def shop_item(kind, w=96):
    """A shop cell's picture: what the product gives, on a soft round plate."""
    c = RectCanvas(w, w)
    m = w / 2
    c.paint(ellipse(m, w - 8, w * 0.38, 6), (0, 0, 0, 60))
    c.paint(circle(m, m - 2, w / 2 - 6), radial(m - 10, m - 14, w * 0.55, (255, 246, 222, 255), (222, 196, 150, 255)))
    if kind == "runes":
        for dx, dy in ((-14, 8), (14, 8), (0, -8)):
            rune_stone(c, m + dx, m + dy, 13)
    elif kind == "gold":
        coin_stack(c, m - 14, m + 16, 4)
        coin_stack(c, m + 12, m + 18, 6)
    elif kind == "paint":
        c.paint(rounded_rect(m - 18, m - 8, m + 18, m + 24, 6), (150, 150, 160))
        c.paint(ellipse(m, m - 8, 18, 6), (180, 40, 40))
        c.paint(capsule(m + 8, m - 30, m + 2, m - 6, 3), (126, 86, 50))
    elif kind == "speed":
        hourglass(c, m - 8, m, 44)
        for dy in (-10, 4):
            c.paint(polygon([(m + 8, m + dy - 6), (m + 20, m + dy), (m + 8, m + dy + 6)]), (60, 140, 80))
            c.paint(polygon([(m + 18, m + dy - 6), (m + 30, m + dy), (m + 18, m + dy + 6)]), (60, 140, 80))
    elif kind == "bundle":
        c.paint(rounded_rect(m - 26, m - 4, m + 26, m + 26, 4), vertical(m - 4, m + 26, (186, 136, 84, 255), (140, 96, 56, 255)))
        c.paint(rounded_rect(m - 28, m - 12, m + 28, m - 2, 3), (120, 80, 46))
        c.paint(rounded_rect(m - 4, m - 12, m + 4, m + 26, 1), (214, 60, 60))
        coin_stack(c, m - 16, m - 14, 2, 7)
    elif kind == "boost":
        hourglass(c, m, m, 44)
        c.paint(polygon([(m + 18, m - 26), (m + 22, m - 18), (m + 30, m - 17), (m + 24, m - 12), (m + 26, m - 4),
                         (m + 18, m - 8), (m + 10, m - 4), (m + 12, m - 12), (m + 6, m - 17), (m + 14, m - 18)]),
                (250, 220, 80))
    elif kind == "workers":
        for dx in (-14, 14):
            c.paint(rounded_rect(m + dx - 9, m - 2, m + dx + 9, m + 24, 5), (70, 120, 180))
            c.paint(circle(m + dx, m - 10, 8), (238, 196, 160))
            c.paint(ellipse(m + dx, m - 17, 10, 4), (150, 100, 50))
    elif kind == "like":
        c.paint(rounded_rect(m - 22, m - 22, m + 22, m + 22, 8), (60, 90, 160))
        c.paint(rounded_rect(m - 12, m - 4, m - 4, m + 14, 2), (255, 255, 255))
        c.paint(polygon([(m - 2, m - 4), (m + 4, m - 18), (m + 10, m - 14), (m + 8, m - 4), (m + 14, m - 4),
                         (m + 12, m + 14), (m - 2, m + 14)]), (255, 255, 255))
    elif kind == "bird":
        c.paint(rounded_rect(m - 22, m - 22, m + 22, m + 22, 8), (80, 170, 230))
        c.paint(ellipse(m, m + 2, 14, 9), (255, 255, 255))
        c.paint(circle(m + 10, m - 6, 6), (255, 255, 255))
        c.paint(polygon([(m + 15, m - 7), (m + 22, m - 5), (m + 15, m - 3)]), (250, 200, 60))
    elif kind == "star":
        c.paint(polygon([(m + math.cos(a) * (24 if k % 2 == 0 else 10), m + math.sin(a) * (24 if k % 2 == 0 else 10))
                         for k, a in ((k, -math.pi / 2 + k * math.pi / 5) for k in range(10))]),
                radial(m - 4, m - 6, 28, (255, 250, 190, 255), (240, 180, 20, 255)))
    elif kind == "arrows":
        arc = lambda x, y: 13 <= math.hypot(x - m, y - m) <= 20 and not (x > m and y < m)
        c.paint(arc, (60, 140, 80))
        c.paint(polygon([(m + 2, m - 26), (m + 14, m - 16), (m + 2, m - 8)]), (60, 140, 80))
    elif kind == "game":
        c.paint(rounded_rect(m - 22, m - 22, m + 22, m + 22, 10), (150, 80, 170))
        c.paint(polygon([(m - 8, m - 12), (m + 12, m), (m - 8, m + 12)]), (255, 255, 255))
    elif kind == "challenge":
        # A challenge's scroll with its tick, and a "+" for one more.
        c.paint(rounded_rect(m - 20, m - 20, m + 12, m + 24, 3), vertical(m - 20, m + 24, (250, 238, 206, 255),
                                                                          (222, 196, 150, 255)))
        for dy in (-20, 24):
            c.paint(ellipse(m - 4, m + dy, 18, 4), (196, 160, 110))
        c.paint(capsule(m - 12, m + 2, m - 5, m + 10, 2.5), (60, 140, 80))
        c.paint(capsule(m - 5, m + 10, m + 6, m - 8, 2.5), (60, 140, 80))
        c.paint(capsule(m + 16, m - 20, m + 16, m - 6, 3), (60, 140, 80))
        c.paint(capsule(m + 9, m - 13, m + 23, m - 13, 3), (60, 140, 80))
    elif kind == "tools":
        # A shovel and a hammer crossed on the tool room's wall, and a "+" for room for more.
        c.paint(capsule(m + 10, m + 22, m - 8, m - 6, 2.5), (126, 86, 50))
        c.paint(ellipse(m - 12, m - 12, 7, 10, -40), vertical(m - 22, m - 2, (214, 220, 228, 255), (150, 156, 166, 255)))
        c.paint(capsule(m - 16, m + 22, m + 4, m - 8, 2.5), (140, 96, 56))
        hx, hy, px, py, dx, dy = m + 5, m - 10, 0.82, 0.57, 0.57, -0.82
        c.paint(polygon([(hx + 11 * px + 5 * dx, hy + 11 * py + 5 * dy), (hx - 11 * px + 5 * dx, hy - 11 * py + 5 * dy),
                         (hx - 11 * px - 5 * dx, hy - 11 * py - 5 * dy), (hx + 11 * px - 5 * dx, hy + 11 * py - 5 * dy)]),
                (110, 114, 124))
        c.paint(capsule(m + 20, m + 4, m + 20, m + 18, 3), (60, 140, 80))
        c.paint(capsule(m + 13, m + 11, m + 27, m + 11, 3), (60, 140, 80))
    else:
        c.paint(circle(m, m, 18), hue(seed_of(kind)))
    return c


# What a product of each category shows (categories of the shop table).
SHOP_LOOKS = {1: "runes", 2: "gold", 3: "paint", 4: "bundle", 5: "like", 6: "bird", 7: "star", 8: "game",
              9: "arrows", 10: "bundle", 11: "boost", 12: "boost", 13: "workers"}


def daily_icon(name, w=72):
    c = RectCanvas(w, w)
    m = w / 2
    c.paint(ellipse(m, w - 6, w * 0.36, 5), (0, 0, 0, 60))
    if "coins" in name:
        if "big" in name:
            coin_stack(c, m - 14, m + 18, 5, 10)
            coin_stack(c, m + 12, m + 20, 7, 10)
        else:
            coin_stack(c, m, m + 18, 4, 12)
    elif "runes" in name:
        rune_stone(c, m - 10, m + 8, 13)
        rune_stone(c, m + 10, m + 4, 15)
    elif "influence" in name:
        c.paint(circle(m, m, 24), radial(m - 6, m - 8, 30, (250, 230, 255, 255), (150, 90, 200, 255)))
        c.paint(polygon([(m - 12, m + 8), (m - 14, m - 10), (m - 6, m - 2), (m, m - 14), (m + 6, m - 2), (m + 14, m - 10),
                         (m + 12, m + 8)]), (250, 210, 80))
    elif "chest" in name:
        c.paint(rounded_rect(m - 26, m - 4, m + 26, m + 26, 5), vertical(m - 4, m + 26, (150, 96, 52, 255), (100, 64, 34, 255)))
        c.paint(polygon([(m - 28, m - 2), (m - 22, m - 22), (m + 22, m - 22), (m + 28, m - 2)]), (170, 112, 62))
        c.paint(rounded_rect(m - 28, m - 4, m + 28, m + 2, 2), (230, 190, 80))
        c.paint(rounded_rect(m - 4, m - 2, m + 4, m + 10, 2), (250, 220, 100))
    else:
        c.paint(circle(m, m, 20), hue(seed_of(name)))
    return c


TROPHY_METALS = [(205, 127, 50), (192, 192, 200), (250, 200, 60), (120, 200, 220), (200, 90, 200), (240, 90, 70)]


def trophy(number, w=80):
    metal = TROPHY_METALS[(number - 1) % len(TROPHY_METALS)]
    c = RectCanvas(w, w + 8)
    m = w / 2
    c.paint(ellipse(m, w + 2, 26, 5), (0, 0, 0, 60))
    c.paint(lambda x, y: 16 <= math.hypot(x - (m - 20), y - 26) <= 21 and x < m - 20, darker(metal, 0.8))
    c.paint(lambda x, y: 16 <= math.hypot(x - (m + 20), y - 26) <= 21 and x > m + 20, darker(metal, 0.8))
    c.paint(polygon([(m - 22, 8), (m + 22, 8), (m + 18, 34), (m + 6, 46), (m - 6, 46), (m - 18, 34)]),
            vertical(8, 46, lighter(metal, 0.4) + (255,), darker(metal, 0.75) + (255,)))
    c.paint(rounded_rect(m - 4, 44, m + 4, 60, 2), darker(metal, 0.8))
    c.paint(rounded_rect(m - 18, 60, m + 18, 72, 3), (110, 74, 42))
    c.paint(rounded_rect(m - 22, 70, m + 22, 80, 3), (90, 60, 34))
    for k in range(number):
        c.paint(circle(m - (number - 1) * 4 + k * 8, 22, 2.5), (255, 255, 255, 220))
    return c


def credits_picture(name, w=96):
    c = RectCanvas(w, w)
    m = w / 2
    c.paint(circle(m, m, 40), radial(m - 10, m - 12, 48, (255, 246, 222, 255), (222, 196, 150, 255)))
    if "quill" in name:
        c.paint(ellipse(m + 4, m - 6, 10, 28, 0.6), (250, 250, 245))
        c.paint(capsule(m - 18, m + 26, m + 10, m - 18, 1.5), (120, 100, 80))
        c.paint(ellipse(m - 20, m + 30, 6, 3), (40, 40, 60))
    elif "brush" in name:
        c.paint(capsule(m - 22, m + 22, m + 10, m - 10, 3), (126, 86, 50))
        c.paint(rounded_rect(m + 6, m - 20, m + 16, m - 8, 2), (170, 170, 180))
        c.paint(ellipse(m + 16, m - 20, 7, 10, 0.8), (200, 50, 50))
    elif "gear" in name:
        teeth = lambda x, y: math.hypot(x - m, y - m) <= 22 + 5 * (math.cos(8 * math.atan2(y - m, x - m)) > 0.3)
        c.paint(lambda x, y: teeth(x, y) and math.hypot(x - m, y - m) >= 8, (120, 130, 150))
    else:
        c.paint(circle(m, m, 18), hue(seed_of(name)))
    return c


def museum_chest(number, w=96):
    c = RectCanvas(w, w)
    wood = [(150, 96, 52), (110, 100, 96), (90, 120, 150)][(number - 1) % 3]
    c.paint(ellipse(48, 88, 38, 6), (0, 0, 0, 60))
    c.paint(rounded_rect(14, 46, 82, 86, 6), vertical(46, 86, wood + (255,), darker(wood, 0.7) + (255,)))
    c.paint(polygon([(12, 48), (18, 22), (78, 22), (84, 48)]), vertical(22, 48, lighter(wood, 0.2) + (255,), wood + (255,)))
    c.paint(rounded_rect(12, 44, 84, 50, 2), (220, 180, 70))
    for x in (22, 74):
        c.paint(rounded_rect(x - 3, 22, x + 3, 86, 1), darker(wood, 0.5))
    c.paint(rounded_rect(42, 50, 54, 64, 3), (240, 200, 80))
    return c


def board_icon(board, w=56):
    """The farm, mine and sea sign of the museum tabs and the challenges."""
    c = RectCanvas(w, w)
    m = w / 2
    plate = {1: (120, 180, 70), 2: (130, 110, 100), 3: (70, 140, 200)}[board]
    c.paint(circle(m, m, m - 2), darker(plate, 0.6))
    c.paint(circle(m, m, m - 5), radial(m - 6, m - 8, m, lighter(plate) + (255,), plate + (255,)))
    if board == 1:
        c.paint(capsule(m, m + 16, m, m - 8, 1.6), (240, 220, 120))
        for k in range(3):
            c.paint(ellipse(m - 5, m - 4 + k * 7, 5, 2.6, 0.6), (250, 220, 110))
            c.paint(ellipse(m + 5, m - 4 + k * 7, 5, 2.6, -0.6), (250, 220, 110))
        c.paint(ellipse(m, m - 12, 3, 5), (250, 220, 110))
    elif board == 2:
        c.paint(capsule(m - 14, m + 14, m + 8, m - 8, 2.2), (150, 100, 60))
        c.paint(lambda x, y: 14 <= math.hypot(x - (m - 2), y - (m + 8)) <= 18 and y < m - 2 and x > m - 22,
                (200, 206, 214))
    else:
        c.paint(polygon([(m - 16, m + 6), (m + 16, m + 6), (m + 10, m + 16), (m - 10, m + 16)]), (140, 90, 50))
        c.paint(capsule(m, m + 6, m, m - 16, 1.4), (90, 60, 36))
        c.paint(polygon([(m + 2, m - 16), (m + 14, m + 2), (m + 2, m + 2)]), (250, 250, 245))
    return c


def museum_icon(board, w=64):
    c = RectCanvas(w, w)
    c.paint(rounded_rect(2, 2, w - 2, w - 2, 10), (120, 84, 50))
    c.paint(rounded_rect(5, 5, w - 5, w - 5, 8), (246, 226, 186))
    icon = board_icon(board, 48)
    for y in range(icon.height):
        for x in range(icon.width):
            p = icon.pixels[y][x]
            if p[3] > 0:
                q = c.pixels[y + 8][x + 8]
                a = p[3] / 255.0
                c.pixels[y + 8][x + 8] = [p[0] * a + q[0] * (1 - a), p[1] * a + q[1] * (1 - a), p[2] * a + q[2] * (1 - a),
                                          max(p[3], q[3])]
    return c


def layered_part(role, colour, w=96):
    """One part of a layered gem: the cut body, a white body the piece's tint
    colours, and a glint."""
    c = RectCanvas(w, w)
    m = w / 2
    gem = [(m, 10), (m + 30, 34), (m + 20, 80), (m - 20, 80), (m - 30, 34)]
    if role == "base":
        c.paint(ellipse(m, 86, 30, 5), (0, 0, 0, 60))
        c.paint(polygon(gem), vertical(10, 80, darker(colour, 0.8) + (255,), darker(colour, 0.45) + (255,)))
    elif role == "tint":
        inner = [(m, 18), (m + 22, 36), (m + 14, 72), (m - 14, 72), (m - 22, 36)]
        c.paint(polygon(inner), vertical(18, 72, (255, 255, 255, 255), (200, 200, 200, 255)))
        c.paint(polygon([(m, 18), (m + 22, 36), (m, 40), (m - 22, 36)]), (235, 235, 235, 255))
    else:
        c.paint(polygon([(m - 10, 26), (m - 2, 22), (m - 14, 44)]), (255, 255, 255, 230))
        c.paint(circle(m + 10, 30, 3), (255, 255, 255, 200))
    return c


def layered_part_frames(drawn_elsewhere):
    """The parts of every layered piece's layout that the board art does not
    draw; the part's role comes from its name's last word."""
    frames = []
    tints = {}
    for row in table("puzzle_def.csv"):
        if len(row) > 43 and row[0].isdigit():
            rgb = [number(v) for v in row[43].split(";")] if row[43] not in ("", "-1") else []
            tints[row[5].split(".")[0]] = tuple(rgb) if len(rgb) == 3 else (150, 90, 210)
    for path in sorted(glob.glob(os.path.join(RESOURCES, "Puzzles_xml", "*.xml"))):
        base = os.path.splitext(os.path.basename(path))[0]
        for item in ET.parse(path).getroot().iter("item"):
            image = item.get("image", "")
            if not image.endswith(".png") or item.get("isAnim", "false") == "true" or drawn_elsewhere(image):
                continue
            role = image[:-4].rsplit("_", 1)[-1]
            frames.append((image, layered_part(role, tints.get(base, (150, 90, 210)))))
    return frames


def worker_sams():
    """Animations of the workers shown as animations (graphics mode 1), on the
    worker's own picture of the workers sheet: "01" steps in, "02" the idle
    sway the village pauses and resumes, "03" a little hop."""
    for row in table("entities.csv"):
        if len(row) > 17 and number(row[2]) == 2 and number(row[17]) == 1:
            name = row[4]
            images = [(name + ".png", 64, 80)]

            def at(f):
                if f < 12:
                    t = ease(f / 11.0)
                    return [sam_sprite(1, 0, 40, 40 - 6 * (1 - t), 0.6 + 0.4 * t, alpha=255 * t)]
                if f < 36:
                    a = (f - 12) / 24.0 * 2 * math.pi
                    return [sam_sprite(1, 0, 40, 40 + math.sin(a) * 1.2, 1.0, math.sin(a) * 3)]
                t = (f - 36) / 11.0
                return [sam_sprite(1, 0, 40, 40 + math.sin(t * math.pi) * 8, 1.0, sy=1.0 - 0.06 * math.sin(t * math.pi))]
            write_sam(name + ".sam", 24, (80, 88), images, [("01", 0), ("02", 12), ("03", 36)], at, 48)
    return []


# The board art draws the joker's and the amethyst's parts with the board's pieces.
BOARD_ART_PARTS = ("farm_puzzle_scarecrow_joker_", "mine_puzzle_amethyst_")


def content_frames():
    frames, seen = [], set()

    def add(name, make):
        if name not in seen:
            seen.add(name)
            frames.append((name, make()))
    for row in table("inapps.csv"):
        if len(row) > 8 and row[0].isdigit():
            look = SHOP_LOOKS.get(number(row[3]), "gold")
            rewards = row[4].split(";")
            if any(rewards[k:k + 2] == ["4", "2"] for k in range(0, len(rewards) - 2, 3)):
                look = "speed"  # the upgrade that speeds up production (effect 2)
            if any(rewards[k:k + 2] == ["4", "4"] for k in range(0, len(rewards) - 2, 3)):
                look = "challenge"  # the upgrade of one more challenge at a time (effect 4)
            if any(rewards[k:k + 2] == ["4", "3"] for k in range(0, len(rewards) - 2, 3)):
                look = "tools"  # the upgrade of the tool room, twice as many tools (effect 3)
            for name in [n for n in row[7].split(";") if n.endswith(".png")]:
                add(name, lambda: shop_item(look))
            for name in [n for n in row[8].split(";") if n.endswith(".png")]:
                add(name, lambda: tool_picture(name[len("bonus_"):-4], 64, 64))
    for row in table("daily_rewards.csv"):
        if len(row) > 5 and row[0].isdigit():
            add(row[5] + ".png", lambda: daily_icon(row[5]))
    for k in range(1, 7):
        add("achiev_trophy_%02d.png" % k, lambda: trophy(k))
    for row in table("credits.csv"):
        if len(row) > 1 and row[1] != "picture":
            add(row[1] + ".png", lambda: credits_picture(row[1]))
    for row in table("collections.csv"):
        if len(row) > 1 and row[0].isdigit():
            add("gui_museum_chest_%02d.png" % number(row[1]), lambda: museum_chest(number(row[1])))
    for board, name in ((1, "farm"), (2, "mine"), (3, "sea")):
        add("gui_museum_icon_%s.png" % name, lambda: museum_icon(board))
        add("icon_%s.png" % name, lambda: board_icon(board))
    frames += layered_part_frames(lambda image: image.startswith(BOARD_ART_PARTS))
    return frames


# --- writing ---

def main(only):
    taken = frames_elsewhere()
    sheets = {
        "buildings": building_frames,
        "Animations_Village": lambda: herald_sam() + flag_sam() + exclamation_sams() + build_sam() + paint_sam() + surfer_sam()
        + trade_ship_sams() + carriage_exit_sams(),
        "background": background_frames,
        "tools": tool_frames,
        "workers": lambda: worker_frames()[0],
        "puzzles": puzzle_frames,
        "Animations_Puzzles": puzzle_appear_sams,
        "resources": lambda: resource_frames(taken),
        "walkers": lambda: walker_frames(worker_frames()[1]),
        "collections_field": lambda: collection_frames()[1],
        "collections_mine": lambda: collection_frames()[2],
        "collections_sea": lambda: collection_frames()[3],
        "coatOfArms": coat_frames,
        "content": lambda: worker_sams() + content_frames(),
    }
    seen = {}
    for sheet in SHEETS:
        if only and sheet not in only:
            continue
        kept = []
        for name, canvas in sheets[sheet]():
            if name in taken:
                print(f"{sheet}: {name} stays in {taken[name]}", file=sys.stderr)
                continue
            if name in seen:
                print(f"{sheet}: {name} is already in {seen[name]}", file=sys.stderr)
                continue
            seen[name] = sheet
            kept.append((name, canvas, False))
        assert kept, f"{sheet} would be empty"
        wide = max(c.width for _, c, _ in kept) > 500 or sum(c.width * c.height for _, c, _ in kept) > 200000
        width = 1024 if wide else 512
        write_sheet(ROOT, "Atlases/" + sheet, kept, width)
        with open(os.path.join(RESOURCES, "Atlases", sheet + ".plist"), "rb") as f:
            w, h = (int(v) for v in plistlib.load(f)["metadata"]["size"].strip("{}").split(","))
        assert w <= MAX_SIDE and h <= MAX_SIDE, f"{sheet} is {w}x{h}"


if __name__ == "__main__":
    # Sheet names on the command line write only those sheets (for drawing).
    main(set(sys.argv[1:]))
