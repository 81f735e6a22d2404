#!/usr/bin/env python3
"""Writes the small bitmap-font and char-map files the font tests read.

Run from anywhere: python3 tools/make_font_fixtures.py
The files land in tests/fixtures/fonts/ and are checked in, so the tests do
not need Python. Only the standard library is used.

glyphs.png (64 x 32) holds white rectangles where the characters are, and is
the one page of two descriptions of the same small font:
    text.fnt    the text form, with CRLF line ends, a repeated character (the
                last definition holds), a character on a second page and a
                second page line (both left out: only page 0 is drawn)
    binary.fnt  the block form, with a character beyond U+FFFF
invalid_glyph.fnt and invalid_glyph_binary.fnt are the same font with a font
tool's "invalid character" glyph added: id=-1 in text, 0xFFFFFFFF in blocks.
Their kerning amounts differ, so a test can tell which file it read.
The other .fnt files are malformed or incomplete on purpose.

charmap.png (160 x 64) is a grid of 16 x 32 cells, 10 across and 2 down;
charmap.plist describes it with the first character "0" (48).
"""
import os
import struct

import pngwrite

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures", "fonts")

PAGE_W, PAGE_H = 64, 32
LINE_HEIGHT = 16
PADDING = (1, 2, 3, 4)  # top, right, bottom, left

# id, x, y, width, height, xoffset, yoffset, xadvance
GLYPHS = [
    (65, 0, 0, 10, 12, 1, 2, 11),   # A
    (66, 10, 0, 9, 12, 0, 2, 10),   # B, replaced below in the text form
    (86, 30, 0, 10, 12, 0, 2, 10),  # V
    (32, 0, 0, 0, 0, 0, 0, 5),      # space: no image, an advance
    (103, 40, 14, 8, 16, 0, 6, 9),  # g
]
B_AGAIN = (66, 20, 0, 9, 12, 1, 3, 12)
ON_PAGE_1 = (67, 50, 0, 9, 12, 0, 2, 10)  # C
BEYOND_BMP = (0x10041, 0, 16, 8, 8, 0, 0, 8)  # would wrap to "A"
# The "invalid character" glyph some font tools add: id -1 in the text form,
# 0xFFFFFFFF in the block form.
INVALID_GLYPH = (-1, 0, 16, 8, 8, 0, 0, 8)

TEXT_KERNING = [(65, 86, -2), (86, 65, -1), (65, 66, 1)]
BINARY_KERNING = [(65, 86, -3), (86, 65, -2), (66, 65, 4)]


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def glyph_page():
    drawn = GLYPHS + [B_AGAIN, BEYOND_BMP]
    rows = [[(0, 0, 0, 0)] * PAGE_W for _ in range(PAGE_H)]
    for _, x, y, w, h, *_ in drawn:
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                rows[yy][xx] = (255, 255, 255, 255)
    return pngwrite.png(rows)


def char_line(glyph, page=0):
    cid, x, y, w, h, xo, yo, xa = glyph
    return (f"char id={cid}   x={x}    y={y}    width={w}    height={h}    xoffset={xo}    yoffset={yo}"
            f"    xadvance={xa}    page={page}  chnl=15")


def text_fnt(line_height=LINE_HEIGHT, image="glyphs.png", extra_char_lines=()):
    top, right, bottom, left = PADDING
    lines = [
        f'info face="Fixture" size=16 bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
        f'padding={top},{right},{bottom},{left} spacing=1,1',
        f"common lineHeight={line_height} base=13 scaleW={PAGE_W} scaleH={PAGE_H} pages=2 packed=0",
        f'page id=0 file="{image}"',
        'page id=1 file="second_page.png"',
        f"chars count={len(GLYPHS) + 2}",
    ]
    lines += [char_line(g) for g in GLYPHS]
    lines.append(char_line(B_AGAIN))
    lines.append(char_line(ON_PAGE_1, page=1))
    lines += list(extra_char_lines)
    lines.append(f"kernings count={len(TEXT_KERNING)}")
    lines += [f"kerning first={a}  second={b}  amount={k}" for a, b, k in TEXT_KERNING]
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def block(kind, payload):
    return struct.pack("<BI", kind, len(payload)) + payload


def info_block():
    top, right, bottom, left = PADDING
    return block(1, struct.pack("<hBBHBBBBBBBB", 16, 0, 0, 100, 1, top, right, bottom, left, 1, 1, 0) + b"Fixture\0")


def common_block(line_height=LINE_HEIGHT):
    return block(2, struct.pack("<HHHHHBBBBB", line_height, 13, PAGE_W, PAGE_H, 1, 0, 0, 0, 0, 0))


def pages_block(name=b"glyphs.png\0"):
    return block(3, name)


def chars_block(glyphs):
    return block(4, b"".join(struct.pack("<IHHHHhhhBB", g[0] & 0xFFFFFFFF, *g[1:], 0, 15) for g in glyphs))


def kerning_block(pairs):
    return block(5, b"".join(struct.pack("<IIh", *p) for p in pairs))


HEADER = b"BMF\x03"


def binary_fnt(extra_glyphs=(BEYOND_BMP,)):
    return (HEADER + info_block() + common_block() + pages_block()
            + chars_block([GLYPHS[0], *extra_glyphs] + GLYPHS[1:]) + kerning_block(BINARY_KERNING))


def char_map():
    cell_w, cell_h, columns, rows_down = 16, 32, 10, 2
    rows = []
    for y in range(cell_h * rows_down):
        row = []
        for x in range(cell_w * columns):
            cell = (y // cell_h) * columns + x // cell_w
            row.append((20 * (cell % 10), 120 * (cell // 10), 255, 255))
        rows.append(row)
    return pngwrite.png(rows)


CHAR_MAP_PLIST = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>textureFilename</key>
    <string>charmap.png</string>
    <key>itemWidth</key>
    <integer>16</integer>
    <key>itemHeight</key>
    <integer>32</integer>
    <key>firstChar</key>
    <integer>48</integer>
</dict>
</plist>
"""


def main():
    os.makedirs(OUT, exist_ok=True)
    write("glyphs.png", glyph_page())
    write("text.fnt", text_fnt())
    write("binary.fnt", binary_fnt())
    write("charmap.png", char_map())
    write("charmap.plist", CHAR_MAP_PLIST.encode("ascii"))

    # A font tool's "invalid character" glyph, in both forms.
    write("invalid_glyph.fnt", text_fnt(extra_char_lines=[char_line(INVALID_GLYPH)]))
    write("invalid_glyph_binary.fnt", binary_fnt(extra_glyphs=(INVALID_GLYPH,)))

    # Parsed, but no atlas can be built from them.
    write("zero_height.fnt", text_fnt(line_height=0))
    write("missing_image.fnt", text_fnt(image="no_such_image.png"))
    write("header_only.fnt", HEADER)
    # Refused while parsing.
    write("bad_number.fnt", text_fnt(extra_char_lines=[char_line((68, 0, 0, 9, 12, 0, 2, 40000))]))
    write("id_beyond_32_bits.fnt", text_fnt(extra_char_lines=[char_line((1 << 32, 0, 0, 9, 12, 0, 2, 9))]))
    write("bad_word.fnt", text_fnt(extra_char_lines=["char id=69 x=left y=0"]))
    write("short_header.fnt", b"BMF")
    write("block_past_end.fnt", HEADER + common_block() + struct.pack("<BI", 4, 200) + b"\0" * 40)
    write("huge_block.fnt", HEADER + common_block() + struct.pack("<BI", 4, 0xFFFFFFFF))
    write("cut_block_header.fnt", HEADER + common_block() + b"\x04\x14\x00")
    write("unterminated_pages.fnt", HEADER + common_block() + pages_block(b"glyphs.png"))
    write("short_info.fnt", HEADER + block(1, b"\x10\x00\x00\x00\x64"))
    write("short_common.fnt", HEADER + block(2, b"\x10"))


if __name__ == "__main__":
    main()
