#!/usr/bin/env python3
"""Draws the castle shop's and the sea trade port's sheet: a blueprint of
every castle entity of Config/castle.csv, the shop tiles' corner ornaments,
the trade offers popup's band and the village's trade port icon; also the
kingdom map popups' pictures (the caravan's journey row and its markers, the
castle story page's pictures).

Run from anywhere: python3 tools/make_castle_trade_sheet.py
Writes Resources/Atlases/castle_trade.png and .plist (format 2).
Standard library only; the same output on every run. Rerun it after adding
castle entities.
"""
import csv
import os

from make_sprite_sheet import circle, ellipse, polygon, rounded_rect, union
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


WOOD = (150, 100, 56)
WOOD_DARK = (96, 62, 34)
CLOTH = (240, 236, 220)
PACK = (176, 128, 80)
ROAD = (163, 136, 109)
ROAD_DONE = (120, 170, 80)


def dot(size, fill, rim):
    c = RectCanvas(size, size)
    c.paint(circle(size / 2, size / 2, size / 2 - 1), rim)
    c.paint(circle(size / 2, size / 2, size / 2 - 3), fill)
    return c


def finished_stop(size=34):
    # A passed roadblock: a green disc with a tick.
    c = dot(size, (150, 200, 100), (70, 120, 50))
    c.paint(line(size * 0.28, size * 0.52, size * 0.45, size * 0.7, 3), (255, 255, 255))
    c.paint(line(size * 0.45, size * 0.7, size * 0.74, size * 0.32, 3), (255, 255, 255))
    return c


def new_village(w=54, h=48):
    # The journey's end: a small house with a flag.
    c = RectCanvas(w, h)
    c.paint(rounded_rect(10, 22, 44, 46, 3), (226, 206, 170))
    c.paint(polygon([(6, 24), (27, 6), (48, 24)]), (190, 70, 50))
    c.paint(rounded_rect(23, 32, 31, 46, 2), WOOD_DARK)
    c.paint(line(42, 14, 42, 2, 2), WOOD_DARK)
    c.paint(polygon([(43, 2), (52, 5), (43, 8)]), GOLD)
    return c


def caravan_picture(c, wagon, x0, y0, w, h):
    # A wagon under a cloth, or a pack horse with its load.
    if wagon:
        c.paint(rounded_rect(x0 + w * 0.15, y0 + h * 0.25, x0 + w * 0.85, y0 + h * 0.65, 5), WOOD)
        c.paint(ellipse(x0 + w * 0.5, y0 + h * 0.28, w * 0.34, h * 0.2), CLOTH)
    else:
        c.paint(ellipse(x0 + w * 0.48, y0 + h * 0.5, w * 0.3, h * 0.16), PACK)
        c.paint(ellipse(x0 + w * 0.8, y0 + h * 0.35, w * 0.1, h * 0.12), PACK)
        c.paint(rounded_rect(x0 + w * 0.3, y0 + h * 0.22, x0 + w * 0.62, y0 + h * 0.42, 4), CLOTH)
        for lx in (0.3, 0.42, 0.56, 0.66):
            c.paint(line(x0 + w * lx, y0 + h * 0.6, x0 + w * lx, y0 + h * 0.8, 3), WOOD_DARK)
        return
    for cx in (0.3, 0.7):
        c.paint(circle(x0 + w * cx, y0 + h * 0.7, h * 0.12), WOOD_DARK)


def caravan_tooltip(wagon, w=120, h=84):
    c = RectCanvas(w, h)
    c.paint(rounded_rect(0, 0, w, h - 12, 12), (226, 206, 170))
    c.paint(polygon([(w / 2 - 10, h - 13), (w / 2 + 10, h - 13), (w / 2, h - 1)]), (226, 206, 170))
    caravan_picture(c, wagon, 14, 4, w - 28, h - 16)
    return c


def caravan_skip(wagon, size=40):
    c = RectCanvas(size, size)
    caravan_picture(c, wagon, 2, 6, size - 4, size - 10)
    c.paint(polygon([(size - 14, 2), (size - 2, 9), (size - 14, 16)]), (250, 250, 250))
    return c


def story_picture(kind, w, h):
    # The castle story page: a castle on a hill (07), a banner (06) and a
    # pennant on a pole (05).
    c = RectCanvas(w, h)
    if kind == 7:
        c.paint(ellipse(w / 2, h, w / 2 - 4, h * 0.35), (120, 170, 80))
        for x0, top in ((w * 0.22, h * 0.3), (w * 0.42, h * 0.12), (w * 0.62, h * 0.3)):
            c.paint(rounded_rect(x0, top, x0 + w * 0.16, h * 0.8, 2), GREY)
            c.paint(polygon([(x0 - 4, top + 1), (x0 + w * 0.08, top - 22), (x0 + w * 0.16 + 4, top + 1)]),
                    (190, 70, 50))
        c.paint(rounded_rect(w * 0.3, h * 0.45, w * 0.7, h * 0.82, 2), GREY_DARK)
        c.paint(rounded_rect(w * 0.46, h * 0.62, w * 0.54, h * 0.82, 3), WOOD_DARK)
    elif kind == 6:
        c.paint(polygon([(0, 0), (w, 0), (w, h), (w / 2, h * 0.8), (0, h)]), (190, 70, 50))
        c.paint(circle(w / 2, h * 0.4, w * 0.22), GOLD)
    else:
        c.paint(line(4, 0, 4, h, 3), WOOD_DARK)
        c.paint(polygon([(6, 4), (w, h * 0.2), (6, h * 0.4)]), GOLD)
    return c


def frames():
    out = []
    for k, name in enumerate(castle_graphics_names()):
        out.append((f"{name}_blueprint.png", blueprint(k), False))
    out.append(("shop_corner.png", shop_corner(GOLD, GOLD_DARK), False))
    out.append(("shop_corner_02.png", shop_corner(GREY, GREY_DARK), False))
    out.append(("journey_dot_start.png", dot(24, GOLD, GOLD_DARK), False))
    out.append(("journey_dot_01.png", dot(10, ROAD_DONE, ROAD_DONE), False))
    out.append(("journey_dot_02.png", dot(10, ROAD, ROAD), False))
    out.append(("journey_dot_finished.png", finished_stop(), False))
    out.append(("journey_newvillage.png", new_village(), False))
    out.append(("journey_caravan_02_tooltip.png", caravan_tooltip(False), False))
    out.append(("journey_caravan_02_skip.png", caravan_skip(False), False))
    out.append(("castle_popup_05.png", story_picture(5, 40, 90), False))
    out.append(("castle_popup_06.png", story_picture(6, 60, 110), False))
    out.append(("castle_popup_07.png", story_picture(7, 300, 190), False))
    # The trade offers' band and the port icon are drawn once, in the
    # challenges sheet the loading reads for every game.
    return out


def main():
    write_sheet(ROOT, "Atlases/castle_trade", frames(), 512)


if __name__ == "__main__":
    main()
