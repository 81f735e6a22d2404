#!/usr/bin/env python3
"""Writes the tile map test fixtures into tests/fixtures/tilemaps/.

Run from anywhere: python3 tools/make_tilemap_fixtures.py
The files are checked in. Only the standard library is used.

tiles.png: 16 x 16, four opaque 8 x 8 tiles, left to right then down:
  tile 0 red, tile 1 green, tile 2 blue,
  tile 3 yellow on its left half and magenta on its right half
  (so that a horizontal mirror shows).

The good maps share one 4 x 3 layer of 8 x 8 cells (gids, top row first):
  1 2 3 4
  0 1 0 2
  4+H 3 0 1      (4+H: tile 4 mirrored left to right)
stored as XML elements, base64, base64+gzip and base64+zlib. The other maps
are broken on purpose, each in one way its name tells.

The infinite_*.tmx maps are what the map editor writes for an infinite map:
the "ground" layer keeps its cells in <chunk> elements (the good cells, but
placed from x=-4), followed by an ordinary "top" layer. staggered.tmx has an
orientation the engine does not know.
"""
import base64
import gzip
import os
import struct
import zlib

from pngwrite import png

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "tests", "fixtures", "tilemaps")

RED, GREEN, BLUE = (255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255)
YELLOW, MAGENTA = (255, 255, 0, 255), (255, 0, 255, 255)
FLIP_H = 0x80000000

GIDS = [1, 2, 3, 4,
        0, 1, 0, 2,
        4 | FLIP_H, 3, 0, 1]


def tile_pixel(x, y):
    tile = (y // 8) * 2 + x // 8
    if tile == 3:
        return YELLOW if x % 8 < 4 else MAGENTA
    return (RED, GREEN, BLUE)[tile]


def packed(gids):
    return b"".join(struct.pack("<I", g) for g in gids)


def b64(data):
    return base64.b64encode(data).decode("ascii")


def write(name, text):
    with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
        f.write(text)


def tmx(body, orientation="orthogonal", width=4, height=3, tw=8, th=8, props=""):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<map version="1.0" orientation="{orientation}" width="{width}" height="{height}" '
            f'tilewidth="{tw}" tileheight="{th}">\n{props}{body}</map>\n')


TILESET = ('<tileset firstgid="1" name="tiles" tilewidth="8" tileheight="8">\n'
           '  <image source="tiles.png" width="16" height="16"/>\n'
           '</tileset>\n')


def layer(data, name="ground", extra="", width=4, height=3, props=""):
    return f'<layer name="{name}" width="{width}" height="{height}"{extra}>\n{props}{data}</layer>\n'


def base64_data(gids, compression=None):
    raw = packed(gids)
    if compression == "gzip":
        raw = gzip.compress(raw, mtime=0)
    elif compression == "zlib":
        raw = zlib.compress(raw)
    attr = f' compression="{compression}"' if compression else ""
    return f'  <data encoding="base64"{attr}>\n   {b64(raw)}\n  </data>\n'


def xml_data(gids):
    cells = "".join(f'   <tile gid="{g}"/>\n' for g in gids)
    return f"  <data>\n{cells}  </data>\n"


def chunked(data_attrs, chunk_body):
    return (f'  <data{data_attrs}>\n   <chunk x="-4" y="0" width="4" height="3">{chunk_body}</chunk>\n'
            '  </data>\n')


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "tiles.png"), "wb") as f:
        f.write(png([[tile_pixel(x, y) for x in range(16)] for y in range(16)]))

    map_props = ('<properties>\n  <property name="author" value="marlwick"/>\n'
                 '  <property name="level" value="3"/>\n  <property name="level" value="4"/>\n</properties>\n')
    layer_props = '<properties><property name="kind" value="floor"/></properties>\n'
    tile_props = ('<tileset firstgid="1" name="tiles" tilewidth="8" tileheight="8" spacing="0" margin="0">\n'
                  '  <image source="tiles.png" width="16" height="16"/>\n'
                  '  <tile id="2"><properties><property name="solid" value="true"/></properties></tile>\n'
                  '</tileset>\n')
    write("ortho_base64.tmx", tmx(tile_props + layer(base64_data(GIDS), props=layer_props, extra=' opacity="0.5"'),
                                  props=map_props))
    write("ortho_gzip.tmx", tmx(TILESET + layer(base64_data(GIDS, "gzip"))))
    write("ortho_zlib.tmx", tmx(TILESET + layer(base64_data(GIDS, "zlib"))))
    write("ortho_xml.tmx", tmx(TILESET + layer(xml_data(GIDS))))
    write("iso_base64.tmx", tmx(TILESET + layer(base64_data(GIDS)), orientation="isometric", tw=16, th=8))
    write("hex_base64.tmx", tmx(TILESET + layer(base64_data(GIDS)), orientation="hexagonal"))

    # An external tileset (its own firstgid is overridden by the map's),
    # an object group with an offset, objects with properties and point
    # lists, and three layers of which the middle one is hidden.
    write("tiles.tsx", '<?xml version="1.0" encoding="UTF-8"?>\n'
                       '<tileset firstgid="99" name="external" tilewidth="8" tileheight="8">\n'
                       ' <image source="tiles.png" width="16" height="16"/>\n'
                       '</tileset>\n')
    objects = ('<objectgroup name="spawns" x="1" y="2">\n'
               ' <properties><property name="team" value="red"/></properties>\n'
               ' <object name="door" type="exit" x="16" y="4" width="8" height="6">\n'
               '  <properties><property name="locked" value="yes"/><property name="x" value="moved"/></properties>\n'
               ' </object>\n'
               ' <object name="fence" x="0" y="0">\n'
               '  <polygon points="0,0 10,5"/>\n'
               '  <polyline points="0,0  10,5"/>\n'
               ' </object>\n'
               '</objectgroup>\n')
    # The external tileset starts at gid 5; the last layer's only gid lies
    # below it, so no tileset draws that layer.
    shifted = [g + 4 if g else 0 for g in GIDS]
    layers = (layer(base64_data(shifted), name="back") +
              layer(base64_data(shifted), name="hidden", extra=' visible="0"') +
              layer(base64_data([0, 0, 7] + [0] * 9), name="front") +
              layer(base64_data([1] + [0] * 11), name="stray"))
    write("objects.tmx", tmx('<tileset firstgid="5" source="tiles.tsx"/>\n' + layers + objects))

    # Broken maps.
    write("not_xml.tmx", '<?xml version="1.0"?>\n<map orientation="orthogonal" width="4"')
    write("bad_base64.tmx", tmx(TILESET + layer('  <data encoding="base64">AQAAA=</data>\n')))
    write("short_data.tmx", tmx(TILESET + layer(base64_data(GIDS[:5]))))
    write("long_data.tmx", tmx(TILESET + layer(base64_data(GIDS + [1, 1, 1]))))
    bomb = b64(zlib.compress(bytes(32 * 1024 * 1024), 9))
    write("bomb.tmx", tmx(TILESET + layer(f'  <data encoding="base64" compression="zlib">{bomb}</data>\n')))
    write("corrupt_zlib.tmx", tmx(TILESET + layer(
        f'  <data encoding="base64" compression="zlib">{b64(zlib.compress(packed(GIDS))[:20])}</data>\n')))
    write("csv.tmx", tmx(TILESET + layer('  <data encoding="csv">1,2,3,4,0,1,0,2,4,3,0,1</data>\n')))
    write("huge_layer.tmx", tmx(TILESET + layer(base64_data(GIDS), width=100000, height=100000)))
    write("negative_layer.tmx", tmx(TILESET + layer(base64_data(GIDS), width=-4, height=3)))
    write("fractional_layer.tmx", tmx(TILESET + layer(xml_data(GIDS), width="2.5", height="2.5")))
    write("climbing_image.tmx", tmx(TILESET.replace('source="tiles.png"', 'source="../sprites/sheet.png"')
                                    + layer(base64_data(GIDS))))
    write("absolute_tileset.tmx", tmx('<tileset firstgid="1" source="/etc/hostname"/>\n' + layer(base64_data(GIDS))))
    write("loop.tsx", '<?xml version="1.0"?>\n<tileset firstgid="1" name="loop" tilewidth="8" tileheight="8">\n'
                      ' <tileset firstgid="1" source="loop.tsx"/>\n <image source="tiles.png"/>\n</tileset>\n')
    write("looping_tileset.tmx", tmx('<tileset firstgid="1" source="loop.tsx"/>\n' + layer(base64_data(GIDS))))
    write("orphans.tmx", tmx('<image source="tiles.png"/>\n<tile id="1"/>\n<property name="stray" value="1"/>\n'
                             '<data encoding="base64">AAAA</data>\n<tile gid="3"/>\n<object name="lost"/>\n'
                             '<polygon points="1,1"/>\n' + TILESET + layer(xml_data(GIDS))))
    chunk_cells = "".join(f'<tile gid="{g}"/>' for g in GIDS)
    top = layer(base64_data(GIDS), name="top")
    infinite = ' infinite="1"'
    write("infinite_xml.tmx", tmx(TILESET + layer(chunked("", chunk_cells)) + top).replace("<map ", f"<map{infinite} "))
    write("infinite_base64.tmx", tmx(TILESET + layer(chunked(' encoding="base64"', b64(packed(GIDS)))) + top)
          .replace("<map ", f"<map{infinite} "))
    write("infinite_zlib.tmx", tmx(TILESET + layer(chunked(' encoding="base64" compression="zlib"',
                                                           b64(zlib.compress(packed(GIDS))))) + top)
          .replace("<map ", f"<map{infinite} "))
    write("staggered.tmx", tmx(TILESET + layer(base64_data(GIDS)), orientation="staggered"))
    write("tall_gids.tmx", tmx(TILESET + layer(xml_data([4294967295, 2684354561, 3, 4, 0, 1, 0, 2, 4, 3, 0, 1]))))


main()
