#!/usr/bin/env python3
"""Writes the small image files the image loader tests decode.

Run from anywhere: python3 tools/make_image_fixtures.py
The files land in tests/fixtures/images/ and are checked in, so the tests do
not need Python. Only the standard library is used. JPEG, TIFF and WebP files
are made by the tests themselves with those libraries' encoders.

Every uncompressed picture is 4 x 4 and follows one pattern, top row first:
    R = 10 + 60x, G = 20 + 60y, B = 30 + 16(x + y), A = 255 - 20(x + y)
The tests compute the same values.
"""
import gzip
import os
import struct
import zlib

import pngwrite

W = H = 4
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures", "images")


def pattern(x, y):
    return (10 + 60 * x, 20 + 60 * y, 30 + 16 * (x + y), 255 - 20 * (x + y))


def rows_top_first():
    return [[pattern(x, y) for x in range(W)] for y in range(H)]


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


# ---- PNG ----

def png(color_type, bit_depth, rows, extra_chunks=()):
    """rows: one bytes object per row, already packed for the colour type."""
    return pngwrite.encode(W, H, color_type, bit_depth, rows, extra_chunks)


def make_pngs():
    px = rows_top_first()
    write("grey.png", png(0, 8, [bytes(p[0] for p in row) for row in px]))
    write("grey_alpha.png", png(4, 8, [bytes(c for p in row for c in (p[0], p[3])) for row in px]))
    write("rgb.png", png(2, 8, [bytes(c for p in row for c in p[:3]) for row in px]))
    rgba = png(6, 8, [bytes(c for p in row for c in p) for row in px])
    write("rgba.png", rgba)
    # 16 bits per channel: each value v stored as v * 257, so stripping to
    # 8 bits gives v back.
    write("rgba16.png", png(6, 16, [b"".join(struct.pack(">H", c * 257) for p in row for c in p) for row in px]))
    # Palette of four colours, index (x + y) % 4, the last two partly or
    # fully transparent through a tRNS chunk.
    palette = bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255])
    trns = bytes([255, 255, 128, 0])
    write("palette_trns.png", png(3, 8, [bytes((x + y) % 4 for x in range(W)) for y in range(H)],
                                  [(b"PLTE", palette), (b"tRNS", trns)]))
    # 2-bit grey: values 0..3 scale to 0, 85, 170, 255; sample (x + y) % 4.
    rows = []
    for y in range(H):
        v = 0
        for x in range(W):
            v = (v << 2) | ((x + y) % 4)
        rows.append(bytes([v]))
    write("grey2.png", png(0, 2, rows))
    return rgba


# ---- TGA ----

def tga(image_type, depth, pixel_bytes, flip):
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, image_type, 0, 0, 0, 0, 0, W, H, depth, 0x20 if flip else 0)
    return header + pixel_bytes


def tga_rows(flip):
    """Stored row order: bottom row first, unless the flip bit says top first."""
    px = rows_top_first()
    return px if flip else list(reversed(px))


def make_tgas():
    for flip in (False, True):
        suffix = "_top" if flip else ""
        rows = tga_rows(flip)
        bgra = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in rows for p in row)
        bgr = b"".join(bytes((p[2], p[1], p[0])) for row in rows for p in row)
        grey = b"".join(bytes((p[0],)) for row in rows for p in row)
        write("type2_32%s.tga" % suffix, tga(2, 32, bgra, flip))
        write("type2_24%s.tga" % suffix, tga(2, 24, bgr, flip))
        write("type3_8%s.tga" % suffix, tga(3, 8, grey, flip))
        # Run-length: per row, a run packet of one pixel, then a raw packet
        # of the other three, so both packet kinds are read.
        rle = b""
        for row in rows:
            first = bytes((row[0][2], row[0][1], row[0][0]))
            rest = b"".join(bytes((p[2], p[1], p[0])) for p in row[1:])
            rle += bytes([0x80 | 0]) + first + bytes([len(row) - 2]) + rest
        write("type10_24%s.tga" % suffix, tga(10, 24, rle, flip))


# ---- PVR ----

def rgba_level(size):
    return b"".join(bytes(pattern(x, y)) for y in range(size) for x in range(size))


def make_pvrs():
    # Version 2, RGBA8888 (pixel type 0x12), levels 4x4, 2x2, 1x1.
    data = rgba_level(4) + rgba_level(2) + rgba_level(1)
    header = struct.pack("<13I", 52, H, W, 2, 0x12, len(data), 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 0, 1)
    header = header[:44] + b"PVR!" + header[48:]
    write("v2_rgba8888.pvr", header + data)
    # Version 3, r g b a 8,8,8,8 with premultiplied flag, one level, and 8
    # bytes of metadata to skip.
    fmt = b"rgba" + bytes([8, 8, 8, 8])
    meta = b"\xEE" * 8
    header = b"PVR\x03" + struct.pack("<I", 2) + fmt + struct.pack("<IIIIIIIII", 0, 0, H, W, 1, 1, 1, 1, len(meta))
    write("v3_rgba8888.pvr", header + meta + rgba_level(4))


# ---- block-compressed: PKM, DDS, KTX ----

def make_pkm():
    # One all-zero ETC1 block decodes to (2, 2, 2) everywhere.
    header = b"PKM 10" + struct.pack(">HHHHH", 0, 4, 4, 4, 4)
    write("etc1.pkm", header + bytes(8))


def dds(fourcc, size, levels, block):
    header = bytearray(128)
    header[0:4] = b"DDS "
    struct.pack_into("<IIIII", header, 4, 124, 0x1007 | 0x20000, size, size, 0)
    struct.pack_into("<I", header, 28, levels)
    struct.pack_into("<I", header, 76, 32)
    struct.pack_into("<I", header, 80, 4)
    header[84:88] = fourcc
    body = b""
    s = size
    for _ in range(levels):
        blocks = ((s + 3) // 4) ** 2
        body += block * blocks
        s = max(s // 2, 1)
    return bytes(header) + body


def make_dds():
    red = struct.pack("<HHI", 0xF800, 0x001F, 0)  # index 0 everywhere: c0
    green = struct.pack("<HHI", 0x07E0, 0x001F, 0)
    blue = struct.pack("<HHI", 0x001F, 0x0000, 0)
    write("dxt1.dds", dds(b"DXT1", 8, 4, red))
    write("dxt3.dds", dds(b"DXT3", 8, 4, b"\x88" * 8 + green))  # alpha nibble 8 -> 136
    write("dxt5.dds", dds(b"DXT5", 8, 4, bytes([200, 0]) + bytes(6) + blue))  # alpha index 0 -> 200


def make_ktx():
    # ATC RGB, 8x8, levels 8, 4, 2, 1; colour 0 is pure red (5:5:5), every
    # index 0.
    block = struct.pack("<HHI", 0x7C00, 0xF800, 0)
    header = bytearray(64)
    header[0:12] = b"\xABKTX 11\xBB\r\n\x1A\n"
    struct.pack_into("<13I", header, 12, 0x04030201, 0, 1, 0, 0x8C92, 0x1907, 8, 8, 0, 0, 1, 4, 0)
    body = b""
    s = 8
    for _ in range(4):
        level = block * (((s + 3) // 4) ** 2)
        body += struct.pack("<I", len(level)) + level
        s = max(s // 2, 1)
    write("atc_rgb.ktx", bytes(header) + body)


# ---- wrappers ----

def make_wrapped(rgba_png):
    write("rgba.png.gz", gzip.compress(rgba_png, mtime=0))
    body = zlib.compress(rgba_png)
    write("rgba.png.ccz", b"CCZ!" + struct.pack(">HHII", 0, 2, 0, len(rgba_png)) + body)


def main():
    os.makedirs(OUT, exist_ok=True)
    rgba = make_pngs()
    make_tgas()
    make_pvrs()
    make_pkm()
    make_dds()
    make_ktx()
    make_wrapped(rgba)


if __name__ == "__main__":
    main()
