#!/usr/bin/env python3
"""Writes the game's small original sounds and music as 16-bit mono WAV
files (Python standard library only), and the two tables that name them.

The tables name every file with the original ".aac" in mind; the game maps
".aac" and ".caf" to ".wav", which libsndfile decodes.

    python3 tools/make_sounds.py [bundle folder, default Resources]
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def envelope(i, n, attack=0.01, release=0.2):
    t = i / RATE
    length = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (length - t) / release) if release > 0 else 1.0
    return max(0.0, min(a, r))


def tone(freqs, seconds, shape="sine", attack=0.005, release=0.1, vibrato=0.0):
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        f = freqs[min(len(freqs) - 1, int(len(freqs) * i / n))]
        f *= 1.0 + vibrato * math.sin(2 * math.pi * 5 * t)
        phase = 2 * math.pi * f * t
        if shape == "square":
            v = 1.0 if math.sin(phase) >= 0 else -1.0
            v *= 0.5
        elif shape == "saw":
            v = 2.0 * ((f * t) % 1.0) - 1.0
            v *= 0.5
        else:
            v = math.sin(phase)
        out.append(v * envelope(i, n, attack, release))
    return out


def noise(seconds, seed, smooth=0.0, attack=0.01, release=0.1):
    rng = random.Random(seed)
    n = int(seconds * RATE)
    out, last = [], 0.0
    for i in range(n):
        v = rng.uniform(-1, 1)
        last = smooth * last + (1 - smooth) * v
        out.append(last * envelope(i, n, attack, release))
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) / len(tracks) for i in range(n)]


def glide(f0, f1, seconds, shape="sine", attack=0.005, release=0.05, vibrato=0.0):
    """A tone sliding from f0 to f1 (a chirp), its phase kept continuous."""
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = f0 + (f1 - f0) * i / max(1, n - 1)
        f *= 1.0 + vibrato * math.sin(2 * math.pi * 7 * t)
        phase += 2 * math.pi * f / RATE
        if shape == "square":
            v = 0.5 if math.sin(phase) >= 0 else -0.5
        else:
            v = math.sin(phase)
        out.append(v * envelope(i, n, attack, release))
    return out


def pluck(freq, seconds, decay=8.0, overtone=0.3):
    """A struck tone dying away: bells, coins, wood."""
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        v = math.sin(2 * math.pi * freq * t) + overtone * math.sin(2 * math.pi * freq * 2.76 * t)
        out.append(v / (1 + overtone) * math.exp(-decay * t) * envelope(i, n, 0.002, 0.02))
    return out


def after(seconds, samples):
    """The samples starting later, for sounds of several strokes."""
    return [0.0] * int(seconds * RATE) + samples


def knocks(count, gap, freq, seed):
    """Short wooden knocks one after another: hooves, hammers, ticks."""
    out = []
    for k in range(count):
        out = mix2(out, after(k * gap, mix(pluck(freq * (1.0 + 0.06 * (k % 2)), 0.09, decay=40.0),
                                            noise(0.03, seed + k, smooth=0.3, release=0.02))))
    return out


def mix2(a, b):
    """Two tracks summed (not averaged), for strokes that do not overlap much."""
    n = max(len(a), len(b))
    return [(a[i] if i < len(a) else 0.0) + (b[i] if i < len(b) else 0.0) for i in range(n)]


def melody(notes, beat, shape):
    out = []
    for midi, beats in notes:
        f = 440.0 * 2 ** ((midi - 69) / 12)
        out += tone([f], beat * beats, shape, attack=0.01, release=0.05)
    return out


def write(path, samples, gain=0.8):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * gain)) * 32767)) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


# id, file, volume in percent, samples. Several rows of one id are variants.
SOUNDS = [
    (1, "click", 100, lambda: tone([1800], 0.05, release=0.03)),
    (4, "menu_whoosh", 90, lambda: noise(0.35, 4, smooth=0.9, attack=0.1, release=0.2)),
    (20, "intro_bell", 100, lambda: mix(tone([880], 1.2, release=1.0), tone([1320], 1.2, release=1.0))),
    (30, "castle_bell", 100, lambda: mix(tone([523], 1.0, release=0.8), tone([784], 1.0, release=0.8))),
    (47, "worker_hello", 90, lambda: melody([(67, 1), (72, 1)], 0.09, "sine")),
    (48, "worker_hello_2", 90, lambda: melody([(72, 1), (67, 1)], 0.09, "sine")),
    (72, "popup_open", 80, lambda: tone([500, 700, 900], 0.18)),
    (80, "curtain_open", 100, lambda: noise(0.6, 80, smooth=0.95, attack=0.2, release=0.3)),
    (81, "wind_loop", 60, lambda: noise(1.0, 81, smooth=0.98, attack=0.0, release=0.0)),
    (82, "crowd_loop", 60, lambda: mix(noise(1.0, 82, smooth=0.7, attack=0.0, release=0.0),
                                       tone([220], 1.0, "saw", attack=0.0, release=0.0))),
    (83, "fanfare", 100, lambda: melody([(67, 1), (72, 1), (76, 1), (79, 3)], 0.12, "square")),
    (86, "curtain_close", 100, lambda: noise(0.5, 86, smooth=0.95, attack=0.05, release=0.3)),
    (55, "puzzle_found", 100, lambda: melody([(72, 1), (76, 1), (79, 1), (84, 3)], 0.1, "sine")),
    (87, "almanac_page", 80, lambda: noise(0.12, 87, smooth=0.8, attack=0.01, release=0.08)),
    (89, "puzzle_fly", 90, lambda: noise(0.4, 89, smooth=0.9, attack=0.05, release=0.3)),
    (90, "research_start", 90, lambda: melody([(67, 1), (71, 1), (74, 2)], 0.09, "square")),
    (93, "thistle_loop", 50, lambda: noise(1.0, 93, smooth=0.85, attack=0.0, release=0.0)),
    # A completed challenge's notice: one of three cheers in turn, over the
    # notice's chime (44).
    (44, "notice_chime", 90, lambda: melody([(79, 1), (84, 2)], 0.08, "sine")),
    (96, "challenge_cheer_1", 90, lambda: melody([(72, 1), (76, 1), (79, 2)], 0.09, "square")),
    (97, "challenge_cheer_2", 90, lambda: melody([(74, 1), (77, 1), (81, 2)], 0.09, "square")),
    (98, "challenge_cheer_3", 90, lambda: melody([(76, 1), (79, 1), (84, 2)], 0.09, "square")),
    (100, "puzzle_bought", 100, lambda: mix(melody([(76, 1), (79, 1), (84, 3)], 0.1, "square"),
                                            tone([1047], 0.5, release=0.4))),
    (104, "dialog_pop", 90, lambda: tone([700, 900], 0.08, release=0.04)),
    (106, "birds_loop", 45, lambda: mix(tone([2200, 2600, 2200, 0, 0, 2400, 2000, 0], 1.0, attack=0.0, release=0.0),
                                        noise(1.0, 106, smooth=0.97, attack=0.0, release=0.0))),
    (108, "rumble_loop", 55, lambda: mix(noise(1.0, 108, smooth=0.95, attack=0.0, release=0.0),
                                         tone([55], 1.0, attack=0.0, release=0.0))),
    (138, "hammer_1", 90, lambda: mix(noise(0.12, 1381, smooth=0.3, release=0.1), tone([180], 0.12))),
    (138, "hammer_2", 90, lambda: mix(noise(0.12, 1382, smooth=0.3, release=0.1), tone([200], 0.12))),
    (138, "hammer_3", 90, lambda: mix(noise(0.12, 1383, smooth=0.3, release=0.1), tone([160], 0.12))),
    (148, "welcome_chime", 100, lambda: melody([(72, 1), (76, 1), (79, 2)], 0.15, "sine")),
    (149, "drum_roll", 90, lambda: noise(0.8, 149, smooth=0.5, attack=0.3, release=0.1)),
    # Boards: the farm's and mine's pieces, the sea.
    (19, "board_blocked", 90, lambda: glide(620, 380, 0.35, "square", release=0.12)),
    (22, "sea_count", 80, lambda: glide(1000, 1350, 0.08, release=0.03)),
    (23, "sailing", 70, lambda: mix(noise(2.4, 23, smooth=0.97, attack=0.6, release=0.8),
                                    noise(2.4, 231, smooth=0.9, attack=1.0, release=0.8))),
    (25, "isle_bell", 85, lambda: pluck(660, 0.5, decay=6.0)),
    (26, "sea_chain_loop", 55, lambda: mix(noise(1.0, 26, smooth=0.92, attack=0.0, release=0.0),
                                           tone([330], 1.0, attack=0.0, release=0.0, vibrato=0.02))),
    (29, "set_sail", 90, lambda: mix(noise(0.6, 29, smooth=0.93, attack=0.1, release=0.3),
                                     glide(300, 520, 0.6, release=0.3))),
    (11, "gas_puff", 80, lambda: mix(noise(0.25, 11, smooth=0.6, attack=0.005, release=0.2), pluck(90, 0.25, decay=10))),
    (140, "lava_sizzle", 75, lambda: mix(noise(0.55, 140, smooth=0.15, attack=0.02, release=0.35), tone([70], 0.55))),
    (160, "mole_gulp", 85, lambda: glide(420, 150, 0.2, release=0.06)),
    (161, "mole_burp", 85, lambda: after(0.2, tone([118], 0.3, "saw", attack=0.02, release=0.15, vibrato=0.04))),
    (181, "mole_dirt", 80, lambda: noise(0.22, 181, smooth=0.5, attack=0.005, release=0.18)),
    (150, "rat_squeak", 70, lambda: glide(2100, 2900, 0.14, release=0.05, vibrato=0.05)),
    (92, "chain_star", 80, lambda: glide(1760, 2350, 0.15, release=0.08)),
    (107, "tile_morph", 80, lambda: mix(noise(0.22, 107, smooth=0.8, attack=0.01, release=0.15), glide(500, 1000, 0.22))),
    (110, "present_jingle", 90, lambda: melody([(79, 1), (84, 1), (88, 2)], 0.07, "sine")),
    (120, "treasure_complete", 90, lambda: melody([(72, 1), (79, 1), (84, 3)], 0.09, "square")),
    (121, "treasure_locked", 85, lambda: mix(tone([160], 0.16, "square", release=0.08), noise(0.1, 121, smooth=0.4))),
    (169, "ship_cannon", 95, lambda: mix(noise(0.7, 169, smooth=0.7, attack=0.002, release=0.6), pluck(60, 0.7, decay=5))),
    (170, "ship_coin", 85, lambda: mix(pluck(2000, 0.25, decay=14), pluck(2600, 0.25, decay=18))),
    # Drops, tools, rewards and the top bar.
    (103, "workers_drop", 85, lambda: melody([(67, 1), (71, 1)], 0.07, "sine")),
    (118, "collection_item", 95, lambda: melody([(88, 1), (91, 1), (96, 3)], 0.08, "sine")),
    (139, "booster_unwrap", 85, lambda: mix2(noise(0.3, 139, smooth=0.85, attack=0.02, release=0.2),
                                            after(0.2, pluck(1319, 0.3, decay=10)))),
    (162, "tools_fall", 80, lambda: glide(1200, 600, 0.3, release=0.1)),
    (101, "tool_bought", 90, lambda: mix2(noise(0.05, 101, smooth=0.2), after(0.03, melody([(84, 1), (91, 2)], 0.08, "sine")))),
    (171, "trade_coins", 90, lambda: mix2(pluck(1700, 0.2, decay=20), after(0.08, pluck(2200, 0.25, decay=16)))),
    (143, "royal_horn", 95, lambda: melody([(67, 1), (72, 3)], 0.13, "saw")),
    (49, "board_done", 95, lambda: melody([(67, 1), (72, 1), (76, 1), (79, 3)], 0.12, "sine")),
    # The challenge summary: a tier of 10, 20 and the best, 100.
    (152, "summary_tier_1", 90, lambda: melody([(72, 1), (76, 2)], 0.1, "sine")),
    (153, "summary_tier_2", 90, lambda: melody([(72, 1), (76, 1), (79, 2)], 0.1, "sine")),
    (151, "summary_tier_best", 100, lambda: mix(melody([(72, 1), (76, 1), (79, 1), (84, 4)], 0.1, "square"),
                                                 melody([(60, 7)], 0.1, "sine"))),
    # Villages: painting, workers, the sea's loads, the port.
    (74, "paint_brush", 80, lambda: mix(noise(0.18, 74, smooth=0.85, attack=0.03, release=0.1),
                                         after(0.14, noise(0.2, 741, smooth=0.85, attack=0.03, release=0.12)))),
    (71, "load_pick", 80, lambda: mix2(pluck(900, 0.08, decay=40), after(0.03, knocks(1, 0.0, 260, 71)))),
    (94, "worker_arrives", 85, lambda: melody([(64, 1), (69, 2)], 0.1, "sine")),
    (172, "trade_offer_pop", 85, lambda: mix2(glide(600, 1000, 0.08, release=0.02), after(0.07, pluck(1568, 0.3, decay=10)))),
    # The end of a village: its question, the wagon's load counted up.
    (75, "end_yes", 90, lambda: melody([(72, 1), (76, 1), (79, 2)], 0.08, "square")),
    (78, "count_item", 80, lambda: pluck(1320, 0.07, decay=35)),
    (84, "count_loop", 60, lambda: knocks(5, 0.1, 1900, 84)[:int(0.5 * RATE)]),
    # The kingdom: the caravan on its way, a village named, castle pieces.
    (73, "caravan_leaves", 90, lambda: mix(knocks(8, 0.14, 300, 73),
                                            noise(1.15, 730, smooth=0.8, attack=0.2, release=0.4))),
    (105, "village_named", 100, lambda: mix(melody([(72, 1), (76, 1), (79, 1), (84, 1), (88, 3)], 0.1, "sine"),
                                              pluck(523, 0.7, decay=3))),
    (180, "castle_confetti", 85, lambda: mix(noise(0.12, 180, smooth=0.3, attack=0.002, release=0.1),
                                              pluck(1500, 0.2, decay=18))),
    (173, "horn", 100, lambda: tone([392], 0.9, "saw", attack=0.08, release=0.3, vibrato=0.01)),
]

MUSIC = [
    (7, "menu_theme", 70, lambda: mix(
        melody([(60, 2), (64, 2), (67, 2), (64, 2), (62, 2), (65, 2), (69, 2), (65, 2)], 0.25, "sine"),
        melody([(48, 8), (50, 8)], 0.25, "sine"))),
    (9, "intro_theme", 80, lambda: mix(
        melody([(57, 3), (60, 1), (64, 2), (62, 2), (60, 3), (59, 1), (57, 4)], 0.25, "square"),
        melody([(45, 8), (43, 8)], 0.25, "sine"))),
    # The surfer's ride: a quick, bright run over a rolling bass.
    (11, "surf_theme", 80, lambda: mix(
        melody([(67, 1), (71, 1), (74, 1), (76, 1), (74, 1), (71, 1), (69, 2), (67, 1), (69, 1), (71, 1), (74, 1),
                (72, 1), (71, 1), (67, 2)], 0.18, "square"),
        melody([(43, 2), (50, 2), (43, 2), (50, 2), (45, 2), (52, 2), (43, 2), (50, 2)], 0.18, "sine"))),
]


def main():
    bundle = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Resources")
    for folder, table, rows in (("Sfx", "sound.csv", SOUNDS), ("Music", "music.csv", MUSIC)):
        lines = ["id,file,volume"]
        for sound_id, name, volume, make in rows:
            write(os.path.join(bundle, folder, name + ".wav"), make())
            lines.append("%d,%s,%d" % (sound_id, name, volume))
        with open(os.path.join(bundle, "Config", table), "w", newline="") as f:
            f.write("\r\n".join(lines) + "\r\n")


if __name__ == "__main__":
    main()
