#!/usr/bin/env python3
"""Draws the share popup's service buttons: Facebook, Twitter and Instagram,
each a rounded tile with the service's mark drawn in our own shapes.

Run from anywhere: python3 tools/make_social_sheet.py
Writes Resources/Atlases/social.png and Resources/Atlases/social.plist.
Standard library only; same output every run.
"""
import os

from make_sprite_sheet import capsule, circle, polygon, radial, rounded_rect, union, vertical
from sheetpack import RectCanvas, write_sheet

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SIZE = 96
WHITE = (255, 255, 255)


def tile(top, bottom):
    c = RectCanvas(SIZE, SIZE)
    c.paint(rounded_rect(0, 1, SIZE, SIZE, 20), tuple(max(0, v - 60) for v in bottom))
    c.paint(rounded_rect(0, 0, SIZE, SIZE - 3, 20), vertical(0, SIZE, top, bottom))
    return c


def facebook_button():
    c = tile((90, 130, 210), (50, 85, 165))
    # A lower-case f: the stem with its hook and its bar.
    c.paint(capsule(52, 34, 52, 80, 7), WHITE)
    c.paint(capsule(52, 34, 66, 22, 7), WHITE)
    c.paint(capsule(38, 50, 66, 50, 6), WHITE)
    return c


def twitter_button():
    c = tile((110, 200, 245), (40, 150, 220))
    # A small bird: body, head, wing and beak.
    body = union(circle(44, 54, 18), circle(62, 38, 11))
    c.paint(body, WHITE)
    c.paint(polygon([(24, 44), (40, 46), (34, 60)]), WHITE)
    c.paint(polygon([(70, 34), (82, 32), (72, 42)]), WHITE)
    c.paint(polygon([(30, 70), (50, 70), (34, 78)]), WHITE)
    return c


def instagram_button():
    c = tile((245, 150, 90), (190, 50, 140))
    # A camera: rounded outline, lens and the small light.
    c.paint(rounded_rect(22, 22, 74, 74, 14), WHITE)
    c.paint(rounded_rect(28, 28, 68, 68, 10), radial(48, 40, 40, (235, 120, 110), (200, 70, 140)))
    c.paint(circle(48, 48, 13), WHITE)
    c.paint(circle(48, 48, 8), radial(48, 48, 12, (225, 100, 120), (200, 70, 140)))
    c.paint(circle(63, 33, 4), WHITE)
    return c


def main():
    frames = [
        ("facebook_btn.png", facebook_button(), False),
        ("twitter_btn.png", twitter_button(), False),
        ("instagram_btn.png", instagram_button(), False),
    ]
    write_sheet(ROOT, "Atlases/social", frames, 512)


if __name__ == "__main__":
    main()
