"""Edibles (coins, meat, box) and the scenery (floor, walls, gate flag)."""

import math
import random
from svgkit import *

BOX_PURPLE = ("#8a5cd6", "#6440a8", "#b48cf0")

# ------------------------------------------------------------------ coins

COIN_R = 24


def coin_face(s, c, line=LINE):
    """The coin's face squeezed horizontally by c (1 = facing the viewer)."""
    w = max(abs(c), 0.06)
    with s.group(transform=f"scale({fmt(w)} 1)"):
        s.circle(0, 0, COIN_R, fill=GOLD[1])
        s.circle(-2, -2.5, COIN_R - 4, fill=GOLD[0])
        s.circle(0, 0, COIN_R - 7, fill="none", stroke=GOLD[1], stroke_width=2.5)
        # a little grub stamped on the face
        s.path("M-10 4 Q-11 -3 -4 -4 Q0 -11 7 -7 Q13 -3 10 4 Q6 8 -4 7 Q-9 8 -10 4 Z",
               fill=GOLD[1])
        s.ellipse(4, -3, 2, 2.2, fill=GOLD_DEEP)
        s.path("M-15 -12 Q-8 -19 0 -19", fill="none", stroke=GOLD[2], stroke_width=4, stroke_linecap="round")
    s.ellipse(0, 0, COIN_R * w, COIN_R, **outline_kw(line))


for k in range(6):
    def make(k=k):
        s = Svg(60, 60)
        a = math.radians(k * 30)
        c = math.cos(a)
        # the rim shows on the side the coin turns away from, flipping as it passes edge-on
        edge = 8 * math.sin(a) * (1 if c >= 0 else -1)
        w = max(abs(c), 0.06) * COIN_R
        if abs(edge) > 0.2:
            e = edge
            sweep = "0 0 0" if e > 0 else "0 0 1"
            sweep2 = "0 0 1" if e > 0 else "0 0 0"
            rim = (f"M0 {-COIN_R} H{fmt(e)} A{fmt(w)} {COIN_R} {sweep2} {fmt(e)} {COIN_R} H0 "
                   f"A{fmt(w)} {COIN_R} {sweep} 0 {-COIN_R} Z")
            s.path(rim, fill=GOLD[1])
            for y in (-14, -4, 6, 16):
                s.line(e * 0.3, y, e * 0.3 + e * 0.55, y, stroke=GOLD_DEEP, stroke_width=2, stroke_linecap="round")
            s.path(rim, **outline_kw())
        coin_face(s, c)
        if k == 0:
            s.path(sparkle_path(15, -15, 8), fill=WHITE)
        return s
    sprite(f"coin_{k}")(make)


# ------------------------------------------------------------------ meat

def bone_end(s, x, y, r, angle):
    """Two round knobs of a bone end."""
    a = math.radians(angle)
    px, py = -math.sin(a) * r * 0.75, math.cos(a) * r * 0.75
    for sx in (1, -1):
        toon_ellipse(s, x + px * sx, y + py * sx, r, r, BONE, hi=False, line=3)


@sprite("meat_small_0")
def meat_small_0():
    """A chunk with a fat streak."""
    s = Svg(50, 44)
    d = blob_d(0, 1, 19, 15, 8, [1, 0.92, 1.05, 0.95, 1, 1.06, 0.9, 1.02])
    toon_path(s, d, (0, 1), MEAT, k=0.82, size=40, line=3.5)
    s.path("M-12 -2 Q-2 -9 10 -4 Q4 0 -10 3 Z", fill=MEAT_FAT[0])
    s.path("M-8 7 Q0 4 8 8", fill="none", stroke=MEAT[1], stroke_width=2.5, stroke_linecap="round")
    s.ellipse(-8, -7, 4, 2, fill=MEAT[2])
    return s


@sprite("meat_small_1")
def meat_small_1():
    """A little drumstick."""
    s = Svg(50, 44)
    s.path("M2 3 L15 -9", stroke=INK, stroke_width=10, stroke_linecap="round")
    s.path("M2 3 L15 -9", stroke=BONE[0], stroke_width=4.5, stroke_linecap="round")
    bone_end(s, 16, -10, 4.2, 45)
    d = blob_d(-6, 6, 15, 13, 8, [1, 1.05, 0.95, 1, 1.05, 0.95, 1, 1])
    toon_path(s, d, (-6, 6), CRUST, k=0.8, size=40, line=3.5)
    s.ellipse(-11, 1, 4, 2.2, fill=CRUST[2])
    return s


@sprite("meat_small_2")
def meat_small_2():
    """A sausage."""
    s = Svg(50, 44)
    d = "M-18 4 Q-20 -8 -8 -9 Q4 -10 14 -6 Q22 -2 18 6 Q14 12 2 10 Q-14 12 -18 4 Z"
    toon_path(s, d, (0, 1), ("#cf5b43", "#9c3a2a", "#f08a70"), k=0.8, size=40, line=3.5)
    s.path("M-10 -4 Q0 -6 10 -2", fill="none", stroke="#f08a70", stroke_width=3, stroke_linecap="round")
    s.path("M-20 3 l-4 -3 M19 4 l4 -2", **outline_kw(3))
    return s


@sprite("meat_large_0")
def meat_large_0():
    """A big drumstick."""
    s = Svg(80, 64)
    s.path("M4 4 L26 -16", stroke=INK, stroke_width=15, stroke_linecap="round")
    s.path("M4 4 L26 -16", stroke=BONE[0], stroke_width=8, stroke_linecap="round")
    s.path("M8 -2 L22 -14", stroke=BONE[2], stroke_width=2.5, stroke_linecap="round")
    bone_end(s, 27, -17, 7, 45)
    d = "M-30 8 Q-34 -12 -16 -18 Q2 -22 10 -6 Q14 8 4 18 Q-8 26 -20 22 Q-30 18 -30 8 Z"
    toon_path(s, d, (-10, 2), CRUST, k=0.84, size=60)
    s.path("M-22 -8 Q-14 -14 -4 -12", fill="none", stroke=CRUST[2], stroke_width=5, stroke_linecap="round")
    s.path("M-16 10 Q-8 14 0 8", fill="none", stroke=CRUST[1], stroke_width=3, stroke_linecap="round")
    return s


@sprite("meat_large_1")
def meat_large_1():
    """A T-bone steak with its fat rim."""
    s = Svg(80, 64)
    d = blob_d(0, 2, 32, 23, 10, [1, 1.04, 0.96, 1.02, 0.94, 1.05, 1, 0.95, 1.03, 0.98])
    toon_path(s, d, (0, 2), MEAT_FAT, k=0.9, size=60)
    inner = blob_d(1, 3, 25, 17, 9, [1, 0.95, 1.05, 0.98, 1.02, 0.96, 1.04, 1, 0.97])
    toon_path(s, inner, (1, 3), MEAT, k=0.85, size=50, line=2.5)
    s.path("M-4 -14 L2 -2 L-6 18 M2 -2 L20 -2", stroke=BONE[0], stroke_width=6, stroke_linecap="round",
           fill="none")
    s.path("M-4 -14 L2 -2 L-6 18 M2 -2 L20 -2", fill="none", stroke=BONE[1], stroke_width=2,
           stroke_linecap="round")
    s.path("M-18 -6 Q-12 -10 -6 -8 M8 8 Q14 6 18 10", fill="none", stroke=MEAT_FAT[0], stroke_width=2.5,
           stroke_linecap="round")
    s.ellipse(-14, -9, 5, 2.5, fill=MEAT[2])
    return s


@sprite("meat_large_2")
def meat_large_2():
    """Meat on the bone, the cartoon classic."""
    s = Svg(80, 64)
    s.path("M-30 0 L30 0", stroke=INK, stroke_width=15, stroke_linecap="round")
    s.path("M-30 0 L30 0", stroke=BONE[0], stroke_width=8, stroke_linecap="round")
    bone_end(s, -31, 0, 6.5, 90)
    bone_end(s, 31, 0, 6.5, 90)
    d = blob_d(0, 1, 24, 21, 8, [1, 1.03, 0.97, 1.02, 1, 1.04, 0.96, 1])
    toon_path(s, d, (0, 1), MEAT, k=0.84, size=50)
    s.ellipse(0, 1, 13, 11, fill="none", stroke=MEAT[1], stroke_width=3)
    s.ellipse(0, 1, 6, 5, fill=MEAT_FAT[0], stroke=MEAT[1], stroke_width=2)
    s.ellipse(-10, -11, 7, 3, fill=MEAT[2], transform="rotate(-20 -10 -11)")
    return s


# ------------------------------------------------------------------ reward box

@sprite("box")
def box():
    s = Svg(84, 84)
    soft_shadow(s, 0, 34, 32, 6)
    body = rrect_d(-28, -10, 56, 42, 7)
    toon_path(s, body, (0, 11), BOX_PURPLE, k=0.9, size=60)
    lid = rrect_d(-32, -22, 64, 16, 6)
    toon_path(s, lid, (0, -14), BOX_PURPLE, k=0.88, size=40)
    # ribbon
    for d in ("M-6 -10 H6 V32 H-6 Z", "M-6 -22 H6 V-6 H-6 Z"):
        s.path(d, fill=GOLD[0])
        s.path(d, **outline_kw(3))
    s.path("M-4 -8 V30", stroke=GOLD[2], stroke_width=2, stroke_linecap="round")
    # bow
    for sx in (-1, 1):
        bow = f"M0 -23 Q{fmt(sx * 22)} -42 {fmt(sx * 20)} -26 Q{fmt(sx * 16)} -18 0 -23 Z"
        toon_path(s, bow, (sx * 12, -28), GOLD, k=0.8, size=30, line=3)
    s.circle(0, -23, 5, fill=GOLD[0], stroke=INK, stroke_width=3)
    s.path(sparkle_path(-22, 8, 7), fill=WHITE, fill_opacity=0.9)
    s.path(sparkle_path(30, -34, 6), fill=GOLD[2])
    return s


# ------------------------------------------------------------------ floor

FLOOR_W, FLOOR_H = 1800, 660
SAND = ("#c9b58f", "#ad9a76", "#dccaa5")
SAND_DARK = "#9a8767"


def wrapped(fn, x, *args, period=FLOOR_W, half=None):
    """Draw a detail at x and at its copies one period left and right, so whatever crosses
    one edge of a tile comes back in at the other and the tile joins itself seamlessly."""
    for dx in (-period, 0, period):
        fn(x + dx, *args)


@sprite("floor")
def floor():
    s = Svg(FLOOR_W, FLOOR_H)
    top, bot = -FLOOR_H / 2, FLOOR_H / 2
    g = s.linear([(0, "#a69377"), (18, SAND[0]), (100, SAND[2])])
    s.rect(-FLOOR_W / 2, top, FLOOR_W, FLOOR_H, fill=g)
    # rows of slabs: spaced wider towards the viewer, seams leaning the same way everywhere
    rows = [top + 40, top + 95, top + 165, top + 255, top + 370, top + 510, bot + 10]
    shear = 0.35
    for i in range(len(rows) - 1):
        y0, y1 = rows[i], rows[i + 1]
        s.rect(-FLOOR_W / 2, y1 - 6 - i, FLOOR_W, 6 + i, fill=SAND[1], fill_opacity=0.55)
        s.line(-FLOOR_W / 2, y0, FLOOR_W / 2, y0, stroke=SAND_DARK, stroke_width=2 + i * 0.6)
        step = [100, 120, 150, 180, 200, 225][i]
        off = (i % 2) * step / 2
        n = int(FLOOR_W / step)
        for j in range(-1, n + 2):
            x = -FLOOR_W / 2 + off + j * step
            xs0, xs1 = x - (y0 - top) * shear * 0.1, x - (y1 - top) * shear * 0.1
            s.line(xs0, y0, xs1, y1, stroke=SAND_DARK, stroke_width=2 + i * 0.6)
            if (j % n) * 7 % 5 == i % 5 or (j % n + i) % 7 == 0:
                # a few slabs a shade darker; slab j and j + n are one slab, so the edge agrees
                s.poly([(xs0 + 2, y0 + 2), (xs0 + step - 2, y0 + 2), (xs1 + step - 2, y1 - 8 - i), (xs1 + 2, y1 - 8 - i)],
                       fill=SAND[1], fill_opacity=0.35)
            # a lit lip on the far edge of every slab
            s.line(xs0 + 3, y0 + 3, xs0 + step - 6, y0 + 3, stroke=SAND[2], stroke_width=2 + i * 0.4,
                   stroke_linecap="round")
    # the dashed painted line along the road: period 200 divides the tile width
    ly = top + 300
    for j in range(9):
        x = -FLOOR_W / 2 + j * 200 + 40
        s.poly([(x, ly - 9), (x + 110, ly - 9), (x + 104, ly + 9), (x - 6, ly + 9)], fill="#e8c64a",
               fill_opacity=0.85)
        s.line(x - 6, ly + 9, x + 104, ly + 9, stroke="#b8962e", stroke_width=3)
    # pebbles, cracks and tufts, each wrapped around the tile edges
    rnd = random.Random(7)

    def pebble(x, y, r):
        s.ellipse(x, y + 2, r, r * 0.6, fill=SAND[1])
        s.ellipse(x - r * 0.2, y, r * 0.8, r * 0.5, fill=SAND[2])
        s.ellipse(x, y + 1, r, r * 0.6, fill="none", stroke=SAND_DARK, stroke_width=1.5)

    for _ in range(40):
        x = rnd.uniform(-FLOOR_W / 2, FLOOR_W / 2)
        y = rnd.uniform(top + 50, bot - 20)
        r = 3 + (y - top) / FLOOR_H * 8
        wrapped(pebble, x, y, r)

    def crack(x, y, k):
        pts = [(x, y), (x + 18 * k, y + 8 * k), (x + 30 * k, y + 4 * k), (x + 46 * k, y + 14 * k)]
        s.polyline(pts, fill="none", stroke=SAND_DARK, stroke_width=2.5, stroke_linecap="round",
                   stroke_linejoin="round")
        s.line(x + 30 * k, y + 4 * k, x + 36 * k, y - 6 * k, stroke=SAND_DARK, stroke_width=2,
               stroke_linecap="round")

    for x, y, k in ((-700, -150, 1), (-120, 60, 1.5), (420, -60, 1.2), (860, 190, 1.8), (-430, 230, 2)):
        wrapped(crack, x, y, k)

    def tuft(x, y, k):
        for a, l in ((-30, 14), (-8, 20), (12, 17), (34, 12)):
            r = math.radians(a - 90)
            s.line(x, y, x + math.cos(r) * l * k, y + math.sin(r) * l * k, stroke="#6f8a3c",
                   stroke_width=4 * k, stroke_linecap="round")
        for a, l in ((-20, 11), (4, 15), (26, 10)):
            r = math.radians(a - 90)
            s.line(x, y, x + math.cos(r) * l * k, y + math.sin(r) * l * k, stroke="#9bb85a",
                   stroke_width=2.5 * k, stroke_linecap="round")

    for x, y, k in ((-880, -260, 0.8), (-300, -200, 1), (250, 120, 1.4), (640, -230, 0.9), (120, -280, 0.7),
                    (-560, 120, 1.3)):
        wrapped(tuft, x, y, k)

    def oil(x, y, k):
        # a splotchy stain with a sheen, so it never passes for a shadow
        s.path(blob_d(x, y, 40 * k, 12 * k, 9, [1, 0.7, 1.15, 0.8, 1.05, 0.6, 1.2, 0.85, 0.95]),
               fill="#6d5f4c", fill_opacity=0.4)
        s.path(blob_d(x + 16 * k, y + 10 * k, 9 * k, 4 * k, 6, [1, 0.8, 1.1, 0.9, 1, 0.85]), fill="#6d5f4c",
               fill_opacity=0.4)
        s.path(f"M{fmt(x - 18 * k)} {fmt(y - 3 * k)} Q{fmt(x)} {fmt(y - 8 * k)} {fmt(x + 16 * k)} {fmt(y - 3 * k)}",
               fill="none", stroke="#b8b0d8", stroke_width=3 * k, stroke_opacity=0.5, stroke_linecap="round")

    wrapped(oil, -200, 170, 1.6)
    wrapped(oil, 700, -120, 1)
    # the wall's contact shadow along the back edge
    s.rect(-FLOOR_W / 2, top, FLOOR_W, 30, fill=INK, fill_opacity=0.28)
    s.rect(-FLOOR_W / 2, top + 30, FLOOR_W, 16, fill=INK, fill_opacity=0.12)
    return s


# ------------------------------------------------------------------ walls

WALL_W, WALL_H = 220, 400
CONCRETE = ("#8c9a86", "#6f7d6a", "#a9b6a2")
PILLAR = ("#6b7766", "#535e4f", "#85927f")


def wall_frame(s):
    """The parts every wall look shares, so any two looks join: a half pillar on each edge,
    the coping band on top and the skirting at the foot."""
    L, R, T, B = -WALL_W / 2, WALL_W / 2, -WALL_H / 2, WALL_H / 2
    s.rect(L, T, WALL_W, WALL_H, fill=CONCRETE[0])
    s.rect(L, T + 60, WALL_W, 16, fill=CONCRETE[2])
    s.rect(L, B - 90, WALL_W, 40, fill=CONCRETE[1])
    for x0 in (L, R - 16):
        s.rect(x0, T, 16, WALL_H, fill=PILLAR[0])
    s.rect(R - 16, T, 6, WALL_H, fill=PILLAR[2])
    s.rect(L + 10, T, 6, WALL_H, fill=PILLAR[1])
    s.line(L + 16, T + 40, L + 16, B - 50, stroke=INK, stroke_width=3, stroke_opacity=0.5)
    s.line(R - 16, T + 40, R - 16, B - 50, stroke=INK, stroke_width=3, stroke_opacity=0.5)
    # coping
    s.rect(L, T, WALL_W, 40, fill="#5d6758")
    s.rect(L, T + 30, WALL_W, 10, fill="#4a5346")
    s.rect(L, T + 2, WALL_W, 8, fill="#7c8876")
    s.line(L, T + 40, R, T + 40, stroke=INK, stroke_width=LINE)
    # skirting
    s.rect(L, B - 50, WALL_W, 50, fill="#4f584b")
    s.rect(L, B - 50, WALL_W, 8, fill="#6a7465")
    s.line(L, B - 50, R, B - 50, stroke=INK, stroke_width=LINE)
    s.line(L, B - 2, R, B - 2, stroke=INK, stroke_width=LINE)


def bolts(s, pts):
    for x, y in pts:
        s.circle(x, y, 4.5, fill=PILLAR[1])
        s.circle(x - 1, y - 1, 3, fill=CONCRETE[2])
        s.circle(x, y, 4.5, fill="none", stroke=INK, stroke_width=1.5)


def panel(s, x, y, w, h, tone=CONCRETE, r=8):
    d = rrect_d(x, y, w, h, r)
    s.path(d, fill=tone[1])
    s.path(rrect_d(x + 3, y + 3, w - 6, h - 9, r - 2), fill=tone[0])
    s.path(rrect_d(x + 8, y + 6, w - 16, 6, 3), fill=tone[2])
    s.path(d, **outline_kw(3))


@sprite("wall_0")
def wall_0():
    s = Svg(WALL_W, WALL_H)
    wall_frame(s)
    panel(s, -86, -140, 172, 220)
    bolts(s, [(-74, -128), (74, -128), (-74, 66), (74, 66)])
    s.polyline([(-30, -60), (-18, -40), (-24, -20), (-8, 0)], fill="none", stroke=INK_SOFT, stroke_width=2.5,
               stroke_linecap="round", stroke_linejoin="round")
    s.line(-18, -40, -4, -46, stroke=INK_SOFT, stroke_width=2, stroke_linecap="round")
    return s


@sprite("wall_1")
def wall_1():
    s = Svg(WALL_W, WALL_H)
    wall_frame(s)
    panel(s, -86, -140, 172, 220)
    # vent grate
    d = rrect_d(-60, -110, 120, 90, 8)
    s.path(d, fill="#3f463c")
    for i in range(6):
        y = -100 + i * 14
        s.rect(-54, y, 108, 7, fill=STEEL[0])
        s.rect(-54, y, 108, 2.5, fill=STEEL[2])
    s.path(d, **outline_kw(3))
    # pipe running along
    s.rect(-104, 14, 208, 18, fill=STEEL_DARK[0])
    s.rect(-104, 16, 208, 5, fill=STEEL_DARK[2])
    s.line(-104, 14, 104, 14, stroke=INK, stroke_width=3)
    s.line(-104, 32, 104, 32, stroke=INK, stroke_width=3)
    for x in (-50, 40):
        s.rect(x, 10, 12, 26, rx=3, fill=STEEL[0], stroke=INK, stroke_width=3)
    return s


@sprite("wall_2")
def wall_2():
    s = Svg(WALL_W, WALL_H)
    wall_frame(s)
    panel(s, -86, -140, 172, 220)
    # hazard stripes
    s.rect(-94, -40, 188, 40, fill="#f2c230")
    for i in range(-2, 7):
        x = -94 + i * 34
        stripe = clip_x([(x, 0), (x + 18, 0), (x + 44, -40), (x + 26, -40)], -94, 94)
        if len(stripe) >= 3:
            s.poly(stripe, fill=WARN_BLACK)
    s.rect(-94, -40, 188, 40, **outline_kw(3))
    # sandbags stacked at the foot
    bags = [(-60, 126), (0, 126), (60, 126), (-30, 100), (30, 100)]
    for x, y in bags:
        d = f"M{x - 30} {y + 12} Q{x - 34} {y - 14} {x} {y - 14} Q{x + 34} {y - 14} {x + 30} {y + 12} Q{x} {y + 18} {x - 30} {y + 12} Z"
        toon_path(s, d, (x, y), ("#b9a477", "#957f55", "#d6c597"), k=0.86, size=40, line=3)
        s.path(f"M{x - 14} {y - 4} Q{x} {y - 8} {x + 14} {y - 4}", fill="none", stroke="#957f55", stroke_width=2)
    return s


@sprite("wall_3")
def wall_3():
    s = Svg(WALL_W, WALL_H)
    wall_frame(s)
    panel(s, -86, -140, 172, 220)
    # barred window onto the sky
    d = rrect_d(-54, -116, 108, 96, 10)
    sky = s.linear([(0, "#8fd3f0"), (100, "#d8f1ff")])
    s.path(d, fill=sky)
    s.ellipse(-20, -56, 26, 10, fill=WHITE, fill_opacity=0.85)
    s.ellipse(20, -88, 18, 7, fill=WHITE, fill_opacity=0.8)
    for x in (-27, 0, 27):
        s.rect(x - 4, -116, 8, 96, fill=STEEL_DARK[0])
        s.rect(x - 4, -116, 3, 96, fill=STEEL_DARK[2])
    s.rect(-60, -24, 120, 12, rx=3, fill=CONCRETE[2], stroke=INK, stroke_width=3)
    s.path(d, **outline_kw(4))
    # lamp
    s.path("M-10 20 H10 L16 40 H-16 Z", fill=GUNMETAL[0], stroke=INK, stroke_width=3, stroke_linejoin="round")
    s.ellipse(0, 42, 12, 6, fill="#fff1a6", stroke=INK, stroke_width=3)
    s.path("M-14 46 L-40 100 H40 L14 46 Z", fill="#fff1a6", fill_opacity=0.22)
    return s


@sprite("wall_4")
def wall_4():
    s = Svg(WALL_W, WALL_H)
    wall_frame(s)
    panel(s, -86, -140, 172, 220)
    # wanted poster: a grub's silhouette, drawn without words
    s.poly([(-46, -122), (44, -118), (48, 4), (-42, 8)], fill="#efe2c2")
    s.poly([(-46, -122), (44, -118), (48, 4), (-42, 8)], **outline_kw(3))
    s.rect(-32, -106, 66, 8, fill="#a8452f", transform="rotate(2 0 -100)")
    with s.group(transform="translate(2 -50) scale(0.55)"):
        for cx, cy, r in ((-40, 10, 16), (-18, 4, 22), (10, -2, 28), (42, -6, 32)):
            s.circle(cx, cy, r, fill="#5a4436")
        s.circle(52, -14, 7, fill="#efe2c2")
    s.rect(-30, -14, 62, 6, fill="#8a7a60", transform="rotate(2 0 -10)")
    s.rect(-24, -4, 48, 5, fill="#8a7a60", transform="rotate(2 0 0)")
    s.circle(-40, -116, 4, fill=WARN_RED, stroke=INK, stroke_width=1.5)
    s.circle(40, -112, 4, fill=WARN_RED, stroke=INK, stroke_width=1.5)
    # barbed wire along the coping, kept off the shared edge pillars
    for i in range(4):
        x = -66 + i * 44
        s.ellipse(x, -164, 22, 14, fill="none", stroke=INK, stroke_width=5)
        s.ellipse(x, -164, 22, 14, fill="none", stroke=STEEL[2], stroke_width=2)
    return s


# ------------------------------------------------------------------ gate flag

FLAG_RED = ("#e0313b", "#a81f2c", "#ff7a7f")


for k in range(3):
    def make(k=k):
        s = Svg(180, 340)
        soft_shadow(s, 0, 154, 70, 12)
        # barricade block at the foot, striped
        base = rrect_d(-70, 110, 140, 40, 8)
        s.path(base, fill=WHITE)
        for i in range(5):
            x = -70 + i * 32
            s.poly([(x + 6, 110), (x + 22, 110), (x + 10, 150), (x - 6, 150)], fill=FLAG_RED[0])
        s.rect(-70, 140, 140, 10, fill=INK, fill_opacity=0.15)
        s.rect(-66, 113, 132, 5, fill=WHITE, fill_opacity=0.6)
        s.path(base, **outline_kw())
        # pole
        s.rect(-46, -150, 12, 262, fill=STEEL[0])
        s.rect(-44, -150, 4, 262, fill=STEEL[2])
        s.rect(-46, -150, 12, 262, **outline_kw())
        toon_ellipse(s, -40, -154, 10, 10, GOLD, line=3)
        # waving cloth
        ph = 2 * math.pi * k / 3
        top, bottom = [], []
        for i in range(9):
            t = i / 8
            x = -34 + t * 118
            amp = 10 * t
            top.append((x, -142 + amp * math.sin(ph + t * 5.5) + t * 6))
            bottom.append((x, -62 + amp * math.sin(ph + t * 5.5 - 0.6) + t * 2))
        rev = smooth_open(list(reversed(bottom)))
        d = smooth_open(top) + f" L{fmt(bottom[-1][0])} {fmt(bottom[-1][1])}" + rev[rev.index(" C"):] + " Z"
        s.path(d, fill=FLAG_RED[1])
        s.path(d, fill=FLAG_RED[0], transform="translate(-2 -3) scale(1 0.93) translate(0 -8)")
        # folds: light and dark bands that follow the wave
        for i in (2, 5):
            t = i / 8
            x = -34 + t * 118
            shade = FLAG_RED[2] if math.sin(ph + t * 5.5) > 0 else FLAG_RED[1]
            s.line(x, top[i][1] + 6, x, bottom[i][1] - 6, stroke=shade, stroke_width=6, stroke_linecap="round")
        # emblem: a gold star
        cx = -34 + 0.45 * 118
        cy = (top[4][1] + bottom[4][1]) / 2
        s.poly(star_points(cx, cy, 20, 8.5), fill=GOLD[0], stroke=INK, stroke_width=3, stroke_linejoin="round")
        s.path(d, **outline_kw())
        return s
    sprite(f"flag_{k}")(make)
