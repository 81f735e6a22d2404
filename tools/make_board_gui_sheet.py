#!/usr/bin/env python3
"""Draws the board scene's own interface sheet: the counter badges, the
next-collectible bubble's body and tail, the mine moves bar's tiles, markers
and counter, the inventory's inner frame, the lock and the dashed line, the
enter-field popup's plain puzzle frame, the choose-puzzle popup's arrow,
shift buttons and worker badge, its double-moves badge and sack, and the sea
moves bar's picture, shadow and wheel with its two sailors.

Run from anywhere: python3 tools/make_board_gui_sheet.py
Writes Resources/Atlases/board_gui.png and Resources/Atlases/board_gui.plist
(format 2), and the sailors' animations Resources/Animations/steer_man.sam
and scope_man.sam (sections "in", "idle", "out"; their pieces are frames of
this sheet). Standard library only; the same output on every run.
"""
import math
import os

from make_sprite_sheet import capsule, circle, ellipse, lerp, polygon, rounded_rect, vertical
from samwrite import ease, encode
from sheetpack import RectCanvas, write_sheet

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

WOOD_DARK = (99, 63, 39)
WOOD = (150, 104, 64)
PARCHMENT = (250, 238, 210)
PARCHMENT_RIM = (176, 140, 96)
BADGE = (120, 40, 30)
BADGE_RIM = (243, 231, 217)


def canvas(w, h):
    return RectCanvas(w, h)


def badge_end(fill, rim, w=16, h=32, shine=0.25):
    # The left end of a pill; the right end is this one mirrored.
    c = canvas(w, h)
    c.paint(rounded_rect(0, 0, w * 2 + 2, h, h / 2), rim)
    c.paint(rounded_rect(2, 2, w * 2 + 2, h - 2, h / 2 - 2), vertical(2, h - 2, lerp(fill, (255, 255, 255), shine), fill))
    return c


def badge_middle(fill, rim, w=8, h=32, shine=0.25):
    c = canvas(w, h)
    c.paint(lambda x, y: True, rim)
    c.paint(lambda x, y: 2 <= y <= h - 2, vertical(2, h - 2, lerp(fill, (255, 255, 255), shine), fill))
    return c


def bubble_end(w=30, h=120):
    c = canvas(w, h)
    c.paint(rounded_rect(0, 0, w * 2, h, 18), PARCHMENT_RIM)
    c.paint(rounded_rect(3, 3, w * 2, h - 3, 15), PARCHMENT)
    return c


def bubble_middle(w=8, h=120):
    c = canvas(w, h)
    c.paint(lambda x, y: True, PARCHMENT_RIM)
    c.paint(lambda x, y: 3 <= y <= h - 3, PARCHMENT)
    return c


def bubble_tail(w=28, h=20):
    c = canvas(w, h)
    c.paint(polygon([(0, 0), (w, 0), (w / 2, h)]), PARCHMENT_RIM)
    c.paint(polygon([(3, 0), (w - 3, 0), (w / 2, h - 4)]), PARCHMENT)
    return c


def tile(fill, w=48, h=26):
    c = canvas(w, h)
    c.paint(rounded_rect(0, 0, w, h, 5), WOOD_DARK)
    c.paint(rounded_rect(2, 2, w - 2, h - 2, 4), fill)
    return c


def marker_back(w=44, h=64):
    # Half of a boundary marker: a round plate and a stem to the bar.
    c = canvas(w, h)
    c.paint(capsule(w / 2, 22, w / 2, h, 5), WOOD_DARK)
    c.paint(circle(w / 2, 22, 20), WOOD_DARK)
    c.paint(circle(w / 2, 22, 17), PARCHMENT)
    return c


def tier_icon(level, size=34):
    shades = [(150, 120, 90), (120, 110, 130), (90, 100, 140), (140, 60, 50)]
    c = canvas(size, size)
    c.paint(circle(size / 2, size / 2, size / 2 - 1), WOOD_DARK)
    c.paint(circle(size / 2, size / 2, size / 2 - 4), shades[level - 1])
    for i in range(level):
        x = size / 2 + (i - (level - 1) / 2) * 6
        c.paint(capsule(x, 11, x, 23, 1.6), PARCHMENT)
    return c


def shovel(size=28):
    c = canvas(size, size)
    c.paint(capsule(6, 22, 20, 8, 2), (120, 80, 40))
    c.paint(polygon([(16, 4), (24, 2), (26, 10), (22, 12)]), (170, 170, 180))
    return c


def cover(w=16, h=40):
    c = canvas(w, h)
    c.paint(lambda x, y: True, vertical(0, h, (70, 50, 34), WOOD_DARK))
    return c


def lock(w=40, h=48):
    c = canvas(w, h)
    c.paint(capsule(12, 20, 12, 10, 4), (120, 120, 130))
    c.paint(capsule(28, 20, 28, 10, 4), (120, 120, 130))
    c.paint(capsule(12, 10, 28, 10, 4), (120, 120, 130))
    c.paint(rounded_rect(4, 20, w - 4, h - 2, 6), (200, 160, 60))
    c.paint(circle(w / 2, 32, 4), WOOD_DARK)
    return c


def dashed_line(w=60, h=6):
    c = canvas(w, h)
    for x in range(0, w, 12):
        c.paint(rounded_rect(x, 1, x + 7, h - 1, 2), WOOD_DARK)
    return c


def isle(w=60, h=40):
    # The island counter's number stands on the sand left of the middle
    # (its right edge 30 points from the right), so the palm grows at the
    # right end, clear of it.
    c = canvas(w, h)
    c.paint(lambda x, y: ((x - 28) / 27) ** 2 + ((y - 28) / 13) ** 2 <= 1, (230, 210, 150))
    c.paint(capsule(48, 30, 52, 8, 2), (120, 80, 40))
    c.paint(lambda x, y: ((x - 51) / 9) ** 2 + ((y - 8) / 5) ** 2 <= 1, (80, 150, 60))
    return c


def frame_corner(size=16):
    c = canvas(size, size)
    c.paint(rounded_rect(0, 0, size * 2, size * 2, 8), WOOD_DARK)
    c.paint(rounded_rect(3, 3, size * 2, size * 2, 6), (226, 196, 146))
    return c


def frame_edge(size=16, length=8):
    c = canvas(length, size)
    c.paint(lambda x, y: True, (226, 196, 146))
    c.paint(lambda x, y: y <= 3, WOOD_DARK)
    return c


def flat(w, h, colour):
    c = canvas(w, h)
    c.paint(lambda x, y: True, colour)
    return c


def plain_tile_corner(size=16):
    # The frame of a puzzle button that cannot be chosen: no centre.
    c = canvas(size, size)
    c.paint(rounded_rect(0, 0, size * 2, size * 2, 8), (150, 130, 110))
    c.paint(rounded_rect(3, 3, size * 2, size * 2, 6), (0, 0, 0, 0))
    return c


def plain_tile_edge(size=16, length=8):
    c = canvas(length, size)
    c.paint(lambda x, y: y <= 3, (150, 130, 110))
    return c


def popup_triangle(w=30, h=16):
    # Points down from the popup's lower edge; flipped for the upper edge.
    c = canvas(w, h)
    c.paint(polygon([(0, 0), (w, 0), (w / 2, h)]), WOOD_DARK)
    c.paint(polygon([(4, 0), (w - 4, 0), (w / 2, h - 5)]), (236, 212, 166))
    return c


def arrow(w=16, h=22):
    c = canvas(w, h)
    c.paint(polygon([(2, 1), (w - 1, h / 2), (2, h - 1)]), PARCHMENT)
    c.paint(polygon([(4, 5), (w - 5, h / 2), (4, h - 5)]), WOOD_DARK)
    return c


def shift_end(w=12, h=44):
    c = canvas(w, h)
    c.paint(rounded_rect(0, 0, w * 2 + 2, h, 9), WOOD_DARK)
    c.paint(rounded_rect(2, 2, w * 2 + 2, h - 2, 7), vertical(2, h - 2, lerp(WOOD, (255, 255, 255), 0.2), WOOD))
    return c


def shift_middle(w=4, h=44):
    c = canvas(w, h)
    c.paint(lambda x, y: True, WOOD_DARK)
    c.paint(lambda x, y: 2 <= y <= h - 2, vertical(2, h - 2, lerp(WOOD, (255, 255, 255), 0.2), WOOD))
    return c


def worker_badge(size=30):
    c = canvas(size, size)
    c.paint(circle(size / 2, size / 2, size / 2 - 1), WOOD_DARK)
    c.paint(circle(size / 2, size / 2 + 2, size / 2 - 5), (226, 180, 140))
    c.paint(rounded_rect(5, 4, size - 5, 12, 4), (200, 150, 60))
    return c


def sea_story(w=600, h=40):
    # The sea under the sailors: a sky strip, water darkening downwards and
    # a few calm wave lines, drawn pixel by pixel (large and soft).
    c = canvas(w, h)

    def pixel(x, y):
        if y < 10:
            r, g, b = lerp((170, 210, 235), (200, 225, 240), y / 10)
        else:
            r, g, b = lerp((70, 150, 200), (25, 80, 130), (y - 10) / (h - 10))
            wave = math.sin(x / 23.0 + y * 0.9) * math.sin(x / 61.0)
            if wave > 0.82:
                r, g, b = lerp((r, g, b), (220, 240, 250), 0.6)
        return (int(r), int(g), int(b), 255)
    c.fill_by(pixel)
    return c


def sea_shadow(w=14, h=40):
    c = canvas(w, h)
    c.fill_by(lambda x, y: (10, 30, 50, int(170 * (1 - x / w) ** 2)))
    return c


def steer_wheel(w=100, h=40):
    # The wheel sits at the right end, clear of the moves number, whose
    # right edge stands 30 points in from the picture's right edge.
    c = canvas(w, h)
    c.paint(rounded_rect(2, 5, w - 2, h - 5, 12), (240, 225, 190))
    cx, cy = w - 16, h / 2
    for i in range(8):
        a = i * math.pi / 4
        c.paint(capsule(cx, cy, cx + 13 * math.cos(a), cy + 13 * math.sin(a), 2), (120, 80, 40))
    c.paint(lambda x, y: 8.5 ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= 11 ** 2, (96, 57, 19))
    c.paint(circle(cx, cy, 4), (96, 57, 19))
    return c


SKIN = (236, 190, 150)
SHIRT = (40, 70, 130)
STRIPE = (235, 235, 240)


def sailor_body(w=26, h=38):
    # A sailor from the waist up: striped shirt, head and cap.
    c = canvas(w, h)
    c.paint(rounded_rect(3, 17, w - 3, h, 6), SHIRT)
    for y in range(20, h, 5):
        c.paint(lambda px, py, y=y: y <= py <= y + 2 and 4 <= px <= w - 4, STRIPE)
    c.paint(circle(w / 2, 11, 7), SKIN)
    c.paint(ellipse(w / 2, 5, 8, 3), STRIPE)
    c.paint(rounded_rect(w / 2 - 7, 4, w / 2 + 7, 6, 1), SHIRT)
    return c


def sailor_arm(w=20, h=8):
    c = canvas(w, h)
    c.paint(capsule(3, h / 2, w - 5, h / 2, 3), SHIRT)
    c.paint(circle(w - 4, h / 2, 3.2), SKIN)
    return c


def small_wheel(size=24):
    c = canvas(size, size)
    m = size / 2
    for i in range(6):
        a = i * math.pi / 3
        c.paint(capsule(m, m, m + 10.5 * math.cos(a), m + 10.5 * math.sin(a), 1.5), (120, 80, 40))
    c.paint(lambda x, y: 6.5 ** 2 <= (x - m) ** 2 + (y - m) ** 2 <= 9 ** 2, (96, 57, 19))
    return c


def spyglass(w=22, h=8):
    c = canvas(w, h)
    c.paint(rounded_rect(0, 2, w - 6, h - 2, 2), (150, 110, 50))
    c.paint(rounded_rect(w - 8, 0, w, h, 2), (200, 160, 60))
    return c


SAILOR_IMAGES = [("sailor_body.png", 26, 38), ("sailor_arm.png", 20, 8),
                 ("sailor_wheel.png", 24, 24), ("sailor_spyglass.png", 22, 8)]


def sam_sprite(i, image, x, y, rotation=0.0, alpha=255):
    return {"id": i, "image": image, "x": x, "y": y, "sx": 1.0, "sy": 1.0, "rotation": rotation,
            "colour": (255, 255, 255, alpha)}


def sailor(with_wheel):
    # 56 x 40: "in" rises and fades in (0-5), "idle" turns the wheel or
    # sweeps the spyglass (6-17, looped), "out" sinks and fades (18-23).
    def at(f):
        if f < 6:
            t = ease(f / 5.0)
            dy, alpha, phase = 12 * (1 - t), int(255 * t), 0.0
        elif f < 18:
            dy, alpha, phase = 0, 255, (f - 6) / 12.0
        else:
            t = ease((f - 18) / 5.0)
            dy, alpha, phase = 12 * t, int(255 * (1 - t)), 0.0
        sway = math.sin(phase * 2 * math.pi)
        body = sam_sprite(1, 0, 18, 21 + dy, alpha=alpha)
        if with_wheel:
            return [body, sam_sprite(2, 2, 43, 27 + dy, rotation=phase * 120, alpha=alpha),
                    sam_sprite(3, 1, 33, 26 + dy, rotation=-10 + 12 * sway, alpha=alpha)]
        return [body, sam_sprite(2, 3, 36, 13 + dy, rotation=-8 + 10 * sway, alpha=alpha),
                sam_sprite(3, 1, 29, 18 + dy, rotation=-25 + 10 * sway, alpha=alpha)]
    return encode(12, 56, 40, SAILOR_IMAGES, [("in", 0), ("idle", 6), ("out", 18)], at, 24)


def write_sailors():
    folder = os.path.join(ROOT, "Resources", "Animations")
    for name, with_wheel in (("steer_man.sam", True), ("scope_man.sam", False)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(sailor(with_wheel))


def store_badge(size=80):
    # The round badge behind the double-moves sack, the caravan's skip and a
    # shop tile's discount, whose percentage and word it holds.
    c = canvas(size, size)
    m = size / 2
    # Deep amber: the discount's white word stands low on it, where a paler
    # gold left it hard to read.
    c.paint(circle(m, m, m - 1), (176, 108, 20))
    c.paint(circle(m, m, m - 4), vertical(4, size - 4, (242, 184, 72), (200, 118, 20)))
    return c


def x2_sack(w=60, h=64):
    # A tied sack marked with two strokes for "twice the moves".
    c = canvas(w, h)
    c.paint(ellipse(w / 2, h * 0.62, w * 0.42, h * 0.36), (170, 120, 70))
    c.paint(ellipse(w / 2 - 6, h * 0.56, w * 0.2, h * 0.2), (195, 145, 90))
    c.paint(polygon([(w / 2 - 10, 6), (w / 2 + 10, 6), (w / 2 + 5, 20), (w / 2 - 5, 20)]), (150, 100, 55))
    c.paint(rounded_rect(w / 2 - 9, 18, w / 2 + 9, 23, 2), (110, 70, 40))
    for dx in (-7, 7):
        c.paint(capsule(w / 2 + dx - 4, h * 0.5, w / 2 + dx + 4, h * 0.78, 2.2), PARCHMENT)
    return c


def inner_frame_corner(size=20):
    # The carved rim laid over the inventory's inner background: a dark
    # line, a wooden band and a soft shadow falling inwards; the centre is
    # left open so the background and watermark show through.
    c = canvas(size, size)
    c.paint(rounded_rect(0, 0, size * 2, size * 2, 12), WOOD_DARK)
    c.paint(rounded_rect(2, 2, size * 2, size * 2, 10), vertical(2, 9, (196, 150, 98), WOOD))
    c.paint(rounded_rect(7, 7, size * 2, size * 2, 6), (96, 62, 36, 150))
    punch(c, rounded_rect(9, 9, size * 2, size * 2, 5))
    c.paint(rounded_rect(9, 9, size * 2, size * 2, 5), (96, 62, 36, 50))
    return punch(c, rounded_rect(12, 12, size * 2, size * 2, 3))


def inner_frame_edge(size=20, length=8):
    c = canvas(length, size)
    c.paint(lambda x, y: y <= 2, WOOD_DARK)
    c.paint(lambda x, y: 2 < y <= 7, vertical(2, 9, (196, 150, 98), WOOD))
    c.paint(lambda x, y: 7 < y <= 9, (96, 62, 36, 150))
    c.paint(lambda x, y: 9 < y <= 12, (96, 62, 36, 50))
    return c


def punch(c, shape):
    # Clears what lies inside the shape (the frame's open middle).
    for y in range(c.height):
        for x in range(c.width):
            if shape(x + 0.5, y + 0.5):
                c.pixels[y][x] = [0, 0, 0, 0]
    return c


def watermark(size=128):
    # A faint crest behind the tools: a shield with a crossed shovel and
    # pick, barely darker than the parchment it lies on.
    c = canvas(size, size)
    ink = (120, 84, 50, 46)
    m = size / 2
    c.paint(polygon([(m - 46, 14), (m + 46, 14), (m + 46, 64), (m, size - 8), (m - 46, 64)]), ink)
    c.paint(polygon([(m - 38, 22), (m + 38, 22), (m + 38, 62), (m, size - 20), (m - 38, 62)]), (236, 212, 166, 40))
    c.paint(capsule(m - 26, 92, m + 24, 34, 3.2), ink)
    c.paint(polygon([(m + 18, 26), (m + 34, 30), (m + 30, 46), (m + 16, 40)]), ink)
    c.paint(capsule(m + 26, 92, m - 24, 34, 3.2), ink)
    c.paint(capsule(m - 36, 40, m - 12, 28, 3.5), ink)
    return c


def puzzle_group_icon(size=56):
    # "Any piece": three pieces of different kinds huddled on a round tile.
    c = canvas(size, size)
    m = size / 2
    c.paint(circle(m, m, m - 1), WOOD_DARK)
    c.paint(circle(m, m, m - 4), vertical(4, size - 4, (236, 204, 150), (206, 164, 108)))
    c.paint(circle(m - 9, m + 6, 9), (200, 50, 40))
    c.paint(capsule(m - 8, m - 3, m - 6, m - 8, 1.3), (110, 70, 38))
    c.paint(ellipse(m + 9, m + 6, 8, 10), (250, 244, 226))
    c.paint(polygon([(m - 7, m - 16), (m + 7, m - 16), (m, m + 2)]), (240, 140, 40))
    c.paint(ellipse(m, m - 19, 3, 5), (74, 160, 58))
    return c


def level_up_ray(w=56, h=200):
    # One beam of a glow: narrow at its foot (the bottom, where the glow's
    # centre sits) widening and fading towards its tip.
    c = canvas(w, h)
    m = w / 2

    def beam(x, y):
        t = 1 - y / h  # 0 at the foot, 1 at the tip
        half = 2 + (m - 3) * t
        if abs(x - m) > half:
            return (0, 0, 0, 0)
        edge = 1 - abs(x - m) / half
        alpha = 255 * min(1.0, (1 - t) * 1.4) * edge ** 0.7
        return (255, 236, 160, int(alpha))
    c.fill_by(beam)
    return c


def board_gui_frames():
    frames = []
    add = lambda name, c: frames.append((name, c, False))
    add("counter_bg_01.png", badge_end(BADGE, BADGE_RIM))
    add("counter_bg_02.png", badge_middle(BADGE, BADGE_RIM))
    add("counter_bg_09.png", badge_end((60, 100, 40), BADGE_RIM))
    add("counter_bg_10.png", badge_middle((60, 100, 40), BADGE_RIM))
    # deep amber with little shine: the light count of what is still short
    # stands on it in thin figures
    add("counter_bg_11.png", badge_end((150, 88, 12), BADGE_RIM, shine=0.1))
    add("counter_bg_12.png", badge_middle((150, 88, 12), BADGE_RIM, shine=0.1))
    # tile_counter_01/02.png and gui_lock.png are the GUI sheet's: it loads
    # first, so copies drawn here never showed.
    add("resource_tooltip_04.png", bubble_end())
    add("resource_tooltip_02.png", bubble_middle())
    add("resource_tooltip_01.png", bubble_tail())
    add("progress_bar_03.png", tile((70, 52, 36)))
    add("progress_bar_04.png", tile((240, 190, 70)))
    add("progress_bar_resource_bg.png", marker_back())
    for level in range(1, 5):
        add("progress_bar_resource_0%i.png" % level, tier_icon(level))
    add("move_counter_01.png", badge_end(WOOD_DARK, PARCHMENT_RIM, 18, 36))
    add("move_counter_02.png", badge_middle(WOOD_DARK, PARCHMENT_RIM, 8, 36))
    add("move_counter_03.png", badge_end((60, 100, 40), PARCHMENT_RIM, 18, 36))
    add("move_counter_04.png", badge_middle((60, 100, 40), PARCHMENT_RIM, 8, 36))
    add("shovel_icon.png", shovel())
    add("timebar_cover.png", cover())
    add("popup_dashed_line.png", dashed_line())
    add("sea_puzzle_isle.png", isle())
    add("popup_bg_01.png", frame_corner())
    add("popup_bg_02.png", frame_edge())
    add("popup_bg_03.png", flat(8, 8, (236, 212, 166)))
    add("tile_border_31.png", plain_tile_corner())
    add("tile_border_32.png", plain_tile_edge())
    add("popup_triangle.png", popup_triangle())
    add("arrow_01.png", arrow())
    add("button_07_01.png", shift_end())
    add("button_07_02.png", shift_middle())
    add("puzzle_worker.png", worker_badge())
    add("sea_puzzle_story_01.png", sea_story())
    add("sea_border_shadow_02.png", sea_shadow())
    add("sea_puzzle_steerwheel.png", steer_wheel())
    add("store_badge_ico_01.png", store_badge())
    add("t_x2_sack.png", x2_sack())
    add("sailor_body.png", sailor_body())
    add("sailor_arm.png", sailor_arm())
    add("sailor_wheel.png", small_wheel())
    add("sailor_spyglass.png", spyglass())
    add("popup_bg_04.png", inner_frame_corner())
    add("popup_bg_05.png", inner_frame_edge())
    add("watermark.png", watermark())
    add("puzzle_group_0.png", puzzle_group_icon())
    add("lvlup_ray.png", level_up_ray())
    return frames


def main():
    write_sheet(ROOT, "Atlases/board_gui", board_gui_frames(), 1024)
    write_sailors()


if __name__ == "__main__":
    main()
