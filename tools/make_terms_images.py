#!/usr/bin/env python3
"""Draws the placeholder images of the terms kit's bundle
(Resources/AgeVerification.bundle/images): the accept button, the age box,
the background, the slider's thumb and track. Deterministic."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import pngwrite  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "Resources", "AgeVerification.bundle", "images")


def rounded(width, height, radius, fill, border, border_width):
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            dx = max(radius - x, x - (width - 1 - radius), 0)
            dy = max(radius - y, y - (height - 1 - radius), 0)
            d = (dx * dx + dy * dy) ** 0.5
            if d > radius:
                row.append((0, 0, 0, 0))
            elif d > radius - border_width or x < border_width or y < border_width \
                    or x >= width - border_width or y >= height - border_width:
                row.append(border)
            else:
                shade = 1.0 - 0.25 * y / height
                row.append(tuple(int(c * shade) for c in fill[:3]) + (fill[3],))
        rows.append(row)
    return rows


def disc(size, fill, border):
    r = size / 2 - 0.5
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            d = ((x - r) ** 2 + (y - r) ** 2) ** 0.5
            row.append((0, 0, 0, 0) if d > r else border if d > r - 2 else fill)
        rows.append(row)
    return rows


def background(width, height):
    rows = []
    for y in range(height):
        t = y / (height - 1)
        row = []
        for x in range(width):
            edge = x < 3 or x >= width - 3 or y < 3 or y >= height - 3
            row.append((90, 128, 158, 255) if edge else (int(24 + 14 * t), int(42 + 20 * t), int(62 + 26 * t), 255))
        rows.append(row)
    return rows


def main():
    os.makedirs(OUT, exist_ok=True)
    images = {
        "button_bg_accept": rounded(80, 72, 30, (44, 160, 74, 255), (16, 80, 32, 255), 3),
        "input_box": rounded(64, 44, 12, (244, 242, 234, 255), (100, 100, 100, 255), 2),
        "background": background(64, 220),
        "seekthumb": disc(34, (250, 250, 250, 255), (120, 120, 120, 255)),
        "white_track": rounded(32, 10, 4, (255, 255, 255, 255), (200, 200, 200, 255), 1),
    }
    for name, rows in images.items():
        with open(os.path.join(OUT, name + ".png"), "wb") as f:
            f.write(pngwrite.png(rows, level=9))


if __name__ == "__main__":
    main()
