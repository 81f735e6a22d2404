#!/usr/bin/env python3
"""Draws the farm-board sprite sheet and writes its frame list.

Run from anywhere: python3 tools/make_sprite_sheet.py
Writes Resources/sprites/farm_board.png and Resources/sprites/farm_board.plist
(sheet format 2). Both are checked in; the output is the same on every run.
Only the standard library is used.

Every image is drawn procedurally at 64 x 64 with 4 x 4 supersampling, then
packed the way a sheet tool would: some frames are trimmed to their visible
pixels (the frame list keeps the offset and the untrimmed rectangle), some are
stored turned a quarter turn clockwise, and each frame's edge pixels are
repeated into a one-pixel ring so filtering never pulls in a neighbour.
"""
import math
import os
from pngwrite import png

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SHEET = "sprites/farm_board"
SIZE = 64
SAMPLES = 4
SHEET_WIDTH = 256
PADDING = 2  # one ring of repeated edge pixels, one of clear pixels


# --- shapes: each is a function (x, y) -> inside, in image pixels, y down ---

def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry, angle=0.0):
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def inside(x, y):
        dx, dy = x - cx, y - cy
        u, v = dx * c + dy * s, -dx * s + dy * c
        return (u / rx) ** 2 + (v / ry) ** 2 <= 1.0
    return inside


def egg_shape(cx, cy, rx, ry):
    # Narrower at the top: the half-width shrinks as y rises above the middle.
    def inside(x, y):
        v = (y - cy) / ry
        if abs(v) > 1.0:
            return False
        width = rx * (1.0 + 0.16 * v)
        return ((x - cx) / width) ** 2 + v * v <= 1.0
    return inside


def capsule(x0, y0, x1, y1, r):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx - x, y0 + t * dy - y
        return px * px + py * py <= r * r
    return inside


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        qx = max(x0 + r - x, 0.0, x - (x1 - r))
        qy = max(y0 + r - y, 0.0, y - (y1 - r))
        return x0 <= x <= x1 and y0 <= y <= y1 and qx * qx + qy * qy <= r * r
    return inside


def union(*shapes):
    return lambda x, y: any(shape(x, y) for shape in shapes)


# --- paints: a colour, or a function (x, y) -> colour ---

def lerp(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def radial(cx, cy, r, inner, outer):
    return lambda x, y: lerp(inner, outer, math.hypot(x - cx, y - cy) / r)


def vertical(y0, y1, top, bottom):
    return lambda x, y: lerp(top, bottom, (y - y0) / (y1 - y0))


def noise(x, y, seed):
    # A small integer hash: the same grain on every run and platform.
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


class Canvas:
    """Straight-alpha RGBA floats, painted layer by layer with anti-aliasing."""

    def __init__(self, size=SIZE, fill=(0, 0, 0, 0)):
        self.size = size
        self.pixels = [[list(fill) for _ in range(size)] for _ in range(size)]

    def paint(self, shape, colour, alpha=1.0, bounds=None):
        x0, y0, x1, y1 = bounds or (0, 0, self.size, self.size)
        step = 1.0 / SAMPLES
        offsets = [(i + 0.5) * step for i in range(SAMPLES)]
        for py in range(max(0, y0), min(self.size, y1)):
            for px in range(max(0, x0), min(self.size, x1)):
                hits = sum(1 for oy in offsets for ox in offsets if shape(px + ox, py + oy))
                if hits:
                    c = colour(px + 0.5, py + 0.5) if callable(colour) else colour
                    a = alpha * (c[3] if len(c) > 3 else 255) / 255.0 * hits / (SAMPLES * SAMPLES)
                    self.blend(px, py, c, a)

    def blend(self, x, y, colour, a):
        dst = self.pixels[y][x]
        da = dst[3] / 255.0
        out = a + da * (1.0 - a)
        if out <= 0.0:
            return
        for i in range(3):
            dst[i] = (colour[i] * a + dst[i] * da * (1.0 - a)) / out
        dst[3] = out * 255.0

    def rows(self):
        return [[tuple(int(round(max(0.0, min(255.0, v)))) for v in p) for p in row] for row in self.pixels]


# --- the images ---

def grass(seed, base, blade):
    c = Canvas(fill=base + (255,))
    for y in range(SIZE):
        for x in range(SIZE):
            shade = (noise(x // 2, y // 2, seed) - 0.5) * 14.0
            p = c.pixels[y][x]
            for i in range(3):
                p[i] = max(0.0, min(255.0, p[i] + shade))
    # A few short blades, placed by the same hash.
    for k in range(14):
        x = 3 + noise(k, 1, seed) * 58
        y = 6 + noise(k, 2, seed) * 54
        lean = (noise(k, 3, seed) - 0.5) * 5
        bounds = (int(x - 5), int(y - 8), int(x + 6), int(y + 2))
        c.paint(capsule(x, y, x + lean, y - 6, 0.7), blade + (170,), bounds=bounds)
    return c


def board_cell():
    c = Canvas()
    c.paint(rounded_rect(0, 0, 64, 64, 6), (150, 102, 62))
    c.paint(rounded_rect(2, 2, 62, 62, 5), vertical(2, 62, (222, 176, 122), (196, 146, 96)))
    c.paint(rounded_rect(5, 5, 59, 59, 4), vertical(5, 59, (206, 160, 108), (214, 170, 118)))
    for k in range(3):
        y = 18 + k * 14
        c.paint(capsule(12, y, 52, y + 1.5, 0.9), (190, 142, 92, 120), bounds=(8, y - 3, 56, y + 5))
    return c


def apple():
    c = Canvas()
    c.paint(ellipse(32, 57, 20, 4), (0, 0, 0, 60))
    body = union(circle(24, 35, 17), circle(40, 35, 17), circle(32, 42, 16))
    c.paint(body, radial(26, 30, 34, (236, 70, 56), (150, 20, 28)))
    c.paint(ellipse(23, 28, 5, 8, -25), (255, 255, 255, 150))
    c.paint(capsule(32, 21, 35, 10, 1.8), (110, 70, 38))
    c.paint(ellipse(42, 13, 8, 4, -25), (86, 170, 60))
    c.paint(capsule(36, 15, 48, 11, 0.6), (60, 130, 44, 200))
    return c


def egg():
    c = Canvas()
    c.paint(ellipse(32, 57, 15, 3.5), (0, 0, 0, 60))
    c.paint(egg_shape(32, 34, 16, 22), radial(27, 26, 30, (255, 251, 236), (222, 200, 160)))
    c.paint(ellipse(26, 24, 4, 7, -20), (255, 255, 255, 200))
    return c


def carrot():
    c = Canvas()
    root = union(polygon([(18, 20), (44, 18), (32, 61)]), ellipse(31, 20, 13, 6))
    c.paint(root, vertical(14, 60, (255, 150, 40), (220, 100, 20)))
    for k, y in enumerate((28, 36, 44)):
        side = 1 if k % 2 else -1
        x = 31 + side * 4
        c.paint(capsule(x - 4, y, x + 4, y + 1, 0.8), (190, 80, 16, 200), bounds=(x - 7, y - 3, x + 8, y + 4))
    leaves = [(-22, 24, 6), (0, 31, 4), (22, 38, 6)]
    for angle, cx, top in leaves:
        c.paint(ellipse(cx, 10 + top / 2, 3.2, 9, angle), (74, 160, 58))
    return c


def wheat():
    c = Canvas()
    c.paint(ellipse(32, 58, 14, 3), (0, 0, 0, 60))
    gold, dark = (244, 202, 88), (196, 142, 44)
    for dx in (-8, -3, 3, 8):
        c.paint(capsule(32 + dx * 0.3, 58, 32 + dx * 1.2, 30, 1.2), (190, 152, 64))
    for column, dx in enumerate((-10, 0, 10)):
        top = 7 if column == 1 else 12
        for k in range(5):
            y = top + k * 6
            for side in (-1, 1):
                c.paint(ellipse(32 + dx + side * 3, y, 3, 4.8, side * 25), radial(32 + dx, y - 2, 7, gold, dark))
        c.paint(capsule(32 + dx, top - 3, 32 + dx * 1.3, top - 9, 0.6), (226, 186, 96))
    c.paint(rounded_rect(22, 42, 42, 48, 2), (176, 66, 48))
    return c


# name, image, trimmed, stored turned
FRAMES = [
    ("tile_grass_light.png", lambda: grass(1, (132, 196, 92), (164, 220, 112)), False, False),
    ("tile_grass_dark.png", lambda: grass(2, (112, 176, 80), (92, 150, 64)), False, False),
    ("tile_board.png", board_cell, False, False),
    ("item_apple.png", apple, False, False),
    ("item_wheat.png", wheat, False, True),
    ("item_carrot.png", carrot, True, True),
    ("item_egg.png", egg, True, False),
]


def trim_box(rows):
    """The smallest box holding every visible pixel, grown so that its margins
    split evenly enough for a whole-pixel offset."""
    xs = [x for row in rows for x, p in enumerate(row) if p[3]]
    ys = [y for y, row in enumerate(rows) for p in row if p[3]]
    x0, x1, y0, y1 = min(xs), max(xs) + 1, min(ys), max(ys) + 1
    if (x1 - x0) % 2:
        x0, x1 = (x0, x1 + 1) if x1 < SIZE else (x0 - 1, x1)
    if (y1 - y0) % 2:
        y0, y1 = (y0, y1 + 1) if y1 < SIZE else (y0 - 1, y1)
    return x0, y0, x1 - x0, y1 - y0


def bleed(rows):
    """Clear pixels take the colour of their visible neighbours (alpha stays 0),
    so that filtering at an edge does not darken it."""
    height, width = len(rows), len(rows[0])
    for _ in range(2):
        out = [list(row) for row in rows]
        for y in range(height):
            for x in range(width):
                if rows[y][x][3]:
                    continue
                near = [rows[j][i] for j in range(max(0, y - 1), min(height, y + 2))
                        for i in range(max(0, x - 1), min(width, x + 2)) if rows[j][i][3]]
                if near:
                    out[y][x] = tuple(sum(p[k] for p in near) // len(near) for k in range(3)) + (0,)
        rows = out
    return rows


def turn_clockwise(rows):
    height = len(rows)
    return [[rows[height - 1 - c][r] for c in range(height)] for r in range(len(rows[0]))]


def pack(images):
    """Shelf packing, rows left to right: returns each image's top-left corner
    and the sheet's height (a power of two)."""
    places, x, y, shelf = [], PADDING, PADDING, 0
    for rows in images:
        w, h = len(rows[0]), len(rows)
        if x + w + PADDING > SHEET_WIDTH:
            x, y, shelf = PADDING, y + shelf + 2 * PADDING, 0
        places.append((x, y))
        x += w + 2 * PADDING
        shelf = max(shelf, h)
    height = 1
    while height < y + shelf + PADDING:
        height *= 2
    return places, height


def frame_entry(name, x, y, w, h, rotated, offset, colour_rect):
    cx, cy, cw, ch = colour_rect
    return (f"        <key>{name}</key>\n"
            "        <dict>\n"
            "            <key>frame</key>\n"
            f"            <string>{{{{{x},{y}}},{{{w},{h}}}}}</string>\n"
            "            <key>offset</key>\n"
            f"            <string>{{{offset[0]},{offset[1]}}}</string>\n"
            "            <key>rotated</key>\n"
            f"            <{'true' if rotated else 'false'}/>\n"
            "            <key>sourceColorRect</key>\n"
            f"            <string>{{{{{cx},{cy}}},{{{cw},{ch}}}}}</string>\n"
            "            <key>sourceSize</key>\n"
            f"            <string>{{{SIZE},{SIZE}}}</string>\n"
            "        </dict>\n")


def main():
    stored, entries = [], []
    for name, draw, trimmed, rotated in FRAMES:
        rows = bleed(draw().rows())
        box = trim_box(rows) if trimmed else (0, 0, SIZE, SIZE)
        bx, by, bw, bh = box
        rows = [row[bx:bx + bw] for row in rows[by:by + bh]]
        # Offset of the trimmed centre from the untrimmed centre, y up.
        offset = (bx + bw // 2 - SIZE // 2, SIZE // 2 - (by + bh // 2))
        stored.append(turn_clockwise(rows) if rotated else rows)
        entries.append((name, bw, bh, rotated, offset, box))

    places, height = pack(stored)
    sheet = [[(0, 0, 0, 0)] * SHEET_WIDTH for _ in range(height)]
    for rows, (x, y) in zip(stored, places):
        h, w = len(rows), len(rows[0])
        # The image, then its edge repeated into the ring around it.
        for j in range(-1, h + 1):
            for i in range(-1, w + 1):
                sheet[y + j][x + i] = rows[min(max(j, 0), h - 1)][min(max(i, 0), w - 1)]

    body = "".join(frame_entry(name, x, y, w, h, rotated, offset, box)
                   for (name, w, h, rotated, offset, box), (x, y) in zip(entries, places))
    plist = ('<?xml version="1.0" encoding="UTF-8"?>\n'
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
             '<plist version="1.0">\n'
             "<dict>\n"
             "    <key>frames</key>\n"
             "    <dict>\n"
             f"{body}"
             "    </dict>\n"
             "    <key>metadata</key>\n"
             "    <dict>\n"
             "        <key>format</key>\n"
             "        <integer>2</integer>\n"
             "        <key>size</key>\n"
             f"        <string>{{{SHEET_WIDTH},{height}}}</string>\n"
             "        <key>textureFileName</key>\n"
             f"        <string>{SHEET}.png</string>\n"
             "    </dict>\n"
             "</dict>\n"
             "</plist>\n")

    os.makedirs(os.path.join(ROOT, "Resources", "sprites"), exist_ok=True)
    with open(os.path.join(ROOT, "Resources", SHEET + ".png"), "wb") as f:
        f.write(png(sheet, 9))
    with open(os.path.join(ROOT, "Resources", SHEET + ".plist"), "w", encoding="utf-8") as f:
        f.write(plist)


if __name__ == "__main__":
    main()
