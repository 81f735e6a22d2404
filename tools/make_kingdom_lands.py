#!/usr/bin/python3
"""Writes the kingdom map's lands: the map layout documents
(Resources/Land/Greenvale.json, Resources/Land/Stonereach.json), their sprite
sheets (Resources/Atlases/Greenvale, Atlases/Stonereach), the castle
animation sheet the map always loads (Atlases/Animations_Castle: spot marks,
question mark, barrier and windmill animations, village label bars, the
plain caravan and the travel badge), the map's animations (Animations/
map_spot.sam, map_spot_02.sam, question_mark.sam, land_barrier_ford.sam,
land_windmill.sam) and the broken layouts the kingdom tests read
(tests/fixtures/land/).

Drawn with cairo (Debian's python3-cairo, hence /usr/bin/python3); the
output is the same on every run. Run from anywhere:

    /usr/bin/python3 tools/make_kingdom_lands.py

A layout places, in map points with y up: spot markers ("spots"), villages,
barriers, plain images ("items"; the first is the ground, stored at half
size), particle effects, one road image and one caravan path per obstacle,
where the caravan stands at a spot ("spotsCaravans"), decoration spots
(type 1 is the castle's) and village label places. Spot ids are those of
Config/land_slots.csv, obstacle ids those of Config/caravan.csv; a spot's
route lists its obstacles in travel order, and each obstacle's path runs
from its stop to the next stop or to the spot.
"""
import json
import math
import os

import cairo

from make_village_layouts import polyline, pt
from samwrite import encode
from sheetpack import write_sheet

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb" if isinstance(data, bytes) else "w", **({} if isinstance(data, bytes) else
                                                                  {"encoding": "utf-8", "newline": "\n"})) as f:
        f.write(data)


class CairoCanvas:
    """A cairo image surface that the sheet packer can read (straight-alpha
    rows, y down)."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
        self.cr = cairo.Context(self.surface)
        self.cr.set_antialias(cairo.ANTIALIAS_GOOD)

    def rows(self):
        self.surface.flush()
        data = self.surface.get_data()
        stride = self.surface.get_stride()
        out = []
        for y in range(self.height):
            row = []
            base = y * stride
            for x in range(self.width):
                b, g, r, a = data[base + 4 * x: base + 4 * x + 4]
                if a:
                    row.append((min(255, r * 255 // a), min(255, g * 255 // a), min(255, b * 255 // a), a))
                else:
                    row.append((0, 0, 0, 0))
            out.append(row)
        return out


def rgb(cr, colour, alpha=1.0):
    cr.set_source_rgba(colour[0] / 255, colour[1] / 255, colour[2] / 255, alpha)


def fill_stroke(cr, fill, stroke=None, width=2.0):
    rgb(cr, fill)
    if stroke:
        cr.fill_preserve()
        rgb(cr, stroke)
        cr.set_line_width(width)
        cr.stroke()
    else:
        cr.fill()


def noise(x, y, seed):
    n = (x * 374761393 + y * 668265263 + seed * 144665) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return (n & 0xFFFF) / 65535.0


# --- pictures ---------------------------------------------------------------

def village_picture(roof, active=False, houses=3):
    c = CairoCanvas(120, 96)
    cr = c.cr
    if active:
        cr.arc(60, 60, 52, 0, 2 * math.pi)
        glow = cairo.RadialGradient(60, 60, 10, 60, 60, 52)
        glow.add_color_stop_rgba(0, 1, 0.95, 0.6, 0.8)
        glow.add_color_stop_rgba(1, 1, 0.95, 0.6, 0)
        cr.set_source(glow)
        cr.fill()
    spots = [(22, 58, 30), (60, 46, 36), (96, 60, 28)][:houses]
    for x, y, w in spots:
        cr.rectangle(x - w / 2, y, w, 30)
        fill_stroke(cr, (232, 214, 178), (96, 66, 40))
        cr.move_to(x - w / 2 - 4, y + 1)
        cr.line_to(x, y - w * 0.6)
        cr.line_to(x + w / 2 + 4, y + 1)
        cr.close_path()
        fill_stroke(cr, tuple(min(255, v + 40) for v in roof) if active else roof, (70, 40, 26))
        cr.rectangle(x - 4, y + 14, 8, 16)
        fill_stroke(cr, (110, 70, 40))
    return c


# A spot's node is the finger's target: it reaches from below the spot's
# ring to the top of the flag that stands on it, so the picture holds the
# flat stone in its middle and is clear above and below.
SPOT_SIZE = (56, 96)


def spot_marker():
    w, h = SPOT_SIZE
    c = CairoCanvas(w, h)
    cr = c.cr
    cr.save()
    cr.translate(w / 2, h / 2 + 2)
    cr.scale(22, 12)
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.restore()
    fill_stroke(cr, (196, 180, 150), (120, 100, 74))
    cr.save()
    cr.translate(w / 2, h / 2)
    cr.scale(14, 7)
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.restore()
    fill_stroke(cr, (176, 156, 122))
    return c


def tree(colour, w=44, h=56):
    c = CairoCanvas(w, h)
    cr = c.cr
    cr.rectangle(w / 2 - 3, h - 16, 6, 16)
    fill_stroke(cr, (110, 74, 44))
    for dx, dy, r in ((0, -30, 16), (-9, -22, 12), (9, -22, 12)):
        cr.arc(w / 2 + dx, h + dy, r, 0, 2 * math.pi)
        fill_stroke(cr, colour, tuple(v * 2 // 3 for v in colour), 1.5)
    return c


def pine(w=34, h=60):
    c = CairoCanvas(w, h)
    cr = c.cr
    cr.rectangle(w / 2 - 3, h - 10, 6, 10)
    fill_stroke(cr, (100, 68, 40))
    for k in range(3):
        top = 4 + k * 14
        cr.move_to(w / 2, top)
        cr.line_to(w / 2 + 8 + k * 4, top + 22)
        cr.line_to(w / 2 - 8 - k * 4, top + 22)
        cr.close_path()
        fill_stroke(cr, (54, 110, 70), (34, 78, 50), 1.2)
    return c


def hill(w, h, colour):
    c = CairoCanvas(w, h)
    cr = c.cr
    cr.move_to(0, h)
    cr.curve_to(w * 0.2, h * 0.1, w * 0.8, h * 0.1, w, h)
    cr.close_path()
    grad = cairo.LinearGradient(0, 0, 0, h)
    grad.add_color_stop_rgb(0, *(min(1, v / 255 + 0.1) for v in colour))
    grad.add_color_stop_rgb(1, *(v / 255 for v in colour))
    cr.set_source(grad)
    cr.fill()
    return c


def cliffs(w=120, h=90):
    c = CairoCanvas(w, h)
    cr = c.cr
    for k, (x, top, width) in enumerate(((8, 30, 50), (40, 6, 56), (74, 24, 44))):
        cr.move_to(x, h - 4)
        cr.line_to(x + width * 0.3, top)
        cr.line_to(x + width * 0.7, top + 6)
        cr.line_to(x + width, h - 4)
        cr.close_path()
        shade = 130 + 14 * k
        fill_stroke(cr, (shade, shade - 8, shade - 20), (70, 64, 58), 2)
    return c


def ground(name, w, h, grass, grass2, water_paths, roads_hint):
    """The land at half size: grass with soft patches, a river and lakes."""
    c = CairoCanvas(w, h)
    cr = c.cr
    rgb(cr, grass)
    cr.paint()
    for k in range(int(160 * w / 480)):
        x = noise(k, 1, 11) * w
        y = noise(k, 2, 11) * h
        r = 8 + noise(k, 3, 11) * 26
        rgb(cr, grass2, 0.35)
        cr.arc(x, y, r, 0, 2 * math.pi)
        cr.fill()
    for points, width in water_paths:
        cr.move_to(*points[0])
        for p in points[1:]:
            cr.line_to(*p)
        rgb(cr, (70, 130, 190))
        cr.set_line_width(width)
        cr.set_line_join(cairo.LINE_JOIN_ROUND)
        cr.set_line_cap(cairo.LINE_CAP_ROUND)
        cr.stroke()
    return c


def road(points_by_leg, box, colour=(150, 112, 70)):
    """A dashed dirt track through the legs' points (map points, y up), drawn
    into the road's box (x0, y0, x1, y1)."""
    x0, y0, x1, y1 = box
    w, h = int(math.ceil(x1 - x0)), int(math.ceil(y1 - y0))
    c = CairoCanvas(w, h)
    cr = c.cr
    for leg in points_by_leg:
        cr.move_to(leg[0][0] - x0, y1 - leg[0][1])
        for a, b in zip(leg[1::2], leg[2::2]):
            cr.curve_to(*quad_as_cubic(cr.get_current_point(), (a[0] - x0, y1 - a[1]), (b[0] - x0, y1 - b[1])))
        rgb(cr, colour)
        cr.set_line_width(7)
        cr.set_line_cap(cairo.LINE_CAP_ROUND)
        cr.set_dash([10, 7])
        cr.stroke()
    return c


def quad_as_cubic(p0, c, p1):
    return (p0[0] + 2 / 3 * (c[0] - p0[0]), p0[1] + 2 / 3 * (c[1] - p0[1]),
            p1[0] + 2 / 3 * (c[0] - p1[0]), p1[1] + 2 / 3 * (c[1] - p1[1]), p1[0], p1[1])


def ring(w, colour, width=4):
    c = CairoCanvas(w, w)
    cr = c.cr
    cr.arc(w / 2, w / 2, w / 2 - width, 0, 2 * math.pi)
    rgb(cr, colour)
    cr.set_line_width(width)
    cr.stroke()
    return c


def flag(colour, w=28, h=44):
    c = CairoCanvas(w, h)
    cr = c.cr
    cr.rectangle(3, 2, 3, h - 2)
    fill_stroke(cr, (90, 60, 36))
    cr.move_to(6, 4)
    cr.line_to(w - 1, 11)
    cr.line_to(6, 19)
    cr.close_path()
    fill_stroke(cr, colour, (90, 30, 20), 1)
    return c


def banner(w=44, h=60):
    # The destination banner over a spot the caravan travels to.
    c = CairoCanvas(w, h)
    cr = c.cr
    cr.rectangle(w / 2 - 2, 0, 4, h)
    fill_stroke(cr, (110, 74, 44))
    cr.move_to(w / 2 + 2, 3)
    cr.line_to(w - 2, 3)
    cr.line_to(w - 2, 30)
    cr.line_to(w / 2 + 12, 24)
    cr.line_to(w / 2 + 2, 30)
    cr.close_path()
    fill_stroke(cr, (200, 50, 40), (110, 30, 20), 1.5)
    cr.move_to(2, 3)
    cr.line_to(w / 2 - 2, 3)
    cr.line_to(w / 2 - 2, 30)
    cr.line_to(w / 2 - 12, 24)
    cr.line_to(2, 30)
    cr.close_path()
    fill_stroke(cr, (200, 50, 40), (110, 30, 20), 1.5)
    return c


def question(w=36, h=48):
    c = CairoCanvas(w, h)
    cr = c.cr
    cr.arc(w / 2, h / 2, w / 2 - 1, 0, 2 * math.pi)
    fill_stroke(cr, (250, 236, 180), (150, 110, 40), 2)
    cr.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    cr.set_font_size(28)
    rgb(cr, (150, 80, 20))
    ext = cr.text_extents("?")
    cr.move_to(w / 2 - ext.width / 2 - ext.x_bearing, h / 2 + ext.height / 2)
    cr.show_text("?")
    return c


def stones(w=40, h=24):
    c = CairoCanvas(w, h)
    cr = c.cr
    for x, y, r in ((9, 14, 7), (22, 10, 8), (33, 15, 6)):
        cr.arc(x, y, r, 0, 2 * math.pi)
        fill_stroke(cr, (150, 146, 140), (90, 86, 80), 1.5)
    return c


def wave(w=60, h=16):
    c = CairoCanvas(w, h)
    cr = c.cr
    cr.move_to(2, h / 2)
    for k in range(4):
        cr.curve_to(2 + k * 14 + 4, 2, 2 + k * 14 + 10, h - 2, 2 + (k + 1) * 14, h / 2)
    rgb(cr, (230, 244, 255))
    cr.set_line_width(3)
    cr.stroke()
    return c


def windmill_body(w=40, h=64):
    c = CairoCanvas(w, h)
    cr = c.cr
    cr.move_to(10, h)
    cr.line_to(15, 14)
    cr.line_to(25, 14)
    cr.line_to(30, h)
    cr.close_path()
    fill_stroke(cr, (220, 204, 170), (100, 76, 50))
    cr.move_to(12, 16)
    cr.line_to(20, 4)
    cr.line_to(28, 16)
    cr.close_path()
    fill_stroke(cr, (150, 60, 40), (90, 36, 24))
    return c


def blades(w=64):
    c = CairoCanvas(w, w)
    cr = c.cr
    for k in range(4):
        cr.save()
        cr.translate(w / 2, w / 2)
        cr.rotate(k * math.pi / 2)
        cr.rectangle(-3, 2, 6, w / 2 - 4)
        fill_stroke(cr, (240, 232, 210), (110, 90, 60), 1.2)
        cr.restore()
    cr.arc(w / 2, w / 2, 4, 0, 2 * math.pi)
    fill_stroke(cr, (90, 60, 36))
    return c


def label_end(w=20, h=36):
    c = CairoCanvas(w, h)
    cr = c.cr
    cr.move_to(w, 2)
    cr.line_to(6, 2)
    cr.curve_to(0, 2, 0, h - 2, 6, h - 2)
    cr.line_to(w, h - 2)
    cr.close_path()
    fill_stroke(cr, (246, 228, 186), (150, 104, 50), 2)
    return c


def label_middle(w=8, h=36):
    c = CairoCanvas(w, h)
    cr = c.cr
    cr.rectangle(0, 2, w, h - 4)
    rgb(cr, (246, 228, 186))
    cr.fill()
    for y in (2, h - 2):
        cr.move_to(0, y)
        cr.line_to(w, y)
    rgb(cr, (150, 104, 50))
    cr.set_line_width(2)
    cr.stroke()
    return c


def plain_caravan(w=64, h=44):
    # The caravan without a wagon: a pack horse with its driver.
    c = CairoCanvas(w, h)
    cr = c.cr
    cr.save()
    cr.translate(30, 24)
    cr.scale(18, 9)
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.restore()
    fill_stroke(cr, (140, 96, 60), (80, 50, 30), 1.5)
    for x in (16, 22, 38, 44):
        cr.rectangle(x, 28, 3, 14)
        fill_stroke(cr, (110, 74, 44))
    cr.move_to(46, 22)
    cr.line_to(58, 8)
    cr.line_to(62, 14)
    cr.line_to(50, 28)
    cr.close_path()
    fill_stroke(cr, (140, 96, 60), (80, 50, 30), 1.5)
    for x, colour in ((24, (200, 60, 50)), (34, (70, 110, 180))):
        cr.rectangle(x - 5, 8, 10, 10)
        fill_stroke(cr, colour, (60, 40, 30), 1)
    return c


def badge_end(w=14, h=30):
    c = CairoCanvas(w, h)
    cr = c.cr
    cr.move_to(w, 1)
    cr.curve_to(0, 1, 0, h - 1, w, h - 1)
    cr.close_path()
    fill_stroke(cr, (255, 248, 226), (150, 104, 50), 1.5)
    return c


def badge_middle(w=6, h=30):
    c = CairoCanvas(w, h)
    cr = c.cr
    cr.rectangle(0, 1, w, h - 2)
    rgb(cr, (255, 248, 226))
    cr.fill()
    return c


def badge_clock(w=22, h=22):
    c = CairoCanvas(w, h)
    cr = c.cr
    cr.arc(w / 2, h / 2, w / 2 - 2, 0, 2 * math.pi)
    fill_stroke(cr, (250, 250, 240), (180, 90, 20), 2)
    cr.move_to(w / 2, h / 2)
    cr.line_to(w / 2, 5)
    cr.move_to(w / 2, h / 2)
    cr.line_to(w / 2 + 5, h / 2)
    rgb(cr, (90, 60, 36))
    cr.set_line_width(1.5)
    cr.stroke()
    return c


# --- animations --------------------------------------------------------------

def sprite(i, image, x, y, sx=1.0, sy=1.0, rotation=0.0, colour=(255, 255, 255, 255)):
    return {"id": i, "image": image, "x": x, "y": y, "sx": sx, "sy": sy, "rotation": rotation, "colour": colour}


def sam(name, rate, size, images, sections, at, frames):
    write("Resources/Animations/" + name, encode(rate, size[0], size[1], images, sections, at, frames))


def animations():
    # The spot mark: a ring that breathes around the spot. The map stands
    # the mark on its point 16% up from its bottom (y down: 84% of its
    # height), so the ring is drawn there, around the spot itself.
    sam("map_spot.sam", 24, (64, 80), [("map_spot_ring.png", 56, 56)], [("01", 0)],
        lambda f: [sprite(1, 0, 32, 0.84 * 80, 0.9 + 0.1 * math.sin(f / 24 * 2 * math.pi),
                          0.5 + 0.05 * math.sin(f / 24 * 2 * math.pi),
                          colour=(255, 255, 255, 200))], 24)
    # The destination mark: a flag that bobs over the spot.
    sam("map_spot_02.sam", 24, (40, 64), [("map_spot_flag.png", 28, 44)], [("01", 0)],
        lambda f: [sprite(1, 0, 20, 30 - 4 * abs(math.sin(f / 24 * math.pi)))], 24)
    # The question mark over a village with nothing to do.
    sam("question_mark.sam", 24, (48, 64), [("map_question_mark.png", 36, 48)], [("01", 0)],
        lambda f: [sprite(1, 0, 24, 30 - 3 * math.sin(f / 24 * 2 * math.pi),
                          rotation=6 * math.sin(f / 24 * 2 * math.pi))], 24)
    # The ford: stones and the water running over them.
    sam("land_barrier_ford.sam", 12, (120, 70),
        [("ford_stones.png", 40, 24), ("ford_wave.png", 60, 16)], [("01", 0)],
        lambda f: [sprite(1, 1, 30 + (f % 12) * 5, 20, colour=(255, 255, 255, 255 - (f % 12) * 18)),
                   sprite(2, 0, 30, 40), sprite(3, 0, 62, 46), sprite(4, 0, 92, 38),
                   sprite(5, 1, 30 + ((f + 6) % 12) * 5, 58, colour=(255, 255, 255, 255 - ((f + 6) % 12) * 18))],
        12)
    # The windmill of the first village's fields.
    sam("land_windmill.sam", 12, (70, 96), [("windmill_body.png", 40, 64), ("windmill_blades.png", 64, 64)],
        [("01", 0)], lambda f: [sprite(1, 0, 35, 62), sprite(2, 1, 35, 34, rotation=f * 7.5)], 12)


def castle_sheet():
    frames = [
        ("map_spot_ring.png", ring(56, (255, 236, 150)), False),
        ("map_spot_flag.png", flag((220, 60, 40)), False),
        ("map_question_mark.png", question(), False),
        ("gui_banner.png", banner(), False),
        ("land_spot.png", spot_marker(), False),
        ("ford_stones.png", stones(), False),
        ("ford_wave.png", wave(), False),
        ("windmill_body.png", windmill_body(), False),
        ("windmill_blades.png", blades(), False),
        ("land_village_label_01.png", label_end(), False),
        ("land_village_label_02.png", label_middle(), False),
        ("travel_caravan_02.png", plain_caravan(), False),
        ("travel_time_bg_01.png", badge_end(), False),
        ("travel_time_bg_02.png", badge_middle(), False),
        ("travel_time_bg_03.png", badge_clock(), False),
    ]
    write_sheet(ROOT, "Atlases/Animations_Castle", frames, 256)


# --- layouts -----------------------------------------------------------------

def leg(points, bend=0.12):
    """Quadratic segments through the points, bent sideways (the village
    layouts' own polyline)."""
    return polyline(points, bend)


def transform(x, y, depth=0, **more):
    # The shared transform reads a missing scale as 0: every entry gives both.
    t = {"x": x, "y": y, "depth": depth, "rotation": 0, "scaleX": 1, "scaleY": 1}
    t.update(more)
    return t


# The widest screen the game is laid out for (1136 points, design 1138): the
# map's sites stand in the first 960 points, which every screen shows, and
# its ground and scenery reach on to the right edge of the widest.
GROUND_WIDTH = 1140


class Land:
    def __init__(self, name, width, height, colours):
        self.name, self.width, self.height, self.colours = name, width, height, colours
        self.ground_width = max(width, GROUND_WIDTH)
        self.doc = {"width": width, "height": height, "spots": [], "spotsCaravans": [], "villages": [],
                    "barriers": [], "items": [], "particles": [], "roads": [], "paths": [], "decors": [],
                    "villagesLabels": []}
        self.frames = []
        self.water = []

    def frame(self, name, canvas):
        if all(name != n for n, _, _ in self.frames):
            self.frames.append((name, canvas, False))

    def spot(self, sid, x, y):
        # The marker is the same on every land: it lives in the castle sheet.
        self.doc["spots"].append({"id": sid, "imageName": "land_spot.png",
                                  "transformation": transform(x, y, 3, width=SPOT_SIZE[0], height=SPOT_SIZE[1])})

    def village(self, sid, x, y, roof, houses=3, caravan_at=None):
        name = "%s_village_%d.png" % (self.name.lower(), sid)
        self.frame(name, village_picture(roof, False, houses))
        self.frame(name.replace(".png", "_active.png"), village_picture(roof, True, houses))
        # Below the village name labels' layer (z 2), so a name is never
        # hidden under its houses.
        self.doc["villages"].append({"id": sid, "imageName": name,
                                     "transformation": transform(x, y + 30, 1, width=120, height=96)})
        if caravan_at:
            self.doc["spotsCaravans"].append({"spotId": sid, "transformation": transform(*caravan_at)})

    def barrier(self, sid, image, x, y, w, h, caravan_at=None):
        self.doc["barriers"].append({"id": sid, "imageName": image,
                                     "transformation": transform(x, y, 3, width=w, height=h)})
        if caravan_at:
            self.doc["spotsCaravans"].append({"spotId": sid, "transformation": transform(*caravan_at)})

    def item(self, name, canvas, x, y, depth=1, size=None):
        """An image placed at its centre; the transform sizes nodes from
        "width" and "height", so every entry carries its picture's size."""
        if canvas is not None:
            self.frame(name, canvas)
        known = {n: (c.width, c.height) for n, c, _ in self.frames}
        w, h = size or known[name]
        t = transform(x, y, depth, width=w, height=h)
        self.doc["items"].append({"imageName": name, "transformation": t})

    def route(self, obstacles, approach=None):
        """obstacles: (id, points, wagon); approach: the points from the
        departure to the first stop, drawn on the first road."""
        for k, (oid, points, wagon) in enumerate(obstacles):
            segments = leg(points)
            entry = {"obstacleId": oid, "path": segments}
            if not wagon:
                entry["wagon"] = False
            self.doc["paths"].append(entry)
            legs = [[(p["x"], p["y"]) for seg in segments for p in (seg if seg is segments[0] else seg[1:])]]
            if k == 0 and approach:
                legs.append([(p["x"], p["y"]) for seg in leg(approach) for p in (seg if seg is leg(approach)[0]
                                                                                   else seg[1:])])
            xs = [p[0] for l in legs for p in l]
            ys = [p[1] for l in legs for p in l]
            box = (min(xs) - 12, min(ys) - 12, max(xs) + 12, max(ys) + 12)
            name = "%s_road_%d.png" % (self.name.lower(), oid)
            self.frame(name, road([flatten(l) for l in legs], box))
            # Under the villages they lead to.
            self.doc["roads"].append({"obstacleId": oid, "imageName": name,
                                      "transformation": transform(round((box[0] + box[2]) / 2, 1),
                                                                  round((box[1] + box[3]) / 2, 1), 0,
                                                                  width=int(math.ceil(box[2] - box[0])),
                                                                  height=int(math.ceil(box[3] - box[1])))})

    def write(self):
        half_w, half_h = self.ground_width // 2, self.height // 2
        g = ground(self.name, half_w, half_h, self.colours[0], self.colours[1],
                   [([(x / 2, (self.height - y) / 2) for x, y in pts], w) for pts, w in self.water], None)
        self.frames.insert(0, ("%s_ground.png" % self.name.lower(), g, False))
        # Stored at half size and shown at twice that: the transform divides
        # the width by both scales and the height by the vertical one.
        self.doc["items"].insert(0, {"imageName": "%s_ground.png" % self.name.lower(),
                                     "transformation": transform(half_w, half_h, -10, scaleX=2, scaleY=2,
                                                                 width=half_w * 4, height=half_h * 2)})
        write("Resources/Land/%s.json" % self.name, json.dumps(self.doc, indent=2) + "\n")
        write_sheet(ROOT, "Atlases/" + self.name, self.frames, 1024)


def flatten(points):
    """A leg's points as start, control, end, control, end ..."""
    return points


def greenvale():
    # The map does not scroll: everything the player taps stands in the
    # first 960 points and in the band the screen shows (y 64 to 704), clear
    # of the bars at its top and bottom. The land itself runs on to the
    # width of a shared picture (1137 points), so that neither a wider
    # screen nor the picture shows past its edge.
    land = Land("Greenvale", 1137, 768, ((104, 150, 70), (126, 170, 84)))
    # The river runs high enough that the spot behind the ford stands above
    # the bottom bar and the kingdom's banner.
    land.water = [([(0, 190), (300, 205), (560, 205), (800, 175), (960, 165), (1140, 158)], 22)]
    # Spot 1: the first village; 2 a village site (free once its puzzles
    # are unlocked); 3 the ford, a barrier paid to pass; 4 a village site
    # whose puzzle is locked for a new player; 5 the cliffs, a barrier that
    # only tells what opens it: the end of the land's road; 6 the island
    # village's site over the ford; 7 the hollow's site beside the island, and 8 the moor's up the vale
    # behind the first village.
    for sid, x, y in ((1, 220, 330), (2, 640, 560), (3, 560, 200), (4, 850, 590), (5, 900, 470), (6, 700, 370),
                      (7, 460, 320), (8, 115, 545)):
        land.spot(sid, x, y)
    # A caravan waiting at a village stands clear of the village's name,
    # which hangs at the bottom of its houses.
    land.village(1, 220, 330, (186, 72, 52), 3, caravan_at=(335, 262))
    land.village(2, 640, 560, (70, 100, 160), 3, caravan_at=(765, 490))
    land.village(4, 850, 590, (150, 110, 60), 2, caravan_at=(800, 515))
    land.village(6, 700, 370, (230, 230, 236), 3, caravan_at=(600, 345))
    land.village(7, 460, 320, (170, 96, 44), 2, caravan_at=(430, 420))
    land.village(8, 115, 545, (112, 136, 64), 3)
    land.barrier(3, "land_barrier_ford.sam", 560, 200, 120, 70, caravan_at=(490, 250))
    land.frame("greenvale_barrier_cliffs.png", cliffs())
    land.barrier(5, "greenvale_barrier_cliffs.png", 900, 470, 120, 90, caravan_at=(830, 480))
    # Routes: spot 2 over stops 1 and 4; the ford over stop 2 (the plain
    # caravan); spot 4 over stops 3 and 5; the cliffs over stop 6 (plain);
    # spot 6 over stop 7.
    land.route([(1, [(380, 380), (460, 440), (520, 470)], True),
                (4, [(520, 470), (580, 520), (640, 545)], True)], approach=[(335, 262), (380, 380)])
    land.route([(2, [(420, 260), (490, 220), (556, 206)], False)], approach=[(335, 262), (420, 260)])
    land.route([(3, [(770, 505), (795, 520), (815, 540)], True),
                (5, [(815, 540), (830, 560), (846, 584)], True)], approach=[(765, 490), (770, 505)])
    land.route([(6, [(835, 505), (850, 495), (862, 480)], False)], approach=[(800, 515), (835, 505)])
    # The island's site over stop 7, from the ford.
    land.route([(7, [(530, 280), (600, 320), (680, 362)], True)], approach=[(490, 250), (530, 280)])
    # The hollow's site over stop 8, from the island; the moor's over stop 9, from the hollow.
    land.route([(8, [(580, 340), (550, 335), (522, 328)], True)], approach=[(600, 345), (580, 340)])
    land.route([(9, [(410, 440), (320, 500), (190, 540)], True)], approach=[(430, 420), (410, 440)])
    # Scenery.
    land.item("greenvale_hill.png", hill(360, 120, (92, 138, 64)), 800, 690, -5)
    land.item("greenvale_hill.png", None, 260, 700, -5)
    # The land beyond the sites, which the wider screens show.
    land.item("greenvale_hill.png", None, 1090, 620, -5)
    for k, (x, y) in enumerate(((120, 460), (160, 250), (420, 640), (520, 650), (40, 520), (300, 640),
                                (360, 560), (80, 620), (1000, 420), (1060, 300), (1110, 520), (990, 250),
                                (1080, 120), (1020, 560))):
        land.item("greenvale_tree.png" if k % 3 else "greenvale_pine.png",
                  tree((70, 130, 60)) if k % 3 else pine(), x, y, 1 if y > 350 else 3)
    land.item("land_windmill.sam", None, 110, 330, 3, size=(70, 96))
    land.particles = land.doc["particles"]
    land.particles.append({"imageName": "land_smoke_01.plist", "transformation": transform(250, 500, 4),
                           "removedByDecorSpotId": 2})
    land.particles.append({"imageName": "land_smoke_01.plist", "transformation": transform(780, 505, 4),
                           "removedByPathId": 3})
    land.particles.append({"imageName": "land_barrier_01.plist", "transformation": transform(900, 500, 4),
                           "removedByPathId": 6})
    # Decoration spots: 1 the castle's, 2 to 4 decorations. The map does not
    # scroll and shows its left edge and its middle band, so the castle
    # stands on the river's bank within the first screen, clear of the bars
    # and of the roads, and no piece placed on a spot covers a village or
    # its name (the island's above the castle and the gatehouse's second
    # spot, the moor's beside the first).
    for did, dtype, x, y, depth in ((1, 1, 868, 195, 3), (2, 2, 250, 440, 3), (3, 2, 700, 200, 3),
                                    (4, 3, 510, 495, 3)):
        land.doc["decors"].append({"decorSpotId": did, "decorSpotType": dtype,
                                   "transformation": transform(x, y, depth)})
    # Village 2's label sits above it; the others at their bottom centre.
    land.doc["villagesLabels"].append({"spotId": 2, "transformation": transform(640, 650)})
    land.write()


def stonereach():
    land = Land("Stonereach", 1200, 768, ((122, 132, 92), (140, 146, 110)))
    land.water = [([(0, 600), (400, 560), (800, 620), (1200, 580)], 18)]
    for sid, x, y in ((201, 360, 340), (202, 760, 420)):
        land.spot(sid, x, y)
    land.frame("stonereach_barrier_cliffs.png", cliffs())
    land.barrier(202, "stonereach_barrier_cliffs.png", 760, 420, 120, 90)
    for k, (x, y) in enumerate(((200, 200), (520, 220), (980, 300), (1080, 500), (260, 520))):
        land.item("stonereach_pine.png", pine(), x, y, 3)
    land.doc["decors"].append({"decorSpotId": 1, "decorSpotType": 1, "transformation": transform(560, 600, 3)})
    land.write()


# --- broken layouts for the tests ------------------------------------------

def fixtures():
    good_seg = [pt(0, 0), pt(5, 5), pt(10, 0)]
    docs = {
        "not_json.json": "{ \"width\": 800, \"spots\": [ {\"id\": 1,\n",
        "not_an_object.json": "[1, 2, 3]\n",
        "wrong_types.json": {"width": "wide", "height": None,
                             "spots": [{"id": "1", "imageName": 7, "transformation": "here"},
                                       {"id": 1.5, "imageName": "land_spot.png"}],
                             "villages": {"id": 1}, "barriers": [5, None, []],
                             "roads": [{"obstacleId": True, "imageName": "x.png"}],
                             "paths": [{"obstacleId": "1", "path": good_seg}],
                             "decors": [{"decorSpotId": [], "decorSpotType": {}, "transformation": []}]},
        "bad_paths.json": {"width": 800, "height": 600,
                           "paths": [{"obstacleId": 1, "path": [[pt(0, 0), pt(1, 1)]]},
                                     {"obstacleId": 2, "path": [[pt(0, 0), {"x": "left", "y": 0}, pt(2, 2)]]},
                                     {"obstacleId": 3, "path": "straight"},
                                     {"obstacleId": 4, "path": [good_seg], "wagon": "yes"},
                                     {"obstacleId": 70000, "path": [good_seg]},
                                     {"obstacleId": 5, "path": [good_seg]}]},
        "bad_values.json": {"width": 1e12, "height": -5,
                            "spots": [{"id": 70000, "imageName": "land_spot.png"},
                                      {"id": -3, "imageName": "land_spot.png"},
                                      {"id": 7, "imageName": "land_spot.png",
                                       "transformation": {"x": 1e30, "y": -1e30, "scaleX": 1e9}}],
                            "items": [{"imageName": "../../etc/passwd.sam"},
                                      {"imageName": "sub/dir.png"}],
                            "particles": [{"imageName": "../Config/land.csv"},
                                          {"imageName": "land_smoke_01.plist", "removedByPathId": 99999}]},
        "duplicates.json": {"width": 800, "height": 600,
                            "spots": [{"id": 1, "imageName": "land_spot.png", "transformation": {"x": 10, "y": 10}},
                                      {"id": 1, "imageName": "land_spot.png", "transformation": {"x": 90, "y": 90}}],
                            "spotsCaravans": [{"spotId": 1, "transformation": {"x": 1, "y": 1}},
                                              {"spotId": 1, "transformation": {"x": 2, "y": 2}}]},
    }
    for name, doc in docs.items():
        text = doc if isinstance(doc, str) else json.dumps(doc, indent=2) + "\n"
        write("tests/fixtures/land/" + name, text)


def main():
    castle_sheet()
    animations()
    greenvale()
    stonereach()
    fixtures()


if __name__ == "__main__":
    main()
