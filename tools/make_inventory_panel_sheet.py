#!/usr/bin/env python3
"""Draws the board inventory panel's sheet: the next-puzzle counter's track
and fill, the castle mark over a stock slot, and one icon per resource of
Config/resource_def.csv, named as the table names it (its icon column, used
as the frame name by every screen that shows a resource).

Run from anywhere: python3 tools/make_inventory_panel_sheet.py
Writes Resources/Atlases/inventory_panel.png and .plist (format 2).
Standard library only; the same output on every run.
"""
import csv
import math
import os

from make_sprite_sheet import capsule, circle, ellipse, lerp, polygon, radial, rounded_rect, vertical
from sheetpack import RectCanvas, write_sheet

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
# Icons are drawn on a 72-point grid and stored at 128 pixels, the size of
# the other pictures of a resource (a stock slot shows them at half size).
ICON = 72
ICON_PIXELS = 128


def canvas(w, h):
    return RectCanvas(w, h)


class ScaledCanvas(RectCanvas):
    """A square canvas of side pixels (ICON_PIXELS) painted in ICON
    coordinates; the board's pieces are drawn on one of their own size."""

    def __init__(self, pixels=ICON_PIXELS):
        super().__init__(pixels, pixels)
        self.scale = pixels / float(ICON)

    def paint(self, shape, colour, alpha=1.0, bounds=None):
        k = self.scale
        paint = (lambda x, y: colour(x / k, y / k)) if callable(colour) else colour
        box = None if bounds is None else tuple(v * k for v in bounds)
        super().paint(lambda x, y: shape(x / k, y / k), paint, alpha, box)


def icon_canvas():
    return ScaledCanvas()


def track(w=180, h=26):
    c = canvas(w, h)
    c.paint(rounded_rect(0, 0, w, h, h / 2), (96, 64, 38))
    c.paint(rounded_rect(3, 3, w - 3, h - 3, h / 2 - 3), (46, 32, 20))
    return c


def fill(w=180, h=26):
    c = canvas(w, h)
    c.paint(rounded_rect(3, 3, w - 3, h - 3, h / 2 - 3), vertical(3, h - 3, (170, 225, 90), (70, 150, 30)))
    c.paint(rounded_rect(10, 6, w - 10, 10, 2), (255, 255, 255, 90))
    return c


def castle_mark(size=30):
    c = canvas(size, size)
    s = size / 30.0
    c.paint(circle(15 * s, 15 * s, 14.5 * s), (250, 238, 210))
    c.paint(rounded_rect(7 * s, 12 * s, 23 * s, 25 * s, 1), (150, 140, 175))
    for x in (5, 18):
        c.paint(rounded_rect(x * s, 8 * s, (x + 7) * s, 25 * s, 1), (125, 115, 155))
        c.paint(polygon([((x - 1) * s, 9 * s), ((x + 3.5) * s, 2 * s), ((x + 8) * s, 9 * s)]), (200, 60, 60))
    c.paint(rounded_rect(13 * s, 18 * s, 17 * s, 25 * s, 2 * s), (90, 56, 30))
    return c


def shadow(c, size=ICON):
    c.paint(ellipse(size / 2, size - 7, size * 0.34, 5), (0, 0, 0, 60))


def barley(c=None):
    c = icon_canvas() if c is None else c
    shadow(c)
    for angle in (-22, -8, 8, 22):
        a = math.radians(angle)
        x1, y1 = 36 + math.sin(a) * 30, 62 - math.cos(a) * 30
        c.paint(capsule(36, 64, x1, y1, 1.6), (150, 120, 40))
        for k in range(5):
            t = 0.55 + k * 0.11
            cx, cy = 36 + math.sin(a) * 52 * t, 64 - math.cos(a) * 52 * t
            c.paint(ellipse(cx, cy, 3.2, 5.5, angle), vertical(cy - 5, cy + 5, (250, 220, 110), (210, 160, 50)))
    c.paint(rounded_rect(30, 50, 42, 55, 2), (180, 60, 40))
    return c


def wool(c=None):
    c = icon_canvas() if c is None else c
    shadow(c)
    for cx, cy, r in ((26, 40, 14), (44, 38, 15), (35, 28, 14), (36, 46, 15)):
        c.paint(circle(cx, cy, r), (190, 185, 175))
        c.paint(circle(cx - 1, cy - 1, r - 2), radial(cx - 4, cy - 5, r, (255, 255, 250), (225, 220, 210)))
    return c


def turnip(c=None):
    c = icon_canvas() if c is None else c
    shadow(c)
    for angle in (-30, 0, 30):
        a = math.radians(angle)
        c.paint(ellipse(36 + math.sin(a) * 12, 16 - math.cos(a) * 2, 5, 13, angle), (80, 150, 50))
    c.paint(circle(36, 42, 19), radial(30, 34, 24, (250, 245, 250), (220, 210, 220)))
    c.paint(lambda x, y: (x - 36) ** 2 + (y - 42) ** 2 <= 361 and y < 36, (160, 70, 150))
    c.paint(polygon([(32, 58), (40, 58), (36, 68)]), (230, 220, 225))
    return c


def nugget(top, bottom, rim, c=None):
    c = icon_canvas() if c is None else c
    shadow(c)
    points = [(14, 46), (20, 24), (38, 14), (56, 22), (60, 44), (46, 60), (24, 60)]
    c.paint(polygon(points), rim)
    inner = [(x * 0.9 + 3.6, y * 0.9 + 3.6) for x, y in points]
    c.paint(polygon(inner), vertical(16, 58, top, bottom))
    c.paint(polygon([(24, 28), (36, 20), (40, 26), (28, 34)]), lerp(top, (255, 255, 255), 0.55))
    return c


def kelp(c=None):
    c = icon_canvas() if c is None else c
    shadow(c)
    for k, (x, h) in enumerate(((26, 50), (36, 58), (46, 46))):
        for i in range(12):
            y = 64 - i * h / 12.0
            c.paint(circle(x + 4 * math.sin(i * 0.9 + k), y, 4.5), lerp((40, 120, 60), (110, 190, 90), i / 12.0))
    return c


def workers(c=None):
    c = icon_canvas() if c is None else c
    shadow(c)
    c.paint(circle(36, 22, 10), (240, 200, 160))
    c.paint(rounded_rect(22, 34, 50, 64, 9), vertical(34, 64, (90, 130, 200), (50, 80, 150)))
    c.paint(rounded_rect(26, 10, 46, 17, 3), (150, 90, 40))
    return c


def influence(c=None):
    c = icon_canvas() if c is None else c
    shadow(c)
    points = []
    for i in range(10):
        r = 28 if i % 2 == 0 else 12
        a = math.radians(-90 + i * 36)
        points.append((36 + r * math.cos(a), 36 + r * math.sin(a)))
    c.paint(polygon(points), (170, 110, 20))
    c.paint(polygon([(36 + (x - 36) * 0.85, 36 + (y - 36) * 0.85) for x, y in points]),
            radial(30, 28, 30, (255, 240, 150), (235, 170, 40)))
    return c


# Drawn by resource name (the table's third column).
PAINTERS = {
    "barley": barley,
    "wool": wool,
    "turnips": turnip,
    "coal": lambda: nugget((90, 90, 95), (30, 30, 34), (20, 20, 22)),
    "copper": lambda: nugget((240, 150, 90), (170, 80, 40), (110, 50, 25)),
    "silver": lambda: nugget((240, 240, 245), (150, 155, 165), (100, 100, 110)),
    "gold": lambda: nugget((255, 230, 110), (215, 150, 30), (150, 100, 20)),
    "kelp": kelp,
    "free_workers": workers,
    "influence": influence,
}


def resource_icons():
    frames = []
    with open(os.path.join(ROOT, "Resources", "Config", "resource_def.csv"), newline="", encoding="utf-8") as table:
        for row in list(csv.reader(table))[1:]:
            if len(row) > 3 and row[2] in PAINTERS:
                frames.append((row[3], PAINTERS[row[2]](), False))
    return frames


def panel_frames():
    frames = [
        ("progress_bar_05.png", track(), False),
        ("progress_bar_07.png", fill(), False),
        ("gui_castle_icon_01.png", castle_mark(), False),
    ]
    return frames + resource_icons()


def main():
    write_sheet(ROOT, "Atlases/inventory_panel", panel_frames(), 512)


if __name__ == "__main__":
    main()
