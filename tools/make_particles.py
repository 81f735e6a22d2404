#!/usr/bin/env python3
"""Writes the game's particle designs: property lists in the particle
designer's keys, with their small images beside them.

Run from anywhere: python3 tools/make_particles.py
Writes Resources/Particles/*.plist and *.png. Standard library only; the
output is the same on every run.
"""
import math
import os
import plistlib

from make_sprite_sheet import circle, polygon, radial
from pngwrite import png
from sheetpack import RectCanvas

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "Particles")


def soft_dot(size=32):
    c = RectCanvas(size, size)
    h = size / 2
    c.fill_by(lambda x, y: (255, 255, 255, 255 * max(0.0, 1 - math.hypot(x - h, y - h) / h) ** 1.5))
    return c


def star(size=32):
    c = RectCanvas(size, size)
    points = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        r = size * 0.48 if k % 2 == 0 else size * 0.2
        points.append((size / 2 + r * math.cos(a), size / 2 + r * math.sin(a)))
    c.paint(polygon(points), (255, 255, 255))
    return c


def flake(size=16):
    c = RectCanvas(size, size)
    c.paint(circle(size / 2, size / 2, size / 2 - 1), radial(size / 2, size / 2, size / 2, (255, 255, 255), (220, 230, 255)))
    return c


def square(size=12):
    c = RectCanvas(size, size)
    c.paint(lambda x, y: 1 <= x <= size - 1 and 3 <= y <= size - 3, (255, 255, 255))
    return c


IMAGES = {"particle_dot.png": soft_dot, "particle_star.png": star, "particle_flake.png": flake,
          "particle_square.png": square}


def colour(prefix, rgba):
    return {f"{prefix}Red": rgba[0], f"{prefix}Green": rgba[1], f"{prefix}Blue": rgba[2], f"{prefix}Alpha": rgba[3]}


def design(texture, *, total, life, life_var, rate_duration=0.3, angle=90.0, angle_var=360.0, speed=120.0,
           speed_var=40.0, gravity=(0.0, -200.0), start_size=20.0, end_size=6.0, start=(1, 1, 1, 1),
           end=(1, 1, 1, 0), start_var=(0, 0, 0, 0), pos_var=(4.0, 4.0), spin=(0.0, 0.0), emitter=0,
           radius=(0.0, 0.0), rotate=0.0, additive=False):
    d = {
        "angle": angle, "angleVariance": angle_var, "duration": rate_duration,
        "blendFuncSource": 770, "blendFuncDestination": 1 if additive else 771,
        "emitterType": emitter, "maxParticles": total, "particleLifespan": life,
        "particleLifespanVariance": life_var, "positionType": 0, "gravityx": gravity[0], "gravityy": gravity[1],
        "speed": speed, "speedVariance": speed_var, "radialAcceleration": 0.0, "radialAccelVariance": 0.0,
        "tangentialAcceleration": 0.0, "tangentialAccelVariance": 0.0, "rotationIsDir": False,
        "startParticleSize": start_size, "startParticleSizeVariance": start_size * 0.25,
        "finishParticleSize": end_size, "finishParticleSizeVariance": 0.0,
        "rotationStart": spin[0], "rotationStartVariance": 0.0, "rotationEnd": spin[1], "rotationEndVariance": 0.0,
        "sourcePositionx": 0.0, "sourcePositiony": 0.0,
        "sourcePositionVariancex": pos_var[0], "sourcePositionVariancey": pos_var[1],
        "maxRadius": radius[0], "maxRadiusVariance": 0.0, "minRadius": radius[1], "rotatePerSecond": rotate,
        "rotatePerSecondVariance": 0.0, "textureFileName": texture,
    }
    d.update(colour("startColor", start))
    d.update(colour("startColorVariance", start_var))
    d.update(colour("finishColor", end))
    d.update(colour("finishColorVariance", (0, 0, 0, 0)))
    return d


GOLD = (1.0, 0.84, 0.3, 1.0)
DESIGNS = {
    "coin_particle.plist": design("particle_star.png", total=24, life=0.6, life_var=0.2, start=GOLD,
                                  end=(1.0, 0.7, 0.1, 0.0), additive=True),
    "rune_particle.plist": design("particle_star.png", total=24, life=0.6, life_var=0.2, start=(0.5, 0.95, 1, 1),
                                  end=(0.2, 0.6, 0.8, 0), additive=True),
    "influence_particle.plist": design("particle_star.png", total=24, life=0.6, life_var=0.2,
                                       start=(1, 0.75, 0.4, 1), end=(0.9, 0.5, 0.1, 0), additive=True),
    "exp_particle.plist": design("particle_star.png", total=24, life=0.7, life_var=0.2, start=(1, 1, 0.6, 1),
                                 end=(1, 0.8, 0.2, 0), additive=True),
    "worker_particle.plist": design("particle_dot.png", total=20, life=0.6, life_var=0.2, start=(0.7, 0.9, 1, 1),
                                    end=(0.4, 0.6, 1, 0), additive=True),
    "Experience.plist": design("particle_star.png", total=30, life=1.0, life_var=0.3, rate_duration=0.5,
                               speed=60.0, gravity=(0.0, 40.0), start=(1, 1, 0.7, 1), end=(1, 0.85, 0.3, 0),
                               additive=True),
    "LevelUp.plist": design("particle_star.png", total=120, life=1.6, life_var=0.5, rate_duration=0.6,
                            speed=260.0, speed_var=90.0, gravity=(0.0, -160.0), start_size=28.0, end_size=8.0,
                            start=GOLD, end=(1, 1, 1, 0), start_var=(0.1, 0.2, 0.3, 0), spin=(0.0, 360.0),
                            additive=True),
    "confetti_particle.plist": design("particle_square.png", total=150, life=3.0, life_var=1.0,
                                      rate_duration=0.4, angle=90.0, angle_var=60.0, speed=380.0, speed_var=120.0,
                                      gravity=(0.0, -300.0), start_size=14.0, end_size=12.0,
                                      start=(0.6, 0.6, 0.6, 1), start_var=(0.4, 0.4, 0.4, 0), end=(1, 1, 1, 0.6),
                                      spin=(0.0, 720.0)),
    "almanac_boing_particle.plist": design("particle_dot.png", total=30, life=0.5, life_var=0.15, speed=90.0,
                                           gravity=(0.0, 0.0), start=(1, 0.95, 0.7, 1), end=(1, 0.8, 0.4, 0),
                                           additive=True),
    "village_snow_01.plist": design("particle_flake.png", total=200, life=9.0, life_var=2.0, rate_duration=-1.0,
                                    angle=270.0, angle_var=10.0, speed=40.0, speed_var=15.0, gravity=(6.0, -4.0),
                                    start_size=10.0, end_size=6.0, start=(1, 1, 1, 0.9), end=(1, 1, 1, 0.6),
                                    pos_var=(560.0, 0.0)),
    # The kingdom map: mist hanging over a barrier until it is passed, and the
    # smoke of a camp that goes when a road or a decoration replaces it.
    "land_barrier_01.plist": design("particle_dot.png", total=40, life=2.5, life_var=0.6, rate_duration=-1.0,
                                    angle=90.0, angle_var=30.0, speed=12.0, speed_var=6.0, gravity=(4.0, 2.0),
                                    start_size=26.0, end_size=40.0, start=(0.9, 0.92, 1, 0.5),
                                    end=(0.9, 0.92, 1, 0), pos_var=(40.0, 14.0)),
    "land_smoke_01.plist": design("particle_dot.png", total=30, life=2.0, life_var=0.5, rate_duration=-1.0,
                                  angle=90.0, angle_var=12.0, speed=28.0, speed_var=8.0, gravity=(6.0, 0.0),
                                  start_size=12.0, end_size=30.0, start=(0.55, 0.52, 0.5, 0.7),
                                  end=(0.7, 0.7, 0.7, 0), pos_var=(4.0, 2.0)),
    # Lava: the burst over a burnt neighbour (01, 03) and the glow a lava
    # piece carries for good (02, whose emission rate the flare raises).
    "lava_01_particle.plist": design("particle_dot.png", total=40, life=0.6, life_var=0.2, speed=140.0,
                                     start=(1, 0.55, 0.1, 1), end=(0.6, 0.1, 0.0, 0), additive=True),
    "lava_02_particle.plist": design("particle_dot.png", total=60, life=1.2, life_var=0.3, rate_duration=-1.0,
                                     speed=30.0, gravity=(0.0, 40.0), start_size=23.0, end_size=4.0,
                                     start=(1, 0.6, 0.15, 0.9), end=(0.8, 0.2, 0.0, 0), pos_var=(30.0, 20.0),
                                     additive=True),
    "lava_03_particle.plist": design("particle_square.png", total=16, life=0.8, life_var=0.2, speed=180.0,
                                     gravity=(0.0, -400.0), start_size=10.0, end_size=6.0,
                                     start=(0.35, 0.25, 0.2, 1), end=(0.2, 0.15, 0.1, 0)),
    # Sea: the splash of a piece rising or the ship sailing, the planks of a
    # hit pirate and the coins a pirate's shot knocks off the ship.
    "water_particle.plist": design("particle_dot.png", total=24, life=0.5, life_var=0.15, speed=110.0,
                                   gravity=(0.0, -320.0), start_size=12.0, end_size=4.0, start=(0.75, 0.9, 1, 0.9),
                                   end=(0.4, 0.7, 1, 0), pos_var=(20.0, 4.0)),
    "plank_particle.plist": design("particle_square.png", total=14, life=0.9, life_var=0.2, speed=200.0,
                                   gravity=(0.0, -420.0), start_size=12.0, end_size=10.0, start=(0.55, 0.35, 0.2, 1),
                                   end=(0.4, 0.25, 0.15, 0), spin=(0.0, 540.0)),
    # A unique tool's gold burst where it struck (with the mine's rune burst).
    "coin_01_particle.plist": design("particle_star.png", total=30, life=0.7, life_var=0.25, speed=170.0,
                                     speed_var=60.0, gravity=(0.0, -260.0), start_size=22.0, end_size=8.0,
                                     start=GOLD, end=(1.0, 0.65, 0.1, 0.0), spin=(0.0, 270.0), additive=True),
    # The result popup's new record: a firework of stars in the record's
    # colours, one every half second somewhere around the popup.
    "challenge_01_particle.plist": design("particle_star.png", total=40, life=1.1, life_var=0.3,
                                          rate_duration=0.15, speed=210.0, speed_var=70.0, gravity=(0.0, -120.0),
                                          start_size=26.0, end_size=6.0, start=(1.0, 0.8, 0.35, 1.0),
                                          start_var=(0.0, 0.2, 0.4, 0.0), end=(1.0, 0.5, 0.6, 0.0),
                                          spin=(0.0, 360.0), additive=True),
    # A challenge's reward claimed: a big burst of golden stars from the
    # notice's cloud (and from a story challenge's row in the almanac).
    "challenge_big_particle.plist": design("particle_star.png", total=60, life=0.9, life_var=0.3, speed=260.0,
                                           speed_var=90.0, gravity=(0.0, -200.0), start_size=30.0, end_size=6.0,
                                           start=(1.0, 0.85, 0.3, 1.0), start_var=(0.0, 0.15, 0.3, 0.0),
                                           end=(1.0, 0.6, 0.2, 0.0), spin=(0.0, 360.0), additive=True,
                                           pos_var=(60.0, 30.0)),
    # A generic challenge's (or a royal quest's) reward claimed: the big
    # burst's smaller sister, from the claim button of the row or notice.
    "challenge_small_particle.plist": design("particle_star.png", total=30, life=0.7, life_var=0.2, speed=180.0,
                                             speed_var=60.0, gravity=(0.0, -200.0), start_size=22.0, end_size=5.0,
                                             start=(1.0, 0.85, 0.3, 1.0), start_var=(0.0, 0.15, 0.3, 0.0),
                                             end=(1.0, 0.6, 0.2, 0.0), spin=(0.0, 360.0), additive=True,
                                             pos_var=(30.0, 15.0)),
    # The doubled farm year landing on the calendar: golden chaff and a few
    # green leaves bursting out of the page.
    "enter_field_particle.plist": design("particle_dot.png", total=36, life=0.8, life_var=0.25, speed=150.0,
                                         speed_var=50.0, gravity=(0.0, -180.0), start_size=16.0, end_size=4.0,
                                         start=(0.95, 0.85, 0.4, 1.0), start_var=(0.05, 0.15, 0.2, 0.0),
                                         end=(0.6, 0.8, 0.3, 0.0), pos_var=(20.0, 20.0)),
    # The puzzle discovery: a burst of light when the piece appears (01 for a
    # piece found, 02 and 03 for one bought or given) and a soft glow under
    # it (04); the puzzlepedia's question marks over researchable pieces.
    "puzzle_appear_01_particle.plist": design("particle_star.png", total=60, life=1.2, life_var=0.3,
                                              speed=200.0, speed_var=60.0, gravity=(0.0, -60.0), start_size=24.0,
                                              end_size=6.0, start=GOLD, end=(1, 1, 0.8, 0), spin=(0.0, 360.0),
                                              additive=True),
    "puzzle_appear_02_particle.plist": design("particle_star.png", total=60, life=1.2, life_var=0.3,
                                              speed=200.0, speed_var=60.0, gravity=(0.0, -60.0), start_size=24.0,
                                              end_size=6.0, start=(0.7, 0.85, 1, 1), end=(1, 1, 1, 0),
                                              spin=(0.0, 360.0), additive=True),
    "puzzle_appear_03_particle.plist": design("particle_square.png", total=80, life=2.0, life_var=0.6,
                                              rate_duration=0.3, speed=300.0, speed_var=100.0,
                                              gravity=(0.0, -280.0), start_size=12.0, end_size=10.0,
                                              start=(0.6, 0.6, 0.6, 1), start_var=(0.4, 0.4, 0.4, 0),
                                              end=(1, 1, 1, 0.5), spin=(0.0, 720.0)),
    "puzzle_appear_04_particle.plist": design("particle_dot.png", total=40, life=1.5, life_var=0.4, speed=40.0,
                                              gravity=(0.0, 20.0), start_size=40.0, end_size=60.0,
                                              start=(1, 0.9, 0.5, 0.6), end=(1, 0.8, 0.3, 0), additive=True),
    "question_particle.plist": design("particle_dot.png", total=10, life=1.4, life_var=0.3, rate_duration=-1.0,
                                      angle=90.0, angle_var=20.0, speed=24.0, speed_var=6.0, gravity=(0.0, 0.0),
                                      start_size=10.0, end_size=4.0, start=(1, 0.95, 0.6, 0.9),
                                      end=(1, 0.85, 0.4, 0), pos_var=(16.0, 8.0), additive=True),
    "coin_ship_particle.plist": design("particle_star.png", total=18, life=0.8, life_var=0.2, speed=160.0,
                                       gravity=(0.0, -300.0), start=GOLD, end=(1.0, 0.7, 0.1, 0.0), additive=True),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, draw in IMAGES.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(png(draw().rows(), 9))
    for name, values in DESIGNS.items():
        with open(os.path.join(OUT, name), "wb") as f:
            plistlib.dump(values, f, sort_keys=True)


if __name__ == "__main__":
    main()
