"""Rectangular canvases and sprite-sheet packing for the generated art.

Builds on make_sprite_sheet.py's shapes, paints and anti-aliased canvas: a
canvas of any width and height, and a packer that writes a sheet image with
its frame list (format 2), some frames stored turned a quarter turn
clockwise, each frame ringed by its repeated edge so filtering never pulls
in a neighbour. Standard library only; the output is the same on every run.
"""
import os

import make_sprite_sheet as mss
from pngwrite import png

PADDING = 2


class RectCanvas(mss.Canvas):
    """The shared canvas, width by height."""

    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.size = max(width, height)
        self.width, self.height = width, height
        self.pixels = [[list(fill) for _ in range(width)] for _ in range(height)]

    def paint(self, shape, colour, alpha=1.0, bounds=None):
        x0, y0, x1, y1 = bounds or (0, 0, self.width, self.height)
        step = 1.0 / mss.SAMPLES
        offsets = [(i + 0.5) * step for i in range(mss.SAMPLES)]
        for py in range(max(0, int(y0)), min(self.height, int(y1) + 1)):
            for px in range(max(0, int(x0)), min(self.width, int(x1) + 1)):
                hits = sum(1 for oy in offsets for ox in offsets if shape(px + ox, py + oy))
                if hits:
                    c = colour(px + 0.5, py + 0.5) if callable(colour) else colour
                    a = alpha * (c[3] if len(c) > 3 else 255) / 255.0 * hits / (mss.SAMPLES * mss.SAMPLES)
                    self.blend(px, py, c, a)

    def fill_by(self, function):
        """Sets every pixel from function(x, y) -> (r, g, b, a); no sampling,
        for large soft images."""
        for y in range(self.height):
            for x in range(self.width):
                self.pixels[y][x] = list(function(x + 0.5, y + 0.5))


def shape_box(shape, width, height):
    """The pixel box a shape covers on a width by height canvas, found at
    one sample a pixel (so shapes at least a pixel wide) with two pixels to
    spare; None when it covers none."""
    xs, ys = [], []
    for py in range(height):
        for px in range(width):
            if shape(px + 0.5, py + 0.5):
                xs.append(px)
                ys.append(py)
    if not xs:
        return None
    return (min(xs) - 2, min(ys) - 2, max(xs) + 2, max(ys) + 2)


def turn_clockwise(rows):
    height = len(rows)
    return [[rows[height - 1 - c][r] for c in range(height)] for r in range(len(rows[0]))]


def pack(images, sheet_width):
    """Shelf packing, tallest first: each image's top-left corner and the
    sheet's height (a power of two)."""
    order = sorted(range(len(images)), key=lambda i: -len(images[i]))
    places = [None] * len(images)
    x, y, shelf = PADDING, PADDING, 0
    for i in order:
        rows = images[i]
        w, h = len(rows[0]), len(rows)
        if x + w + PADDING > sheet_width:
            x, y, shelf = PADDING, y + shelf + 2 * PADDING, 0
        places[i] = (x, y)
        x += w + 2 * PADDING
        shelf = max(shelf, h)
    height = 1
    while height < y + shelf + PADDING:
        height *= 2
    return places, height


def write_sheet(root, sheet, frames, sheet_width=1024):
    """frames: (name, canvas, stored turned). Writes Resources/<sheet>.png
    and .plist."""
    stored, entries = [], []
    for name, canvas, rotated in frames:
        rows = mss.bleed(canvas.rows()) if canvas.width * canvas.height <= 40000 else canvas.rows()
        w, h = len(rows[0]), len(rows)
        stored.append(turn_clockwise(rows) if rotated else rows)
        entries.append((name, w, h, rotated))
    places, height = pack(stored, sheet_width)
    sheet_rows = [[(0, 0, 0, 0)] * sheet_width for _ in range(height)]
    for rows, (x, y) in zip(stored, places):
        h, w = len(rows), len(rows[0])
        for j in range(-1, h + 1):
            for i in range(-1, w + 1):
                sheet_rows[y + j][x + i] = rows[min(max(j, 0), h - 1)][min(max(i, 0), w - 1)]
    body = ""
    for (name, w, h, rotated), (x, y) in zip(entries, places):
        body += (f"        <key>{name}</key>\n"
                 "        <dict>\n"
                 "            <key>frame</key>\n"
                 f"            <string>{{{{{x},{y}}},{{{w},{h}}}}}</string>\n"
                 "            <key>offset</key>\n"
                 "            <string>{0,0}</string>\n"
                 "            <key>rotated</key>\n"
                 f"            <{'true' if rotated else 'false'}/>\n"
                 "            <key>sourceColorRect</key>\n"
                 f"            <string>{{{{0,0}},{{{w},{h}}}}}</string>\n"
                 "            <key>sourceSize</key>\n"
                 f"            <string>{{{w},{h}}}</string>\n"
                 "        </dict>\n")
    image_name = sheet + ".png"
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
             f"        <string>{{{sheet_width},{height}}}</string>\n"
             "        <key>textureFileName</key>\n"
             f"        <string>{image_name}</string>\n"
             "    </dict>\n"
             "</dict>\n"
             "</plist>\n")
    folder = os.path.join(root, "Resources", os.path.dirname(sheet))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(root, "Resources", sheet + ".png"), "wb") as f:
        f.write(png(sheet_rows, 9))
    with open(os.path.join(root, "Resources", sheet + ".plist"), "w", encoding="utf-8") as f:
        f.write(plist)
