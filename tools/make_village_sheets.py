#!/usr/bin/env python3
"""Draws the village sprite sheets that Config/village.csv names
(Atlases/village_greenvale and Atlases/village_stonereach): each village's
ground (the last item of its layout), with its walk paths worn into the grass, its streams and its sea
drawn where the village's layout puts them, and the decoration the layouts
place (trees, pines, bushes, rocks, a stump, fences, a pier, flowers).

The ground is stored at half size; the layouts show it scaled by 2.
Run after make_village_layouts.py, from anywhere:

    python3 tools/make_village_sheets.py

Standard library only; the same output on every run.
"""
import json
import math
import os

from make_sprite_sheet import capsule, circle, ellipse, noise, polygon, radial, rounded_rect, union
from sheetpack import RectCanvas, write_sheet

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
GROUND_W, GROUND_H = 2048, 1536
SCALE = 2  # the ground's pixels are two map points

SHEETS = {
    "village_greenvale": {"layouts": ["village_01.json", "village_02.json"],
                          "grass": (104, 150, 70), "grass2": (126, 170, 84), "dirt": (176, 146, 100)},
    "village_stonereach": {"layouts": ["village_03.json"],
                           "grass": (122, 132, 92), "grass2": (140, 146, 110), "dirt": (160, 150, 136)},
}
WATER = (70, 130, 190)
SEA = (52, 104, 170)


def to_canvas(p):
    """A map point (y up) as a ground pixel (y down)."""
    return p["x"] / SCALE, (GROUND_H - p["y"]) / SCALE


def bezier(seg, t):
    (x0, y0), (x1, y1), (x2, y2) = (to_canvas(p) for p in seg)
    u = 1 - t
    return u * u * x0 + 2 * u * t * x1 + t * t * x2, u * u * y0 + 2 * u * t * y1 + t * t * y2


def stamp(canvas, cx, cy, r, colour, alpha=1.0):
    """A soft-edged disc, without sampling (the strokes are many)."""
    for y in range(max(0, int(cy - r - 1)), min(canvas.height, int(cy + r + 2))):
        for x in range(max(0, int(cx - r - 1)), min(canvas.width, int(cx + r + 2))):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            a = max(0.0, min(1.0, r + 0.5 - d)) * alpha
            if a > 0:
                canvas.blend(x, y, colour, a)


def stroke(canvas, segments, r, colour, alpha=1.0):
    for seg in segments:
        (x0, y0), (x2, y2) = to_canvas(seg[0]), to_canvas(seg[2])
        steps = max(2, int(math.hypot(x2 - x0, y2 - y0) / max(1.0, r * 0.6)))
        for i in range(steps + 1):
            x, y = bezier(seg, i / steps)
            stamp(canvas, x, y, r, colour, alpha)


def ground(style, doc):
    w, h = GROUND_W // SCALE, GROUND_H // SCALE
    canvas = RectCanvas(w, h)
    g1, g2 = style["grass"], style["grass2"]

    def grass(x, y):
        n = noise(int(x) // 3, int(y) // 3, 7) * 0.6 + noise(int(x) // 17, int(y) // 17, 11) * 0.4
        return tuple(g1[i] + (g2[i] - g1[i]) * n for i in range(3)) + (255,)
    canvas.fill_by(grass)
    # The sea along the lower right, where the sea trails and the port are.
    sea = polygon([(1240 / SCALE, h), (1260 / SCALE, (GROUND_H - 300) / SCALE), (1700 / SCALE, (GROUND_H - 340) / SCALE),
                   (w, (GROUND_H - 380) / SCALE), (w, h)])
    canvas.paint(sea, SEA, bounds=(1200 / SCALE, (GROUND_H - 400) / SCALE, w, h))
    for s in doc.get("streams", []):
        for part in s["paths"]:
            stroke(canvas, part, 7, WATER)
    for p in doc.get("paths", []):
        stroke(canvas, p["path"], 10, style["dirt"], 0.85)
    return canvas


def tree(kind):
    c = RectCanvas(96, 128)
    c.paint(rounded_rect(42, 80, 54, 126, 3), (110, 78, 48))
    greens = [(58, 120, 52), (74, 140, 60), (90, 156, 70)][kind % 3]
    c.paint(circle(48, 50, 36), tuple(v * 0.8 for v in greens))
    c.paint(union(circle(36, 44, 24), circle(60, 40, 24), circle(48, 28, 22)), greens)
    c.paint(circle(42, 30, 10), tuple(min(255, v + 40) for v in greens), 0.6)
    return c


def pine(kind):
    c = RectCanvas(80, 140)
    c.paint(rounded_rect(36, 110, 44, 138, 2), (96, 70, 44))
    dark = [(40, 90, 60), (48, 100, 66), (56, 110, 72)][kind % 3]
    for i, (top, bottom, half) in enumerate([(6, 60, 24), (30, 90, 32), (56, 118, 38)]):
        c.paint(polygon([(40, top), (40 - half, bottom), (40 + half, bottom)]),
                tuple(v + 8 * i for v in dark))
    return c


def bush(kind):
    c = RectCanvas(72, 52)
    green = [(70, 130, 56), (84, 146, 64)][kind % 2]
    c.paint(union(ellipse(24, 32, 20, 16), ellipse(46, 30, 22, 18), ellipse(36, 20, 18, 14)), green)
    c.paint(ellipse(30, 18, 8, 5), tuple(min(255, v + 40) for v in green), 0.5)
    return c


def rock(kind):
    c = RectCanvas(72, 52)
    grey = [(132, 128, 120), (116, 112, 106)][kind % 2]
    c.paint(polygon([(8, 46), (14, 20), (34, 8), (56, 14), (66, 40), (58, 48)]), grey)
    c.paint(polygon([(18, 22), (34, 12), (44, 16), (28, 28)]), tuple(min(255, v + 36) for v in grey), 0.7)
    return c


def stump():
    c = RectCanvas(48, 40)
    c.paint(rounded_rect(10, 14, 38, 38, 4), (112, 80, 50))
    c.paint(ellipse(24, 14, 14, 6), (196, 160, 110))
    return c


def fence():
    c = RectCanvas(120, 48)
    wood = (150, 112, 70)
    for x in range(6, 120, 22):
        c.paint(rounded_rect(x, 8, x + 8, 46, 2), wood)
    c.paint(rounded_rect(2, 16, 118, 22, 2), (170, 130, 84))
    c.paint(rounded_rect(2, 32, 118, 38, 2), (170, 130, 84))
    return c


def pier():
    c = RectCanvas(140, 64)
    for i in range(7):
        c.paint(rounded_rect(4 + 19 * i, 10, 20 + 19 * i, 46, 2), (160 - 6 * (i % 2), 120, 80))
    for x in (10, 70, 128):
        c.paint(rounded_rect(x, 40, x + 6, 62, 2), (96, 70, 44))
    return c


def flowers(kind):
    c = RectCanvas(64, 40)
    petals = [(230, 90, 110), (240, 210, 80)][kind % 2]
    c.paint(ellipse(32, 28, 28, 10), (80, 140, 60))
    for i in range(9):
        x, y = 8 + (i * 23) % 48, 16 + (i * 7) % 16
        c.paint(circle(x, y, 4), petals)
        c.paint(circle(x, y, 1.5), (255, 240, 200))
    return c


def decoration(name):
    stem, number = name[:-len(".png")].replace("deco_stone_", "deco_").rsplit("_", 1)
    k = int(number) - 1
    drawers = {"deco_tree": lambda: tree(k), "deco_pine": lambda: pine(k), "deco_bush": lambda: bush(k),
               "deco_rock": lambda: rock(k), "deco_stump": stump, "deco_fence": fence, "deco_pier": pier,
               "deco_flowers": lambda: flowers(k)}
    return drawers[stem]()


def main():
    for sheet, style in SHEETS.items():
        layouts = []
        for name in style["layouts"]:
            with open(os.path.join(ROOT, "Resources/Villages", name), encoding="utf-8") as f:
                layouts.append(json.load(f))
        # Each layout's last item is its ground, drawn from the layout itself.
        frames = [(doc["items"][-1]["imageName"], ground(style, doc), False) for doc in layouts]
        names = sorted({it["imageName"] for doc in layouts for it in doc["items"][:-1] if not it["isAnimation"]})
        frames += [(name, decoration(name), False) for name in names]
        write_sheet(ROOT, "Atlases/" + sheet, frames, 2048)


if __name__ == "__main__":
    main()
