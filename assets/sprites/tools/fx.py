"""Particles: explosion, smoke, blood, confetti, sparkle and the revive glow."""

import math
from svgkit import *
from maggot import cloud_union


@sprite("particle_explosion")
def explosion():
    s = Svg(120, 120)
    outer = pts_d(spiky_points(0, 0, 56, 38, 9, rot=-80, jitter=[1, 0.9, 1.05, 0.85, 1, 0.95, 1.1, 0.9, 1]))
    s.path(outer, fill=FIRE[1])
    s.path(pts_d(spiky_points(-3, -3, 42, 28, 9, rot=-60, jitter=[1, 0.9, 1.05, 0.9, 1])), fill=FIRE[0])
    s.path(blob_d(-5, -5, 20, 18, 7, [1, 0.9, 1.1, 0.95, 1, 1.05, 0.9]), fill=FIRE[2])
    s.path(outer, **outline_kw(LINE))
    return s


@sprite("particle_smoke")
def smoke():
    s = Svg(90, 80)
    cloud_union(s, [(-16, 6, 22), (12, 8, 20), (0, -12, 22), (22, -8, 14)], tone=SMOKE)
    return s


@sprite("particle_blood")
def blood():
    s = Svg(30, 40)
    d = "M0 -16 Q12 0 11 6 Q10 16 0 16 Q-10 16 -11 6 Q-12 0 0 -16 Z"
    toon_path(s, d, (0, 4), BLOOD, k=0.85, size=20, line=3)
    s.ellipse(-4, 4, 2.5, 4, fill=BLOOD[2])
    return s


CONFETTI_SHAPES = [
    lambda s, c: s.rect(-9, -5, 18, 10, rx=2, fill=c, stroke=INK, stroke_width=1.5),
    lambda s, c: s.path("M-10 -2 Q-5 -8 0 -2 Q5 4 10 -2 L10 3 Q5 9 0 3 Q-5 -3 -10 3 Z", fill=c, stroke=INK,
                        stroke_width=1.5, stroke_linejoin="round"),
    lambda s, c: s.poly(star_points(0, 0, 10, 4.5), fill=c, stroke=INK, stroke_width=1.5, stroke_linejoin="round"),
    lambda s, c: s.circle(0, 0, 7, fill=c, stroke=INK, stroke_width=1.5),
]

for i, shape in enumerate(CONFETTI_SHAPES):
    def make(i=i, shape=shape):
        s = Svg(26, 26)
        shape(s, CONFETTI[i % len(CONFETTI)])
        return s
    sprite(f"particle_confetti_{i}")(make)


@sprite("particle_sparkle")
def sparkle():
    s = Svg(48, 48)
    s.circle(0, 0, 14, fill=GOLD[2], fill_opacity=0.35)
    s.path(sparkle_path(0, 0, 22, 0.22), fill=GOLD[0], stroke=INK, stroke_width=2, stroke_linejoin="round")
    s.path(sparkle_path(0, 0, 11, 0.25), fill=WHITE)
    return s


@sprite("particle_revive")
def revive():
    s = Svg(140, 140)
    glow = s.radial([(0, (GOLD[2], 0.0)), (55, (GOLD[2], 0.15)), (80, (GOLD[0], 0.75)), (100, (GOLD[0], 0.0))])
    s.circle(0, 0, 68, fill=glow)
    s.circle(0, 0, 50, fill="none", stroke=WHITE, stroke_width=4, stroke_opacity=0.9)
    for i in range(8):
        a = 2 * math.pi * i / 8
        s.path(sparkle_path(math.cos(a) * 56, math.sin(a) * 56, 9 if i % 2 == 0 else 6), fill=WHITE,
               stroke=GOLD[1], stroke_width=1.5)
    return s


@sprite("particle_crunch")
def crunch():
    """A chip of bone and gristle from a swallowed soldier; tinted between cream and red."""
    s = Svg(40, 40)
    d = pts_d([(-14, -6), (-4, -15), (6, -10), (15, -13), (12, 2), (16, 11), (2, 14), (-8, 9), (-15, 12)])
    s.path(d, fill=BONE[0], stroke=INK, stroke_width=2.5, stroke_linejoin="round")
    s.path(pts_d([(-9, -5), (-3, -10), (4, -6), (-2, -2)]), fill=BONE[2])
    s.path(pts_d([(4, 6), (11, 4), (10, 10), (3, 11)]), fill=BONE[1])
    return s
