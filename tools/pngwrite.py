"""Writes PNG files' bytes with the standard library only.

Shared by the scripts that draw the game's art and the test fixtures.
"""

import struct
import zlib


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def encode(width, height, color_type, bit_depth, packed_rows, extra_chunks=(), level=zlib.Z_DEFAULT_COMPRESSION):
    """packed_rows: one bytes object per row, already packed for the colour
    type; extra_chunks: (kind, body) pairs written before the image data."""
    header = struct.pack(">IIBBBBB", width, height, bit_depth, color_type, 0, 0, 0)
    raw = b"".join(b"\0" + row for row in packed_rows)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    for kind, body in extra_chunks:
        out += chunk(kind, body)
    return out + chunk(b"IDAT", zlib.compress(raw, level)) + chunk(b"IEND", b"")


def png(rows, level=zlib.Z_DEFAULT_COMPRESSION):
    """rows: a list of rows, each a list of (r, g, b, a) tuples."""
    packed = [b"".join(bytes(p) for p in row) for row in rows]
    return encode(len(rows[0]), len(rows), 6, 8, packed, level=level)
