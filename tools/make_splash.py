#!/usr/bin/env python3
"""Draws the two splash logos of the game (our own art) into Resources/.

main_interface_logotype_pellamore.png: the publisher's mark, a purple disc in
a gold ring with a white leaf across it.
main_interface_logotype_OV.png: the studio's mark, a teal plate with an
orange sun rising over two green hills.
cloudsbg.png: the main menu's sky, blue fading lighter towards the bottom,
with soft white clouds.

The centre pixel of each is a solid, known colour (purple 96,40,140 and
orange 240,140,40) so rendering tests can tell the logos apart by read-back.
Run from the repository root: python3 tools/make_splash.py
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngwrite  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources")


def blend(dst, src, cover):
    if cover <= 0:
        return dst
    a = src[3] / 255.0 * min(cover, 1.0)
    out_a = a + dst[3] / 255.0 * (1 - a)
    if out_a == 0:
        return (0, 0, 0, 0)
    rgb = [round((src[i] * a + dst[i] * dst[3] / 255.0 * (1 - a)) / out_a) for i in range(3)]
    return (rgb[0], rgb[1], rgb[2], round(out_a * 255))


def disc_cover(px, py, cx, cy, r):
    # One-pixel soft edge.
    d = math.hypot(px + 0.5 - cx, py + 0.5 - cy)
    return max(0.0, min(1.0, r - d + 0.5))


def pellamore(w=360, h=360):
    rows = []
    cx, cy = w / 2, h / 2
    for y in range(h):
        row = []
        for x in range(w):
            p = (0, 0, 0, 0)
            p = blend(p, (214, 172, 60, 255), disc_cover(x, y, cx, cy, 170))
            p = blend(p, (96, 40, 140, 255), disc_cover(x, y, cx, cy, 150))
            # A leaf: the overlap of two discs, off the centre.
            leaf = min(disc_cover(x, y, cx - 50, cy + 50, 110), disc_cover(x, y, cx + 50, cy - 50, 110))
            if math.hypot(x - cx, y - cy) > 24:
                p = blend(p, (250, 246, 236, 255), leaf * 0.85)
            row.append(p)
        rows.append(row)
    return rows


def studio(w=440, h=300):
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            # Rounded plate.
            inset = 36
            qx = min(max(x + 0.5, inset), w - inset)
            qy = min(max(y + 0.5, inset), h - inset)
            p = blend((0, 0, 0, 0), (28, 128, 130, 255), disc_cover(x, y, qx, qy, inset))
            # Sun centred on the plate, hills below it.
            p = blend(p, (240, 140, 40, 255), disc_cover(x, y, w / 2, h / 2, 70))
            hill1 = disc_cover(x, y, w * 0.3, h + 120, 250)
            hill2 = disc_cover(x, y, w * 0.78, h + 150, 240)
            plate = disc_cover(x, y, qx, qy, inset)
            p = blend(p, (70, 150, 60, 255), min(hill1, plate))
            p = blend(p, (50, 120, 50, 255), min(hill2, plate))
            row.append(p)
        rows.append(row)
    return rows


def sky(w=800, h=600):
    clouds = [(120, 120, 70), (200, 100, 60), (170, 150, 55), (560, 200, 80), (650, 170, 60), (600, 240, 50),
              (330, 420, 65), (410, 400, 75), (480, 430, 55), (90, 500, 60), (700, 520, 70), (760, 480, 50)]
    rows = []
    for y in range(h):
        t = y / (h - 1)
        base = (int(86 + 80 * t), int(156 + 60 * t), int(222 + 25 * t), 255)
        row = []
        for x in range(w):
            cover = 0.0
            for cx, cy, r in clouds:
                d = math.hypot(x - cx, (y - cy) * 1.6)
                if d < r + 20:
                    cover = max(cover, min(1.0, (r + 20 - d) / 20.0))
            row.append(blend(base, (250, 252, 255, 255), cover * 0.9))
        rows.append(row)
    return rows


def main():
    for name, rows in (("main_interface_logotype_pellamore.png", pellamore()),
                       ("main_interface_logotype_OV.png", studio()),
                       ("cloudsbg.png", sky())):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(pngwrite.png(rows, level=9))
        print("wrote", name)


if __name__ == "__main__":
    main()
