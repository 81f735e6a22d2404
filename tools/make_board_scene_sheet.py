#!/usr/bin/env python3
"""Draws the board scene's furniture: the wooden side panel behind the
inventory (its top piece and the plank that repeats under it), the plate
behind the almanac button, the calendar page that flies onto the farm's
calendar when a farm board is entered, the seals of the few-moves warning,
the time bars (the farm's four season strips, its calendar and torn-off
page, the mine's rock strips, timber borders and tier ores), the sea
bubble's telescope, and the two workers walking along the bars.

Run from anywhere: python3 tools/make_board_scene_sheet.py
Writes Resources/Atlases/board_scene.png and Resources/Atlases/board_scene.plist
(format 2), and Resources/Animations/stripe_farm_worker.sam and
stripe_mine_worker.sam (sections "01" and "02"; their pieces are frames of
this sheet). Standard library only; the same output on every run.
"""
import math
import os

from make_sprite_sheet import capsule, circle, ellipse, lerp, noise, polygon, rounded_rect, vertical
from samwrite import encode
from sheetpack import RectCanvas, write_sheet

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

# The side panel is as wide as the top bar's side part.
PANEL_WIDTH = 351
WOOD_DARK = (99, 63, 39)
WOOD = (150, 104, 64)
WOOD_LIGHT = (176, 128, 82)
PARCHMENT = (250, 238, 210)
PARCHMENT_RIM = (176, 140, 96)
INK = (95, 84, 56)


def planks(seed):
    # Vertical boards with a fine grain; each board a little lighter or darker.
    def paint(x, y):
        board = int(x) // 39
        shade = 0.35 + 0.3 * noise(board, 0, seed)
        grain = 0.12 * noise(int(x) // 3, int(y) // 11, seed + board)
        base = lerp(WOOD, WOOD_LIGHT, shade + grain)
        if int(x) % 39 in (0, 38):
            return lerp(base, WOOD_DARK, 0.7)
        return base
    return paint


def sidebar_top(w=PANEL_WIDTH, h=160):
    c = RectCanvas(w, h)
    c.paint(lambda x, y: True, planks(3))
    # A carved rim along the top and a shadow under it.
    c.paint(lambda x, y: y <= 14, vertical(0, 14, WOOD_LIGHT, WOOD_DARK))
    c.paint(lambda x, y: 14 < y <= 22, vertical(14, 22, (70, 46, 30), WOOD), alpha=0.6)
    for x in range(20, w, 80):
        c.paint(circle(x, 7, 3.5), (210, 180, 120))
    return c


def sidebar_tile(w=PANEL_WIDTH, h=64):
    c = RectCanvas(w, h)
    c.paint(lambda x, y: True, planks(3))
    return c


def almanac_plate(w=112, h=64):
    # A half disc the almanac button sits on.
    c = RectCanvas(w, h)
    c.paint(lambda x, y: (x - w / 2) ** 2 + (y - h) ** 2 <= (w / 2) ** 2, WOOD_DARK)
    c.paint(lambda x, y: (x - w / 2) ** 2 + (y - h) ** 2 <= (w / 2 - 5) ** 2, vertical(0, h, WOOD_LIGHT, WOOD))
    return c


def calendar_page(w=96, h=80):
    c = RectCanvas(w, h)
    c.paint(rounded_rect(0, 8, w, h, 8), PARCHMENT_RIM)
    c.paint(rounded_rect(3, 11, w - 3, h - 3, 6), PARCHMENT)
    c.paint(rounded_rect(3, 11, w - 3, 26, 4), (190, 70, 50))
    for x in (24, w - 24):
        c.paint(capsule(x, 2, x, 18, 3), INK)
    return c


# Seven-segment digits for the few-moves warning: segments a to g as
# capsules on a 40 x 64 box (y down).
SEGMENTS = {
    "a": (8, 6, 32, 6), "b": (34, 8, 34, 30), "c": (34, 34, 34, 56), "d": (8, 58, 32, 58),
    "e": (6, 34, 6, 56), "f": (6, 8, 6, 30), "g": (8, 32, 32, 32),
}
DIGITS = {1: "bc", 2: "abged", 3: "abgcd"}


def moves_left(n, w=96, h=96):
    # A red seal with the number of moves left.
    c = RectCanvas(w, h)
    c.paint(circle(w / 2, h / 2, w / 2 - 1), (120, 30, 24))
    c.paint(circle(w / 2, h / 2, w / 2 - 6), vertical(0, h, (226, 80, 60), (170, 40, 30)))
    ox, oy = (w - 40) / 2, (h - 64) / 2
    for segment in DIGITS[n]:
        x0, y0, x1, y1 = SEGMENTS[segment]
        c.paint(capsule(ox + x0, oy + y0, ox + x1, oy + y1, 4.5), PARCHMENT)
    return c


# --- the time bars ---

BAR_HEIGHT = 40
# The farm strip runs under the calendar to the bar's right end; slices are
# cut from the bar's left edge, so every season picture is a full strip.
SEASON_WIDTH = 560
SEASONS = {
    # sky top, sky bottom, ground near the horizon, ground at the bottom
    1: ((170, 214, 238), (214, 236, 244), (132, 190, 78), (96, 156, 58)),
    2: ((120, 186, 236), (186, 222, 244), (232, 200, 92), (206, 164, 60)),
    3: ((222, 196, 160), (238, 220, 190), (196, 130, 60), (150, 92, 44)),
    4: ((178, 196, 218), (214, 224, 236), (244, 248, 252), (206, 220, 236)),
}


def season_ground(season, x, y, base):
    xi, yi = int(x), int(y)
    grain = noise(xi // 2, yi, season * 7)
    if season == 1:
        blossom = noise(xi, yi, 101)
        if blossom > 0.985:
            return (250, 190, 210)
        if blossom < 0.012:
            return (255, 250, 240)
        return lerp(base, (80, 140, 50), 0.25 * grain)
    if season == 2:
        # Wheat: fine upright stalks, now and then a poppy.
        stalk = noise(xi, 0, 202)
        if noise(xi // 3, yi // 3, 203) > 0.992:
            return (210, 50, 40)
        return lerp(base, (170, 120, 40), 0.45 * stalk * (0.6 + 0.4 * grain))
    if season == 3:
        leaf = noise(xi // 2, yi // 2, 303)
        if leaf > 0.95:
            return lerp((200, 60, 30), (236, 170, 40), noise(xi, yi, 304))
        return lerp(base, (120, 70, 30), 0.3 * grain)
    # Winter: snow shaded blue in its hollows.
    return lerp(base, (190, 206, 226), 0.35 * grain)


def season_strip(season, w=SEASON_WIDTH, h=BAR_HEIGHT):
    sky_top, sky_bottom, near, far = SEASONS[season]
    c = RectCanvas(w, h)

    def pixel(x, y):
        if y < 2 or y > h - 2:
            return WOOD_DARK + (255,)
        horizon = 15 + 3 * math.sin(x / 37.0 + season) + 1.5 * math.sin(x / 11.0 + 2 * season)
        if y < horizon:
            colour = lerp(sky_top, sky_bottom, (y - 2) / 14.0)
            if season == 4 and noise(int(x), int(y), 404) > 0.985:
                colour = (255, 255, 255)
        else:
            base = lerp(near, far, (y - horizon) / (h - horizon))
            colour = season_ground(season, x, y, base)
        return tuple(int(v) for v in colour) + (255,)
    c.fill_by(pixel)
    # A tree every so often tells the season at a glance.
    canopy = {1: (96, 166, 70), 2: (70, 130, 50), 3: (214, 120, 40), 4: (60, 100, 80)}[season]
    for i, x in enumerate(range(36, w, 90)):
        x += int(20 * noise(i, season, 505))
        base = 15 + 3 * math.sin(x / 37.0 + season) + 1.5 * math.sin(x / 11.0 + 2 * season) + 4
        if season == 4:
            c.paint(polygon([(x, base - 16), (x - 7, base), (x + 7, base)]), canopy)
            c.paint(polygon([(x, base - 16), (x - 3, base - 10), (x + 3, base - 10)]), (250, 252, 255))
        else:
            c.paint(capsule(x, base - 6, x, base + 1, 1.3), (100, 70, 40))
            c.paint(circle(x, base - 10, 6.5), canopy)
            if season == 1:
                for dx, dy in ((-3, -12), (2, -8), (3, -13)):
                    c.paint(circle(x + dx, base + dy, 1.2), (250, 200, 220))
            if season == 2:
                c.paint(circle(x + 2, base - 8, 1.3), (210, 50, 40))
    return c


def calendar(w=56, h=40):
    # The wall calendar at the bar's right end, as high as the bar: rings,
    # a red header and a clear page for the moves left.
    c = RectCanvas(w, h)
    c.paint(rounded_rect(0, 3, w, h, 5), WOOD_DARK)
    c.paint(rounded_rect(2, 5, w - 2, h - 2, 1.5), PARCHMENT)
    c.paint(rounded_rect(2, 5, w - 2, 13, 1.5), vertical(5, 13, (210, 80, 60), (170, 50, 36)))
    c.paint(lambda x, y: 34 <= y <= 35 and 10 <= x <= w - 10, PARCHMENT_RIM)
    for x in (16, w - 16):
        c.paint(capsule(x, 1.5, x, 8, 2), (90, 90, 96))
    return c


def calendar_leaf(w=48, h=40):
    # One torn-off page: a perforated top edge and two punched holes.
    c = RectCanvas(w, h)
    c.paint(rounded_rect(0, 2, w, h, 4), PARCHMENT_RIM)
    c.paint(rounded_rect(2, 4, w - 2, h - 2, 3), PARCHMENT)
    for x in range(4, w - 3, 5):
        c.paint(polygon([(x - 1.5, 4), (x + 1.5, 4), (x, 6.5)]), PARCHMENT_RIM)
    for x in (13, w - 13):
        c.paint(circle(x, 8, 2.2), PARCHMENT_RIM)
    return c


ROCK = (96, 84, 78)
ROCK_DARK = (58, 50, 48)


def mine_background(w=600, h=BAR_HEIGHT):
    # The strip's frame of dark rock with a lighter plate on the right for
    # the moves-left number.
    c = RectCanvas(w, h)
    c.paint(rounded_rect(0, 0, w, h, 6), (40, 32, 30))
    c.paint(rounded_rect(2, 2, w - 2, h - 2, 5), lambda x, y: lerp(ROCK_DARK, (74, 64, 60), noise(int(x) // 3, int(y) // 3, 601)))
    c.paint(rounded_rect(w - 80, 5, w - 5, h - 5, 5), vertical(5, h - 5, WOOD_LIGHT, WOOD))
    return c


def mine_strip(kind, w=512, h=BAR_HEIGHT):
    # 01: the dug tunnel (moves used), lit by lanterns; 02: the rock the
    # mine's moves reach, with specks of ore; 03: the rock beyond, as deep as
    # the mine's capacity, in shadow.
    c = RectCanvas(w, h)

    def pixel(x, y):
        if y < 5 or y > h - 5:
            return (0, 0, 0, 0)
        xi, yi = int(x), int(y)
        grain = noise(xi // 2, yi // 2, 610 + kind)
        if kind == 1:
            glow = 0.5 + 0.5 * math.cos((x % 64) / 64.0 * 2 * math.pi)
            colour = lerp((120, 84, 52), (196, 150, 90), 0.55 * glow + 0.25 * grain)
            if y > h - 10:
                colour = lerp(colour, (90, 62, 40), 0.6)
        elif kind == 2:
            colour = lerp((118, 104, 96), (146, 132, 120), grain)
            speck = noise(xi // 2, yi // 2, 620)
            if speck > 0.975:
                colour = (214, 170, 80)
            elif speck < 0.02:
                colour = (170, 190, 200)
        else:
            colour = lerp((64, 56, 54), (82, 72, 68), grain)
            if (xi + yi) % 9 == 0:
                colour = lerp(colour, (40, 34, 32), 0.5)
        return tuple(int(v) for v in colour) + (255,)
    c.fill_by(pixel)
    return c


def mine_border(w=32, h=BAR_HEIGHT):
    # Ten moves of timbering: a post at the left and the beams above and
    # below; copies laid side by side make the whole frame.
    c = RectCanvas(w, h)
    beam = vertical(0, 8, (170, 120, 70), (110, 72, 40))
    c.paint(lambda x, y: 3 <= y <= 8, beam)
    c.paint(lambda x, y: 32 <= y <= 37, vertical(32, 37, (150, 104, 60), (96, 62, 36)))
    c.paint(rounded_rect(0, 2, 4, 38, 1), vertical(2, 38, (160, 112, 66), (104, 68, 38)))
    c.paint(circle(2, 5.5, 1.2), (60, 60, 64))
    c.paint(circle(2, 34.5, 1.2), (60, 60, 64))
    return c


ORES = {1: ((200, 110, 60), (240, 160, 110)), 2: ((176, 182, 196), (236, 240, 248)), 3: ((226, 180, 40), (255, 236, 130))}


def mine_resource(level, size=24):
    # The ore of a deeper tier on a round stone.
    c = RectCanvas(size, size)
    m = size / 2
    c.paint(circle(m, m, m - 0.5), (40, 32, 30))
    c.paint(circle(m, m, m - 2), (92, 80, 74))
    dark, light = ORES[level]
    c.paint(polygon([(6, 15), (9, 8), (15, 6), (19, 11), (17, 17), (10, 19)]), dark)
    c.paint(polygon([(9, 11), (12, 8), (15, 9), (13, 12)]), light)
    return c


def telescope_view(size=100):
    # What the spyglass sees: sky over sea inside the round glass.
    c = RectCanvas(size, size)
    m = size / 2
    c.paint(circle(m, m, 46), lambda x, y: lerp((206, 232, 246), (226, 242, 250), y / m) if y < m + 6
            else lerp((100, 170, 210), (60, 120, 170), (y - m) / m))
    return c


def telescope_ring(size=100):
    # The brass ring that lies over the view and the piece in it.
    c = RectCanvas(size, size)
    m = size / 2
    c.paint(lambda x, y: 40 ** 2 <= (x - m) ** 2 + (y - m) ** 2 <= 49 ** 2, (120, 84, 30))
    c.paint(lambda x, y: 41.5 ** 2 <= (x - m) ** 2 + (y - m) ** 2 <= 47.5 ** 2,
            lambda x, y: lerp((240, 204, 110), (170, 120, 40), (x + y) / (2 * size)))
    c.paint(lambda x, y: 43 ** 2 <= (x - m) ** 2 + (y - m) ** 2 <= 45 ** 2 and x < m - 10 and y < m - 10,
            (255, 244, 200), alpha=0.7)
    return c


# --- the workers along the bars ---

SKIN = (236, 190, 150)


def farmer_body(w=20, h=26):
    # Waist up: straw hat, face, green shirt with braces.
    c = RectCanvas(w, h)
    c.paint(rounded_rect(4, 12, w - 4, h, 4), (90, 140, 70))
    c.paint(lambda x, y: (7 <= x <= 8.5 or 11.5 <= x <= 13) and y >= 13, (70, 90, 150))
    c.paint(circle(w / 2, 9, 4.5), SKIN)
    c.paint(ellipse(w / 2, 5.5, 9, 2.2), (226, 196, 100))
    c.paint(rounded_rect(w / 2 - 4.5, 0.5, w / 2 + 4.5, 5.5, 2), (226, 196, 100))
    c.paint(lambda x, y: 3.8 <= y <= 5 and w / 2 - 4.5 <= x <= w / 2 + 4.5, (170, 60, 40))
    return c


def farmer_leg(w=6, h=14):
    c = RectCanvas(w, h)
    c.paint(rounded_rect(0.5, 0, w - 0.5, h - 3, 2), (70, 90, 150))
    c.paint(rounded_rect(0, h - 4, w, h, 1.5), (80, 50, 30))
    return c


def worker_arm(colour, w=5, h=12):
    c = RectCanvas(w, h)
    c.paint(capsule(w / 2, 2, w / 2, h - 3, 2), colour)
    c.paint(circle(w / 2, h - 2, 2), SKIN)
    return c


def miner_body(w=20, h=28):
    # Waist up: helmet with its lamp, face, brown jacket.
    c = RectCanvas(w, h)
    c.paint(rounded_rect(3, 13, w - 3, h, 4), (120, 84, 50))
    c.paint(circle(w / 2, 10, 4.5), SKIN)
    c.paint(lambda x, y: (x - w / 2) ** 2 + (y - 7) ** 2 <= 6 ** 2 and y <= 7, (226, 190, 40))
    c.paint(lambda x, y: 6.5 <= y <= 8 and w / 2 - 7 <= x <= w / 2 + 7, (180, 140, 20))
    c.paint(circle(w / 2, 3.5, 1.8), (255, 250, 200))
    return c


def pick(w=22, h=10):
    c = RectCanvas(w, h)
    c.paint(capsule(2, h / 2, w - 5, h / 2, 1.2), (130, 90, 50))
    c.paint(polygon([(w - 7, 0.5), (w - 1, h / 2 - 0.5), (w - 1, h / 2 + 0.5), (w - 7, h - 0.5), (w - 5, h / 2)]),
            (150, 156, 166))
    return c


FARM_WORKER_IMAGES = [("stripe_farm_body.png", 20, 26), ("stripe_farm_leg.png", 6, 14),
                      ("stripe_farm_arm.png", 5, 12)]
MINE_WORKER_IMAGES = [("stripe_mine_body.png", 20, 28), ("stripe_mine_leg.png", 6, 14),
                      ("stripe_mine_arm.png", 5, 12), ("stripe_mine_pick.png", 22, 10)]


def piece(i, image, x, y, rotation=0.0):
    return {"id": i, "image": image, "x": x, "y": y, "rotation": rotation}


def hinged(i, image, px, py, length, angle):
    # A limb hanging from its joint at (px, py), turned clockwise by angle
    # (0 hangs straight down): its centre lies half its length from the joint.
    a = math.radians(angle)
    return piece(i, image, px - length / 2 * math.sin(a), py + length / 2 * math.cos(a), angle)


def farm_worker():
    # 32 x 44, feet on the bottom edge. "01" (frames 0-9): a hop with both
    # arms thrown up for a collected chain; "02" (10-21): two steps along
    # the strip for a move, arms swinging against the legs. Both end standing.
    def at(f):
        hop, swing, arms = 0.0, 0.0, 12.0
        if f < 10:
            t = f / 9.0
            hop = 6 * math.sin(t * math.pi)
            arms = 12 + 150 * math.sin(t * math.pi)
        else:
            swing = 26 * math.sin((f - 10) / 11.0 * 2 * math.pi)
            hop = abs(math.sin((f - 10) / 11.0 * 2 * math.pi)) * 1.5
        x, y = 16, 44 - hop
        return [hinged(1, 1, x - 2, y - 14, 14, swing), hinged(2, 1, x + 2, y - 14, 14, -swing),
                piece(3, 0, x, y - 25), hinged(4, 2, x - 6, y - 24, 12, arms - swing * 0.7),
                hinged(5, 2, x + 6, y - 24, 12, -arms + swing * 0.7)]
    return encode(20, 32, 44, FARM_WORKER_IMAGES, [("01", 0), ("02", 10)], at, 22)


def mine_worker():
    # 36 x 44: "01" (frames 0-11) raises the pick overhead and strikes the
    # rock in front; the pick's head points away from the arm.
    def at(f):
        t = f / 11.0
        if t < 0.6:
            arm = -30 - 140 * math.sin(t / 0.6 * math.pi / 2)
        else:
            arm = -170 + 140 * ((t - 0.6) / 0.4) ** 2
        x, y = 14, 44
        sx, sy = x + 5, y - 23
        a = math.radians(arm)
        hand = (sx - 10 * math.sin(a), sy + 10 * math.cos(a))
        r = arm + 90
        reach = 22 / 2 - 2
        return [piece(1, 1, x - 2, y - 7), piece(2, 1, x + 2, y - 7), piece(3, 0, x, y - 26),
                piece(4, 3, hand[0] + reach * math.cos(math.radians(r)), hand[1] + reach * math.sin(math.radians(r)), r),
                hinged(5, 2, sx, sy, 12, arm)]
    return encode(20, 36, 44, MINE_WORKER_IMAGES, [("01", 0)], at, 12)


def write_workers():
    folder = os.path.join(ROOT, "Resources", "Animations")
    for name, data in (("stripe_farm_worker.sam", farm_worker()), ("stripe_mine_worker.sam", mine_worker())):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def board_scene_frames():
    frames = []
    add = lambda name, c: frames.append((name, c, False))
    add("sidebar_background_01.png", sidebar_top())
    add("sidebar_background_02.png", sidebar_tile())
    add("almanac_ico_bg.png", almanac_plate())
    add("gui_calendar_02.png", calendar_page())
    for n in (1, 2, 3):
        add("end_farm%i.png" % n, moves_left(n))
    for season in (1, 2, 3, 4):
        add("farm_timebar_0%i.png" % season, season_strip(season))
    add("farm_calendar_01.png", calendar())
    add("farm_calendar_02.png", calendar_leaf())
    add("mine_timebar_background.png", mine_background())
    for kind in (1, 2, 3):
        add("mine_timebar_bg_0%i.png" % kind, mine_strip(kind))
    add("mine_timebar_border_01.png", mine_border())
    for level in (1, 2, 3):
        add("mine_timebar_resource_0%i.png" % level, mine_resource(level))
    add("sea_puzzle_telescope_01.png", telescope_ring())
    add("sea_puzzle_telescope_02.png", telescope_view())
    add("stripe_farm_body.png", farmer_body())
    add("stripe_farm_leg.png", farmer_leg())
    add("stripe_farm_arm.png", worker_arm((90, 140, 70)))
    add("stripe_mine_body.png", miner_body())
    add("stripe_mine_leg.png", farmer_leg())
    add("stripe_mine_arm.png", worker_arm((120, 84, 50)))
    add("stripe_mine_pick.png", pick())
    return frames


def main():
    write_sheet(ROOT, "Atlases/board_scene", board_scene_frames(), 1024)
    write_workers()


if __name__ == "__main__":
    main()
