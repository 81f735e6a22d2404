#!/usr/bin/env python3
"""Writes the engine's placeholder image and the sprite-sheet test image.

Run from anywhere: python3 tools/make_sprite_images.py
Both files are checked in. Only the standard library is used.

Resources/error_texture.png: 4 x 4, magenta and black 2 x 2 squares,
magenta at the top-left and bottom-right.

tests/fixtures/sprites/sheet.png: 8 x 8, top row first, opaque:
  x 0-3, y 0-1: red (x 0-1) and green (x 2-3)  - a 4 x 2 image
  x 4-5, y 0-3: the same image turned a quarter turn clockwise:
                red (y 0-1) and green (y 2-3)
  x 0-3, y 4-7: blue
  everything else yellow
"""
import os
from pngwrite import png

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

RED, GREEN, BLUE = (255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255)
YELLOW, MAGENTA, BLACK = (255, 255, 0, 255), (255, 0, 255, 255), (0, 0, 0, 255)


def sheet(x, y):
    if y < 2 and x < 4:
        return RED if x < 2 else GREEN
    if x in (4, 5) and y < 4:
        return RED if y < 2 else GREEN
    if x < 4 and y >= 4:
        return BLUE
    return YELLOW


def checker(x, y):
    return MAGENTA if (x < 2) == (y < 2) else BLACK


def write(path, rows):
    with open(os.path.join(ROOT, path), "wb") as f:
        f.write(png(rows))


write("Resources/error_texture.png", [[checker(x, y) for x in range(4)] for y in range(4)])
write("tests/fixtures/sprites/sheet.png", [[sheet(x, y) for x in range(8)] for y in range(8)])
