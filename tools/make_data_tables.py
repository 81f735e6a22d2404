#!/usr/bin/env python3
"""Writes the game's data tables (Resources/Config/*.csv, except the texts and
the sound and music tables), the layered-puzzle layouts (Puzzles_xml/), the
building layouts (Buildings_xml/) and the village layout documents
(Villages/). All names and numbers are our own. Run from the repository root:

    python3 tools/make_data_tables.py

Every table is written whole each run, so the tables stay consistent with
each other: ids named in one table are defined here in the table they name.
"""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources")



# The tutorial's dialogs: per dialog its lines as (speaker, position code,
# shown once, dark bubble). Speakers: 2116 the herald, 2130 the farmhand,
# 2121 the bosun. Their texts are "dlg_tut_<dialog>_<line>".
TUTORIAL_DIALOGS = [
    # The second level's lesson, once its level-up popup has closed.
    (2, [(2116, 1, 1, 0)]),
    (5, [(2116, 1, 1, 0), (2130, 2, 1, 0)]),
    (6, [(2130, 2, 1, 0)]),
    (10, [(2130, 3, 1, 0)]),
    (11, [(2130, 3, 1, 1)]),
    (49, [(2130, 2, 1, 0)]),
    (67, [(2116, 1, 1, 0), (2116, 1, 1, 0)]),
    (114, [(2116, 4, 1, 0)]),
    (115, [(2130, 2, 1, 0)]),
    (123, [(2121, 4, 1, 0)]),
    (169, [(2121, 3, 1, 1)]),
    (173, [(2121, 1, 1, 0)]),
    (174, [(2121, 3, 1, 1)]),
    (180, [(2121, 3, 1, 1)]),
    (183, [(2121, 3, 1, 1)]),
    (191, [(2121, 4, 1, 0)]),
    (194, [(2116, 1, 1, 0)]),
    (195, [(2116, 1, 1, 0)]),
    (217, [(2116, 4, 1, 0)]),
    (222, [(2121, 2, 1, 0)]),
    (242, [(2116, 1, 1, 0)]),
    (243, [(2116, 4, 1, 1)]),
    (246, [(2116, 2, 1, 0)]),
    (247, [(2116, 3, 1, 0)]),
    (249, [(2130, 1, 1, 0)]),

    # The scripts of the village's buildings, board entries, portal and
    # leaderboards' ways in.
    (8, [(2116, 2, 1, 0)]),
    (124, [(2116, 2, 1, 0)]),
    (126, [(2116, 4, 1, 0)]),
    (127, [(2121, 4, 1, 0)]),
    (133, [(2130, 2, 1, 0)]),
    (137, [(2121, 2, 1, 0)]),
    (138, [(2121, 2, 1, 0)]),
    (216, [(2116, 4, 1, 0)]),

    # The scripts of the almanac and the village's features.
    # The book's lesson points at the bar's book button (bottom left): its herald speaks from the right.
    (3, [(2116, 4, 1, 0), (2116, 4, 1, 0)]),
    (117, [(2116, 4, 1, 0)]),
    (118, [(2116, 4, 1, 0)]),
    (119, [(2116, 4, 1, 0), (2116, 4, 1, 0)]),
    (120, [(2116, 4, 1, 0)]),
    (129, [(2116, 1, 1, 0)]),
    (130, [(2116, 1, 1, 0)]),
    (140, [(2116, 4, 1, 0)]),
    (165, [(2116, 2, 1, 0)]),
    (241, [(2116, 1, 1, 0), (2116, 1, 1, 0)]),

    # The scripts of the kingdom map.
    (21, [(2116, 1, 1, 0), (2116, 1, 1, 0)]),
    (122, [(2121, 3, 1, 0), (2116, 1, 1, 0)]),
    (125, [(2116, 1, 1, 0)]),
    (223, [(2116, 1, 1, 0), (2116, 1, 1, 0)]),
    (224, [(2116, 1, 0, 0)]),
    (248, [(2130, 2, 1, 0)]),
    # The camp's herald asks for the carved signpost (the signpost lesson follows the line).
    (9, [(2116, 1, 1, 0)]),
    # The next village's teaser, said once a village is finished and the road on asks for pieces not found yet.
    (245, [(2116, 1, 1, 0)]),
    # Said once the second village's mine hall stands: the mine's lesson follows.
    (18, [(2130, 2, 1, 0)]),
    # Said once a village's mine lift stands: runes buy a deeper start (the mine tier's lesson follows).
    (45, [(2116, 1, 1, 0)]),

    # The scripts of the boards.
    (7, [(2130, 2, 1, 0)]),
    (22, [(2130, 2, 1, 0)]),
    (116, [(2130, 2, 1, 0)]),
]

def write(relative, text):
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="") as f:
        f.write(text)


def table(name, header, rows, empty_ok=False):
    """Cells are never empty (an empty cell would shift the later ones),
    except in tables read with every separator counted (empty_ok)."""
    lines = [",".join(header)]
    for row in rows:
        cells = [str(c) for c in row]
        assert empty_ok or all(c != "" for c in cells), (name, row)
        assert all("," not in c for c in cells), (name, row)
        lines.append(",".join(cells))
    write("Config/" + name, "\n".join(lines) + "\n")


def lst(*items):
    return ";".join(str(i) for i in items) if items else "-1"


# ---------------------------------------------------------------------------
# Puzzle kinds. (id, board, group, category, name, image, result group,
# chain per result, min chain, resource, pieces per resource, tier, coins,
# discoverable, extra) -- extra holds the less common columns.
FARM, MINE, SEA = 1, 2, 3
P = []


def puzzle(pid, board, group, category, name, result=-1, per_result=0, min_chain=3, resource=-1, per_resource=-1,
           tier=1, coins=1, discoverable=0, **extra):
    P.append(dict(id=pid, board=board, group=group, category=category, name=name, result=result,
                  per_result=per_result, min_chain=min_chain, resource=resource, per_resource=per_resource,
                  tier=tier, coins=coins, discoverable=discoverable, **extra))


# Farm: crops (category 3, what rats eat), livestock (category 4, what wolves
# eat), the result chains, the animals and the weeds. The kinds a joker
# stands for carry the colour it takes on for them.
# Meeting the first clover opens the farm's tool list: the tools that wait for
# the player's pick (switch, 3x3, triangle, a whole group; action 85).
puzzle(1, FARM, 1, 1, "clover", result=2, per_result=3, coins=1, sort=1, tint=(110, 185, 80),
       unlock_actions=(85, 1042, 0, 85, 1043, 0, 85, 1044, 0, 85, 1045, 0))
puzzle(2, FARM, 2, 1, "haycock", result=3, per_result=3, tier=2, coins=2, sort=2)
puzzle(3, FARM, 3, 1, "haystack", tier=3, coins=5, sort=3)
puzzle(4, FARM, 4, 3, "barley", result=5, per_result=4, resource=1, per_resource=3, coins=1, sort=4,
       unlocks=9, chance=0.25, sounds=(81, 82), properties=(1,), tint=(230, 190, 80))
puzzle(9, FARM, 4, 3, "spelt", result=5, per_result=4, resource=1, per_resource=3, coins=1, discoverable=1, sort=5,
       research=40, research_costs=(1, 10), unlock_price=25, tint=(210, 170, 90), unlock_kind=1, speedup=100)
puzzle(5, FARM, 5, 1, "sheaf", tier=2, coins=3, sort=6)
# A chain of puddles takes every puddle on the farm.
puzzle(6, FARM, 6, 1, "puddle", coins=0, sort=7, properties=(8,))
puzzle(7, FARM, 7, 4, "ewe", resource=2, per_resource=4, coins=2, sort=8, unlocks=10, chance=0.3,
       properties=(2,), tint=(225, 220, 200))
puzzle(10, FARM, 7, 4, "nanny_goat", resource=2, per_resource=4, coins=2, discoverable=1, sort=9, rarity=1,
       tint=(190, 170, 140), unlock_kind=1)
puzzle(8, FARM, 8, 3, "turnip", resource=3, per_resource=3, coins=1, sort=10, properties=(5,), tint=(170, 90, 170))
puzzle(12, FARM, 12, 3, "marigold", coins=1, sort=11, properties=(3, 4), tint=(240, 150, 40))
# The obstacles' wake-up chances per move; the bramble patch (category 11)
# and the ivy patch (category 10) are what the two growers spread over; the
# gift basket opens with a tap; the field map and chest sit in the treasure
# groups of list 0 (1000 and 1100), where the map tool finds them. A hay bale
# under a map or a chest never pushes it off (property 6): the hunt would be
# lost with nothing to show for it.
puzzle(34, FARM, 34, 0, "wolf", min_chain=99, coins=0, sort=40, activation=0.3)
puzzle(35, FARM, 35, 0, "rat", min_chain=99, coins=0, sort=41, activation=0.3)
puzzle(80, FARM, 80, 0, "leaper_frog", min_chain=99, coins=0, sort=42, activation=0.2)
puzzle(246, FARM, 246, 0, "creeping_thistle", min_chain=3, coins=0, sort=43, activation=0.25)
puzzle(249, FARM, 249, 0, "bramble_grower", min_chain=99, coins=0, sort=44, activation=0.3)
puzzle(250, FARM, 250, 0, "ivy_grower", min_chain=99, coins=0, sort=45, activation=0.3)
puzzle(263, FARM, 263, 0, "hay_bale", min_chain=99, coins=0, sort=46, activation=0.15,
       particles=("straw_particle.plist",))
puzzle(265, FARM, 265, 0, "moss", min_chain=3, coins=0, sort=47, activation=0.3)
puzzle(26, FARM, 26, 11, "bramble_patch", coins=1, sort=51)
puzzle(27, FARM, 27, 10, "ivy_patch", coins=1, sort=52)
puzzle(245, FARM, 245, 0, "gift_basket", min_chain=1, coins=0, sort=48)
# Meeting the first field map opens the farm's instant tools (action 85): the
# take-back, the scythe and the lantern, which lights up the next map.
puzzle(85, FARM, 1000, 0, "field_map", min_chain=99, coins=0, sort=49, properties=(6,),
       unlock_actions=(85, 1039, 0, 85, 1040, 0, 85, 1041, 0))
puzzle(103, FARM, 1100, 0, "field_chest", min_chain=99, coins=0, chest=1, sort=50, properties=(6,))
# The first village's old map and its chest: never drawn, only brought to the
# first village's fields by the lesson of the castle's gatehouse.
puzzle(88, FARM, 88, 0, "old_map", min_chain=99, coins=0, sort=53, properties=(6,))
puzzle(106, FARM, 106, 0, "old_chest", min_chain=99, coins=0, chest=1, sort=54, properties=(6,))
# Grass: the second village's site waits for it (beside barley and the ewe);
# the almanac sells it for gold in the first village.
puzzle(159, FARM, 159, 1, "grass", coins=1, discoverable=1, sort=55, unlock_price=60, unlock_kind=7,
       tint=(120, 190, 70))
puzzle(269, FARM, 269, 2, "scarecrow_joker", per_result=3, coins=0, sort=51, connect_groups=(1, 4, 7, 8, 12), layered=True,
       tint=(200, 160, 90))
# Mine: rubble, coal and the ore chain, nuggets and runes, hard rock, gas,
# the mole, lava and the rune morphers.
# Rubble is the mine's plainest stone: a chain of it pays a coin a piece, as
# every stone the player clears does.
# The first rubble met opens the mine's own tools: the lodestone and the charcoal kiln (action 85).
puzzle(11, MINE, 11, 1, "rubble", coins=1, sort=60, unlock_actions=(85, 1046, 0, 85, 1047, 0))
puzzle(13, MINE, 13, 1, "coal", result=14, per_result=4, resource=4, per_resource=3, coins=1, sort=61)
puzzle(14, MINE, 14, 2, "copper_ore", result=15, per_result=4, resource=5, per_resource=3, tier=2, coins=2, sort=62)
puzzle(15, MINE, 15, 2, "silver_ore", result=16, per_result=4, resource=6, per_resource=2, tier=3, coins=4, sort=63)
puzzle(16, MINE, 16, 2, "gold_ore", resource=7, per_resource=2, tier=4, coins=8, sort=64)
puzzle(17, MINE, 17, 2, "iron_ore", resource=5, per_resource=4, coins=2, sort=65)
puzzle(18, MINE, 18, 2, "amethyst", coins=6, discoverable=1, sort=66, layered=True, tint=(150, 90, 210),
       required_village=2, unlock_kind=4)
# Finding the moonstone teaches the village's miners to break up gas on
# warning: action 64 lets active gas into chains (the village's chain rule).
# Researched (coal pays for it), it wins the moonstone crest.
puzzle(19, MINE, 19, 2, "moonstone", coins=10, discoverable=1, sort=67, rarity=1, unlock_currency=2,
       unlock_price=15, unlock_actions=(64, 1, 0), unlock_kind=7, research=40, research_costs=(4, 10), speedup=100)
puzzle(20, MINE, 20, 1, "gold_nugget", tier=6, coins=25, free=-1, sort=68)
puzzle(21, MINE, 21, 1, "rune_shard", tier=7, coins=0, runes=1, free=-1, sort=69)
# Bedrock takes no chain: it never falls in, it is only what a gas blast
# and burning lava leave (a tool or a blocked mine clears it).
puzzle(37, MINE, 37, 0, "bedrock", min_chain=99, coins=0, sort=70)
# Gas on warning joins no chain until the village's chain rule lets it (the
# moonstone's discovery does): until then a warned patch must be broken up
# before it warns, or it explodes.
puzzle(36, MINE, 36, 0, "gas", min_chain=3, coins=0, sort=71)
# The mole is animated: it rests, sniffs now and then, chomps and waddles.
puzzle(81, MINE, 81, 0, "mole", min_chain=99, coins=0, sort=72, activation=0.35, animated=2)
puzzle(264, MINE, 264, 0, "lava", min_chain=99, coins=0, sort=73, activation=0.5)
# A chain from a rune takes the ores and earth around it.
RUNE_LINKS = (11, 13, 14, 15, 16, 17)
puzzle(254, MINE, 254, 0, "rune_stone_ash", min_chain=99, coins=0, sort=74, connect_groups=RUNE_LINKS)
puzzle(255, MINE, 255, 0, "rune_stone_oak", min_chain=99, coins=0, sort=75, connect_groups=RUNE_LINKS)
puzzle(256, MINE, 256, 0, "rune_stone_elm", min_chain=99, coins=0, sort=76, connect_groups=RUNE_LINKS)
puzzle(90, MINE, 90, 0, "cave_map", min_chain=99, coins=0, sort=77)
puzzle(108, MINE, 108, 0, "cave_chest", min_chain=99, coins=0, chest=2, sort=78)
# Sea: the two sea lines (28 and 23 at their roots), the ship, rocks and the
# bonus island, the whirl and the pirates with their boss.
# The first swell met opens the sea's own tools: the hourglass, the spyglass and the grappling hook (action 85).
puzzle(28, SEA, 28, 1, "swell", result=29, per_result=3, coins=1, sort=80,
       unlock_actions=(85, 1048, 0, 85, 1049, 0, 85, 1050, 0))
puzzle(29, SEA, 29, 2, "breaker", result=30, per_result=3, tier=2, coins=2, sort=81)
puzzle(30, SEA, 30, 3, "roller", tier=3, coins=4, sort=82)
puzzle(23, SEA, 23, 1, "shallows", result=24, per_result=3, coins=1, sort=83)
puzzle(24, SEA, 24, 2, "kelp_bed", result=25, per_result=3, tier=2, coins=2, sort=84, resource=8, per_resource=3)
puzzle(25, SEA, 25, 3, "pearl_bank", tier=3, coins=5, sort=85)
# The sea coin (33) and rune (121) are taken at the end of the board; the
# ship (38) sails across both lines and chests and needs one piece to move;
# a pirate's wake-up value is also its hit points (the boss's range is a
# tuning value) and sinking one is worth experience; the sea's map and chest sit in the treasure groups of list 0
# (3000 and 3100), where the bonus island finds its chest.
puzzle(33, SEA, 33, 1, "sea_coin", tier=6, coins=25, free=-1, sort=86)
puzzle(121, SEA, 121, 1, "sea_rune", tier=7, coins=0, runes=1, free=-1, sort=87)
puzzle(38, SEA, 38, 0, "ship", min_chain=2, coins=0, sort=88, connect_groups=(28, 29, 30, 23, 24, 25))
puzzle(247, SEA, 247, 0, "whirl", min_chain=99, coins=0, sort=89, activation=0.4)
# The first pirate sloop met opens the ship's cannon, whose shot sinks it (action 85).
puzzle(251, SEA, 251, 0, "pirate_sloop", min_chain=99, coins=0, sort=90, activation=1, experience=5,
       unlock_actions=(85, 1080, 0))
puzzle(252, SEA, 252, 0, "pirate_brig", min_chain=99, coins=0, sort=91, activation=2, experience=10)
puzzle(253, SEA, 253, 0, "pirate_admiral", min_chain=99, coins=0, sort=92, activation=3, experience=30)
puzzle(95, SEA, 3000, 0, "sea_map", min_chain=99, coins=0, sort=93)
puzzle(113, SEA, 3100, 0, "sea_chest", min_chain=99, coins=0, chest=3, sort=94)

BOARD_NAME = {FARM: "farm", MINE: "mine", SEA: "sea"}
# The farm's crops, livestock and result pieces leave the board in a puff
# (kinds that name their own removal particles keep them).
FARM_PUFF = ("puff_particle.plist",)


def puzzle_rows():
    rows = []
    for p in sorted(P, key=lambda p: p["id"]):
        image = "%s_puzzle_%s.png" % (BOARD_NAME[p["board"]], p["name"])
        sounds = p.get("sounds", ({FARM: 20, MINE: 72, SEA: 80}[p["board"]],))
        rows.append([
            p["id"], p["board"], p["group"], p["category"], "puzzle_%s" % p["name"], image,
            1 if p["board"] == FARM and p["category"] in (3, 4) else 0,   # 6 season images
            lst(*sounds),                                                  # 7
            lst(*p.get("particles", FARM_PUFF if p["board"] == FARM and p["category"] in (1, 3, 4) else ())),  # 8
            lst(*p.get("connect_groups", ())),                             # 9
            p["min_chain"], p["result"], p["per_result"], p["resource"],  # 10-13
            p["per_resource"], p["tier"], p["coins"],                      # 14-16
            2 if p["result"] != -1 else 0,                                 # 17 result experience
            p.get("free", 0),                                              # 18
            p.get("activation", 0.05 if p["id"] in (7, 10) else 0),        # 19 jump / wake-up chance
            p.get("experience", 1 if p["coins"] > 0 else 0),               # 20 collect experience
            p.get("chest", -1),                                            # 21 chest image number
            p.get("chance", 0),                                            # 22 unlock chance
            p.get("unlocks", -1),                                          # 23
            p.get("runes", 0),                                             # 24
            p["discoverable"], p.get("rarity", 0),                         # 25, 26
            p.get("unlock_currency", 1), p.get("unlock_price", 0),         # 27, 28
            p.get("research", 0),                                          # 29
            lst(*p.get("research_costs", ())),                             # 30
            p["sort"],                                                     # 31
            lst(*p.get("connect_ids", ())),                                # 32 connection puzzle ids
            lst(*p.get("unlock_actions", ())),                             # 33 unlock actions
            lst(*p.get("properties", ())),                                 # 34
            "info_%s" % p["name"],                                         # 35
            p.get("animated", 0), p.get("speedup", 0), 0,                  # 36 animated, 37 research speed-up runes, 38
            p.get("unlock_kind", -1), 0,                                   # 39 almanac unlock kind, 40
            p.get("required_village", -1),                                 # 41
            1 if p.get("layered") else 0,                                  # 42
            lst(*p["tint"]) if "tint" in p else -1,                        # 43
            1 if p["id"] in (4, 7) else 0,                                 # 44 respawn cooldown
        ])
    return rows


LAYERED = {p["id"]: p for p in P if p.get("layered")}


def layout_xml(name, width, height, items):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<object name="%s" width="%d" height="%d" anchorX="0.5" anchorY="0" groundAnchor="0.1">' % (
                 name, width, height),
             '  <items>']
    for item in items:
        attrs = " ".join('%s="%s"' % (k, v) for k, v in item.items())
        lines.append("    <item %s/>" % attrs)
    lines += ["  </items>", "</object>", ""]
    return "\n".join(lines)


def write_puzzle_layouts():
    for pid, p in LAYERED.items():
        base = "%s_puzzle_%s" % (BOARD_NAME[p["board"]], p["name"])
        # Parts sit in the layout's own space (origin at its lower left):
        # the base fills it, centred.
        centre = 48
        items = [
            dict(image=base + "_base.png", x=centre, y=centre, scaleX=1, scaleY=1, anchorX=0.5, anchorY=0.5, depth=0),
            dict(image=base + "_tint.png", x=centre, y=centre + 4, scaleX=1, scaleY=1, anchorX=0.5, anchorY=0.5,
                 depth=1, r=0, g=255, b=0, a=255),
            dict(image=base + "_shine.png", x=centre + 6, y=centre + 10, scaleX=0.8, scaleY=0.8, anchorX=0.5,
                 anchorY=0.5, depth=2, rotation=15, r=255, g=255, b=255, a=180),
        ]
        write("Puzzles_xml/%s.xml" % base, layout_xml(base, 96, 96, items))


# ---------------------------------------------------------------------------
# Board lists: (list id, PUZZLE_ID, weights)
FARM_LISTS = {
    1: [(1, (30, 25, 20, 10)), (2, (0, 0, 0, 0)), (3, (0, 0, 0, 0)), (4, (20, 25, 25, 5)), (5, (0, 0, 0, 0)),
        (6, (5, 5, 5, 5)), (7, (15, 15, 15, 15)), (8, (10, 10, 15, 5)), (12, (4, 6, 6, 1)),
        (34, (1, 1, 1, 2)), (35, (1, 2, 2, 1)), (80, (1, 1, 1, 0.5)), (246, (1, 1, 1, 0.5)),
        (249, (0.5, 0.5, 0.5, 0.5)), (250, (0.5, 0.5, 0.5, 0.5)), (263, (2, 2, 2, 2)), (265, (1, 1, 1, 1)),
        (245, (0.5, 0.5, 0.5, 0.5)), (85, (0.3, 0.3, 0.3, 0.3)), (103, (0, 0, 0, 0)), (269, (0.5, 0.5, 0.5, 0.5)),
        (26, (2, 2, 2, 2)), (27, (2, 2, 2, 2)), (88, (0, 0, 0, 0)), (106, (0, 0, 0, 0))],
    # The second village's fields (and the first village's second endless year) hold the Harvest Tools the
    # museum lists there: their old field maps come often, a treasure hunt for a player who has ended it.
    2: [(1, (30, 30, 30, 30)), (2, (0, 0, 0, 0)), (3, (0, 0, 0, 0)), (4, (25, 25, 25, 25)), (5, (0, 0, 0, 0)),
        (6, (5, 5, 5, 5)), (7, (20, 20, 20, 20)), (35, (1, 1, 1, 1)), (263, (2, 2, 2, 2)),
        (85, (1.5, 1.5, 1.5, 1.5)), (103, (0, 0, 0, 0))],
    3: [(1, (25, 25, 25, 25)), (2, (0, 0, 0, 0)), (3, (0, 0, 0, 0)), (9, (25, 25, 25, 25)), (5, (0, 0, 0, 0)),
        (6, (5, 5, 5, 5)), (10, (20, 20, 20, 20)), (8, (10, 10, 10, 10)), (34, (1, 1, 1, 1)),
        (246, (1, 1, 1, 1)), (85, (0.3, 0.3, 0.3, 0.3)), (103, (0, 0, 0, 0))],
}
MINE_LISTS = {
    1: [(11, (20, 15, 10, 5)), (13, (30, 25, 20, 15)), (14, (0, 10, 10, 10)), (15, (0, 0, 8, 8)),
        (16, (0, 0, 0, 6)), (17, (10, 10, 10, 10)), (18, (0, 1, 1, 1)), (19, (0, 0, 0.5, 0.5)), (20, (1, 1, 1, 1)),
        (21, (0.5, 0.5, 0.5, 0.5)), (36, (1, 1, 2, 2)), (81, (0.5, 0.5, 1, 1)),
        (264, (0, 0.5, 1, 1)), (254, (0, 0, 0, 0)), (255, (0, 0, 0, 0)), (256, (0, 0, 0, 0)),
        (90, (0.3, 0.3, 0.3, 0.3)), (108, (0, 0, 0, 0))],
    # The second village's mine holds the miner's lamp the museum lists there: its cave maps.
    2: [(11, (20, 20, 20, 20)), (13, (30, 30, 30, 30)), (14, (0, 0, 0, 0)), (15, (0, 0, 0, 0)), (16, (0, 0, 0, 0)),
        (17, (10, 10, 10, 10)), (36, (1, 1, 1, 1)), (254, (0, 0, 0, 0)), (90, (0.5, 0.5, 0.5, 0.5)),
        (108, (0, 0, 0, 0))],
}
SEA_LISTS = {
    1: [(28, 30), (29, 0), (30, 0), (23, 30), (24, 0), (25, 0), (33, 2), (121, 0.5), (38, 0), (247, 1),
        (251, 0.5), (252, 0.3), (253, 0.1), (95, 0.3), (113, 0)],
    2: [(28, 35), (29, 0), (30, 0), (23, 35), (24, 0), (25, 0), (33, 5), (38, 0), (247, 1)],
    # The island's sea: its pirates' own waters. The sloop comes first and often (the island's first pirate is
    # its lesson), and the admiral after it (sinking him is the island's other lesson); one pirate sails at a
    # time.
    3: [(28, 35), (29, 0), (30, 0), (23, 35), (24, 0), (25, 0), (33, 5), (38, 0), (247, 1), (251, 4), (253, 2)],
}


def fmt(v):
    return ("%g" % v) if isinstance(v, float) else str(v)


# ---------------------------------------------------------------------------
# Entities: buildings (1), workers (2), tools (3).
ENTITIES = [
    # id, category, type, name, graphics, level, value16, exp, price, slot variants, requirements, follow-ups,
    # triples, bonus time, resource costs, effect actions, slot type, graphics mode, skirt, alt sound, currency,
    # influence, value308, colours
    # Column 9 lists the buildings an entity replaces on their slot (an upgrade); -1: it needs an empty slot.
    # Most villages find their town hall standing; the moor's is bought (50 gold) and put up by the player.
    (118, 1, 1, "town_hall", "building_town_hall", 1, 1, 10, 50, -1, -1, lst(1001, 96), -1, 0, -1, -1, 1, 2, 0, 0, 1,
     0, 0, lst(1, 2)),
    # The granary yields its 3 runes again every hour once built: the first village's production to collect.
    # Its barns want hands: once one stands the farmhand (2130) may be hired from the workers' shop (action 85).
    (1001, 1, 1, "granary", "building_granary", 1, 2, 20, 100, -1, lst(118), lst(1002, 1005), lst(1, 2, 3), 3600,
     lst(1, 10), lst(18, 4, 1, 35, 4, 1, 85, 2130, 0), 2, 0, 0, 0, 1, 0, 0, -1),
    (1002, 1, 1, "sheepfold", "building_sheepfold", 2, 3, 30, 200, -1, lst(1001, "c1"), -1, -1, 0, lst(2, 8),
     -1, 2, 0, 0, 0, 1, 0, 0, -1),
    (1003, 2, 1, "well", "building_well", 3, 4, 15, 150, -1, -1, -1, -1, 3600, -1, -1, 3, 0, 0, 0, 1, 2.5, 0,
     lst(3, 1)),
    # The mine lift opens the village's mine (the enter-mine popup) and its second tier (action 22), the
    # deeper start runes buy there; once it stands the herald tells of it (dialog 45).
    (1004, 3, 1, "mine_lift", "building_mine_lift", 4, 5, 40, 5, -1, lst(118), -1, -1, 0, lst(4, 12),
     lst(6, 5, 0, 22, 2, 1, 65, 45, 0), 2, 0, 0, 0, 2, 0, 0, -1),
    # The great granary is built over a granary (an upgrade) and keeps its paint; its carts open the
    # village's third lane (path 3, action 76).
    (1005, 1, 1, "great_granary", "building_great_granary", 1, 14, 30, 150, lst(1001), lst(1001), lst(1014),
     lst(1, 1, 20), 0, lst(1, 15), lst(76, 3, 1), 2, 0, 0, 0, 1, 0, 0, -1),
    # The bell tower rings a village's work done (action 19): once it stands the village is finished and
    # its caravan waits to take the player on to the kingdom. Every village builds one, over the road of its
    # granary and great granary.
    (1014, 1, 1, "bell_tower", "building_bell_tower", 1, 17, 60, 400, -1, lst(1005), -1, -1, 0, lst(1, 20, 3, 10),
     lst(19, 0, 0), 2, 0, 0, 0, 1, 0, 0, -1),
    # The village's own places, built by the village itself (its starting entities): the fields (spot 501),
    # the mine's entrance (502) and the harbour (503) carry the map icons to their boards; the signpost
    # (spot 6) shows the village's name.
    (121, 1, 1, "signpost", "building_signpost", 1, 6, 0, 0, -1, -1, -1, -1, 0, -1, -1, 6, 0, 0, 0, 1, 0, 0, -1),
    # The carved signpost: the first village's lesson has a new player put it up over the plain one once the
    # camp stands (the camp's herald asks for it, dialog 9), then tap it and give the village its name. It is
    # paid with what the ship's cargo leaves after the camp.
    (169, 1, 1, "carved_signpost", "building_signpost_carved", 1, 6, 5, 20, lst(121), lst(96), -1, -1, 0, -1, -1,
     6, 0, 0, 0, 1, 0, 0, -1),
    # The guild hall: once the first village has it, that village opens the in-app shop and sharing, and
    # its farm offers the doubled year. No village offers it to build yet.
    (131, 1, 1, "guild_hall", "building_well", 1, 16, 0, 0, -1, -1, -1, -1, 0, -1, -1, 3, 0, 0, 0, 1, 0, 0, -1),
    # The mill: the second village's building for players who have grown with it; only the player's
    # level holds it back (its price, in gold, a player arriving from the first village can pay).
    (1006, 1, 1, "mill", "building_mill", 7, 30, 45, 120, -1, lst(118), -1, -1, 0, -1, -1, 2, 0, 0, 0, 1, 0, 0, -1),
    # The footbridge (spot type 9) is the way into a closed part of a village: built, it opens its spot's group
    # (the slots and decoration behind it). A building on such a spot takes no taps, so it produces nothing.
    (1015, 1, 1, "footbridge", "building_footbridge", 1, 40, 10, 60, -1, lst(118), -1, -1, 0, -1, -1, 9, 0, 0, 0, 1,
     0, 0, -1),
    # The notice board (spot 7) shows the village's rewarded ad.
    (170, 1, 1, "notice_board", "building_notice_board", 1, 15, 0, 0, -1, -1, -1, -1, 0, -1, -1, 7, 0, 0, 0, 1, 0, 0,
     -1),
    (1010, 1, 1, "fields", "building_fields", 1, 7, 0, 0, -1, -1, -1, -1, 0, -1, -1, 501, 0, 0, 0, 1, 0, 0, -1),
    (1011, 1, 1, "mine_entrance", "building_mine_entrance", 1, 8, 0, 0, -1, -1, -1, -1, 0, -1, -1, 502, 0, 0, 0, 1,
     0, 0, -1),
    (1012, 1, 1, "harbour", "building_harbour", 1, 9, 0, 0, -1, -1, -1, -1, 0, -1, -1, 503, 0, 0, 0, 1, 0, 0, -1),
    # The trade port (spot 505): its ships trade offers of categories 1 and 2, three at a time.
    (1013, 1, 1, "trade_port", "building_harbour", 1, 14, 0, 0, -1, -1, -1, -1, 0, -1, lst(74, 1, 1, 74, 2, 1, 75, 3, 0),
     505, 0, 0, 0, 1, 0, 0, -1),
    # The first village's ship lies at its jetty (spot 8) from the start, its cargo of 50 gold ready once
    # (no bonus time: it is not loaded again). The first lesson has the player tap it for that drop: a new
    # player has no gold, and the camp (30) and the carved signpost (20) the next lessons ask for cost those 50.
    (120, 1, 1, "ship", "building_harbour", 1, 29, 0, 0, -1, -1, -1, lst(1, 1, 50), 0, -1, -1, 8, 0, 0, 0, 1, 0, 0,
     -1),
    # The camp: the first building the lessons have a new player buy, cheap in gold. It rises on the
    # fields' spot (501) in place of the bare fields, whose way to the farm it keeps: a build on that spot
    # is what starts the challenges' lesson, and after it the fields' lesson. Once it stands the herald
    # asks for the carved signpost (dialog 9), which it opens to buy.
    (96, 1, 1, "camp", "building_sheepfold", 1, 28, 5, 30, lst(1010), lst(118), lst(169), -1, 0, -1, lst(65, 9, 0),
     501, 0, 0, 0, 1, 0, 0, -1),
    # The halls that open the second village's mine (its lines, dialog 18, lead to the mine's lesson) and
    # the third village's sea (the harbour master's hut stands on the jetty, spot 8).
    (134, 1, 1, "mine_hall", "building_mine_hall", 1, 30, 20, 150, -1, lst(118), -1, -1, 0, -1, lst(65, 18, 0), 3,
     0, 0, 0, 1, 0, 0, -1),
    (130, 1, 1, "sea_hall", "building_sea_hall", 1, 31, 20, 200, -1, lst(118), -1, -1, 0, -1, -1, 8, 0, 0, 0, 1, 0,
     0, -1),
    # The museum (a spot of type 3 in the second village): built, it opens the book's museum page and its four
    # collections (action 39 each), whose items the boards' chests then give. Its price is less than the first
    # village's ship brings: the collections are there from the second village on.
    (75, 1, 1, "museum", "building_museum", 1, 34, 25, 40, -1, lst(118), -1, -1, 0, -1,
     lst(39, 1, 0, 39, 2, 0, 39, 3, 0, 39, 4, 0), 3, 0, 0, 0, 1, 0, 0, -1),
    # The lighthouse: the fifth village's watch over its sea, on a middle-sized spot. Once it stands, the
    # bosun tells the islanders to watch the horizon (that village's lesson); it produces nothing.
    (95, 1, 1, "lighthouse", "building_lighthouse", 1, 34, 20, 40, -1, lst(118), -1, -1, 0, -1, -1, 2, 0, 0, 0, 1,
     0, 0, -1),
    # The settlement (spot 500): the second village's meeting house of the kingdom's friends, cheap in gold.
    # Built, it opens the way to the social book (action 70): the friends' leaderboard, their presents and
    # the royal quests; its icon (and the settlement spot's of every village from then on) opens the book.
    (66, 1, 1, "settlement", "building_settlement", 1, 33, 10, 10, -1, lst(118), -1, -1, 0, -1, lst(70, 1, 0), 500,
     0, 0, 0, 1, 0, 0, -1),
    # The portal (spot 504): built by the player; its icon opens the portal's shop of workers and tool boosters.
    (17, 1, 1, "portal", "building_portal", 1, 16, 10, 60, -1, -1, -1, -1, 0, -1, -1, 504, 0, 0, 0, 1, 0, 0, -1),
    # A portal left in a village the player has moved on from comes back as this one: it sleeps (no icon,
    # no shop) and its tap only tells why (dialog 155). No village sells it.
    (182, 1, 1, "former_portal", "building_portal_dormant", 1, 16, 0, 0, -1, -1, -1, -1, 0, -1, -1, 504, 0, 0, 0, 1,
     0, 0, -1),
    # The surf shack (spot 3 of Stonereach, whose stream it rides): a tap sends its surfer down a stream
    # while the walkers dance. It produces nothing.
    (183, 1, 1, "surf_shack", "building_surf_shack", 1, 32, 15, 80, -1, lst(118), -1, -1, 0, -1, -1, 3, 0, 0, 0, 1,
     0, 0, -1),
    # The builder comes with the first village (one of its starting entities): with him the village may build.
    (3, 1, 2, "builder", "worker_builder", 1, 17, 0, 0, -1, -1, -1, -1, 0, -1, -1, 4, 0, 0, 0, 1, 0, 0, -1),
    (2012, 1, 2, "portal_worker", "worker_portal", 1, 10, 5, 10, -1, -1, -1, -1, 0, -1, -1, 4, 1, 0, 0, 2, 0, 0, -1),
    (2116, 1, 2, "herald", "worker_herald", 1, 11, 5, 0, -1, -1, -1, -1, 0, -1, -1, 4, 1, 0, 1, 1, 0, 0, -1),
    (2121, 1, 2, "bosun", "worker_bosun", 1, 12, 5, 0, -1, -1, -1, -1, 0, -1, -1, 4, 1, 0, 0, 1, 0, 0, -1),
    # The travelling herald of the notice board speaks the rewarded ad's bubble (worker 2261); he wears the
    # herald's picture. No village hires him.
    (2261, 1, 2, "travelling_herald", "worker_herald", 1, 11, 5, 0, -1, -1, -1, -1, 0, -1, -1, 4, 1, 0, 1, 1, 0, 0,
     -1),
    # The farmhand works the fields in a smock skirt: her walker swings it (the skirt column) rather than stepping.
    (2130, 1, 2, "farmhand", "worker_farmhand", 1, 13, 5, 50, -1, -1, -1, -1, 0, lst(1, 5),
     lst(17, 4, -1, 18, 4, -1), 4, 1, 1, 0, 1, 0, 0, -1),
    # The take-back undoes the last move (21).
    (1039, 0, 3, "take_back", "tool_take_back", 1, 20, 0, 3, -1, -1, -1, -1, 0, -1, lst(21, 0, 0), 5, 0, 0, 0, 2, 0, 0,
     -1),
    # The scythe swings with sound 4 (the whoosh) when used.
    (1040, 0, 3, "scythe", "tool_scythe", 1, 21, 0, 40, -1, -1, -1, -1, 0, lst(1, 2), lst(14, 1, 0), 5, 0, 0, 0, 1,
     0, 4, -1),
    # The lantern lights up the field's treasure: a map and its chest of list 0 appear on the board (45).
    (1041, 0, 3, "lantern", "tool_lantern", 1, 22, 0, 0, -1, -1, -1, -1, 0, -1, lst(45, 0, 0), 5, 0, 0, 0, 1, 0, 0,
     -1),
    # The tools that wait for the player's pick on the board: swap two pieces (60), the clovers in a 3x3
    # block (61, farm only), a triangle of corners at most two cells apart (62), every piece of a group
    # (44 with -1).
    (1042, 0, 3, "pitchfork", "tool_pitchfork", 1, 23, 3, 12, -1, -1, -1, -1, 0, -1, lst(60, 0, 0), 5, 0, 0, 0,
     1, 0, 4, -1),
    (1043, 1, 3, "rake", "tool_rake", 1, 24, 3, 15, -1, -1, -1, -1, 0, -1, lst(61, 1, 0), 5, 0, 0, 0, 1, 0, 138,
     -1),
    (1044, 0, 3, "sickle", "tool_sickle", 1, 25, 4, 18, -1, -1, -1, -1, 0, -1, lst(62, 2, 0), 5, 0, 0, 0, 1, 0, 4,
     -1),
    (1045, 0, 3, "basket", "tool_basket", 1, 26, 5, 25, -1, -1, -1, -1, 0, -1, lst(44, -1, 0), 5, 0, 0, 0, 1, 0,
     138, -1),
    # The ship's cannon (sea only): its shot sinks every pirate sloop (251) and brig (252); the admiral (253)
    # takes no tool.
    (1080, 3, 3, "ship_cannon", "tool_ship_cannon", 1, 27, 5, 30, -1, -1, -1, -1, 0, -1,
     lst(14, 251, 0, 14, 252, 0), 5, 0, 0, 0, 1, 0, 4, -1),
    # The tools of the later villages, for their mines and seas (none in the first village's rooms: its rows in
    # villages_def.csv keep them at 0). The mine's first rubble opens the lodestone and the charcoal kiln; the
    # sea's first swell the hourglass, the spyglass and the grappling hook (action 85 each).
    # The lodestone (mine only) draws a copper ore (group 14) as the next piece that falls in (15).
    (1046, 2, 3, "lodestone", "tool_lodestone", 1, 28, 4, 20, -1, -1, -1, -1, 0, -1, lst(15, 14, 0), 5, 0, 0, 0,
     1, 0, 4, -1),
    # The charcoal kiln (mine only) burns the rubble on the board into coal (16: group 11 into group 13).
    (1047, 2, 3, "charcoal_kiln", "tool_charcoal_kiln", 1, 29, 4, 25, -1, -1, -1, -1, 0, -1, lst(16, 11, 13), 5, 0,
     0, 0, 1, 0, 4, -1),
    # The hourglass (sea only) turns back two moves (20) and two of the isles' moves (59, kind 1).
    (1048, 3, 3, "hourglass", "tool_hourglass", 1, 30, 4, 30, -1, -1, -1, -1, 0, -1, lst(20, 2, 0, 59, 1, 2), 5,
     0, 0, 0, 1, 0, 4, -1),
    # The spyglass (sea only) reads a sea map: its chest of list 0 surfaces on the waves and the map leaves (37).
    (1049, 3, 3, "spyglass", "tool_spyglass", 1, 31, 4, 25, -1, -1, -1, -1, 0, -1, lst(37, 0, 0), 5, 0, 0, 0, 1,
     0, 4, -1),
    # The grappling hook (sea only) hauls up a chest of list 0 lying on the waves and opens it at once (38).
    (1050, 3, 3, "grappling_hook", "tool_grappling_hook", 1, 32, 4, 20, -1, -1, -1, -1, 0, -1, lst(38, 0, 0), 5, 0,
     0, 0, 1, 0, 4, -1),
]

# Column 24: the buildings an entity's number is held below (the first with a
# place in the village): a village keeps no more sheepfolds than granaries.
LIMITED_BY = {1002: lst(1001)}

RESOURCES = [
    # id, board, name, icon, t4, t5, seaLoad, market, exp, sort, mineMoves, maxPrice, drop, recovery, seaMoves
    (1, 1, "barley", "resource_barley", "-", "-", 2, 1, 1, 1, 2, 12, 0.4, 0.5, 2),
    (2, 1, "wool", "resource_wool", "-", "-", 2, 1, 1, 2, 0, 15, 0.5, 0.5, 3),
    (3, 1, "turnips", "resource_turnips", "-", "-", 1, 1, 1, 3, 3, 10, 0.3, 0.4, 1),
    # The ores go to sea too (the upper row of the ship): the deeper the ore, the bigger the box it needs
    # (seaLoad, the slot level) and the more isles it is worth (seaMoves).
    (4, 2, "coal", "resource_coal", "-", "-", 1, 1, 1, 4, 0, 14, 0.5, 0.3, 1),
    (5, 2, "copper", "resource_copper", "-", "-", 2, 1, 2, 5, 0, 20, 0.6, 0.3, 2),
    (6, 2, "silver", "resource_silver", "-", "-", 3, 1, 3, 6, 0, 30, 0.8, 0.3, 3),
    (7, 2, "gold", "resource_gold", "-", "-", 4, 0, 5, 7, 0, 50, 1.0, 0.2, 4),
    (8, 3, "kelp", "resource_kelp", "-", "-", 0, 1, 1, 8, 0, 12, 0.4, 0.4, 0),
    (31, 0, "free_workers", "resource_free_workers", "-", "-", 0, 0, 0, 90, 0, 0, 0, 0, 0),
    (32, 0, "influence", "resource_influence", "-", "-", 0, 0, 0, 91, 0, 0, 0, 0, 0),
]

# (id, tier, rune, chain it takes minus one, what it becomes, what it explodes into)
MINERALS = [(1, 1, 254, 3, 11, 13), (2, 2, 255, 4, 14, 17), (3, 3, 256, 5, 15, 16), (4, 4, 254, 5, 16, 19)]

COLORS = [
    # id, r, g, b, offered, sort, default slot, unlock key
    (1, 169, 40, 8, 1, 1, 2, 0), (2, 255, 213, 179, 1, 2, 1, 0), (3, 40, 90, 160, 1, 3, 3, 0),
    (4, 60, 130, 60, 0, 4, 0, 101), (5, 200, 170, 40, 0, 5, 0, 101), (6, 120, 40, 120, 0, 6, 0, 102),
    # More paints from the start: two full rows of the paint popup's table.
    (7, 236, 232, 220, 1, 7, 0, 0), (8, 70, 70, 80, 1, 8, 0, 0), (9, 122, 82, 44, 1, 9, 0, 0),
    (10, 96, 156, 206, 1, 10, 0, 0), (11, 214, 110, 36, 1, 11, 0, 0), (12, 140, 36, 58, 1, 12, 0, 0),
    (13, 96, 132, 90, 1, 13, 0, 0),
]
COAT_COLORS = [(1, 180, 30, 30, 1, 1, 1, 0), (2, 30, 60, 150, 1, 2, 0, 0), (3, 230, 190, 40, 0, 3, 0, 101),
               (4, 20, 20, 20, 0, 4, 0, 102)]


def main():
    table("puzzle_def.csv", ["id"] + ["c%d" % i for i in range(1, 45)], puzzle_rows())
    write_puzzle_layouts()

    table("farm.csv", ["list", "puzzle", "note", "s1", "s2", "s3", "s4"],
          [[lid, pid, "-"] + [fmt(float(w)) for w in ws] for lid, rows in FARM_LISTS.items() for pid, ws in rows])
    table("mine.csv", ["list", "puzzle", "note", "t1", "t2", "t3", "t4"],
          [[lid, pid, "-"] + [fmt(float(w)) for w in ws] for lid, rows in MINE_LISTS.items() for pid, ws in rows])
    table("sea.csv", ["list", "puzzle", "note", "weight"],
          [[lid, pid, "-", fmt(float(w))] for lid, rows in SEA_LISTS.items() for pid, w in rows])

    table("entities.csv", ["id"] + ["skirt" if i == 18 else "c%d" % i for i in range(1, 25)],
          [row + (LIMITED_BY.get(row[0], -1),) for row in ENTITIES])
    for e in ENTITIES:
        if e[2] == 1 and e[17] == 2:
            write("Buildings_xml/%s.xml" % e[4], layout_xml(e[4], 256, 220, [
                # Parts stand on the middle of the 256-point box; the body takes the primary
                # colour and the roof, covering the body's own, the secondary.
                dict(image=e[4] + "_body.png", x=128, y=0, scaleX=1, scaleY=1, anchorX=0.5, anchorY=0, depth=0,
                     r=0, g=0, b=255, a=255),
                dict(image=e[4] + "_roof.png", x=128, y=62, scaleX=1, scaleY=1, anchorX=0.5, anchorY=0, depth=1,
                     r=0, g=255, b=0, a=255),
                dict(image=e[4] + "_flag.sam", isAnim="true", idleMin=2, idleMax=6, x=168, y=150, scaleX=1,
                     scaleY=1, anchorX=0.5, anchorY=0, depth=2, puzzleGroupId=-1),
            ] + ([
                # The town hall's board shows the grain the village's fields grow: the active kind of the
                # barley group (barley, or the spelt the player chose), drawn from the pieces' sheet.
                dict(image="farm_puzzle_barley_small.png", x=86, y=96, scaleX=0.5, scaleY=0.5, anchorX=0.5,
                     anchorY=0.5, depth=3, puzzleGroupId=4),
            ] if e[0] == 118 else [])))
    for part in ("castle_keep",):
        # Parts stand on the middle of the box, as the buildings' do. The castle stands on the kingdom map among
        # the sites, drawn at 0.6 of its pictures: whole, it would cover the sites beside it.
        k = 0.6
        write("Buildings_xml/%s.xml" % part, layout_xml(part, round(320 * k), round(300 * k), [
            dict(image=part + "_walls.png", x=round(160 * k), y=0, scaleX=k, scaleY=k, anchorX=0.5, anchorY=0,
                 depth=0),
            dict(image=part + "_banner.png", x=round(100 * k), y=round(220 * k), scaleX=k, scaleY=k, anchorX=0.5,
                 anchorY=0, depth=1, r=0, g=0, b=255, a=255),
        ]))
    table("resource_def.csv", ["id"] + ["c%d" % i for i in range(1, 15)],
          [[fmt(c) for c in r] for r in RESOURCES])
    table("minerals.csv", ["id", "tier", "puzzle", "threshold", "jump", "hit"], MINERALS)
    table("colors.csv", ["id", "r", "g", "b", "offered", "sort", "slot", "key"], COLORS)
    table("coat_colors.csv", ["id", "r", "g", "b", "offered", "sort", "slot", "key"], COAT_COLORS)
    table("dialogs.csv", ["id", "speaker", "position", "text", "picture", "scale", "once", "alt"], [
        (1, 2116, 1, "dlg_welcome_1", "worker_herald.png", 1, 1, 0),
        (1, 2130, 2, "dlg_welcome_2", "worker_farmhand.png", 0.8, 1, 1),
        # Told at every barrier the caravan reaches, before it sets up there.
        (2012, 2121, 3, "dlg_barrier_story", "worker_bosun.png", 1, 0, 0),
        # A kingdom's or a village's name refused (the names' black list): said every time.
        (163, 2116, 1, "dlg_kingdom_name_refused", "worker_herald.png", 1, 0, 0),
        (164, 2116, 1, "dlg_village_name_refused", "worker_herald.png", 1, 0, 0),
        # The herald's line on the first return to a finished village.
        (2013, 2116, 1, "dlg_endless_first", "worker_herald.png", 1, 0, 0),
        (290, 2121, 3, "dlg_caravan_arrived", "worker_bosun.png", 1, 0, 0),
        (4, 2116, 4, "dlg_rune_research", "worker_herald.png", 1, 0, 0),
        # Said by a sleeping portal's tap, every time.
        (155, 2116, 1, "dlg_former_portal", "worker_herald.png", 1, 0, 0),
        # Said by the notice board's first tap in a run while it has no video to offer.
        (47, 2116, 1, "dlg_no_ad", "worker_herald.png", 1, 0, 0),
    ] + [(210 + i, 2121, 1 + i % 4, "dlg_pirates_%d" % i, "worker_bosun.png", 1, 0, i % 2) for i in range(6)]
      + [(d, speaker, position, "dlg_tut_%d_%d" % (d, n), "", 1, once, dark)
         for d, lines in TUTORIAL_DIALOGS for n, (speaker, position, once, dark) in enumerate(lines)],
          empty_ok=True)
    table("lights.csv", ["puzzle", "r", "g", "b", "newest"], [
        (264, 255, 120, 30, 0), (36, 160, 255, 120, 0), (21, 120, 160, 255, 0), (20, 255, 220, 90, 1),
        (254, 200, 120, 255, 0), (255, 200, 120, 255, 0), (256, 200, 120, 255, 0)])
    table("credits.csv", ["key", "picture"], [("credits_design", "credits_quill"), ("credits_art", "credits_brush"),
                                              ("credits_code", "credits_gear")])
    table("levels.csv", ["level", "note", "experience", "amount", "currency"],
          [(lv, "-", exp, amount, cur) for lv, exp, amount, cur in [
              (1, 0, 0, 1), (2, 40, 50, 1), (3, 100, 75, 1), (4, 180, 5, 2), (5, 280, 120, 1), (6, 400, 150, 1),
              (7, 550, 8, 2), (8, 730, 200, 1), (9, 940, 250, 1), (10, 1180, 12, 2)]])
    table("kingdom_levels.csv", ["level", "value", "layers", "title", "text"], [
        # The two shield halves, the shadow the crest lies under, the level's
        # frame and, from level 2 on, its ornaments (a compact coat keeps only
        # the layer right after the shadow).
        (1, 0, lst("background_01.png", "background_02.png", "background_shadow.png", "crest_frame_wood.png"),
         "kingdom_title_1", "kingdom_text_1"),
        (2, 1, lst("background_01.png", "background_02.png", "background_shadow.png", "crest_frame_iron.png",
                   "crest_ribbon.png"), "kingdom_title_2", "kingdom_text_2"),
        (3, 2, lst("background_01.png", "background_02.png", "background_shadow.png", "crest_frame_gold.png",
                   "crest_ribbon.png", "crest_crown.png"), "kingdom_title_3", "kingdom_text_3")])
    table("coat_of_arms.csv", ["id", "image", "condition", "value", "extra"], [
        # Crests 3 and 4 are won by researching a piece (condition 3): spelt on the farm, the moonstone in the
        # mine, the pieces the almanac researches.
        (1, "crest_oak.png", 5, 0, 0), (2, "crest_ram.png", 1, 0, 0), (3, "crest_rune.png", 3, 9, 0),
        (4, "crest_moonstone.png", 3, 19, 0), (5, "crest_trophy.png", 2, 3, 0),
        # Thirteen in all: the coat popup lists them six to a row.
        (6, "crest_tower.png", 1, 1, 0), (7, "crest_star.png", 1, 2, 0), (8, "crest_sun.png", 1, 3, 0),
        (9, "crest_fish.png", 2, 4, 0), (10, "crest_anvil.png", 2, 5, 0), (11, "crest_key.png", 4, 6, 0),
        (12, "crest_wheat.png", 5, 0, 0), (13, "crest_boar.png", 4, 7, 0)])
    table("chests.csv", ["id", "image", "board", "group", "length"], [
        (1, 1, 1, 1, 3), (2, 1, 1, 4, 4), (3, 2, 2, 11, 3), (4, 3, 3, 28, 4),
        # The sea's bonus island: a chest of its own (image 0) and its rewards.
        (5, 0, 3, 28, 3)])
    # A chest holds a piece of an open collection about one time in three (a collection has five, and the
    # castle's tower waits for the Harvest Tools): at one in ten a collection took some fifty chests.
    table("treasures.csv", ["id", "image", "board", "type", "reward", "amount", "weight"], [
        (1, 1, 1, 1, 1, 50, 4), (2, 1, 1, 2, 1, 10, 3), (3, 1, 1, 3, 1040, 1, 1), (4, 1, 1, 4, 0, 30, 2),
        (5, 1, 1, 5, 1, 1, 5), (6, 2, 2, 1, 2, 3, 3), (7, 2, 2, 2, 5, 6, 3), (8, 2, 2, 5, 2, 1, 3),
        (9, 3, 3, 1, 1, 80, 3), (10, 3, 3, 4, 0, 40, 2), (11, 3, 3, 5, 3, 1, 1),
        (12, 0, 3, 1, 1, 120, 3), (13, 0, 3, 1, 2, 3, 1)])
    table("collections.csv", ["id", "image", "board", "order", "name", "frames", "z", "type", "reward", "value",
                              "assembled", "villages"], [
        (1, 1, 1, "2", "collection_harvest_tools", lst(*("museum_harvest_%d.png" % i for i in range(1, 6))),
         lst(1, 2, 3, 4, 5), 1, 1, 150, 0, lst(1, 2)),
        (2, 2, 2, "1", "collection_miners_lamp", lst(*("museum_lamp_%d.png" % i for i in range(1, 6))),
         lst(5, 4, 3, 2, 1), 6, 0, 0.05, 1, lst(2, 3)),
        (3, 3, 3, "3", "collection_ship_in_bottle", lst(*("museum_bottle_%d.png" % i for i in range(1, 6))),
         lst(1, 1, 2, 2, 3), 7, 19, 1, 1, lst(3)),
        (4, 1, 1, "4", "collection_old_coins", lst(*("museum_coins_%d.png" % i for i in range(1, 6))),
         lst(1, 2, 3, 4, 5), 4, 0, 100, 0, lst(1))])
    table("boosters.csv", ["id", "tools", "currency", "price", "weight", "villages"], [
        (1, lst(1040, 2), 1, 120, 3, lst(1, 2)), (2, lst(1040, 1, 1039, 2), 2, 5, 2, lst(2, 3)),
        (3, lst(1039, 3), 2, 8, 1, lst(3)),
        # The portal's lesson puts this one on offer where the village sells it (elsewhere the lesson sells the
        # booster the village rolled); it is never drawn (weight 0).
        (75, lst(1040, 1, 1039, 1), 1, 40, 0, lst(2))])
    table("land.csv", ["id", "name", "first", "second"], [
        (1, "Greenvale", -1, -1), (2, "Stonereach", lst(34, 1, 0), -1)])
    table("land_slots.csv", ["row", "village", "spot", "value", "opens", "name", "puzzles", "caravans", "parent",
                             "value2", "price", "pay", "text1", "text2", "value3"], [
        # Greenvale's road: the first village (spot 1, where a new player starts), a village site (its grass
        # found, or runes paid), a site behind a puzzle (the miners'), the ford (paid to pass, it opens once
        # no site is left open), behind it the island's site and then the cliffs: a message-only barrier at
        # the end of the land's road. Every site and barrier has its road (its stops) from the one before.
        (1, 1, 1, 0, lst(2, 3), "village_name_1", lst(1), -1, 1, 0, 0, 0, "-", "-", 0),
        # The sites' teasers show the site's picture on the map and a line about the village, with a page's
        # sound (87) as they open; their runes open the way before the pieces are found.
        (2, 2, 2, 0, lst(4), "village_name_2", lst(4, 7, 159), lst(1, 4), 1, 87, 8, 0, "greenvale_village_2.png",
         "spot_teaser_2", 0),
        (3, -1, 3, 1, lst(5, 6), "barrier_ford", lst(13), lst(2), 1, 0, 250, 1, "-", "-", 0),
        (4, 3, 4, 0, lst(5), "village_name_3", lst(28), lst(3, 5), 2, 87, 12, 0, "greenvale_village_4.png",
         "spot_teaser_4", 0),
        (5, -1, 5, 2, -1, "barrier_cliffs", lst(14), lst(6), 4, 0, 500, 0, "-", "-", 0),
        # The island village (the fifth, of the lighthouse) over the ford: the cliffs, a barrier, wait until
        # it is finished too.
        (6, 5, 6, 0, lst(9), "village_name_5", lst(23), lst(7), 3, 87, 12, 0, "greenvale_village_6.png",
         "spot_teaser_6", 0),
        # Once the island is finished its caravan takes the road on past the castle to the hollow (village 4),
        # and from there back west to the moor (village 7), the vale's last village. Neither site waits for
        # a piece: their journeys are free once the village before is done.
        (9, 4, 7, 0, lst(10), "village_name_4", -1, lst(8), 6, 87, 12, 0, "greenvale_village_7.png",
         "spot_teaser_7", 0),
        (10, 7, 8, 0, -1, "village_name_7", -1, lst(9), 9, 87, 12, 0, "greenvale_village_8.png",
         "spot_teaser_8", 0),
        # Stonereach: a site and its cliffs, still out of reach.
        (7, -1, 201, 0, lst(8), "village_name_05", -1, -1, 7, 0, 0, 0, "-", "-", 0),
        (8, -1, 202, 2, -1, "barrier_cliffs", lst(14), -1, 7, 0, 500, 0, "-", "-", 0)])
    table("castle.csv", ["id"] + ["c%d" % i for i in range(1, 23)], [
        # Column 8: the castle entities one of which must stand on a decoration spot (the tower is built over the
        # keep, so it takes the keep's spot type, column 14).
        # Column 13: the kind (1 or more a part of the castle, below 1 a decoration of the land), which is also
        # the kingdom points the build adds to the kingdom's level; every entity here is a part of the castle.
        (1, 1, "castle_keep", "castle_keep", 1, 1, 1, 300, -1, -1, lst(2), 5, 60, 1, 1, 2, 1, 30, -1, 0, -1,
         0.05, -1),
        # Column 16: a main castle stage. Only a main stage that follows a part built is the castle's next
        # part, the one the villages' markets send resources to: the tower wants barley and wool, so it is one.
        (2, 1, "castle_tower", "castle_tower", 3, 2, 1, 400, lst(1), lst(1, "c1"), lst(7), 3, 30, 1, 1, 0, 1, -1,
         lst(65, 4, 0), 1, lst(1, 20, 2, 10), 0.02, lst(1, 6, 1, 0, 2, 55, 5, 0)),
        # The gatehouse follows the tower: it wants the first village's barley and wool, and while it is the
        # castle's next part the first village's fields bring an old map (the lesson of the chest).
        (7, 1, "castle_gatehouse", "castle_gatehouse", 4, 4, 1, 350, -1, -1, -1, 4, 45, 1, 2, 0, 1, -1, -1, 1,
         lst(1, 30, 2, 15), 0.02, -1),
        # The bastion is the first part of Stonereach's castle: like the keep it follows nothing, so no market
        # could ever send it resources; its price alone pays for it.
        (3, 2, "castle_bastion", "castle_bastion", 5, 3, 3, 50, -1, -1, -1, 4, 45, 1, 3, 0, 0, -1,
         lst(46, 2, 0), 2, -1, 0.03, -1)])
    # What each category grants and how it is paid decides the rows: money
    # products carry a decimal price and go to the store; rune products carry
    # their rune price; the social, rating and restore entries cost nothing.
    # Rewards are kind;type;value (1 currency: 1 gold, 2 runes, 4 boost
    # seconds; 2 resource; 3 tool; 4 effect; 5 a crest, its value unused).
    # The crests whose unlock is a purchase (coat_of_arms.csv type 4) are the
    # upgrade's (11) and the private offer's (13); the new paint colours
    # unlock both colour keys of colors.csv and coat_colors.csv.
    inapps = [
        # id, category, rewards, price text, old price (the row whose price shows struck through), bonus, sale,
        # villages
        (1, 1, lst(1, 2, 25), "1.99", 0, -1, 0, lst(0)),
        (2, 2, lst(1, 1, 500), "20", 0, -1, 0, lst(0)),
        (3, 3, lst(4, 1, 101, 4, 1, 102), "3.99", 0, -1, 0, lst(0)),
        (4, 4, lst(3, 1040, 3, 1, 1, 300), "4.99", 0, lst("bonus_scythe.png"), 0, lst(1)),
        (5, 5, lst(1, 2, 5), "facebook", 15, -1, 20, lst(1, 2)),
        (6, 6, lst(1, 2, 5), "twitter", 0, -1, 0, lst(2)),
        (7, 7, -1, "rate", 0, -1, 0, lst(0)),
        (8, 8, -1, "cross_promotion", 0, -1, 0, lst(3)),
        (9, 9, -1, "restore", 0, -1, 0, lst(0)),
        # The second village's private offer: its promotion of local level 3 brings it up after the level-up
        # popup, a third off.
        (10, 10, lst(3, 1039, 5, 1, 2, 10, 5, 13, 1), "3.99", 18, -1, 33, lst(2)),
        (11, 11, lst(1, 4, 3600), "30", 14, -1, 30, lst(0)),
        (12, 12, lst(1, 4, 7200), "5.99", 0, -1, 0, lst(3)),
        (13, 13, lst(2, 31, 2), "6.99", 0, -1, 0, lst(0)),
        # Never offered, only named as old prices: the hour boost at its full 43 runes (30 is 30 % off) and the
        # like's five runes at 6 (20 % off).
        (14, 11, lst(1, 4, 3600), "43", 0, -1, 0, lst(0)),
        (15, 5, lst(1, 2, 5), "6", 0, -1, 0, lst(0)),
        # The daily bundle's other face: the same store product as 4, with other contents; the day's offer
        # rotates between the two.
        (16, 4, lst(1, 1, 600, 1, 2, 5), "4.99", 0, -1, 0, lst(1)),
        # The village's buildings produce twice as fast for good (effect 2, the production speed factor).
        (17, 3, lst(4, 2, 2, 5, 11, 1), "2.99", 0, -1, 0, lst(0)),
        # Never offered: the private offer at its full price, a store price as the offer's is.
        (18, 10, lst(3, 1039, 5, 1, 2, 10, 5, 13, 1), "5.99", 0, -1, 0, lst(2)),
        # One more generic challenge at a time, for good (effect 4): the almanac's challenges page offers it
        # when the player skips challenges; 34 is the same upgrade, offered when 23 is switched off.
        (23, 3, lst(4, 4, 1), "1.99", 0, -1, 0, lst(0)),
        # Twice as many of every tool, for good (effect 3, the tool limit's multiplier): the tool room's buy-more
        # offers it once a tool is at its limit.
        (33, 3, lst(4, 3, 2), "2.99", 0, -1, 0, lst(0)),
        (34, 3, lst(4, 4, 1), "1.99", 0, -1, 0, lst(0))]
    # The full-price rows show as the product they price, are switched off and are no store product.
    full_price_of = {14: 11, 15: 5, 18: 10}
    # Rows shown with another row's text and picture, and sold as its store product.
    looks_like = {**full_price_of, 16: 4, 34: 23}
    sold_as = {16: 4, 34: 23}
    store_paid = {1, 3, 4, 10, 12, 13}

    category_of = {pid: cat for pid, cat, *rest in inapps}

    def product_id(pid):
        # A full price in runes is no store product; one in money is priced by the store like its offer.
        if pid in full_price_of and category_of[pid] not in store_paid:
            return "-"
        return "com.marlwick2.item%03d" % sold_as.get(pid, pid)
    table("inapps.csv", ["id"] + ["c%d" % i for i in range(1, 23)], [
        (pid, "iap_desc_%d" % looks_like.get(pid, pid), 0 if pid in full_price_of else 1, cat, rewards,
         price_text, old_price, lst("shop_item_%d.png" % looks_like.get(pid, pid)), bonus,
         1 if cat in store_paid else 0, 10 - cat % 10, 1 if pid == 3 else 0, 1 if pid == 1 else 0, sale, villages,
         "-", product_id(pid), "-", "-", "-", "-", "-", "-")
        for pid, cat, rewards, price_text, old_price, bonus, sale, villages in inapps])
    # The host's store simulation sells the store products at these prices
    # (its catalogue stands for the store's own product list); the permanent
    # upgrade (category 3) is a non-consumable.
    write("Store/catalogue.csv", "identifier,title,price,currency,locale,consumable\n" + "".join(
        "com.marlwick2.item%03d,Marlwick product %d,%s,EUR,de_DE,%d\n" % (pid, pid, price_text, 0 if cat == 3 else 1)
        for pid, cat, rewards, price_text, old_price, bonus, sale, villages in inapps
        if cat in store_paid and pid not in sold_as))
    # The ads service's game configuration as its server sends it for this
    # game (read by the host's service simulation at the session's start):
    # the game server's features on; every other value stays the tables'.
    write("Config/RemoteConfiguration.json", "{\n" + ",\n".join(
        '    "server-%s": "1"' % switch for switch in
        ("serverFeaturesEnabled", "royalQuestsEnabled", "giftingSystemEnabled", "leaderboardsRegularRefreshEnabled"))
        + "\n}\n")
    # Level 3 brings the like up on sale; the second village swaps it for the tweet. No promotion switches the
    # runes pack off: it is the runes tab's only product, and an override of 0 stays for good, so a player
    # would never be able to buy runes again.
    table("promos.csv", ["village", "level", "on", "off"], [(-1, 3, lst(5), -1), (-1, 6, lst(11), -1),
                                                            (2, 2, lst(6), lst(5)), (2, 3, lst(10), -1)])
    # A row of weight 0 is never drawn.
    table("ad_reward.csv", ["id", "currency", "value", "chance"], [(1, 1, 100, 1), (2, 2, 2, 0.5), (3, 3, 5, 0.25),
                                                                   (4, 2, 50, 0)])
    table("updatepopup.csv", ["id", "shown", "prefix"], [(1, 1, "upd_v2_0"), (2, 1, "upd_v2_1"), (3, 0, "upd_v2_2")])
    table("trade_port.csv", ["id", "cost", "reward", "duration", "group", "weight"], [
        (1, lst(2, 1, 20), lst(1, 1, 150), 3600, 1, 5), (2, lst(2, 2, 15), lst(1, 2, 4), 3600, 1, 3),
        (3, lst(1, 1, 400), lst(3, 1040, 1), 7200, 2, 2), (4, lst(2, 4, 10), lst(2, 5, 4), 1800, 2, 4),
        (5, lst(2, 8, 12), lst(1, 3, 8), 5400, 3, 1),
        # Never drawn: its weight is 0.
        (6, lst(2, 1, 5), lst(1, 1, 500), 3600, 1, 0)])
    # Ten days; days 3, 7 and 10 may give a puzzle instead, once per player.
    table("daily_rewards.csv", ["id", "day", "prize", "currency", "amount", "icon"], [
        (1, 1, -1, 1, 50, "daily_coins_small"), (2, 2, -1, 1, 80, "daily_coins_small"),
        (3, 3, 10, 2, 1, "daily_runes"), (4, 4, -1, 1, 150, "daily_coins_big"), (5, 5, -1, 3, 10, "daily_influence"),
        (6, 6, -1, 2, 2, "daily_runes"), (7, 7, 19, 1, 300, "daily_chest"), (8, 8, -1, 1, 200, "daily_coins_big"),
        (9, 9, -1, 3, 15, "daily_influence"), (10, 10, 9, 2, 3, "daily_chest")])
    var_data = [1.5, 5, 1, 1, 3, 0, 300, 50, 25, lst(118, 1003), 3, 5, 20, 2, 2, 3, 3600, "-", 3, 5, 4, 0.5, 3, 2,
                0.4, 25, 3, 2, 2, 600, 30, lst(138, 148), lst(1, 4, 7), 2, 0, 1.5, 0.75, 20, 5]
    table("var_data.csv", ["c%d" % i for i in range(len(var_data))], [var_data])
    # Every village lets long chains on each of its boards grow the next piece up (start action 9 for the
    # farm, the mine and the sea) and its buildings be painted (32) and swapped (33) from the start;
    # the first offers the royal quests of level 1 (69); Stonereach's meadows bring the nanny goat (36),
    # presented to the player on arrival. The second sells the settlement (66), the way to the friends and
    # the royal quests, and offers those of level 2 (the sea's). The second village sells the mine hall (134) and the third the harbour master's hut
    # (130) from the start: the lessons of their mine and sea follow their build. The second sells the museum
    # (75) too, which opens the book's collections.
    table("village.csv", ["id"] + ["c%d" % i for i in range(1, 39)], [
        (1, 1, "village_greenvale.plist", "-", "village_01.json", 1, 1, 1, 20, 10, 10, 10, 10, 2, 2,
         lst(96, 1001, 2130, 17), lst(118, 1010, 1011, 1012, 121, 170, 3, 120), 0, 0, 1, 50, 3600, 1, 8, 0, 8, 8, 0, 0, 5, 3, 4, 3, 1, lst(7, 7),
         lst(65, 1, 0, 9, 1, 1, 9, 2, 1, 9, 3, 1, 28, 1, 0, 32, 1, 0, 33, 1, 0, 35, 1, 1, 35, 2, 1, 69, 1, 1), -1, lst(7, 2, 9, 1), 1),
        # The mill's village is the first whose fields and mine offer their rescue at a board's end (26, 27),
        # as the first village's sea does (28).
        (2, 1, "village_greenvale.plist", "-", "village_02.json", 2, 2, 2, 25, 12, 12, 12, 8, 2, 3,
         lst(1002, 1003, 1006, 66, 134, 75), lst(118, 1010, 1011, 1012, 121, 1013), 20, 1, 1, 80, 3600, 1, 9, 10, 10, 8, 6, 0, 8, 4, 5, 4, 1, lst(8, 7),
         lst(10, 1, 8, 9, 1, 1, 9, 2, 1, 9, 3, 1, 26, 1, 0, 27, 1, 0, 32, 1, 0, 33, 1, 0, 35, 1, 1, 35, 3, 1, 68, 1, 0, 69, 2, 1), -1, lst(9, 1), 2),
        # The miners' village stands on Greenvale's map (its site is spot 4 of land_slots.csv), so it is of that
        # land: its end finds Greenvale's road on (the land of Stonereach has no site reached yet).
        (3, 1, "village_stonereach.plist", "-", "village_03.json", 3, 1, 1, 30, 15, 15, 15, 15, 3, 3,
         lst(1004, 183, 130), lst(118, 1010, 1011, 1012, 121), 40, 2, 2, 3, 7200, 1, 10, 20, 12, 10, 8, 6, 10, 5, 6, 5, 2, lst(8, 8),
         lst(63, 5, 0, 9, 1, 1, 9, 2, 1, 9, 3, 1, 32, 1, 0, 33, 1, 0, 35, 3, 1, 36, 10, 0), -1, lst(7, 1, 9, 2), 3),
        # The island village (the fifth: its lessons are the lighthouse's, the pirates' and its port's), over
        # Greenvale's ford. It is laid out as the mill's village is, sells the lighthouse (95) from the start,
        # sails the pirates' sea (list 3) and stands its own trade port (1013).
        (5, 1, "village_greenvale.plist", "-", "village_05.json", 2, 2, 3, 25, 12, 12, 12, 8, 2, 3,
         lst(95, 1002, 1003), lst(118, 1010, 1011, 1012, 121, 1013), 20, 1, 1, 80, 3600, 1, 9, 10, 10, 8, 6, 0, 8, 4, 5, 4, 1,
         lst(8, 7), lst(9, 1, 1, 9, 2, 1, 9, 3, 1, 32, 1, 0, 33, 1, 0, 35, 1, 1, 35, 3, 1), -1, lst(9, 1), 3),
        # The hollow (village 4), after the island: the miners' map and sheet, farmers' work to its end (a
        # granary and its sheepfold, a well, the great granary and the bell tower), its own story goals. The
        # one village a player may bring back from its endless play to finished (the village scene's part).
        (4, 1, "village_stonereach.plist", "-", "village_04.json", 3, 1, 1, 30, 14, 14, 14, 14, 3, 3,
         lst(1002, 1003), lst(118, 1010, 1011, 1012, 121), 30, 2, 1, 90, 3600, 1, 10, 15, 12, 10, 8, 6, 10, 5, 6, 5, 1,
         lst(8, 7), lst(9, 1, 1, 9, 2, 1, 9, 3, 1, 32, 1, 0, 33, 1, 0, 35, 1, 1), -1, lst(7, 1, 9, 1), 4),
        # The moor (village 7), the vale's last village: the mill's map on its ground, the same short road to
        # its bell tower and its own story goals. Its town hall is not standing yet: the player puts it up
        # (which opens the granary), and the lesson of the painter follows its build. Its end ends every main village, and the kingdom's end game
        # begins. It sells a portal of its own (the first village's sleeps once the player has moved on): the
        # last village where the portals' workers may still be summoned.
        (7, 1, "village_greenvale.plist", "-", "village_07.json", 2, 2, 2, 25, 12, 12, 12, 12, 2, 3,
         lst(118, 1002, 1003, 17), lst(1010, 1011, 1012, 121), 30, 1, 1, 100, 3600, 1, 9, 10, 10, 8, 6, 0, 8, 4, 5, 4, 1,
         lst(8, 7), lst(9, 1, 1, 9, 2, 1, 9, 3, 1, 32, 1, 0, 33, 1, 0, 35, 1, 1), -1, lst(9, 2, 7, 1), 5)])
    # The first village's endless presets, met by a player who ended it and comes back: the first-time one
    # (tier 1, its herald's line) on the first return, then the others in turn, each time every challenge of
    # the tier before has been claimed.
    table("finished_villages.csv", ["id"] + ["c%d" % i for i in range(1, 30)], [
        (1, 1, 1, 1, 1, lst(7, 7), 12, 12, 12, 12, 30, 6, 35, 0, 20, 10, 10, 8, 8, 8, 6, 3, 3, 12, 6, 1, 1,
         "endless_first", 2013, 1),
        (2, 1, 2, 1, 2, lst(8, 6), 10, 10, 10, 10, 40, 8, 30, 0, 25, 12, 12, 0, 0, 10, 8, 2, 3, 10, 8, 0, 2,
         "endless_harvest", -1, 1),
        (3, 1, 1, 2, 1, lst(6, 8), 14, 14, 0, 14, 45, 9, 40, 0, 30, 12, 10, 10, 10, 12, 9, 3, 4, 14, 9, 0, 3,
         "endless_deep", -1, 1)])
    # What a village sells for a free spot fits its map's spots of that size, whatever the order the player
    # builds in (the third village: one sheepfold and one well, beside the mine lift, the granary, the bell
    # tower and the surf shack).
    # Village 4 (the hollow) and 7 (the moor) sell one of each: the granary, its sheepfold, the well, the great
    # granary and the bell tower (column v6 is for a village our tables do not hold).
    hollow_and_moor = {118: (1, 1), 1001: (1, 1), 1002: (1, 1), 1003: (1, 1), 1005: (1, 1), 1014: (1, 1),
                       2130: (3, 3), 2012: (1, 1), 1040: (2, 2), 1039: (1, 1), 1041: (1, 1), 1042: (1, 1),
                       1043: (1, 1), 1044: (1, 1), 1045: (1, 1), 1080: (1, 1), 17: (1, 1), 1010: (1, 1),
                       1011: (1, 1), 1012: (1, 1), 121: (1, 1), 1046: (1, 1), 1047: (1, 1), 1048: (1, 1),
                       1049: (1, 1), 1050: (1, 1)}
    villages_def = [
        (118, "-", "-", 1, 1, 1, 0, 1), (131, "-", "-", 1, 0, 0, 0, 0), (1001, "-", "-", 2, 2, 1, 0, 2), (1002, "-", "-", 0, 2, 1, 0, 2), (1003, "-", "-", 1, 1, 1, 0, 1),
        (1004, "-", "-", 0, 0, 1, 0, 0), (1006, "-", "-", 0, 1, 0, 0, 0), (75, "-", "-", 0, 1, 0, 0, 0), (1005, "-", "-", 1, 1, 1, 0, 1), (1014, "-", "-", 1, 1, 1, 0, 1), (2130, "-", "-", 3, 3, 3, 0, 3), (2012, "-", "-", 1, 1, 2, 0, 1), (1040, "-", "-", 2, 2, 3, 0, 2),
        (1039, "-", "-", 1, 1, 1, 0, 1), (1041, "-", "-", 0, 1, 1, 0, 1), (1042, "-", "-", 1, 1, 1, 0, 1), (1043, "-", "-", 1, 1, 1, 0, 1),
        (1044, "-", "-", 1, 1, 1, 0, 1), (1045, "-", "-", 1, 1, 1, 0, 1), (1080, "-", "-", 1, 1, 1, 0, 1),
        # The later villages' tools: one of each in every village's room but the first's.
        (1046, "-", "-", 0, 1, 1, 0, 1), (1047, "-", "-", 0, 1, 1, 0, 1), (1048, "-", "-", 0, 1, 1, 0, 1),
        (1049, "-", "-", 0, 1, 1, 0, 1), (1050, "-", "-", 0, 1, 1, 0, 1),
        (1013, "-", "-", 0, 1, 0, 0, 1), (17, "-", "-", 1, 1, 1, 0, 1), (96, "-", "-", 1, 0, 0, 0, 0), (169, "-", "-", 1, 0, 0, 0, 0),
        (120, "-", "-", 1, 0, 0, 0, 0), (134, "-", "-", 0, 1, 0, 0, 0), (130, "-", "-", 0, 0, 1, 0, 0),
        (1015, "-", "-", 2, 1, 2, 0, 1), (183, "-", "-", 0, 0, 1, 0, 0), (95, "-", "-", 0, 0, 0, 0, 1),
        # The places the villages build themselves (fields, mine entrance, harbour, signpost, notice board):
        # each village counts the one it stands.
        (1010, "-", "-", 1, 1, 1, 0, 1), (1011, "-", "-", 1, 1, 1, 0, 1), (1012, "-", "-", 1, 1, 1, 0, 1), (121, "-", "-", 1, 1, 1, 0, 1),
        (170, "-", "-", 1, 0, 0, 0, 0), (66, "-", "-", 0, 1, 0, 0, 0)]
    table("villages_def.csv", ["entity", "note", "note2", "v1", "v2", "v3", "v4", "v5", "v6", "v7"],
          [r[:6] + (hollow_and_moor.get(r[0], (0, 0))[0], r[7], 0, hollow_and_moor.get(r[0], (0, 0))[1])
           for r in villages_def])
    table("caravan.csv", ["id"] + ["c%d" % i for i in range(1, 25)], [
        (1, 1, 2, lst(6, 7), 8, 8, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 30, 1, 1, "-", "caravan_text_1", 290),
        (2, 2, 2, lst(6, 6), 0, 0, 0, 0, 0, 20, 10, 0, 10, 0, 0, 0, 0, 0, 0, 40, 2, 1, "-", "caravan_text_2", 290),
        (3, 3, 2, lst(6, 6), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 3, 12, 0, 50, 3, 12, "-", "caravan_text_3", 290),
        # The later stops of the kingdom map's routes.
        (4, 1, 2, lst(6, 7), 8, 8, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 30, 1, 1, "-", "caravan_text_1", 290),
        (5, 2, 2, lst(6, 6), 0, 0, 0, 0, 0, 20, 10, 0, 10, 0, 0, 0, 0, 0, 0, 40, 2, 1, "-", "caravan_text_2", 290),
        (6, 3, 2, lst(6, 6), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 3, 12, 0, 50, 3, 12, "-", "caravan_text_3", 290),
        (7, 3, 2, lst(6, 6), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 3, 12, 0, 50, 3, 12, "-", "caravan_text_3", 290),
        # The hollow's and the moor's stops: a year on the farm each.
        (8, 1, 2, lst(6, 7), 8, 8, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 30, 1, 1, "-", "caravan_text_1", 290),
        (9, 1, 2, lst(6, 7), 8, 8, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 30, 1, 1, "-", "caravan_text_1", 290)])
    # The royal quests' starts are priced for a player new to the second village, where the settlement
    # opens them: the farm's feast for 30 gold, the mine's copper for 3 runes, the sea's swells for 60 gold.
    table("social_quests.csv", ["id"] + ["c%d" % i for i in range(2, 24)], [
        (1, 501, 1, 1, 30, 1, 1, lst(6, 7), 8, 8, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 5),
        (2, 502, 1, 2, 3, 2, 1, -1, 0, 0, 0, 0, 25, 10, 10, 0, 0, 0, 0, 0, 1, 0, 5),
        (3, 503, 2, 1, 60, 3, 1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 3, 12, 11, 0, 8)])
    # Column 3 is the challenge's tier (the village's action 35 enables a
    # story tier at the village's start, and the generic tier 4 once its
    # granary stands, a finished village hands out its endless
    # tiers, a caravan stop names its tier); column 14 lists the villages
    # whose story and generic lists may hold the challenge (0 every one).
    # Every objective kind the managers count is here (a hired farmhand, the
    # hay bales that lie beneath the farm's pieces), but the portal worker,
    # royal-quest board, booster and trade offer goals (20 to 23), whose
    # icons the sheets do not have yet.
    challenges = [
        # id, category, tier, kind, text, target, count, coins, runes, exp, puzzle, influence, giver,
        # villages, sort order, important
        (1, 1, 1, 0, "ch_collect_clover", 1, 30, 50, 0, 10, 0, 0, 2116, lst(1), 1, 1),
        (2, 1, 1, 13, "ch_build_granary", 1001, 1, 0, 1, 15, 0, 2, 2116, lst(1), 2, 0),
        (3, 0, 4, 5, "ch_gather_barley", 1, 12, 40, 0, 8, 0, 0, 2130, lst(1, 2), 0, 0),
        (4, 1, 2, 4, "ch_unlock_spelt", -1, 9, 0, 2, 20, 0, 0, 2116, lst(1), 1, 1),
        (5, 0, 4, 17, "ch_enter_mine", 2, 1, 60, 0, 5, 0, 0, 2130, lst(1, 2), 0, 0),
        (6, 1, 3, 18, "ch_collect_copper", 14, 20, 0, 0, 25, 18, 0, 2121, lst(2), 1, 0),
        (7, 2, 3, 25, "ch_sink_pirates", -1, 3, 100, 1, 0, 0, 0, 2121, -1, 0, 0),
        (8, 3, 1, 1, "ch_clover_rush", 1, 5, 0, 1, 0, 0, 0, 2116, -1, 0, 0),
        (9, 3, 2, 0, "ch_caravan_coal", 13, 20, 50, 0, 0, 0, 0, 2116, -1, 0, 0),
        (13, 3, 3, 0, "ch_caravan_shallows", 23, 12, 80, 0, 0, 0, 0, 2121, -1, 0, 0),
        # The royal quests' goals: the pieces collected on the quest's board (kind 2) are what the quests count,
        # on the farm, in the mine and on the sea (by the ship's chains); each within reach of five friends
        # who play one board each (a farm year brings a good player some thirty clovers).
        (10, 4, 501, 2, "rq_clover_feast", 1, 120, 300, 3, 50, 0, 0, 2116, -1, 0, 0),
        (11, 4, 502, 2, "rq_copper_rush", 14, 60, 250, 2, 40, 0, 0, 2116, -1, 0, 0),
        (12, 4, 503, 2, "rq_sea_swells", 28, 60, 400, 4, 60, 0, 0, 2121, -1, 0, 0),
        # village story (tiers 1-3) and generic challenges; a calm year (kind
        # 10) names the tool its row pictures
        (14, 0, 4, 1, "ch_clover_rush", 1, 8, 30, 0, 6, 0, 0, 2130, lst(1, 2), 3, 0),
        (15, 0, 4, 2, "ch_any_pieces", -1, 60, 35, 0, 6, 0, 0, 2130, lst(0), 4, 0),
        (16, 0, 4, 2, "ch_hay_bales", 263, 6, 45, 0, 8, 0, 0, 2130, lst(1), 5, 0),
        (17, 0, 4, 6, "ch_harvest_one_move", -1, 6, 40, 0, 8, 0, 0, 2130, lst(1, 2), 6, 0),
        (18, 0, 4, 7, "ch_harvest_total", -1, 40, 50, 0, 10, 0, 0, 2130, lst(0), 7, 0),
        # Selling at the market is the first generic goal a village offers (important: drawn first).
        (19, 0, 4, 8, "ch_sell_goods", -1, 3, 30, 0, 6, 0, 0, 2130, lst(1, 2), 8, 1),
        (20, 0, 4, 9, "ch_use_tools", -1, 2, 30, 0, 6, 0, 0, 2130, lst(0), 9, 0),
        (21, 0, 4, 10, "ch_calm_year", 1040, 1, 40, 0, 8, 0, 0, 2130, lst(1, 2), 10, 0),
        (22, 1, 2, 11, "ch_quiet_year", -1, 1, 60, 0, 10, 0, 0, 2116, lst(1), 3, 0),
        (23, 0, 4, 12, "ch_buy_tools", -1, 2, 30, 0, 6, 0, 0, 2130, lst(1, 2), 11, 0),
        (24, 0, 4, 14, "ch_hire_farmhand", 2130, 1, 40, 0, 8, 0, 0, 2116, lst(1), 12, 0),
        (25, 0, 4, 15, "ch_paint_building", -1, 1, 30, 0, 6, 0, 0, 2116, lst(1, 2), 13, 0),
        (26, 1, 1, 16, "ch_reach_level", -1, 5, 80, 1, 0, 0, 0, 2116, lst(1), 4, 0),
        (27, 0, 4, 19, "ch_gain_influence", -1, 30, 60, 0, 10, 0, 0, 2116, lst(2), 14, 0),
        (32, 0, 4, 24, "ch_trade_goods", -1, 5, 50, 0, 8, 0, 0, 2121, lst(2), 19, 0),
        (33, 1, 3, 25, "ch_first_pirates", -1, 2, 70, 1, 12, 0, 0, 2121, lst(2), 2, 0),
        # The hollow's (4) and the moor's (7) story: their granary, then the barley their fields bring in.
        (61, 1, 1, 13, "ch_build_granary", 1001, 1, 0, 1, 15, 0, 2, 2116, lst(4), 1, 1),
        (62, 1, 1, 5, "ch_gather_barley", 1, 15, 60, 0, 12, 0, 0, 2116, lst(4), 2, 0),
        (63, 1, 1, 13, "ch_build_granary", 1001, 1, 0, 1, 15, 0, 2, 2116, lst(7), 1, 1),
        (64, 1, 1, 5, "ch_gather_barley", 1, 20, 80, 0, 12, 0, 0, 2116, lst(7), 2, 0),
        # The moor's own generic goals beside every village's, so that more wait than its slots hold (its
        # page offers to replace them): the kingdom's influence, which a player who has come this far has
        # already gained (drawn first, its reward waits on its row), and pieces of any kind.
        (65, 0, 4, 19, "ch_gain_influence", -1, 10, 50, 0, 8, 0, 0, 2116, lst(7), 15, 1),
        (66, 0, 4, 2, "ch_any_pieces", -1, 40, 30, 0, 6, 0, 0, 2130, lst(7), 16, 0),
        # endless tiers (the finished villages' scenarios hand them out)
        (40, 2, 1, 0, "ch_endless_clover", 1, 60, 60, 0, 0, 0, 0, 2116, -1, 1, 0),
        (41, 2, 1, 17, "ch_endless_farm", 1, 2, 40, 0, 0, 0, 0, 2116, -1, 2, 0),
        (42, 2, 1, 9, "ch_use_tools", -1, 3, 40, 0, 0, 0, 0, 2130, -1, 3, 0),
        (43, 2, 2, 5, "ch_harvest_total", -1, 100, 80, 0, 0, 0, 0, 2130, -1, 1, 0),
        (44, 2, 2, 10, "ch_calm_year", 1040, 1, 60, 0, 0, 0, 0, 2130, -1, 2, 0),
        (45, 2, 2, 2, "ch_any_pieces", -1, 80, 60, 0, 0, 0, 0, 2130, -1, 3, 0),
        (46, 2, 3, 11, "ch_quiet_year", -1, 1, 90, 1, 0, 0, 0, 2121, -1, 1, 0),
        (47, 2, 3, 6, "ch_harvest_one_move", -1, 8, 90, 0, 0, 0, 0, 2121, -1, 2, 0),
        (48, 2, 3, 1, "ch_clover_rush", 1, 10, 90, 0, 0, 0, 0, 2121, -1, 3, 0),
        (49, 2, 2, 7, "ch_harvest_total", -1, 60, 60, 0, 0, 0, 0, 2130, -1, 4, 0),
        # caravan stops (their tier is the stop's challenge group): every goal one the stop's own board brings
        # about during the journey (its board grants no experience and harvests into no village's stock, and a
        # piece found before the journey, or one the next village brings, is never found on it), or the caravan
        # could never go on (the caravan's sea deals no pirates): the mine's stop loads coal pieces, the sea's
        # gathers pieces of any kind
        (50, 3, 1, 0, "ch_caravan_barley", 4, 20, 30, 0, 0, 0, 0, 2116, -1, 0, 0),
        (51, 3, 2, 12, "ch_buy_tools", -1, 1, 30, 0, 0, 0, 0, 2116, -1, 0, 0),
        (53, 3, 2, 2, "ch_any_pieces", -1, 60, 40, 0, 0, 0, 0, 2116, -1, 0, 0),
        (55, 3, 3, 2, "ch_any_pieces", -1, 40, 60, 0, 0, 0, 0, 2121, -1, 0, 0),
        (57, 3, 1, 9, "ch_use_tools", -1, 1, 30, 0, 0, 0, 0, 2116, -1, 0, 0),
        (58, 3, 2, 11, "ch_quiet_year", -1, 1, 30, 0, 0, 0, 0, 2116, -1, 0, 0),
        (60, 3, 1, 10, "ch_calm_year", 1040, 1, 30, 0, 0, 0, 0, 2116, -1, 0, 0),
    ]
    table("challenges.csv", ["c%d" % i for i in range(1, 17)], challenges)
    table("achievements_def.csv", ["c%d" % i for i in range(1, 16)], [
        # Clovers gathered on the farms (1009 with the piece), coal gathered in the mines, boards entered on the
        # sea (1045 with the board kind).
        (1, "ach_farmer", "ach_farmer_d", 1, 1009, 100, 1, lst(5, 2, 0), "-", -1, 0, "mw2.farmer", "-", "-", 0),
        (2, "ach_miner", "ach_miner_d", 2, 1009, 100, 13, lst(5, 3, 0), "-", -1, 0, "mw2.miner", "-", "-", 0),
        (3, "ach_sailor", "ach_sailor_d", 3, 1045, 10, 3, lst(5, 5, 0), "-", -1, 0, -1, "-", "-", 0),
        # A badge of two tiers: buildings put up anywhere.
        (4, "badge_builder", "badge_builder_d", 1, 1023, 5, 0, lst(1, 1, 50), "-", 1, 1, -1, "-", "-", 0),
        (5, "badge_builder_2", "badge_builder_d", 2, 1023, 15, 0, lst(5, 2, 0), "-", 1, 1, -1, "-", "-", 0),
        (6, "ach_retired", "ach_retired_d", 5, 4, 1, 4, lst(5, 4, 0), "-", -1, 0, -1, "-", "-", 1),
        # Collected pieces: a first-harvest trophy done at the first piece
        # (its goal is 0), a long-run trophy, and a badge of three tiers.
        (7, "ach_first_harvest", "ach_first_harvest_d", 1, 1014, 0, 0, lst(1, 1, 10), "-", 2, 0,
         "mw2.first_harvest", "-", "-", 0),
        (8, "ach_gatherer", "ach_gatherer_d", 1, 1014, 500, 0, lst(1, 2, 5), "-", 3, 0, "mw2.gatherer", "-", "-", 0),
        (9, "badge_harvester", "badge_harvester_d", 1, 1014, 10, 0, lst(1, 1, 20), "-", 2, 1, -1, "-", "-", 0),
        (10, "badge_harvester", "badge_harvester_d", 2, 1014, 50, 0, lst(1, 1, 50), "-", 2, 1, -1, "-", "-", 0),
        (11, "badge_harvester", "badge_harvester_d", 3, 1014, 100, 0, lst(1, 2, 10), "-", 2, 1, -1, "-", "-", 0),
        # One trophy in each of the other categories (learning, kingdom,
        # glory), crests among the rewards.
        (12, "ach_scholar", "ach_scholar_d", 4, 1028, 3, 0, lst(5, 5, 0), "-", 1, 0, -1, "-", "-", 0),
        (13, "ach_curator", "ach_curator_d", 5, 1038, 2, 0, lst(1, 2, 5), "-", 1, 0, -1, "-", "-", 0),
        (14, "ach_champion", "ach_champion_d", 6, 1063, 3, 1, lst(5, 3, 0), "-", 1, 0, -1, "-", "-", 0),
        (15, "ach_trader", "ach_trader_d", 6, 1059, 10, 0, lst(1, 1, 100), "-", 2, 0, -1, "-", "-", 0),
        # A badge of six tiers: trade offers bought; the top tier gives a crest.
        (16, "badge_merchant", "badge_merchant_d", 1, 1059, 1, 0, lst(1, 1, 20), "-", 3, 1, -1, "-", "-", 0),
        (17, "badge_merchant", "badge_merchant_d", 2, 1059, 3, 0, lst(1, 1, 40), "-", 3, 1, -1, "-", "-", 0),
        (18, "badge_merchant", "badge_merchant_d", 3, 1059, 5, 0, lst(1, 2, 2), "-", 3, 1, -1, "-", "-", 0),
        (19, "badge_merchant", "badge_merchant_d", 4, 1059, 10, 0, lst(1, 2, 4), "-", 3, 1, -1, "-", "-", 0),
        (20, "badge_merchant", "badge_merchant_d", 5, 1059, 25, 0, lst(1, 1, 200), "-", 3, 1, -1, "-", "-", 0),
        (21, "badge_merchant", "badge_merchant_d", 6, 1059, 50, 0, lst(5, 4, 0), "-", 3, 1, -1, "-", "-", 0),
        # Counted within one village, from its first entry: buildings put up there, and its farm entered.
        (22, "ach_settler", "ach_settler_d", 1, 1025, 12, 0, lst(1, 1, 60), "-", 1, 0, -1, "-", "-", 0),
        (23, "ach_farmstead", "ach_farmstead_d", 2, 1046, 20, 1, lst(1, 1, 60), "-", 2, 0, -1, "-", "-", 0)])

    # Name lists: a few of our own words per language, matched whole.
    write("Config/blacklist_ENG.csv", "word,note\nBadWord,test\nVillain Town,test\nadmin,reserved\n")
    write("Config/blacklist_DE.csv", "word,note\nSchimpfwort,test\nadmin,reserved\n")
    write("Config/blacklist_PL.csv", "word,note\n")



if __name__ == "__main__":
    main()
