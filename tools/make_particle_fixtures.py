#!/usr/bin/env python3
"""Writes the particle property lists and images the particle tests read.

Run from anywhere: python3 tools/make_particle_fixtures.py
The files land in tests/fixtures/particles/ and are checked in, so the tests
do not need Python. Only the standard library is used.

Images:
  dot.png          8 x 8 opaque white: a particle takes its colour.
  embedded image   4 x 4 opaque white, stored inside property lists as base64
                   of gzip (or zlib) data; a 2 x 2 one tells two apart.

Property lists (the tests hold the values each one sets):
  gravity.plist         every gravity-mode key, texture dot.png beside it
  radius.plist          every radius-mode key with a "configName", texture
                        named "other/dot.png", "yCoordFlipped" -1
  single.plist          one red particle of size 20 that stays put, born
                        after a second and living a second
  embedded*.plist       embedded image data, with and without a file name
  bad_*.plist, *_max*.plist, dotdot.plist, empty.plist, broken.plist: lists
                        the reader must refuse, or whose texture it refuses
"""
import base64
import gzip
import os
import plistlib
import zlib

from pngwrite import png

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures", "particles")

WHITE = (255, 255, 255, 255)


def white(size):
    return png([[WHITE] * size for _ in range(size)])


def embedded(data, compress=gzip.compress):
    return base64.b64encode(compress(data)).decode("ascii")


def colors(prefix, r, g, b, a):
    return {prefix + "Red": r, prefix + "Green": g, prefix + "Blue": b, prefix + "Alpha": a}


# Every key both modes share, each with its own value.
COMMON = {
    "maxParticles": 50,
    "angle": 90.0,
    "angleVariance": 10.0,
    "duration": -1.0,
    "blendFuncSource": 770,
    "blendFuncDestination": 1,
    **colors("startColor", 1.0, 0.5, 0.25, 1.0),
    **colors("startColorVariance", 0.1, 0.2, 0.3, 0.4),
    **colors("finishColor", 0.0, 0.25, 0.5, 0.75),
    **colors("finishColorVariance", 0.05, 0.06, 0.07, 0.08),
    "startParticleSize": 32.0,
    "startParticleSizeVariance": 4.0,
    "finishParticleSize": 8.0,
    "finishParticleSizeVariance": 2.0,
    "sourcePositionx": 160.0,
    "sourcePositiony": 240.0,
    "sourcePositionVariancex": 7.0,
    "sourcePositionVariancey": 3.0,
    "rotationStart": 15.0,
    "rotationStartVariance": 5.0,
    "rotationEnd": 45.0,
    "rotationEndVariance": 6.0,
    "particleLifespan": 2.0,
    "particleLifespanVariance": 0.5,
}

GRAVITY = {
    **COMMON,
    "emitterType": 0,
    "gravityx": 11.0,
    "gravityy": -98.0,
    "speed": 120.0,
    "speedVariance": 12.0,
    "radialAcceleration": -20.0,
    "radialAccelVariance": 2.0,
    "tangentialAcceleration": 30.0,
    "tangentialAccelVariance": 3.0,
    "rotationIsDir": True,
    "positionType": 1,
    "textureFileName": "dot.png",
}

RADIUS = {
    **COMMON,
    "configName": "ring",
    "emitterType": 1,
    "maxRadius": 100.7,
    "maxRadiusVariance": 9.5,
    "minRadius": 20.9,
    "rotatePerSecond": 45.6,
    "rotatePerSecondVariance": 4.5,
    "positionType": 2,
    "yCoordFlipped": -1,
    "textureFileName": "other/dot.png",
}

SINGLE = {
    "maxParticles": 1,
    "duration": -1.0,
    "blendFuncSource": 1,
    "blendFuncDestination": 771,
    **colors("startColor", 1.0, 0.0, 0.0, 1.0),
    **colors("finishColor", 1.0, 0.0, 0.0, 1.0),
    "startParticleSize": 20.0,
    "finishParticleSize": -1.0,
    "sourcePositionx": 100.0,
    "sourcePositiony": 100.0,
    "emitterType": 0,
    # One particle a second, each living a second.
    "particleLifespan": 1.0,
    "textureFileName": "dot.png",
}

# A system that draws from an embedded image, or fails to.
EMBEDDED = {"maxParticles": 10, "emitterType": 0, "particleLifespan": 1.0}

LISTS = {
    "gravity.plist": GRAVITY,
    "radius.plist": RADIUS,
    "single.plist": SINGLE,
    # The named file does not exist: the embedded image stands in, cached
    # under that name.
    "embedded.plist": {**EMBEDDED, "textureFileName": "embedded_missing.png",
                       "textureImageData": embedded(white(4))},
    "embedded_zlib.plist": {**EMBEDDED, "textureFileName": "embedded_zlib_missing.png",
                            "textureImageData": embedded(white(4), zlib.compress)},
    "embedded_unnamed_a.plist": {**EMBEDDED, "textureImageData": embedded(white(4))},
    "embedded_unnamed_b.plist": {**EMBEDDED, "textureImageData": embedded(white(2))},
    # A texture found by name wins over the embedded data.
    "named_and_embedded.plist": {**EMBEDDED, "textureFileName": "dot.png", "textureImageData": embedded(white(2))},
    "no_texture.plist": EMBEDDED,
    "empty_image_data.plist": {**EMBEDDED, "textureImageData": ""},
    "bad_emitter.plist": {**EMBEDDED, "emitterType": 2},
    "bad_base64.plist": {**EMBEDDED, "textureImageData": "Q==="},
    "bad_inflate.plist": {**EMBEDDED, "textureImageData": base64.b64encode(b"not compressed at all").decode()},
    "bad_image.plist": {**EMBEDDED, "textureImageData": embedded(b"not an image")},
    "negative_max.plist": {**EMBEDDED, "maxParticles": -5},
    "over_max.plist": {**EMBEDDED, "maxParticles": 65537},
    "huge_max.plist": {**EMBEDDED, "maxParticles": 2147483647},
    # Read as "dotdot.plist" the name would stay "../particles/dot.png" and
    # leave the search folder.
    "dotdot.plist": {**EMBEDDED, "textureFileName": "../particles/dot.png"},
    "empty.plist": {},
}


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "dot.png"), "wb") as f:
        f.write(white(8))
    for name, settings in LISTS.items():
        with open(os.path.join(OUT, name), "wb") as f:
            plistlib.dump(settings, f, fmt=plistlib.FMT_XML, sort_keys=True)
    with open(os.path.join(OUT, "broken.plist"), "w") as f:
        f.write("<plist><dict><key>maxParticles</key><integer>5")


main()
