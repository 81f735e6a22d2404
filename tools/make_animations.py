#!/usr/bin/env python3
"""Draws the animations' images and writes the `.sam` animations.

Run from anywhere: python3 tools/make_animations.py
Writes, under Resources/:
  Atlases/Animations_Shine.png/.plist  images of the hourglass, cloud
      transition, kingdom-name ribbon, ribbon ends, chests, tutorial,
      almanac research and booster crate animations (loaded with the global sheets, so the loading popup can
      play at once)
  Atlases/Animations_MainMenu.png/.plist  images of the main-menu, intro
      and curtain animations, the cloud background and the skip sign
  Animations/*.sam (the mine's mole uses the board sheet's picture)
Standard library only; the output is the same on every run.
"""
import math
import os

import make_sprite_sheet as mss
from make_sprite_sheet import capsule, circle, ellipse, lerp, polygon, radial, rounded_rect, union, vertical
from samwrite import ease, encode, mix
from sheetpack import RectCanvas, write_sheet

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def noise(x, y, seed):
    return mss.noise(int(x), int(y), seed)


def smooth_noise(x, y, cell, seed):
    gx, gy = x / cell, y / cell
    x0, y0 = int(gx), int(gy)
    tx, ty = ease(gx - x0), ease(gy - y0)
    n = lambda i, j: noise(x0 + i, y0 + j, seed)
    return mix(mix(n(0, 0), n(1, 0), tx), mix(n(0, 1), n(1, 1), tx), ty)


# --- images ---

def cloud_puff(w, h, seed):
    c = RectCanvas(w, h)
    blobs = [(w * 0.3, h * 0.6, h * 0.35), (w * 0.5, h * 0.45, h * 0.42), (w * 0.72, h * 0.6, h * 0.33),
             (w * 0.5, h * 0.7, h * 0.3)]

    def colour(x, y):
        inside = max(0.0, max(1 - math.hypot(x - bx, y - by) / r for bx, by, r in blobs))
        alpha = min(1.0, inside * 3.0)
        shade = 235 + 20 * smooth_noise(x, y, 12, seed) - 30 * (y / h)
        return (shade, shade, min(255, shade + 12), 255 * alpha)
    c.fill_by(colour)
    return c


def clouds_background(w, h):
    c = RectCanvas(w, h)

    def colour(x, y):
        sky = lerp((120, 180, 236), (200, 228, 250), y / h)
        cloud = smooth_noise(x, y, 40, 7) * 0.7 + smooth_noise(x, y, 15, 8) * 0.3
        k = max(0.0, min(1.0, (cloud - 0.45) * 3))
        return lerp(sky, (250, 250, 255), k) + (255,)
    c.fill_by(colour)
    return c


def ribbon_half(w=309, h=103):
    # The left half of a banner; the right half is the same image mirrored.
    c = RectCanvas(w, h)
    red_top, red_bottom = (214, 64, 48), (160, 36, 30)
    c.paint(polygon([(0, 30), (48, 22), (60, 96), (0, 100), (22, 64)]), (130, 30, 24))
    c.paint(polygon([(40, 10), (w, 16), (w, 88), (40, 84)]), vertical(10, 88, red_top, red_bottom))
    c.paint(polygon([(40, 18), (w, 24), (w, 28), (40, 22)]), (250, 200, 90))
    c.paint(polygon([(40, 74), (w, 78), (w, 82), (40, 78)]), (250, 200, 90))
    return c


def plate_half(w, h, colour):
    # The left half of a plate: rounded on the left, cut straight on the
    # right, where the mirrored right half meets it without a seam.
    c = RectCanvas(w, h)
    c.paint(rounded_rect(2, 4, w + 20, h, 14), (70, 40, 20, 120))
    c.paint(rounded_rect(2, 2, w + 20, h - 4, 14), vertical(2, h - 4, lerp(colour, (255, 255, 255), 0.3), colour))
    c.paint(rounded_rect(8, 8, w + 20, h - 10, 10), (255, 255, 255, 50))
    return c


def hourglass_glass(w=48, h=64):
    c = RectCanvas(w, h)
    wood = (140, 90, 50)
    c.paint(rounded_rect(2, 0, w - 2, 8, 3), wood)
    c.paint(rounded_rect(2, h - 8, w - 2, h, 3), wood)
    c.paint(polygon([(8, 8), (w - 8, 8), (w / 2 + 3, h / 2), (w - 8, h - 8), (8, h - 8), (w / 2 - 3, h / 2)]),
            (210, 236, 250, 150))
    c.paint(capsule(6, 8, 6, h - 8, 1.6), wood)
    c.paint(capsule(w - 6, 8, w - 6, h - 8, 1.6), wood)
    return c


def sand(w=28, h=12):
    c = RectCanvas(w, h)
    c.paint(polygon([(0, 0), (w, 0), (w / 2, h)]), (236, 196, 110))
    return c


def tile(w=48):
    c = RectCanvas(w, w)
    c.paint(rounded_rect(1, 1, w - 1, w - 1, 6), (150, 102, 62))
    c.paint(rounded_rect(4, 4, w - 4, w - 4, 5), vertical(4, w - 4, (222, 176, 122), (196, 146, 96)))
    return c


def piece(kind, w=40):
    c = RectCanvas(w, w)
    if kind == "apple":
        c.paint(union(circle(15, 22, 11), circle(25, 22, 11), circle(20, 27, 10)),
                radial(16, 18, 22, (236, 70, 56), (150, 20, 28)))
        c.paint(capsule(20, 12, 22, 5, 1.4), (110, 70, 38))
    elif kind == "egg":
        c.paint(ellipse(20, 22, 12, 16), radial(17, 16, 20, (255, 251, 236), (222, 200, 160)))
    else:
        c.paint(polygon([(10, 12), (30, 12), (20, 38)]), vertical(10, 38, (255, 150, 40), (220, 100, 20)))
        c.paint(ellipse(20, 8, 4, 7), (74, 160, 58))
    return c


def finger(w=40, h=48):
    c = RectCanvas(w, h)
    skin = (244, 206, 170)
    c.paint(union(capsule(14, 6, 14, 30, 5), rounded_rect(8, 24, 34, 46, 9)), skin)
    c.paint(capsule(14, 6, 14, 30, 5), (255, 255, 255, 40))
    return c


def curtain_half(w=240, h=320):
    c = RectCanvas(w, h)

    def colour(x, y):
        fold = 0.5 + 0.5 * math.cos(x / w * math.pi * 6)
        base = lerp((120, 20, 30), (200, 44, 50), fold)
        return base + (255,)
    c.fill_by(colour)
    return c


def valance(w=480, h=120):
    # Tall enough to reach above the top of the tallest window: only its
    # scalloped hem shows on a short one.
    c = RectCanvas(w, h)

    def colour(x, y):
        scallop = h - 24 + 8 * math.sin(x / w * math.pi * 8)
        if y > scallop:
            return (0, 0, 0, 0)
        return lerp((150, 30, 36), (100, 16, 24), y / h) + (255,)
    c.fill_by(colour)
    return c


def sun(w=96):
    c = RectCanvas(w, w)
    c.paint(circle(w / 2, w / 2, w / 2 - 2), radial(w / 2, w / 2, w / 2, (255, 250, 200), (255, 200, 60)))
    return c


def ground(colour, w=16):
    c = RectCanvas(w, w)
    c.fill_by(lambda x, y: colour + (255,))
    return c


def hill(w, h, colour):
    c = RectCanvas(w, h)
    c.paint(ellipse(w / 2, h, w / 2, h), colour)
    return c


def castle(w=120, h=110):
    c = RectCanvas(w, h)
    stone = (150, 140, 170)
    c.paint(rounded_rect(20, 40, 100, 110, 2), stone)
    for x in (14, 86):
        c.paint(rounded_rect(x, 20, x + 20, 110, 2), lerp(stone, (0, 0, 0), 0.1))
        c.paint(polygon([(x - 2, 22), (x + 10, 2), (x + 22, 22)]), (180, 60, 60))
    c.paint(rounded_rect(50, 80, 70, 110, 8), (90, 60, 40))
    return c


def skip_sign(w=150, h=70):
    # A pale board under the word: its brown ink must read from the stage.
    c = RectCanvas(w, h)
    c.paint(rounded_rect(4, 4, w - 4, h - 4, 10), (90, 56, 30))
    c.paint(rounded_rect(8, 8, w - 8, h - 8, 8), vertical(8, h - 8, (252, 240, 214), (236, 218, 180)))
    return c


def banner_star(w=40):
    c = RectCanvas(w, w)
    points = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        r = w * 0.48 if k % 2 == 0 else w * 0.22
        points.append((w / 2 + r * math.cos(a), w / 2 + r * math.sin(a)))
    c.paint(polygon(points), (255, 230, 120))
    return c


def magnifier(w=44):
    # The almanac's research glass: a brass ring with a pale lens and a
    # wooden handle to the lower right.
    c = RectCanvas(w, w)
    c.paint(capsule(27, 27, 40, 40, 3.5), (110, 70, 38))
    c.paint(circle(18, 18, 15), (190, 150, 60))
    c.paint(circle(18, 18, 11.5), (210, 236, 250, 170))
    c.paint(ellipse(14, 13, 4, 2.5, -0.6), (255, 255, 255, 200))
    return c


def crate_body(w=160, h=110):
    # The booster's crate seen from the front: planks, two iron bands.
    c = RectCanvas(w, h)
    c.paint(rounded_rect(2, 2, w - 2, h - 2, 8), (70, 42, 22))
    c.paint(rounded_rect(6, 6, w - 6, h - 6, 5), vertical(6, h - 6, (196, 140, 84), (150, 100, 56)))
    for y in (38, 72):
        c.paint(rounded_rect(6, y - 1, w - 6, y + 1, 1), (110, 70, 38))
    for x in (24, w - 30):
        c.paint(rounded_rect(x, 4, x + 8, h - 4, 2), (120, 120, 130))
        c.paint(circle(x + 4, 16, 2), (70, 70, 80))
        c.paint(circle(x + 4, h - 16, 2), (70, 70, 80))
    return c


def crate_lid(w=170, h=40):
    c = RectCanvas(w, h)
    c.paint(rounded_rect(2, 2, w - 2, h - 2, 8), (70, 42, 22))
    c.paint(rounded_rect(6, 6, w - 6, h - 6, 5), vertical(6, h - 6, (214, 160, 100), (170, 116, 66)))
    for x in (28, w - 36):
        c.paint(rounded_rect(x, 4, x + 8, h - 4, 2), (120, 120, 130))
    return c


def light_beam(w=40, h=180):
    # A beam of light rising out of the crate, bright at its foot.
    c = RectCanvas(w, h)
    m = w / 2

    def beam(x, y):
        t = 1 - y / h
        half = 3 + (m - 4) * t
        if abs(x - m) > half:
            return (0, 0, 0, 0)
        return (255, 240, 170, int(220 * (1 - t) * (1 - abs(x - m) / half) ** 0.6))
    c.fill_by(beam)
    return c


# --- animations ---

CHEST_WOOD = [(150, 96, 50), (120, 120, 130), (190, 150, 60), (110, 60, 120)]


def chest_body(kind, w=96, h=64):
    # The chest's box seen from the front; each treasure kind has its wood.
    c = RectCanvas(w, h)
    wood = CHEST_WOOD[kind % len(CHEST_WOOD)]
    c.paint(rounded_rect(2, 2, w - 2, h - 2, 6), (60, 36, 20))
    c.paint(rounded_rect(5, 5, w - 5, h - 5, 4), vertical(5, h - 5, lerp(wood, (255, 255, 255), 0.2), wood))
    for x in (16, w - 22):
        c.paint(rounded_rect(x, 4, x + 6, h - 4, 2), (230, 190, 80))
    c.paint(rounded_rect(w / 2 - 8, 8, w / 2 + 8, 26, 3), (230, 190, 80))
    return c


def chest_lid(kind, w=96, h=40):
    c = RectCanvas(w, h)
    wood = CHEST_WOOD[kind % len(CHEST_WOOD)]
    c.paint(rounded_rect(2, 2, w - 2, h + 10, 16), (60, 36, 20))
    c.paint(rounded_rect(5, 5, w - 5, h + 10, 13), vertical(5, h, lerp(wood, (255, 255, 255), 0.35), wood))
    for x in (16, w - 22):
        c.paint(rounded_rect(x, 3, x + 6, h, 2), (230, 190, 80))
    return c


def chest_glow(w=96):
    c = RectCanvas(w, w)
    c.paint(circle(w / 2, w / 2, w / 2 - 1), radial(w / 2, w / 2, w / 2, (255, 240, 160, 230), (255, 200, 60, 0)))
    return c


def ribbon_end(w=80, h=60):
    # The swallow-tailed end of a popup's title ribbon: its fold tucked
    # behind the ribbon on the left (the popups place it there and mirror it
    # for the left end), its notch cut outwards.
    c = RectCanvas(w, h)
    c.paint(polygon([(w, 6), (0, 0), (0, h - 6), (w, h), (w - 24, h / 2)]), vertical(0, h, (200, 58, 44), (150, 34, 28)))
    c.paint(polygon([(20, 0), (0, 0), (0, h - 6), (20, h - 10)]), (120, 28, 22))
    return c


def sprite(i, image, x, y, sx=1.0, sy=1.0, rotation=0.0, colour=(255, 255, 255, 255)):
    return {"id": i, "image": image, "x": x, "y": y, "sx": sx, "sy": sy, "rotation": rotation, "colour": colour}


def write_sam(name, rate, size, images, sections, sprites_at, frames):
    data = encode(rate, size[0], size[1], images, sections, sprites_at, frames)
    folder = os.path.join(ROOT, "Resources", "Animations")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def messenger_figure(w=40, h=48):
    # The gift messenger: a little courier in a green coat with a parcel.
    c = RectCanvas(w, h)
    c.paint(capsule(15, 34, 13, 46, 3), (90, 60, 40))
    c.paint(capsule(24, 34, 27, 46, 3), (90, 60, 40))
    c.paint(rounded_rect(10, 16, 30, 38, 6), vertical(16, 38, (90, 160, 80), (50, 110, 50)))
    c.paint(circle(20, 10, 7), (244, 206, 170))
    c.paint(rounded_rect(12, 2, 28, 7, 2), (150, 40, 40))
    c.paint(rounded_rect(25, 20, 38, 31, 2), (200, 150, 80))
    c.paint(rounded_rect(30, 20, 32, 31, 0), (150, 40, 40))
    return c


def messenger():
    # 60 x 60: "01" on its way (walks off to the right, bobbing, and comes
    # round again), "02" at home (a gentle sway), both looped.
    images = [("messenger_40x48.png", 40, 48)]

    def at(f):
        if f < 16:
            t = f / 16.0
            return [sprite(1, 0, mix(24, 40, t), 30 + 2 * abs(math.sin(t * 4 * math.pi)), colour=(255, 255, 255, int(255 * (1 - t))))]
        t = (f - 16) / 16.0
        return [sprite(1, 0, 30, 30, rotation=4 * math.sin(t * 2 * math.pi))]
    write_sam("messenger.sam", 16, (60, 60), images, [("01", 0), ("02", 16)], at, 32)


def clepsidra():
    # 60 x 76: sand runs from the top bulb to the bottom one, then the glass turns.
    images = [("clepsidra_glass_48x64.png", 48, 64), ("clepsidra_sand_28x12.png", 28, 12)]

    def at(f):
        if f < 18:
            t = f / 18.0
            return [sprite(1, 1, 30, 24 + 4 * t, 1.0 - 0.8 * t, 1.0 - 0.8 * t),
                    sprite(2, 1, 30, 62 - 2 * t, 0.2 + 0.8 * t, -(0.2 + 0.8 * t)),
                    sprite(3, 0, 30, 38)]
        t = ease((f - 18) / 5.0)
        return [sprite(3, 0, 30, 38, rotation=180 * t), sprite(2, 1, 30, 62 - 2, 1, -1, rotation=180 * t)]
    write_sam("clepsidra.sam", 12, (60, 76), images, [("01", 0)], at, 24)


def cloud_transition():
    # Twelve puffs close over a 1200 x 800 screen ("01") and open again ("02").
    images = [("cloud_transition_300x180.png", 300, 180)]
    puffs = []
    for k in range(12):
        col, row = k % 4, k // 4
        tx, ty = 150 + col * 300, 130 + row * 270
        ang = math.atan2(ty - 400, tx - 600)
        puffs.append((tx, ty, tx + math.cos(ang) * 900, ty + math.sin(ang) * 700, 1.9 + 0.2 * ((k * 7) % 3)))

    def at(f):
        t = ease(f / 14.0) if f < 15 else 1.0 - ease((f - 15) / 14.0)
        return [sprite(k + 1, 0, mix(ox, tx, t), mix(oy, ty, t), s, s) for k, (tx, ty, ox, oy, s) in enumerate(puffs)]
    write_sam("cloud_transition.sam", 30, (1200, 800), images, [("01", 0), ("02", 15)], at, 30)


def kingdom_name():
    # Two halves of a banner: "01" waves gently, whole (the map loops it, the
    # share picture shows it once), "02" unrolls, "03" rolls up. The halves
    # always rise and fall together, so they meet at the middle.
    images = [("kingdom_name_309x103.png", 309, 103)]

    def at(f):
        if f < 24:
            s, wave = 1.0, math.sin(f / 24.0 * 2 * math.pi) * 3
        elif f < 34:
            s = ease((f - 24) / 9.0)
            wave = 0
        else:
            s, wave = 1.0 - ease((f - 34) / 9.0), 0
        s = max(s, 0.02)
        return [sprite(1, 0, 309 - 154.5 * s, 52 + wave, s, 1.0),
                sprite(2, 0, 309 + 154.5 * s, 52 + wave, -s, 1.0)]
    write_sam("kingdom_name.sam", 24, (618, 104), images, [("01", 0), ("02", 24), ("03", 34)], at, 44)


def tutorial(number):
    # A 3 x 2 board; the finger joins a chain of matching pieces, which pop.
    images = [("tutorial_tile_48x48.png", 48, 48), ("tutorial_apple_40x40.png", 40, 40),
              ("tutorial_egg_40x40.png", 40, 40), ("tutorial_carrot_40x40.png", 40, 40),
              ("tutorial_finger_40x48.png", 40, 48)]
    layouts = {1: [1, 1, 2, 3, 1, 2], 2: [2, 3, 3, 3, 1, 2], 3: [3, 1, 1, 2, 1, 2], 4: [1, 2, 2, 2, 3, 1]}
    chains = {1: [0, 1, 4], 2: [1, 2, 3], 3: [1, 2, 4], 4: [1, 2, 3]}
    kinds, chain = layouts[number], chains[number]
    cell = lambda k: (70 + (k % 3) * 56, 60 + (k // 3) * 56)

    def at(f):
        out = [sprite(10 + k, 0, *cell(k)) for k in range(6)]
        step = f / 8.0
        for k in range(6):
            x, y = cell(k)
            scale, alpha = 1.0, 255
            if k in chain:
                order = chain.index(k)
                if step > order:
                    scale = 1.15
                if f >= 30:
                    scale = max(0.05, 1.15 - (f - 30) / 6.0)
                    alpha = max(0, 255 - (f - 30) * 40)
            out.append(sprite(20 + k, kinds[k], x, y, scale, scale, colour=(255, 255, 255, alpha)))
        if f < 30:
            seg = min(len(chain) - 1.0, step)
            a, b = chain[int(seg)], chain[min(len(chain) - 1, int(seg) + 1)]
            (ax, ay), (bx, by) = cell(a), cell(b)
            t = seg - int(seg)
            out.append(sprite(40, 4, mix(ax, bx, t) + 12, mix(ay, by, t) + 18))
        return out
    write_sam(f"tutorial_0{number}.sam", 12, (280, 150), images, [("01", 0)], at, 40)


def main_menu():
    # The title banner with its buttons (700 x 560): "01" fresh start
    # entrance, "02" its idle loop, "03" spare, "04" returning player's
    # entrance with the level plate, "05" its idle loop, "06" leaving,
    # "07" the banner rising for the intro, "08" it holding there for the
    # intro's story lines.
    # Banner, button plates and level plate are each drawn as a left half
    # and the same image mirrored, so the scene finds a plate's centre on
    # its left half's right edge. The plates' draw order is fixed: options
    # left (first quad), options right, start left (third quad), start
    # right; the scene reads the first and third quads.
    images = [("main_menu_01_309x103.png", 309, 103), ("main_menu_01_94x73.png", 94, 73),
              ("main_menu_01_113x80.png", 113, 80), ("main_menu_01_star_40x40.png", 40, 40)]
    sections = [("01", 0), ("02", 16), ("03", 40), ("04", 48), ("05", 64), ("06", 88), ("07", 100), ("08", 116)]
    ribbon_y = 180
    # Below the ribbon's lower edge (ribbon_y + 51.5), in the scene's band
    # of 300 points where the buttons and the level plate are seen.
    start_y, options_y = 300, 390
    level_x, level_y = 140, 275

    def pair(first_id, image, half_width, x, y, s=1.0, alpha=255):
        colour = (255, 255, 255, alpha)
        return [sprite(first_id, image, x - half_width / 2 * s, y, s, 1.0, colour=colour),
                sprite(first_id + 1, image, x + half_width / 2 * s, y, -s, 1.0, colour=colour)]

    def banner(y, s=1.0, alpha=255):
        return pair(1, 0, 309, 350, y, s, alpha)

    def plates(t, alpha=255):
        # Both buttons slide down out of the ribbon, the start button first.
        out = []
        for k, (first_id, y) in enumerate(((5, start_y), (3, options_y))):
            out += pair(first_id, 1, 94, 350, mix(ribbon_y, y, ease(t - k * 0.15)), alpha=alpha)
        return sorted(out, key=lambda item: item["id"])

    def level_plate(t):
        return pair(7, 2, 113, level_x, mix(ribbon_y, level_y, ease(t)))

    def stars(f):
        return [sprite(10 + k, 3, 350 + math.cos(f / 6.0 + k * 2.1) * 200, 90 + math.sin(f / 6.0 + k * 2.1) * 30,
                       0.6, 0.6, rotation=f * 6) for k in range(3)]

    def at(f):
        if f < 16:  # fresh entrance
            t = f / 15.0
            return banner(mix(-60, ribbon_y, ease(t)), max(0.05, ease(t * 1.5))) + (plates(t * 1.4) if t > 0.4 else [])
        if f < 40:  # fresh idle
            return banner(ribbon_y + math.sin((f - 16) / 24.0 * 2 * math.pi) * 2) + plates(2) + stars(f)
        if f < 48:
            return banner(ribbon_y)
        if f < 64:  # returning entrance with the level plate
            t = (f - 48) / 15.0
            out = banner(mix(-60, ribbon_y, ease(t))) + (plates(t * 1.4) if t > 0.4 else [])
            return out + (level_plate((t - 0.5) * 2) if t > 0.5 else [])
        if f < 88:  # returning idle
            return banner(ribbon_y) + plates(2) + level_plate(1) + stars(f)
        if f < 100:  # leaving
            t = ease((f - 88) / 11.0)
            return banner(mix(ribbon_y, -100, t)) + plates(2, int(255 * (1 - t)))
        if f < 116:  # the banner rises for the intro; the plates fade
            t = ease((f - 100) / 15.0)
            return banner(mix(ribbon_y, 70, t)) + plates(2, int(255 * (1 - t)))
        # The banner waits high for the intro's story lines: "08" plays once
        # and its last frame stays until the game is entered.
        return banner(70 + math.sin((f - 116) / 12.0 * math.pi) * 2)
    write_sam("main_menu_01.sam", 24, (700, 560), images, sections, at, 128)


def intro():
    # The story intro (about 22 s at 12 fps): a sun rises over the hills, a
    # castle grows on them, stars of the kingdom appear.
    images = [("intro_01_sun_96x96.png", 96, 96), ("intro_01_hill_480x160.png", 480, 160),
              ("intro_01_hill_dark_480x160.png", 480, 160), ("intro_01_castle_120x110.png", 120, 110),
              ("main_menu_01_star_40x40.png", 40, 40), ("intro_01_ground_16x16.png", 16, 16),
              ("intro_01_ground_light_16x16.png", 16, 16)]

    def at(f):
        t = f / 12.0
        # The ground under the hills, out to the edges of the widest and the
        # tallest windows the stage is shown in (1136 wide, 768 high).
        out = [sprite(20, 5, 480, 670, 1160 / 16, 140 / 16)]
        out.append(sprite(1, 0, 480 + 60 * math.sin(t / 8), mix(520, 160, ease(t / 6)), rotation=t * 10))
        out.append(sprite(2, 2, 300 + 10 * math.sin(t / 3), 540, 1.4, 1.0))
        out.append(sprite(3, 1, 660 - 10 * math.sin(t / 3), 560, 1.4, 1.0))
        # The front hill goes on down in its own green, seamless with it.
        # It is a little narrower than the hill where it starts, so that no
        # corner of it shows past the hill's curve.
        out.append(sprite(21, 6, 660 - 10 * math.sin(t / 3), 598 + 60, 640 / 16, 120 / 16))
        if t > 6:
            s = ease((t - 6) / 3)
            out.append(sprite(4, 3, 480, 470 - 40 * s, s, s))
        for k in range(5):
            if t > 11 + k:
                out.append(sprite(10 + k, 4, 200 + k * 140, 100 + 30 * math.sin(t + k), 0.7, 0.7, rotation=t * 40))
        return out
    write_sam("intro_01.sam", 12, (960, 640), images, [("01", 0)], at, 12 * 23)


def curtain():
    # Two curtain halves and a valance over 960 x 640, long and wide enough
    # to reach the edges of a 1136 x 768 window too: "01" opens, "02" stays
    # open, "03" closes.
    images = [("curtain_01_240x320.png", 240, 320), ("curtain_01_valance_480x120.png", 480, 120)]

    def at(f):
        if f < 20:
            t = ease(f / 19.0)
        elif f < 24:
            t = 1.0
        else:
            t = 1.0 - ease((f - 24) / 19.0)
        left_x = mix(240, -120, t)
        out = [sprite(1, 0, left_x, 320, 2.05, 2.6), sprite(2, 0, 960 - left_x, 320, -2.05, 2.6)]
        out.append(sprite(3, 1, 480, mix(20, -20, t), 2.4, 1.5))
        return out
    write_sam("curtain_01.sam", 24, (960, 640), images, [("01", 0), ("02", 20), ("03", 24)], at, 44)


def ship_fire():
    # A shot between a pirate and the ship (80 x 80, "01"): a flash swells
    # and fades while a puff of smoke spreads.
    images = [("ship_fire_flash_40x40.png", 40, 40), ("cloud_transition_300x180.png", 300, 180)]

    def at(f):
        t = f / 9.0
        flash = [sprite(2, 0, 40, 40, 0.4 + 1.2 * ease(t), 0.4 + 1.2 * ease(t), rotation=f * 20,
                        colour=(255, 240, 180, int(255 * (1 - t))))]
        smoke = [sprite(1, 1, 40, 40, 0.05 + 0.2 * t, 0.05 + 0.2 * t, colour=(200, 200, 200, int(200 * (1 - t))))]
        return smoke + flash
    write_sam("ship_fire.sam", 24, (80, 80), images, [("01", 0)], at, 10)


def mole():
    # The mine's mole on its piece (96 x 96, the board sheet's own picture):
    # "01" and "02" at rest, "03" sniffing now and then, "04" chomping what it
    # ate, "move" waddling as it digs along (half a second, a step's length).
    images = [("mine_puzzle_mole.png", 96, 96)]
    sections = [("01", 0), ("02", 1), ("03", 2), ("04", 14), ("move", 26)]

    def at(f):
        if f < 2:
            return [sprite(1, 0, 48, 48)]
        if f < 14:
            t = (f - 2) / 12.0
            wiggle = math.sin(t * 4 * math.pi) * (1 - t)
            return [sprite(1, 0, 48, 48 - 2 * wiggle, 1.0, 1.0 + 0.04 * wiggle, rotation=6 * wiggle)]
        if f < 26:
            t = (f - 14) / 12.0
            chomp = math.sin(t * 3 * 2 * math.pi) * (1 - 0.5 * t)
            return [sprite(1, 0, 48, 48 + 3 * chomp, 1.0 + 0.08 * chomp, 1.0 - 0.08 * chomp)]
        t = (f - 26) / 12.0
        step = math.sin(t * 2 * 2 * math.pi)
        return [sprite(1, 0, 48, 48 - 4 * abs(step), rotation=10 * step)]
    write_sam("mine_puzzle_mole.sam", 24, (96, 96), images, sections, at, 38)


def chest(kind):
    # "open_chest_0Nb" is the box, behind the treasure; "open_chest_0Na" the
    # lid swinging open with a glow rising out of the box. Both play "01" once.
    size = (120, 120)
    body, lid, glow = f"chest_body_{kind}_96x64.png", f"chest_lid_{kind}_96x40.png", "chest_glow_96x96.png"

    def back(f):
        t = ease(min(f, 6) / 6.0)
        return [sprite(1, 0, 60, 40 - 4 * math.sin(t * math.pi), 1.0 + 0.05 * math.sin(t * math.pi), 1.0)]
    write_sam(f"open_chest_0{kind}b.sam", 24, size, [(body, 96, 64)], [("01", 0)], back, 18)

    def front(f):
        t = ease(min(f, 10) / 10.0)
        g = ease(max(f - 6, 0) / 11.0)
        return [sprite(1, 1, 60, 72 + 30 * t, 1.0, 1.0 - 1.6 * t),
                sprite(2, 0, 60, 60 + 20 * g, 0.3 + 0.9 * g, 0.3 + 0.9 * g,
                       colour=(255, 255, 255, int(255 * (1.0 - 0.6 * g))))]
    write_sam(f"open_chest_0{kind}a.sam", 24, size, [(glow, 96, 96), (lid, 96, 40)], [("01", 0)], front, 18)


def ribbon_end_anim():
    # A title ribbon's end unfolding outwards ("01", once); the popups mirror
    # it for the left end.
    def at(f):
        t = max(ease(f / 8.0), 0.05)
        return [sprite(1, 0, 40 * t, 30, t, 1.0)]
    write_sam("ribbon_01.sam", 24, (80, 60), [("ribbon_end_80x60.png", 80, 60)], [("01", 0)], at, 10)


def almanac_research():
    # 100 x 100, "01" looped: the research glass circles over the puzzle
    # it studies while a spark blinks where it looks.
    images = [("research_glass_44x44.png", 44, 44), ("ship_fire_flash_40x40.png", 40, 40)]
    frames = 36

    def at(f):
        a = f / frames * 2 * math.pi
        x, y = 50 + 16 * math.cos(a), 50 + 12 * math.sin(a)
        glint = 0.5 + 0.5 * math.sin(a * 2)
        return [sprite(1, 1, x - 4, y - 4, 0.25 + 0.25 * glint, 0.25 + 0.25 * glint, rotation=f * 10,
                       colour=(255, 255, 255, int(120 + 135 * glint))),
                sprite(2, 0, x + 6, y + 6, rotation=-10 + 8 * math.sin(a))]
    write_sam("almanac_research_anim.sam", 18, (100, 100), images, [("01", 0)], at, frames)


def booster_popup():
    # 720 x 420, "01" once (3 s at 24 fps): the booster's crate drops in,
    # shakes, throws its lid off and light pours out; the tools jump out of
    # it at 2.5 s (frame 60), so its last frames are the open, glowing crate.
    images = [("booster_crate_160x110.png", 160, 110), ("booster_lid_170x40.png", 170, 40),
              ("booster_beam_40x180.png", 40, 180), ("chest_glow_96x96.png", 96, 96),
              ("ship_fire_flash_40x40.png", 40, 40)]
    cx, floor = 360, 300

    def at(f):
        out = []
        if f < 12:
            t = ease(f / 11.0)
            y, sx, sy, turn = mix(-80, floor, t), 1.0, 1.0, 0.0
        elif f < 18:
            k = math.sin((f - 12) / 6.0 * math.pi)
            y, sx, sy, turn = floor + 6 * k, 1.0 + 0.12 * k, 1.0 - 0.12 * k, 0.0
        elif f < 40:
            k = (f - 18) / 22.0
            y, sx, sy, turn = floor, 1.0, 1.0, math.sin(f * 1.9) * (2 + 6 * k)
        else:
            y, sx, sy, turn = floor, 1.0, 1.0, 0.0
        lid_y = y - 55 * sy - 16
        if f >= 40:
            t = ease((f - 40) / 16.0)
            glow = min(1.0, (f - 40) / 10.0)
            pulse = 1 + 0.08 * math.sin(f / 3.0)
            for k in range(7):
                angle = -60 + k * 20 + 6 * math.sin(f / 9.0 + k)
                out.append(sprite(10 + k, 2, cx + math.sin(math.radians(angle)) * 90 * glow,
                                  y - 50 - math.cos(math.radians(angle)) * 90 * glow, 1.0, glow * pulse,
                                  rotation=angle, colour=(255, 255, 255, int(200 * glow))))
            out.append(sprite(20, 3, cx, y - 60, 2.6 * glow * pulse, 2.6 * glow * pulse,
                              colour=(255, 255, 255, int(230 * glow))))
        out.append(sprite(1, 0, cx, y, sx, sy, rotation=turn))
        if f < 40:
            jitter = -3 * abs(math.sin(f * 1.3)) if f >= 26 else 0
            out.append(sprite(2, 1, cx, lid_y + jitter, sx, 1.0, rotation=turn))
        elif f < 58:
            t = ease((f - 40) / 17.0)
            out.append(sprite(2, 1, cx + 260 * t, lid_y - 240 * t + 180 * t * t, 1.0 - 0.4 * t, 1.0 - 0.4 * t,
                              rotation=200 * t, colour=(255, 255, 255, int(255 * (1 - t)))))
        if f >= 44:
            for k in range(5):
                phase = (f - 44 + k * 5) % 20 / 20.0
                a = k * 1.7
                out.append(sprite(30 + k, 4, cx + math.cos(a) * 150 * phase, y - 80 - 120 * phase + 40 * math.sin(a),
                                  0.4 + 0.4 * (1 - phase), 0.4 + 0.4 * (1 - phase), rotation=f * 12,
                                  colour=(255, 255, 255, int(255 * (1 - phase)))))
        return out
    write_sam("UI_booster_popup.sam", 24, (720, 420), images, [("01", 0)], at, 72)


def main():
    shine = [
        ("clepsidra_glass_48x64.png", hourglass_glass(), False),
        ("clepsidra_sand_28x12.png", sand(), False),
        ("messenger_40x48.png", messenger_figure(), False),
        ("cloud_transition_300x180.png", cloud_puff(300, 180, 3), False),
        ("kingdom_name_309x103.png", ribbon_half(), False),
        ("tutorial_tile_48x48.png", tile(), False),
        ("tutorial_apple_40x40.png", piece("apple"), False),
        ("tutorial_egg_40x40.png", piece("egg"), True),
        ("tutorial_carrot_40x40.png", piece("carrot"), False),
        ("tutorial_finger_40x48.png", finger(), True),
        ("ship_fire_flash_40x40.png", banner_star(), False),
        ("ribbon_end_80x60.png", ribbon_end(), False),
        ("chest_glow_96x96.png", chest_glow(), False),
        ("research_glass_44x44.png", magnifier(), False),
        ("booster_crate_160x110.png", crate_body(), False),
        ("booster_lid_170x40.png", crate_lid(), False),
        ("booster_beam_40x180.png", light_beam(), False),
    ] + [(f"chest_body_{k}_96x64.png", chest_body(k), False) for k in range(4)] \
      + [(f"chest_lid_{k}_96x40.png", chest_lid(k), False) for k in range(4)]
    write_sheet(ROOT, "Atlases/Animations_Shine", shine, 512)
    menu = [
        ("main_menu_01_309x103.png", ribbon_half(), False),
        ("main_menu_01_94x73.png", plate_half(94, 73, (180, 110, 50)), False),
        ("main_menu_01_113x80.png", plate_half(113, 80, (70, 140, 80)), True),
        ("main_menu_01_star_40x40.png", banner_star(), False),
        ("intro_01_sun_96x96.png", sun(), False),
        ("intro_01_hill_480x160.png", hill(480, 160, (110, 170, 80)), False),
        ("intro_01_hill_dark_480x160.png", hill(480, 160, (80, 140, 70)), False),
        ("intro_01_castle_120x110.png", castle(), False),
        ("curtain_01_240x320.png", curtain_half(), False),
        ("curtain_01_valance_480x120.png", valance(), False),
        ("intro_01_ground_16x16.png", ground((80, 140, 70)), False),
        ("intro_01_ground_light_16x16.png", ground((110, 170, 80)), False),
        ("cloudsbg.png", clouds_background(480, 320), False),
        ("intro_skip_bg.png", skip_sign(), False),
    ]
    write_sheet(ROOT, "Atlases/Animations_MainMenu", menu, 1024)
    clepsidra()
    messenger()
    cloud_transition()
    kingdom_name()
    for number in (1, 2, 3, 4):
        tutorial(number)
    main_menu()
    intro()
    curtain()
    ship_fire()
    mole()
    for kind in range(4):
        chest(kind)
    ribbon_end_anim()
    almanac_research()
    booster_popup()


if __name__ == "__main__":
    main()
