"""Harmful things: rockets, the tank and its missile, air support, hazards and bullets.

Everything that hurts has an angular silhouette and the red-black warning outline
(warn_under before the fills, warn_outline after), so it reads apart from the round,
softly outlined edibles even without colour."""

import math
from svgkit import *
import soldiers

OLIVE = ("#6f7d3c", "#525e2a", "#8d9c55")
ROCKET_BODY = ("#d9dde2", "#9aa3ad", "#ffffff")


def harmful(s, d, tone, centre, size, k=0.88, hi_d=None):
    warn_under(s, d)
    toon_path(s, d, centre, tone, k=k, size=size, hi_d=hi_d, outline=False)
    s.path(d, **outline_kw(LINE * 0.9, WARN_BLACK))
    warn_outline(s, d)


def flame(s, x, y, length, height, direction=1):
    """Exhaust flame trailing from (x, y) in the given direction (+1 to the right)."""
    f = direction
    for scale, colour in ((1.0, FIRE[1]), (0.7, FIRE[0]), (0.4, FIRE[2])):
        L, h = length * scale, height * scale
        d = (f"M{fmt(x)} {fmt(y - h / 2)} Q{fmt(x + f * L * 0.5)} {fmt(y - h * 0.6)} {fmt(x + f * L)} {fmt(y)} "
             f"Q{fmt(x + f * L * 0.5)} {fmt(y + h * 0.6)} {fmt(x)} {fmt(y + h / 2)} Z")
        s.path(d, fill=colour)
    d = (f"M{fmt(x)} {fmt(y - height / 2)} Q{fmt(x + f * length * 0.5)} {fmt(y - height * 0.6)} {fmt(x + f * length)} "
         f"{fmt(y)} Q{fmt(x + f * length * 0.5)} {fmt(y + height * 0.6)} {fmt(x)} {fmt(y + height / 2)}")
    s.path(d, **outline_kw(3))


@sprite("rocket")
def rocket():
    """Flies left; drawn nose to the left."""
    s = Svg(160, 70)
    flame(s, 48, 0, 30, 18)
    for sy in (-1, 1):
        fin = f"M20 {sy * 10} L44 {sy * 30} L52 {sy * 30} L44 {sy * 8} Z"
        harmful(s, fin, WARN_RED_T, (40, sy * 18), 20)
    body = "M-70 0 L-44 -14 L40 -14 L48 -8 L48 8 L40 14 L-44 14 Z"
    harmful(s, body, ROCKET_BODY, (0, 0), 60, k=0.9,
            hi_d="M-42 -10 L36 -10 L36 -6 L-44 -6 Z")
    s.path("M-70 0 L-44 -14 L-44 14 Z", fill=WARN_RED)
    s.path("M-62 -2 L-48 -10 L-48 -4 Z", fill="#ff7a7f")
    # painted shark teeth: it wants to bite
    s.path("M-40 6 L-34 12 L-30 6 L-25 12 L-21 6 L-16 12 L-12 6", fill=WHITE, stroke=INK, stroke_width=2,
           stroke_linejoin="round")
    s.circle(-32, -4, 4, fill=WHITE, stroke=INK, stroke_width=2)
    s.circle(-33, -4, 2, fill=INK)
    s.path("M-38 -10 L-26 -7", stroke=INK, stroke_width=3, stroke_linecap="round")
    for x in (0, 12):
        s.poly([(x, -14), (x + 6, -14), (x + 2, 14), (x - 4, 14)], fill=WARN_BLACK, fill_opacity=0.85)
    s.path("M-70 0 L-44 -14 L40 -14 L48 -8 L48 8 L40 14 L-44 14 Z", **outline_kw(LINE * 0.9, WARN_BLACK))
    warn_outline(s, "M-70 0 L-44 -14 L40 -14 L48 -8 L48 8 L40 14 L-44 14 Z")
    return s


WARN_RED_T = ("#e0313b", "#a81f2c", "#ff7a7f")


@sprite("tank")
def tank():
    """Faces left; the muzzle is at the barrel's left end."""
    s = Svg(300, 190)
    soft_shadow(s, 0, 80, 130, 14)
    # barrel
    barrel = "M-140 -44 L-40 -44 L-40 -28 L-140 -28 Z"
    harmful(s, barrel, OLIVE, (-90, -36), 40)
    s.rect(-148, -48, 14, 24, fill=GUNMETAL[0], stroke=WARN_BLACK, stroke_width=3)
    # turret
    turret = "M-52 -24 L-40 -66 L40 -66 L60 -24 Z"
    harmful(s, turret, OLIVE, (0, -45), 80, hi_d="M-36 -60 L30 -60 L34 -54 L-38 -54 Z")
    s.rect(-6, -78, 36, 14, rx=3, fill=OLIVE[1], stroke=WARN_BLACK, stroke_width=3)
    s.poly(star_points(8, -44, 11, 4.5), fill=WHITE, stroke=INK, stroke_width=2)
    # hull
    hull = "M-120 -24 L120 -24 L136 16 L-132 16 Z"
    harmful(s, hull, OLIVE, (0, -4), 120, hi_d="M-112 -18 L112 -18 L116 -12 L-116 -12 Z")
    for x in (-60, 60):
        s.poly([(x - 30, -4), (x + 30, -4), (x + 24, 8), (x - 24, 8)], fill=OLIVE[1])
    # warning chevrons on the front plate
    for i in range(3):
        x = -126 + i * 14
        s.poly([(x, -20), (x + 8, -20), (x + 2, 12), (x - 6, 12)], fill="#f2c230" if i % 2 == 0 else WARN_BLACK)
    # tracks
    track = rrect_d(-136, 16, 272, 62, 30)
    warn_under(s, track)
    s.path(track, fill=GUNMETAL[1])
    s.path(rrect_d(-130, 22, 260, 50, 25), fill=GUNMETAL[0])
    for x in range(-100, 101, 40):
        toon_ellipse(s, x, 47, 17, 17, STEEL, line=3, hi=False)
        s.circle(x, 47, 5, fill=STEEL_DARK[1])
    for x in range(-126, 131, 14):
        s.rect(x, 16, 6, 5, fill=STEEL_DARK[2])
        s.rect(x, 73, 6, 5, fill=STEEL_DARK[2])
    s.path(track, **outline_kw(LINE * 0.9, WARN_BLACK))
    warn_outline(s, track)
    return s


@sprite("missile")
def missile():
    """The tank's missile flies left, nose to the left."""
    s = Svg(110, 40)
    flame(s, 30, 0, 22, 12)
    for sy in (-1, 1):
        harmful(s, f"M14 {sy * 5} L30 {sy * 16} L34 {sy * 16} L30 {sy * 4} Z", WARN_RED_T, (26, sy * 10), 10)
    body = "M-46 0 L-30 -9 L30 -9 L30 9 L-30 9 Z"
    harmful(s, body, OLIVE, (0, 0), 40, hi_d="M-28 -6 L26 -6 L26 -3 L-30 -3 Z")
    s.path("M-46 0 L-30 -9 L-30 9 Z", fill=WARN_RED)
    s.rect(-4, -9, 6, 18, fill="#f2c230")
    s.path(body, **outline_kw(LINE * 0.8, WARN_BLACK))
    warn_outline(s, body, width=3.5)
    return s


@sprite("air_support")
def air_support():
    """A helicopter flying left; dropped soldiers appear under its belly."""
    s = Svg(320, 170)
    # tail boom and rotor
    boom = "M40 -22 L140 -34 L146 -20 L40 4 Z"
    harmful(s, boom, OLIVE, (90, -18), 60)
    s.ellipse(142, -34, 16, 16, fill=STEEL[0], fill_opacity=0.45, stroke=WARN_BLACK, stroke_width=3)
    s.line(128, -48, 156, -20, stroke=GUNMETAL[0], stroke_width=5, stroke_linecap="round")
    fin = "M128 -30 L150 -64 L160 -64 L150 -26 Z"
    harmful(s, fin, OLIVE, (146, -46), 20)
    # skids
    for x in (-50, 30):
        s.line(x, 40, x - 6, 62, stroke=WARN_BLACK, stroke_width=6, stroke_linecap="round")
    s.path("M-90 62 L60 62 Q70 62 72 54", fill="none", stroke=WARN_BLACK, stroke_width=10, stroke_linecap="round")
    s.path("M-90 62 L60 62 Q70 62 72 54", fill="none", stroke=STEEL[0], stroke_width=4, stroke_linecap="round")
    # body
    body = "M-110 4 L-80 -34 L30 -40 L60 -20 L56 30 L20 46 L-80 46 Z"
    harmful(s, body, OLIVE, (-20, 4), 150, hi_d="M-76 -28 L26 -34 L40 -26 L-82 -20 Z")
    glass = "M-104 6 L-78 -28 L-40 -30 L-46 10 Z"
    s.path(glass, fill="#7fd3ef")
    s.path("M-90 -8 L-74 -24 L-62 -24 L-80 -4 Z", fill=WHITE, fill_opacity=0.8)
    s.path(glass, **outline_kw(3))
    s.poly(star_points(4, 6, 14, 6), fill=WHITE, stroke=INK, stroke_width=2)
    s.rect(-30, 20, 70, 10, fill="#f2c230")
    for i in range(5):
        s.poly([(-30 + i * 14, 30), (-22 + i * 14, 30), (-16 + i * 14, 20), (-24 + i * 14, 20)], fill=WARN_BLACK)
    s.path(body, **outline_kw(LINE * 0.9, WARN_BLACK))
    warn_outline(s, body)
    # rotor: mast and a blurred disc
    s.rect(-20, -54, 14, 16, fill=GUNMETAL[0], stroke=WARN_BLACK, stroke_width=3)
    s.ellipse(-13, -58, 130, 9, fill=STEEL[0], fill_opacity=0.4)
    s.line(-140, -58, 114, -58, stroke=GUNMETAL[1], stroke_width=6, stroke_linecap="round")
    s.line(-120, -62, 90, -54, stroke=GUNMETAL[0], stroke_width=3, stroke_linecap="round", stroke_opacity=0.6)
    s.circle(-13, -58, 6, fill=STEEL[0], stroke=WARN_BLACK, stroke_width=3)
    return s


CANOPY = ("#8d9c55", "#6f7d3c", "#b2c07a")


def canopy(s, cy, w, h):
    top = f"M{-w / 2} {cy} Q{-w / 2} {cy - h * 1.3} 0 {cy - h * 1.3} Q{w / 2} {cy - h * 1.3} {w / 2} {cy}"
    scallops = "".join(f" Q{fmt(w / 2 - (i + 0.5) * w / 5)} {fmt(cy - h * 0.22)} {fmt(w / 2 - (i + 1) * w / 5)} {cy}"
                       for i in range(5))
    d = top + scallops + " Z"
    toon_path(s, d, (0, cy - h * 0.6), CANOPY, k=0.9, size=w)
    for i in (1, 3):
        x = -w / 2 + i * w / 5
        s.path(f"M{fmt(x)} {cy} Q{fmt(x * 0.6)} {fmt(cy - h)} 0 {fmt(cy - h * 1.25)} "
               f"Q{fmt((x + w / 5) * 0.6)} {fmt(cy - h)} {fmt(x + w / 5)} {cy} Z", fill=UI_CREAM[0])
    s.path(d, **outline_kw())
    return d


@sprite("parachute")
def parachute():
    """Worn over a dropped normal soldier: same pivot as the soldier's body."""
    s = Svg(200, 300)
    canopy(s, -100, 170, 44)
    for x0, x1 in ((-85, -18), (-34, -12), (34, 10), (85, 16)):
        s.line(x0, -100, x1, -6, stroke=INK_SOFT, stroke_width=2)
    return s


@sprite("parachute_soldier")
def parachute_soldier():
    s = Svg(200, 300)
    canopy(s, -100, 170, 44)
    for x0, x1 in ((-85, -18), (-34, -12), (34, 10), (85, 16)):
        s.line(x0, -100, x1, -6, stroke=INK_SOFT, stroke_width=2)
    soldiers.humanoid(s, soldiers.NORMAL, soldiers.NORMAL_UNIFORMS[1], "idle")
    soldiers.helmet(s, soldiers.NORMAL, 1)
    return s


# ---------------------------------------------------------------- hazards

@sprite("wire")
def wire():
    """A coil of barbed wire; every loop and barb in the warning outline."""
    s = Svg(180, 90)
    loops = [(-60 + i * 24, 0) for i in range(6)]
    for layer in range(3):
        for x, y in loops:
            kw = [dict(stroke=WARN_BLACK, stroke_width=8), dict(stroke=WARN_RED, stroke_width=5),
                  dict(stroke=STEEL[2], stroke_width=1.8)][layer]
            s.ellipse(x, y, 20, 34, fill="none", transform=f"rotate(18 {x} {y})", **kw)
    for layer in range(2):
        kw = [dict(stroke=WARN_BLACK, stroke_width=8), dict(stroke=STEEL[0], stroke_width=3.5)][layer]
        s.line(-84, 0, 84, 0, stroke_linecap="round", **kw)
    for i, (x, y) in enumerate(loops):
        for bx, by in ((x + 14, y - 26), (x - 12, y + 28), (x + 10, 0)):
            d = f"M{bx - 7} {by - 7} L{bx + 7} {by + 7} M{bx + 7} {by - 7} L{bx - 7} {by + 7}"
            s.path(d, fill="none", stroke=WARN_BLACK, stroke_width=6, stroke_linecap="round")
            s.path(d, fill="none", stroke=STEEL[2], stroke_width=2.2, stroke_linecap="round")
    for x, y in ((-80, -20), (70, 24), (10, -36)):
        s.path(sparkle_path(x, y, 8), fill="#fff1a6", stroke=WARN_RED, stroke_width=1.5)
    return s


@sprite("spike_ball")
def spike_ball():
    s = Svg(110, 110)
    spikes = spiky_points(0, 0, 50, 30, 10, rot=-90)
    d = pts_d(spikes)
    warn_under(s, d)
    s.path(d, fill=STEEL_DARK[0])
    for i in range(0, len(spikes), 2):
        x, y = spikes[i]
        a = math.atan2(y, x)
        s.poly([(x, y), (math.cos(a - 0.25) * 30, math.sin(a - 0.25) * 30), (math.cos(a) * 30, math.sin(a) * 30)],
               fill=STEEL[2] if -2.4 < a < 0.6 else STEEL_DARK[1])
    s.path(d, **outline_kw(LINE * 0.9, WARN_BLACK))
    warn_outline(s, d)
    toon_ellipse(s, 0, 0, 32, 32, STEEL, line=LINE, outline=False)
    s.circle(0, 0, 32, fill="none", stroke=WARN_BLACK, stroke_width=LINE)
    # angry face: it means harm
    s.path("M-18 -10 L-6 -4 M18 -10 L6 -4", **outline_kw(4, WARN_BLACK))
    s.circle(-10, 2, 4, fill=WARN_RED, stroke=WARN_BLACK, stroke_width=2)
    s.circle(10, 2, 4, fill=WARN_RED, stroke=WARN_BLACK, stroke_width=2)
    s.path("M-10 16 L-5 12 L0 16 L5 12 L10 16", **outline_kw(3, WARN_BLACK))
    return s


# ---------------------------------------------------------------- bullets

@sprite("bullet_0")
def bullet_0():
    """Pistol bullet: faces +x, the direction it flies."""
    s = Svg(56, 24)
    s.path("M-26 0 L2 -5 L2 5 Z", fill=FIRE[0], fill_opacity=0.7)
    s.path("M-14 0 L2 -3 L2 3 Z", fill=FIRE[2], fill_opacity=0.9)
    d = "M0 -6 L14 -6 L24 0 L14 6 L0 6 Z"
    warn_under(s, d, width=3)
    s.path(d, fill=GOLD[0])
    s.path("M2 -4 L14 -4 L18 -2 L2 -2 Z", fill=GOLD[2])
    s.path(d, **outline_kw(2.5, WARN_BLACK))
    warn_outline(s, d, width=3)
    return s


@sprite("bullet_1")
def bullet_1():
    """Launcher shell: faces +x."""
    s = Svg(80, 36)
    flame(s, -22, 0, 16, 12, direction=-1)
    for sy in (-1, 1):
        d = f"M-22 {sy * 4} L-30 {sy * 14} L-24 {sy * 14} L-12 {sy * 6} Z"
        warn_under(s, d, width=3)
        s.path(d, fill=WARN_RED)
        s.path(d, **outline_kw(2.5, WARN_BLACK))
    d = "M-22 -8 L18 -8 L34 0 L18 8 L-22 8 Z"
    harmful(s, d, OLIVE, (0, 0), 40, hi_d="M-20 -5 L16 -5 L20 -3 L-20 -3 Z")
    s.path("M18 -8 L34 0 L18 8 Z", fill=WARN_RED)
    s.path(d, **outline_kw(3, WARN_BLACK))
    warn_outline(s, d, width=3.5)
    return s
