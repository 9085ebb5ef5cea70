"""Mutation skills: what the cards put on and around the maggot, their shots, the card art
and the burst of a card not taken."""

import math
from svgkit import *
import maggot
from ui import PURPLE, UI_LINE, HEART, HEART_D

SHELL = ("#7fb56a", "#5a8c48", "#b4dc9c")       # carapace plates, darker with each level
SHELL_2 = ("#5e9aa8", "#3f7482", "#9ed0da")
SHELL_3 = ("#8a6cc0", "#624a94", "#bca4e8")
PEARL = ("#f4efe6", "#d8cbb8", "#ffffff")
HORN_GOLD = GOLD
ROT = ("#8fae4a", "#627a2c", "#c4dc80")
GLOW = ("#c080ff", "#8a4ad0", "#f0d8ff")
BEETLE = ("#3f8f7a", "#2a6454", "#7fd0b4")
LASER = ("#ff4d6d", "#c81e45", "#ffd0da")
MAGNET_RED = ("#e0313b", "#a81e2a", "#ff8a90")


def shell(s, level, scale=1.0):
    tone = (SHELL, SHELL_2, SHELL_3)[level]
    plates = 3 + level
    w = 92 * scale
    for i in range(plates):
        x = (-w / 2 + (i + 0.5) * w / plates)
        rx = w / plates * 0.75
        ry = (22 + 6 * level) * scale
        toon_ellipse(s, x, 4 * scale - ry * 0.3, rx, ry, tone, line=3)
        s.path(f"M{fmt(x - rx * 0.5)} {fmt(4 * scale - ry * 0.3)} Q{fmt(x)} {fmt(-ry * 0.9)} {fmt(x + rx * 0.5)} "
               f"{fmt(4 * scale - ry * 0.3)}", fill="none", stroke=tone[1], stroke_width=2.5)
    if level >= 1:
        for i in range(plates):
            x = (-w / 2 + (i + 0.5) * w / plates)
            top = 4 * scale - (22 + 6 * level) * scale * 1.25
            s.poly([(x - 5 * scale, top + 6 * scale), (x, top - (8 + 5 * level) * scale), (x + 5 * scale, top + 6 * scale)],
                   fill=BONE[0], stroke=INK, stroke_width=2.5, stroke_linejoin="round")


for L in range(3):
    def make(L=L):
        s = Svg(120, 90)
        shell(s, L)
        return s
    sprite(f"skill_carapace_{L}")(make)


def horn(s, level, scale=1.0):
    h = (36 + 16 * level) * scale
    b = (10 + 3 * level) * scale
    tone = (PEARL, PEARL, HORN_GOLD)[level]
    d = f"M{fmt(-b)} {fmt(b * 0.6)} Q{fmt(-b * 0.6)} {fmt(-h * 0.4)} {fmt(h * 0.7)} {fmt(-h * 0.75)} Q{fmt(b * 0.5)} {fmt(-h * 0.1)} {fmt(b)} {fmt(b * 0.6)} Z"
    toon_path(s, d, (0, -h * 0.2), tone, line=3, size=h)
    for k in range(2 + level):
        t = (k + 1) / (3 + level)
        x, y = -b + (h * 0.7 + b) * t, b * 0.6 - (h * 0.75 + b * 0.6) * t
        s.line(x - b * (1 - t), y + 2, x + b * (1 - t) * 0.6, y - 3, stroke=tone[1], stroke_width=2.5, stroke_linecap="round")
    if level == 2:
        s.path(sparkle_path(h * 0.62, -h * 0.78, 9 * scale), fill=WHITE, stroke=GOLD[1], stroke_width=1.5)


for L in range(3):
    def make(L=L):
        s = Svg(110, 120)
        horn(s, L)
        return s
    sprite(f"skill_horn_{L}")(make)


def spikes(s, level, scale=1.0):
    n = 4 + 2 * level
    for i in range(n):
        a = math.radians(-150 + i * 120 / (n - 1))
        r = (30 + 8 * level) * scale
        x0, y0 = math.cos(a) * 12 * scale, math.sin(a) * 8 * scale + 10 * scale
        x1, y1 = x0 + math.cos(a) * r, y0 + math.sin(a) * r
        nx, ny = -math.sin(a) * 5 * scale, math.cos(a) * 5 * scale
        s.poly([(x0 - nx, y0 - ny), (x1, y1), (x0 + nx, y0 + ny)], fill=WOOD[0], stroke=INK, stroke_width=2.5,
               stroke_linejoin="round")
        s.line(x0, y0, x0 + (x1 - x0) * 0.7, y0 + (y1 - y0) * 0.7, stroke=WOOD[2], stroke_width=1.5)
    toon_ellipse(s, 0, 12 * scale, 24 * scale, 12 * scale, WOOD, line=3, hi=False)


for L in range(3):
    def make(L=L):
        s = Svg(130, 110)
        spikes(s, L)
        return s
    sprite(f"skill_hedgehog_{L}")(make)


@sprite("skill_spine")
def spine():
    s = Svg(56, 16)
    s.poly([(-26, -5), (26, 0), (-26, 5)], fill=WOOD[0], stroke=INK, stroke_width=2.5, stroke_linejoin="round")
    s.line(-22, -1, 18, 0, stroke=WOOD[2], stroke_width=1.5)
    return s


@sprite("skill_tongue")
def tongue():
    s = Svg(200, 30)
    s.path("M-100 -7 L80 -6 Q100 -12 100 0 Q100 12 80 6 L-100 7 Z", fill=TONGUE, stroke=INK, stroke_width=3,
           stroke_linejoin="round")
    s.line(-96, 0, 84, 0, stroke=MOUTH, stroke_width=2, stroke_opacity=0.6)
    s.ellipse(-40, -3, 30, 1.5, fill=BLUSH)
    return s


def syringe(s, level, scale=1.0):
    fluid = ("#7ed957", "#ffd34d", "#ff5d8f")[level]
    with s.group(transform=f"rotate(-30) scale({fmt(scale)})"):
        s.rect(-30, -9, 46, 18, rx=4, fill="#e8f6ff", stroke=INK, stroke_width=3)
        s.rect(-26, -6, 14 + 12 * level, 12, rx=2, fill=fluid)
        for k in range(4):
            s.line(-20 + 10 * k, -9, -20 + 10 * k, -3, stroke=INK_SOFT, stroke_width=1.5)
        s.rect(-40, -4, 10, 8, fill=STEEL[0], stroke=INK, stroke_width=2.5)
        s.rect(-46, -10, 6, 20, rx=2, fill=STEEL[1], stroke=INK, stroke_width=2.5)
        s.poly([(16, -4), (24, -2), (24, 2), (16, 4)], fill=STEEL[0], stroke=INK, stroke_width=2)
        s.line(24, 0, 38, 0, stroke=INK, stroke_width=2.5, stroke_linecap="round")


for L in range(3):
    def make(L=L):
        s = Svg(90, 70)
        syringe(s, L)
        return s
    sprite(f"skill_syringe_{L}")(make)


def rot(s, level):
    """Rot spots and flies laid over the maggot's body frame."""
    spots = [(-40, 10, 12, 9), (-5, -12, 14, 10), (25, 14, 10, 8), (50, -20, 9, 7), (-62, 22, 7, 6), (10, 30, 8, 6)]
    for cx, cy, rx, ry in spots[:3 + level]:
        s.ellipse(cx, cy, rx, ry, fill=ROT[0], fill_opacity=0.8, stroke=ROT[1], stroke_width=2.5)
        s.ellipse(cx - rx * 0.3, cy - ry * 0.3, rx * 0.35, ry * 0.3, fill=ROT[2], fill_opacity=0.8)
    for i in range(1 + level):
        fx, fy = -30 + 38 * i, -52 + 6 * (i % 2)
        s.ellipse(fx - 4, fy - 4, 4, 3, fill=WHITE, fill_opacity=0.8, stroke=INK, stroke_width=1)
        s.ellipse(fx + 4, fy - 4, 4, 3, fill=WHITE, fill_opacity=0.8, stroke=INK, stroke_width=1)
        s.circle(fx, fy, 3.5, fill=INK)
    s.path("M-70 -40 Q-60 -52 -50 -40 M60 -30 Q70 -44 80 -30", fill="none", stroke=ROT[1], stroke_width=3,
           stroke_linecap="round", stroke_opacity=0.8)


for L in range(3):
    def make(L=L):
        s = Svg(180, 120)
        rot(s, L)
        return s
    sprite(f"skill_rotten_{L}")(make)


def magnet(s, level, scale=1.0):
    r = (16 + 4 * level) * scale
    t = (7 + level) * scale
    d = (f"M{fmt(-r)} {fmt(-r * 0.2)} A{fmt(r)} {fmt(r)} 0 0 0 {fmt(r)} {fmt(-r * 0.2)} L{fmt(r)} {fmt(-r)} "
         f"L{fmt(r - t)} {fmt(-r)} L{fmt(r - t)} {fmt(-r * 0.2)} A{fmt(r - t)} {fmt(r - t)} 0 0 1 {fmt(-r + t)} {fmt(-r * 0.2)} "
         f"L{fmt(-r + t)} {fmt(-r)} L{fmt(-r)} {fmt(-r)} Z")
    s.path(d, fill=MAGNET_RED[0], stroke=INK, stroke_width=3, stroke_linejoin="round")
    s.rect(-r, -r - t * 0.9, t, t * 0.9, fill=STEEL[2], stroke=INK, stroke_width=2.5)
    s.rect(r - t, -r - t * 0.9, t, t * 0.9, fill=STEEL[2], stroke=INK, stroke_width=2.5)
    for k in range(level + 1):
        s.path(sparkle_path(-r - 8 * scale + k * r, -r - 14 * scale, 5 * scale), fill=UI_BLUE[2], stroke=UI_BLUE[1],
               stroke_width=1)


for L in range(3):
    def make(L=L):
        s = Svg(80, 80)
        magnet(s, L)
        return s
    sprite(f"skill_magnet_{L}")(make)


@sprite("skill_magnet_field")
def magnet_field():
    s = Svg(200, 200)
    g = s.radial([(0, (UI_BLUE[2], 0.0)), (70, (UI_BLUE[0], 0.12)), (100, (UI_BLUE[1], 0.45))])
    s.circle(0, 0, 98, fill=g)
    for r in (98, 70, 44):
        s.circle(0, 0, r, fill="none", stroke=UI_BLUE[2], stroke_width=2, stroke_opacity=0.6)
    return s


def eyeball(s, cx, cy, r, wide=False):
    toon_ellipse(s, cx, cy, r, r, PEARL, line=3)
    iris = GLOW if wide else ("#5ec8f2", "#3194c4", "#a8e6ff")
    s.circle(cx + r * 0.2, cy, r * (0.55 if wide else 0.45), fill=iris[0], stroke=INK, stroke_width=2)
    s.circle(cx + r * 0.25, cy, r * (0.3 if wide else 0.22), fill=INK)
    s.circle(cx + r * 0.05, cy - r * 0.2, r * 0.12, fill=WHITE)
    for k in range(3):
        a = math.radians(150 + 25 * k)
        s.path(f"M{fmt(cx + math.cos(a) * r * 0.95)} {fmt(cy + math.sin(a) * r * 0.95)} q{fmt(-4)} {fmt(2)} {fmt(-6)} {fmt(6)}",
               fill="none", stroke=BLOOD[0], stroke_width=1.5)


def overseer(s, firing, scale=1.0):
    with s.group(transform=f"scale({fmt(scale)})"):
        for side in (-1, 1):
            d = f"M{8 * side} -6 Q{34 * side} -44 {52 * side} -20 Q{40 * side} -16 {44 * side} -2 Q{30 * side} -8 {24 * side} 6 Z"
            s.path(d, fill=PURPLE[1], stroke=INK, stroke_width=3, stroke_linejoin="round")
        eyeball(s, 0, 0, 28, wide=firing)
        if firing:
            s.circle(8, 0, 36, fill=LASER[2], fill_opacity=0.25)


for f in range(2):
    def make(f=f):
        s = Svg(120, 90)
        overseer(s, f == 1)
        return s
    sprite(f"skill_overseer_{f}")(make)


for L, h in enumerate((27, 60, 110)):
    def make(L=L, h=h):
        s = Svg(1234, h + 10)
        g = s.linear([(0, (LASER[1], 0.6)), (35, (LASER[0], 0.95)), (50, (LASER[2], 1.0)), (65, (LASER[0], 0.95)),
                      (100, (LASER[1], 0.6))])
        s.rect(-617, -h / 2, 1234, h, rx=h / 2, fill=g)
        s.rect(-612, -h * 0.12, 1224, h * 0.24, rx=h * 0.12, fill=WHITE, fill_opacity=0.85)
        return s
    sprite(f"skill_laser_{L}")(make)


def infestor(s, open_, scale=1.0):
    with s.group(transform=f"scale({fmt(scale)})"):
        d = blob_d(0, 0, 46, 34, 9, [1, 0.92, 1.06, 0.95, 1.04, 0.9, 1.08, 0.96, 1])
        toon_path(s, d, (0, 0), ROT, line=4, size=60)
        for x, y, r in ((-20, -8, 7), (4, -16, 6), (22, -2, 8), (-6, 10, 6), (26, 16, 5)):
            s.circle(x, y, r, fill=MOUTH, stroke=INK, stroke_width=2)
            if open_:
                s.circle(x, y, r * 0.55, fill=TONGUE)
        s.circle(-30, -18, 6, fill=WHITE, stroke=INK, stroke_width=2)
        s.circle(-29, -18, 3, fill=INK)
        if open_:
            s.path("M22 -2 Q40 -30 56 -22", fill="none", stroke=TONGUE, stroke_width=6, stroke_linecap="round")
            s.path("M22 -2 Q40 -30 56 -22", fill="none", stroke=INK, stroke_width=1.5, stroke_linecap="round")


for f in range(2):
    def make(f=f):
        s = Svg(130, 100)
        infestor(s, f == 1)
        return s
    sprite(f"skill_infestor_{f}")(make)


for f in range(2):
    def make(f=f):
        s = Svg(40, 24)
        w = 4 if f == 0 else -4
        d = f"M-16 0 Q-8 {w} 0 0 Q8 {-w} 14 0"
        s.path(d, fill="none", stroke=INK, stroke_width=9, stroke_linecap="round")
        s.path(d, fill="none", stroke=TONGUE, stroke_width=5, stroke_linecap="round")
        s.circle(14, 0, 4, fill=MOUTH, stroke=INK, stroke_width=1.5)
        return s
    sprite(f"skill_parasite_{f}")(make)


for f in range(2):
    def make(f=f):
        s = Svg(50, 40)
        for k in (-1, 1):
            s.line(-6, 0, -10, k * 15, stroke=INK, stroke_width=2.5)
            s.line(4, 0, 6, k * 16, stroke=INK, stroke_width=2.5)
        if f == 1:
            s.ellipse(-4, -10, 14, 6, fill=WHITE, fill_opacity=0.6, stroke=INK, stroke_width=1.5)
            s.ellipse(-4, 10, 14, 6, fill=WHITE, fill_opacity=0.6, stroke=INK, stroke_width=1.5)
        toon_ellipse(s, -2, 0, 15, 11, BEETLE, line=3)
        s.line(-17, 0, 12, 0, stroke=BEETLE[1], stroke_width=2)
        toon_ellipse(s, 15, 0, 6, 6, ("#2b3a36", "#1a2422", "#5a7a72"), line=2.5, hi=False)
        s.path("M19 -3 Q24 -8 22 -12 M19 3 Q24 8 22 12", fill="none", stroke=INK, stroke_width=2)
        return s
    sprite(f"skill_scarab_{f}")(make)


@sprite("skill_third_eye")
def third_eye():
    s = Svg(34, 28)
    s.ellipse(0, 0, 15, 11, fill=SKIN[1], stroke=INK, stroke_width=2.5)
    eyeball(s, 0, 0, 9, wide=True)
    return s


@sprite("skill_eye_shot")
def eye_shot():
    s = Svg(40, 40)
    g = s.radial([(0, (WHITE, 1.0)), (45, (GLOW[0], 0.95)), (100, (GLOW[1], 0.0))])
    s.circle(0, 0, 19, fill=g)
    s.circle(0, 0, 8, fill=GLOW[2], stroke=GLOW[1], stroke_width=2)
    return s


def teratoma(s, scale=1.0):
    with s.group(transform=f"scale({fmt(scale)})"):
        d = blob_d(0, 0, 30, 28, 8, [1, 0.9, 1.08, 0.94, 1.05, 0.9, 1.1, 0.95])
        toon_path(s, d, (0, 0), MEAT, line=4, size=50)
        s.path("M-14 8 L-10 2 L-6 8 L-2 2 L2 8 L6 2 L10 8", fill=BONE[0], stroke=INK, stroke_width=2,
               stroke_linejoin="round")
        eyeball(s, 6, -10, 8)
        s.circle(-14, -10, 4, fill=MEAT_FAT[0], stroke=INK, stroke_width=1.5)


@sprite("skill_teratoma")
def teratoma_sprite():
    s = Svg(76, 72)
    teratoma(s)
    return s


def spike_ball(s, scale=1.0):
    with s.group(transform=f"scale({fmt(scale)})"):
        s.path(pts_d(spiky_points(0, 0, 28, 14, 9, rot=-90)), fill=BONE[0], stroke=INK, stroke_width=3,
               stroke_linejoin="round")
        toon_ellipse(s, 0, 0, 14, 14, BONE, line=3)
        s.circle(0, 0, 5, fill=BONE[1])


@sprite("skill_orbit_spine")
def orbit_spine():
    s = Svg(64, 64)
    spike_ball(s)
    return s


for f in range(2):
    def make(f=f):
        s = Svg(520, 350)
        with s.group(transform="scale(2.8)"):
            maggot.body(s, f * 2, tone=("#f2c9d6", "#d9a0b4", "#fff0f5"))
            face = maggot.face_eat() if f == 1 else maggot.face_idle()
            s.defs.extend(face.defs)
            s.items.extend(face.items)
        return s
    sprite(f"skill_mother_maggot_{f}")(make)


@sprite("ui_card_burst")
def card_burst():
    s = Svg(560, 560)
    s.path(pts_d(spiky_points(0, 0, 250, 120, 12, rot=-90, jitter=[1, 0.8, 0.95, 0.7, 1.05, 0.85])), fill=GOLD[0],
           fill_opacity=0.85, stroke=INK, stroke_width=UI_LINE)
    s.path(pts_d(spiky_points(0, 0, 160, 80, 12, rot=-75)), fill=WHITE, fill_opacity=0.9)
    for i in range(10):
        a = 2 * math.pi * i / 10
        x, y = math.cos(a) * 200, math.sin(a) * 200
        s.poly([(x, y - 22), (x + 16, y + 10), (x - 16, y + 10)], fill=PURPLE[0], stroke=INK, stroke_width=4,
               stroke_linejoin="round", transform=f"rotate({fmt(math.degrees(a))} {fmt(x)} {fmt(y)})")
    return s


# ---------------------------------------------------------------- card art (300 x 300 canvas px)

def art_back(s, tone):
    g = s.radial([(0, (tone[2], 1.0)), (70, (tone[0], 0.9)), (100, (tone[1], 0.0))])
    s.circle(0, 0, 148, fill=g)


def meat_piece(s, x, y, r):
    d = blob_d(x, y, r, r * 0.8, 7, [1, 0.9, 1.08, 0.95, 1.04, 0.9, 1])
    toon_path(s, d, (x, y), MEAT, line=3, size=r * 2)
    s.ellipse(x - r * 0.3, y - r * 0.25, r * 0.3, r * 0.2, fill=MEAT_FAT[0])


def coin(s, x, y, r):
    toon_ellipse(s, x, y, r, r, GOLD, line=4)
    s.circle(x, y, r * 0.6, fill="none", stroke=GOLD[1], stroke_width=3)


ARTS = {
    "carapace": (SHELL, lambda s: shell(s, 2, 2.4)),
    "slowerDrain": (UI_GREEN, lambda s: (s.path(HEART_D, fill=HEART[0], stroke=INK, stroke_width=5,
                                                 transform="scale(1.9)"),
                                          s.circle(40, 40, 44, fill=UI_CREAM[0], stroke=INK, stroke_width=5),
                                          s.path("M40 40 L40 12 M40 40 L60 52", stroke=INK, stroke_width=6,
                                                 stroke_linecap="round", fill="none"))),
    "foodHealth": (HEART, lambda s: (meat_piece(s, -10, 10, 70),
                                     s.path("M60 -70 h18 v-18 h18 v18 h18 v18 h-18 v18 h-18 v-18 h-18 Z",
                                            fill=UI_GREEN[0], stroke=INK, stroke_width=4))),
    "foodExp": (UI_BLUE, lambda s: (meat_piece(s, -20, 20, 62),
                                    s.poly(star_points(55, -55, 48, 22), fill=UI_BLUE[0], stroke=INK, stroke_width=5))),
    "goldDrop": (GOLD, lambda s: (coin(s, -40, 30, 52), coin(s, 40, 10, 56), coin(s, 0, -50, 44))),
    "unicornHorn": (PEARL, lambda s: horn(s, 2, 2.6)),
    "hedgehogSpines": (WOOD, lambda s: spikes(s, 2, 2.2)),
    "tongue": (BLUSH and ("#f59aa0", "#e8637a", "#ffd0d4"),
               lambda s: s.path("M-120 -14 L70 -12 Q120 -26 120 0 Q120 26 70 12 L-120 14 Z", fill=TONGUE,
                                stroke=INK, stroke_width=5, transform="rotate(-20)")),
    "syringe": (UI_GREEN, lambda s: syringe(s, 2, 3.2)),
    "scarabs": (BEETLE, lambda s: (s.ellipse(0, 0, 70, 52, fill=BEETLE[0], stroke=INK, stroke_width=6),
                                    s.line(-70, 0, 70, 0, stroke=BEETLE[1], stroke_width=5),
                                    s.circle(80, 0, 26, fill="#2b3a36", stroke=INK, stroke_width=5))),
    "rottenMaggot": (ROT, lambda s: (s.group and None,
                                     s.ellipse(0, 0, 110, 70, fill=SKIN[0], stroke=INK, stroke_width=5),
                                     [s.ellipse(x, y, r, r * 0.75, fill=ROT[0], stroke=ROT[1], stroke_width=4)
                                      for x, y, r in ((-50, -10, 26), (20, 20, 22), (50, -30, 16))])),
    "thirdEye": (GLOW, lambda s: eyeball(s, 0, 0, 90, wide=True)),
    "magnet": (UI_BLUE, lambda s: magnet(s, 2, 4.0)),
    "overseer": (PURPLE, lambda s: overseer(s, True, 2.2)),
    "infestor": (ROT, lambda s: infestor(s, True, 2.2)),
    "orbitingTeratomas": (MEAT, lambda s: (s.circle(0, 0, 100, fill="none", stroke=INK_SOFT, stroke_width=4),
                                           teratoma(s, 1.4))),
    "orbitingSpines": (BONE, lambda s: (s.circle(0, 0, 100, fill="none", stroke=INK_SOFT, stroke_width=4),
                                        spike_ball(s, 1.8))),
    "motherMaggot": (("#f2c9d6", "#d9a0b4", "#fff0f5"), lambda s: maggot.body(s, 0, tone=("#f2c9d6", "#d9a0b4", "#fff0f5"))),
    "rainOfFlesh": (MEAT, lambda s: [meat_piece(s, x, y, r) for x, y, r in ((-70, -60, 30), (10, -20, 36), (70, 50, 32),
                                                                            (-40, 60, 28))]),
    "extraLife": (HEART, lambda s: s.path(HEART_D, fill=HEART[0], stroke=INK, stroke_width=4, transform="scale(2.4)")),
    "puffRefill": (UI_BLUE, lambda s: maggot.cloud_union(s, [(-40, 10, 50), (30, 14, 46), (0, -30, 50)])),
}

for key, (tone, draw) in ARTS.items():
    def make(tone=tone, draw=draw, key=key):
        s = Svg(300, 300)
        art_back(s, tone)
        if key == "motherMaggot":
            with s.group(transform="scale(1.5)"):
                draw(s)
        else:
            draw(s)
        return s
    sprite(f"card_art_{key}")(make)
