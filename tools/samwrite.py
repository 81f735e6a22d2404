"""Writes `.sam` animation files (the game's own little-endian timeline
format, "MAS." version 1) from a frame-by-frame description.

An animation is described as: frames per second, a size in pixels, the
images (name, width, height), the sections (name, first frame) and a
function frame -> list of sprites. Each sprite is a dict with an object id
(0..1023), an image index, and its centre x, y (pixels, y down), scale x,
scale y, rotation (degrees, clockwise) and colour (r, g, b, a). The writer
diffs the display list from frame to frame: objects that leave are
removed, new ones (or ones that change image) are added, and every present
object is moved with its full matrix, translation and colour.
Images are stored centred (their translation is minus half their size), so
an object's position is the image's centre.
"""
import math
import struct

TWIPS = 20


def _string(text):
    data = text.encode("utf-8")
    assert 0 < len(data) < 32768
    return struct.pack("<h", len(data)) + data


def encode(rate, width, height, images, sections, sprites_at, frame_count):
    out = b"MAS." + struct.pack("<iB", 1, rate)
    out += struct.pack("<iiii", 0, 0, width * TWIPS, height * TWIPS)
    out += struct.pack("<h", len(images))
    for name, w, h in images:
        out += _string(name) + struct.pack("<hh", w, h)
        out += struct.pack("<iiii", 1310720, 0, 0, 1310720)
        out += struct.pack("<hh", -w * TWIPS // 2, -h * TWIPS // 2)
    labels = {first: name for name, first in sections}
    out += struct.pack("<h", frame_count)
    shown = {}  # id -> image index
    for frame in range(frame_count):
        sprites = {s["id"]: s for s in sprites_at(frame)}
        removes = [i for i in sorted(shown) if i not in sprites or shown[i] != sprites[i]["image"]]
        adds = [i for i in sorted(sprites) if i not in shown or i in removes]
        flags = (0x01 if removes else 0) | (0x02 if adds else 0) | (0x04 if sprites else 0)
        flags |= 0x08 if frame in labels else 0
        record = struct.pack("<B", flags)
        if removes:
            record += struct.pack("<B", len(removes)) + b"".join(struct.pack("<h", i) for i in removes)
        if adds:
            record += struct.pack("<B", len(adds))
            record += b"".join(struct.pack("<BBB", i & 0xFF, (i >> 8) & 0x07, sprites[i]["image"]) for i in adds)
        for i in removes:
            del shown[i]
        for i in adds:
            shown[i] = sprites[i]["image"]
        if sprites:
            assert len(sprites) < 256
            record += struct.pack("<B", len(sprites))
            for i in sorted(sprites):
                s = sprites[i]
                angle = math.radians(s.get("rotation", 0.0))
                sx, sy = s.get("sx", 1.0), s.get("sy", 1.0)
                # The matrix of the file's y-down space, row by row.
                a, b = sx * math.cos(angle), -sy * math.sin(angle)
                c, d = sx * math.sin(angle), sy * math.cos(angle)
                record += struct.pack("<BB", i & 0xFF, ((i >> 8) & 0x03) | 0x08 | 0x10 | 0x20)
                record += struct.pack("<iiii", *(int(round(v * 65536)) for v in (a, b, c, d)))
                record += struct.pack("<ii", int(round(s["x"] * TWIPS)), int(round(s["y"] * TWIPS)))
                r, g, bl, al = s.get("colour", (255, 255, 255, 255))
                record += struct.pack("<BBBB", int(r), int(g), int(bl), int(al))
        if frame in labels:
            record += _string(labels[frame])
        out += record
    return out


def ease(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def mix(a, b, t):
    return a + (b - a) * t
