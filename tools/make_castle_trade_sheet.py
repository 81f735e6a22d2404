#!/usr/bin/env python3
"""Draws the castle shop's and the sea trade port's sheet: a blueprint of
every castle entity of Config/castle.csv, the shop tiles' corner ornaments,
the trade offers popup's band and the village's trade port icon.

Run from anywhere: python3 tools/make_castle_trade_sheet.py
Writes Resources/Atlases/castle_trade.png and .plist (format 2).
Standard library only; the same output on every run. Rerun it after adding
castle entities.
"""
import csv
import os

from make_sprite_sheet import circle, polygon, rounded_rect, union
from sheetpack import RectCanvas, write_sheet

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

PAPER = (40, 86, 150)
INK = (214, 232, 250)
GOLD = (240, 196, 60)
GOLD_DARK = (170, 120, 30)
GREY = (150, 140, 130)
GREY_DARK = (96, 90, 84)


def castle_graphics_names():
    names = []
    with open(os.path.join(ROOT, "Resources", "Config", "castle.csv"), newline="") as table:
        rows = csv.reader(table)
        next(rows, None)
        for row in rows:
            cells = [c for c in row if c != ""]
            if len(cells) > 3 and cells[3] not in names:
                names.append(cells[3])
    return names


def line(x0, y0, x1, y1, width=2.0):
    # A straight stroke as a thin quadrilateral.
    dx, dy = x1 - x0, y1 - y0
    length = max((dx * dx + dy * dy) ** 0.5, 1e-6)
    nx, ny = -dy / length * width / 2, dx / length * width / 2
    return polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)])


def blueprint(seed, w=96, h=96):
    # White lines on blue paper: a keep with towers whose count and height
    # follow the entity's place in the table, so each blueprint differs.
    c = RectCanvas(w, h)
    c.paint(rounded_rect(2, 2, w - 2, h - 2, 6), PAPER)
    for k in range(1, 6):
        c.paint(line(2, k * h / 6, w - 2, k * h / 6, 0.6), (90, 130, 190))
        c.paint(line(k * w / 6, 2, k * w / 6, h - 2, 0.6), (90, 130, 190))
    towers = 1 + seed % 3
    base = h - 14
    top = 30 + (seed * 7) % 14
    span = (w - 24) / towers
    for t in range(towers):
        x0 = 12 + t * span + 3
        x1 = 12 + (t + 1) * span - 3
        y0 = top - (8 if t == towers // 2 else 0)
        for a, b in (((x0, y0), (x1, y0)), ((x1, y0), (x1, base)), ((x1, base), (x0, base)), ((x0, base), (x0, y0))):
            c.paint(line(a[0], a[1], b[0], b[1]), INK)
        mid = (x0 + x1) / 2
        c.paint(line(x0, y0, mid, y0 - 12), INK)
        c.paint(line(mid, y0 - 12, x1, y0), INK)
        c.paint(line(mid - 3, base, mid - 3, base - 10), INK)
        c.paint(line(mid + 3, base, mid + 3, base - 10), INK)
        c.paint(line(mid - 3, base - 10, mid + 3, base - 10), INK)
    c.paint(line(6, base, w - 6, base, 2.5), INK)
    return c


def shop_corner(fill, rim, size=22):
    # A top-left corner ornament: a quarter frame with a jewel.
    c = RectCanvas(size, size)
    c.paint(union(polygon([(0, 0), (size, 0), (size, 5), (5, 5), (5, size), (0, size)])), rim)
    c.paint(polygon([(1, 1), (size - 2, 1), (size - 2, 3), (3, 3), (3, size - 2), (1, size - 2)]), fill)
    c.paint(circle(7, 7, 4), rim)
    c.paint(circle(7, 7, 2.6), fill)
    return c


def frames():
    out = []
    for k, name in enumerate(castle_graphics_names()):
        out.append((f"{name}_blueprint.png", blueprint(k), False))
    out.append(("shop_corner.png", shop_corner(GOLD, GOLD_DARK), False))
    out.append(("shop_corner_02.png", shop_corner(GREY, GREY_DARK), False))
    # The trade offers' band and the port icon are drawn once, in the
    # challenges sheet the loading reads for every game.
    return out


def main():
    write_sheet(ROOT, "Atlases/castle_trade", frames(), 512)


if __name__ == "__main__":
    main()
