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
