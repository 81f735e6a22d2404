#!/usr/bin/env python3
"""Writes the village layout documents (Resources/Villages/village_NN.json)
and the broken layouts the village tests read (tests/fixtures/villages/).
All places, names and paths are our own; the output is the same every run.
Run from the repository root:

    python3 tools/make_village_layouts.py

A layout is what the village scene builds its map from: building slots
("spots": id, spot type, the decoration groups they hide and open), the
decoration sprites, animations and particles ("items", "particles"; the
last item is the ground), walk paths with their way back ("paths"), streams
and trails made of sub-paths ("streams", "trails"), the caravan's place
("caravans") and the map's scroll bounds ("bounds"). A path is a list of
quadratic Bezier segments, each three points: start, control, end.

Spot types: 1 to 3 the building sizes of Config/entities.csv, 6 the signpost, 7 the
notice board, 9 the footbridge into a closed part (only spots of type 9 open a
group: a building on a group's opener never takes a tap); 500 settlement,
501 fields, 502 mine, 503 sea, 504 portal, 505 trade port.
"""
import json
import os

GROUND_W, GROUND_H = 2048, 1536


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def pt(x, y):
    return {"x": round(x, 1), "y": round(y, 1)}


def polyline(points, bend=0.0):
    """Segments through the points; each control point is the middle of its
    segment pushed sideways by bend (0: a straight segment)."""
    segments = []
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        mx, my = (x0 + x1) / 2, (y0 + y1) / 2
        dx, dy = x1 - x0, y1 - y0
        segments.append([pt(x0, y0), pt(mx - dy * bend, my + dx * bend), pt(x1, y1)])
    return segments


def reverse(segments):
    return [[seg[2], seg[1], seg[0]] for seg in reversed(segments)]


def spot(sid, spot_type, x, y, remove=-1, unlock=None, unlocks=-1, rotation=0):
    s = {"id": sid, "spotType": spot_type, "removeGroupId": remove,
         "transformation": {"x": x, "y": y, "rotation": rotation}}
    if unlock is not None:
        s["unlockGroupId"] = unlock
        s["unlocksGroupId"] = unlocks
    return s


def item(name, x, y, depth=0, remove=-1, unlock=None, animation=False, scale=1.0):
    it = {"imageName": name, "isAnimation": animation, "removeGroupId": remove,
          "transformation": {"x": x, "y": y, "depth": depth, "rotation": 0,
                             "scaleX": scale, "scaleY": scale, "anchorX": 0.5, "anchorY": 0.5}}
    if unlock is not None:
        it["unlockGroupId"] = unlock
    return it


def ground(name):
    return item(name, GROUND_W / 2, GROUND_H / 2, scale=2.0)  # stored at half size


def path(pid, points, bend=0.08, enabled=True):
    forth = polyline(points, bend)
    p = {"id": pid, "path": forth, "oppositePath": reverse(forth)}
    if not enabled:
        p["enabled"] = False
    return p


def stream(sid, pieces, enabled=True):
    s = {"id": sid, "paths": [polyline(piece, 0.05) for piece in pieces]}
    if not enabled:
        s["enabled"] = False
    return s


def bounds(x, y, w, h):
    return {"transformation": {"x": x, "y": y, "width": w, "height": h}}


def greenvale_full(name, ground_name):
    """Every spot type, decorations in remove and unlock groups, an
    animation and a particle, enabled and disabled paths, a stream whose
    sub-paths leave a wide and a narrow gap, a sea trail, a caravan and
    bounds."""
    spots = [
        spot(0, 1, 1024, 820),                                  # the town hall
        spot(1, 2, 760, 700, remove=1),
        spot(2, 2, 1290, 700, remove=2),
        spot(3, 3, 880, 980),
        spot(19, 9, 1030, 960, unlock=-1, unlocks=3),           # the footbridge that opens group 3
        spot(4, 3, 1180, 990, unlock=3),                        # locked until then
        spot(5, 2, 620, 930, unlock=3, remove=4),
        spot(6, 2, 1420, 930, remove=5, rotation=0),
        spot(20, 9, 1400, 430, unlock=-1, unlocks=6),           # the footbridge over the stream: the port's group
        spot(16, 6, 1180, 545),                                 # the signpost
        spot(17, 7, 1380, 600),                                 # the notice board (the rewarded ad)
        spot(18, 8, 1880, 352),                                 # the ship's jetty, at the sea below the stream
        spot(10, 500, 1024, 1180),                              # settlement: leaderboards
        spot(11, 501, 420, 620),                                # fields: farm board
        spot(12, 502, 1640, 1120),                              # mine
        spot(13, 503, 1700, 430),                               # sea
        spot(14, 504, 330, 1130),                               # portal
        spot(15, 505, 1500, 330, unlock=6),                     # trade port, opened by spot 20
    ]
    items = [
        item("deco_bush_01.png", 740, 690, remove=1),
        item("deco_bush_02.png", 785, 715, remove=1),
        item("deco_rock_01.png", 1300, 690, remove=2),
        item("deco_bush_01.png", 610, 925, remove=4),
        item("deco_stump_01.png", 1430, 925, remove=5),
        item("deco_fence_01.png", 1180, 1040, unlock=3),
        item("deco_fence_01.png", 640, 980, unlock=3),
        item("deco_pier_01.png", 1500, 380, unlock=6),
    ]
    trees = [(180, 420), (260, 1350), (520, 1420), (1880, 900), (1960, 1300), (880, 520), (1160, 500),
             (1820, 1420), (120, 860), (1560, 760)]
    for i, (x, y) in enumerate(trees):
        items.append(item("deco_tree_%02d.png" % (1 + i % 3), x, y, scale=0.9 + 0.05 * (i % 3)))
    for i, (x, y) in enumerate([(980, 1320), (1120, 1360), (700, 1250)]):
        items.append(item("deco_flowers_%02d.png" % (1 + i % 2), x, y))
    items.append(item("herold.sam", 960, 1120, animation=True))
    items.append(ground(ground_name))
    particles = [{"particleName": "village_snow_01.plist", "removeGroupId": -1,
                  "transformation": {"x": GROUND_W / 2, "y": GROUND_H, "rotation": 0}},
                 {"particleName": "puff_particle.plist", "removeGroupId": -1, "unlockGroupId": 6,
                  "transformation": {"x": 1520, "y": 360, "rotation": 0}}]
    paths = [
        path(1, [(60, 560), (420, 600), (760, 640), (1024, 700), (1290, 640), (1700, 600), (1990, 560)]),
        path(2, [(1024, 700), (1000, 860), (880, 1060), (640, 1200), (330, 1180)], bend=0.1),
        path(3, [(1024, 860), (1200, 1060), (1420, 1110), (1640, 1180)], bend=-0.08, enabled=False),
        path(4, [(1990, 1240), (1500, 1260), (1024, 1260), (560, 1300), (60, 1320)], bend=0.04),
    ]
    # Three pieces: a wide gap (140) after the first, a narrow one (24) after the second.
    streams = [stream(1, [[(40, 300), (300, 330), (560, 360)],
                          [(700, 370), (900, 380), (1100, 400)],
                          [(1124, 402), (1400, 420), (1700, 470), (2000, 500)]]),
               stream(2, [[(1990, 1480), (1500, 1450)], [(1460, 1448), (1000, 1460)]], enabled=False)]
    trails = [stream(1, [[(1300, 140), (1600, 180), (1900, 220), (2040, 260)]]),
              stream(2, [[(2040, 100), (1700, 90), (1400, 120)]], enabled=False)]
    return {"name": name, "spots": spots, "items": items, "particles": particles, "paths": paths,
            "streams": streams, "trails": trails,
            "caravans": [{"transformation": {"x": 300, "y": 590, "rotation": 0}}],
            "bounds": [bounds(GROUND_W / 2, GROUND_H / 2, GROUND_W, GROUND_H)]}


def greenvale_plain(name, ground_name):
    """No caravan and no streams: the caravan, when there is one, starts at
    the last path that runs left to right."""
    # Six spots of the middle size: the two granaries, two sheepfolds, the
    # mill and the bell tower this village sells all find one, in whatever
    # order the player builds them; three small ones for the well, the mine
    # hall and the museum.
    spots = [spot(0, 1, 1024, 780), spot(1, 2, 700, 760, remove=1), spot(2, 2, 1340, 760),
             spot(5, 2, 1320, 1000), spot(6, 2, 1640, 830), spot(7, 2, 480, 880), spot(8, 2, 1000, 450),
             spot(3, 3, 1024, 1040), spot(9, 3, 1420, 540), spot(17, 9, 560, 1060, unlock=-1, unlocks=2),
             spot(4, 3, 760, 1060, unlock=2, remove=3),
             spot(10, 500, 1024, 1220), spot(11, 501, 380, 560), spot(12, 502, 1660, 1100),
             spot(13, 503, 1720, 420), spot(14, 504, 320, 1120), spot(16, 6, 900, 700),
             spot(15, 505, 1540, 300)]
    items = [item("deco_bush_02.png", 690, 750, remove=1), item("deco_rock_01.png", 770, 1050, remove=3),
             item("deco_fence_01.png", 780, 1100, unlock=2)]
    for i, (x, y) in enumerate([(200, 380), (300, 1400), (1850, 880), (1900, 1360), (1200, 480)]):
        items.append(item("deco_tree_%02d.png" % (1 + i % 3), x, y))
    items.append(ground(ground_name))
    paths = [path(1, [(60, 620), (500, 660), (1024, 680), (1500, 660), (1990, 620)]),
             path(2, [(1024, 680), (900, 900), (760, 1120), (320, 1140)], bend=0.1),
             path(3, [(1990, 1300), (1024, 1300), (60, 1320)], bend=0.03, enabled=False)]
    return {"name": name, "spots": spots, "items": items, "paths": paths,
            "bounds": [bounds(GROUND_W / 2, GROUND_H / 2, GROUND_W, GROUND_H)]}


def stonereach(name, ground_name):
    doc = greenvale_full(name, ground_name)
    doc["caravans"] = [{"transformation": {"x": 1600, "y": 190, "rotation": 0}}]  # at the sea trail
    for it in doc["items"]:
        # Its own frames (a frame name lives in one sheet only): pines and rocks for trees and bushes.
        it["imageName"] = (it["imageName"].replace("deco_tree", "deco_pine").replace("deco_bush", "deco_rock")
                           .replace("deco_", "deco_stone_"))
    return doc


# Broken layouts for the tests: each shows one fault the reader must survive.
def fixtures():
    seg = polyline([(0, 100), (200, 120)], 0.1)
    good_path = {"id": 1, "path": seg, "oppositePath": reverse(seg)}
    out = {
        "not_json.json": '{"spots": [{"id": 1, "spotType": 2,',
        "duplicate_spots.json": {"spots": [spot(4, 2, 10, 20), spot(4, 3, 30, 40), spot(5, 1, 50, 60)]},
        "broken_paths.json": {
            "spots": [spot(1, 2, 10, 10)],
            "paths": [good_path,
                      {"id": 2, "path": [[pt(0, 0), pt(5, 5)]], "oppositePath": [[pt(5, 5), pt(0, 0)]]},
                      {"id": 3, "path": [[pt(0, 0), {"x": "a", "y": 1}, pt(9, 9)]],
                       "oppositePath": reverse(seg)},
                      {"id": 4, "path": [], "oppositePath": []},
                      {"id": 5, "path": seg}],
            "streams": [{"id": 1, "paths": [seg, []]}, {"id": 2, "paths": [seg, seg]}],
            "trails": [{"id": 1, "paths": "none"}]},
        "no_caravan_candidate.json": {
            "spots": [spot(1, 2, 10, 10)],
            "paths": [{"id": 1, "path": reverse(seg), "oppositePath": reverse(seg)}]},
    }
    for name, doc in out.items():
        text = doc if isinstance(doc, str) else json.dumps(doc, indent=4) + "\n"
        write("tests/fixtures/villages/" + name, text)


def main():
    layouts = {
        "village_01.json": greenvale_full("village_01", "village_ground_01.png"),
        "village_02.json": greenvale_plain("village_02", "village_ground_02.png"),
        "village_03.json": stonereach("village_03", "village_ground_03.png"),
        # The island village is laid out as the mill's is, on its ground: its six middle spots take the
        # granaries, the sheepfolds, the lighthouse and the bell tower.
        "village_05.json": greenvale_plain("village_05", "village_ground_02.png"),
        # The hollow (village 4) is laid out as the miners' village is, on its ground and among its pines; its
        # three unlocked middle spots take the granary, the sheepfold and the bell tower, a small one the well.
        "village_04.json": stonereach("village_04", "village_ground_03.png"),
        # The moor (village 7) is laid out as the mill's village is, on its ground.
        "village_07.json": greenvale_plain("village_07", "village_ground_02.png"),
    }
    for name, doc in layouts.items():
        write("Resources/Villages/" + name, json.dumps(doc, indent=4) + "\n")
    fixtures()


if __name__ == "__main__":
    main()
