#!/usr/bin/env python3
"""Draws the share popup's service buttons: Facebook, Twitter and Instagram,
each a rounded tile with the service's mark drawn in our own shapes; and the
social book's pieces: its two tab icons (the ranking podium and the royal
crown), the rank counter's end and middle (white, tinted by the rows), the
gift send arrow and the crossed-out courier.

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


GOLD = (236, 190, 70)
GOLD_DARK = (170, 120, 30)
INK = (97, 62, 34)


def podium_icon():
    c = RectCanvas(48, 48)
    # Three steps, the highest in the middle, with a star over it.
    c.paint(rounded_rect(4, 26, 17, 44, 2), vertical(26, 44, (200, 200, 210), (140, 140, 155)))
    c.paint(rounded_rect(17, 16, 31, 44, 2), vertical(16, 44, GOLD, GOLD_DARK))
    c.paint(rounded_rect(31, 30, 44, 44, 2), vertical(30, 44, (215, 150, 95), (160, 100, 55)))
    c.paint(polygon([(24, 2), (27, 9), (34, 9), (28, 13), (30, 20), (24, 16), (18, 20), (20, 13), (14, 9), (21, 9)]), GOLD)
    return c


def crown_icon():
    c = RectCanvas(48, 48)
    c.paint(polygon([(6, 38), (4, 14), (15, 26), (24, 8), (33, 26), (44, 14), (42, 38)]), vertical(8, 38, GOLD, GOLD_DARK))
    c.paint(rounded_rect(6, 36, 42, 44, 2), GOLD_DARK)
    for x in (4, 24, 44):
        c.paint(circle(x, 12 if x != 24 else 7, 3), (230, 70, 60))
    return c


def counter_end():
    c = RectCanvas(12, 40)
    c.paint(rounded_rect(0, 0, 24, 40, 10), WHITE)
    return c


def counter_middle():
    c = RectCanvas(4, 40)
    c.paint(rounded_rect(-2, 0, 6, 40, 0), WHITE)
    return c


def send_arrow():
    c = RectCanvas(44, 36)
    c.paint(polygon([(4, 12), (24, 12), (24, 3), (41, 18), (24, 33), (24, 24), (4, 24)]), WHITE)
    return c


def courier_disabled():
    c = RectCanvas(40, 40)
    c.paint(circle(20, 20, 18), (200, 60, 50))
    c.paint(circle(20, 20, 13), (245, 235, 220))
    # The courier's letter, crossed out.
    c.paint(rounded_rect(11, 14, 29, 27, 2), INK)
    c.paint(capsule(9, 31, 31, 9, 3), (200, 60, 50))
    return c


def main():
    frames = [
        ("facebook_btn.png", facebook_button(), False),
        ("twitter_btn.png", twitter_button(), False),
        ("instagram_btn.png", instagram_button(), False),
        ("book_tab_icon_08.png", podium_icon(), False),
        ("book_tab_icon_07.png", crown_icon(), False),
        ("counter_bg_13.png", counter_end(), False),
        ("counter_bg_14.png", counter_middle(), False),
        ("arrow_button.png", send_arrow(), False),
        ("gui_courier_disable.png", courier_disabled(), False),
    ]
    write_sheet(ROOT, "Atlases/social", frames, 512)


if __name__ == "__main__":
    main()
