"""Soldier families: bodies per uniform and pose, and the overlays a template composes on
them (helmets, armour pieces, weapons, the rider's bike) plus shadows.

Every overlay of a family shares that family's frame (same viewBox, same pivot), so the
scene places body and overlays at one position and they line up."""

import math
from svgkit import *

BOOT = ("#4a3a34", "#33272a", "#6a5650")
HAIR = ("#6b4a32", "#4e3423", "#8c6647")

NORMAL_UNIFORMS = [
    dict(tone=("#a3ad62", "#7f8a45", "#c2cb86")),
    dict(tone=("#7d8c44", "#5f6c30", "#9aab5c")),
    dict(tone=("#5e7a3f", "#465d2e", "#7b9a57"), camo=("#3d4f2a", "#8aa060")),
    dict(tone=("#7e8791", "#5f6770", "#a0a9b2"), camo=("#59616b", "#b9c0c7")),
    dict(tone=("#433c48", "#2f2934", "#5f5666"), trim=WARN_RED),
]
FAT_UNIFORMS = [
    dict(tone=("#d6bf88", "#b39c66", "#ead9aa")),
    dict(tone=("#b89b5e", "#947a44", "#d3b97f")),
    dict(tone=("#c4a56a", "#9d824e", "#dcc58f"), camo=("#8a6e40", "#e4d2a2")),
    dict(tone=("#8f6e4a", "#6e5236", "#ad8b64")),
    dict(tone=("#6e3a3f", "#52272d", "#8f5258"), trim=GOLD[0]),
]
GIANT_UNIFORMS = [
    dict(tone=("#5b6b3a", "#44512a", "#768855")),
    dict(tone=("#6b7580", "#515a64", "#8a939e"), camo=("#4c545d", "#9aa3ad")),
    dict(tone=("#3a3440", "#28232d", "#565060"), trim=WARN_RED),
]
DOG_COATS = [
    dict(tone=("#c98b4a", "#9f6a33", "#e3ad70"), saddle=("#5a3f2a", "#45301f", "#77573d")),
    dict(tone=("#4a3b3a", "#342827", "#6a5756"), saddle=("#c98b4a", "#9f6a33", "#e3ad70")),
]


class Family:
    def __init__(self, name, w, h, feet, head, torso, hip, legs, grip, shoulder, limb, scale):
        self.name, self.w, self.h, self.feet = name, w, h, feet
        self.head = head            # (x, y, r)
        self.torso = torso          # a function(s, tone, uniform) drawing the torso
        self.hip = hip              # y of the hip joints
        self.legs = legs            # (x of front leg, x of back leg, leg width)
        self.grip = grip            # where the front hand holds a weapon
        self.shoulder = shoulder    # front shoulder joint
        self.limb = limb            # arm width
        self.k = scale              # size of details relative to the normal soldier
        self.gear = scale           # size of weapons and pads, set per family below


def tube(s, pts, width, colour, line=LINE):
    d = smooth_open(pts) if len(pts) > 2 else f"M{fmt(pts[0][0])} {fmt(pts[0][1])} L{fmt(pts[1][0])} {fmt(pts[1][1])}"
    s.path(d, fill="none", stroke=INK, stroke_width=width + 2 * line, stroke_linecap="round",
           stroke_linejoin="round")
    s.path(d, fill="none", stroke=colour, stroke_width=width, stroke_linecap="round", stroke_linejoin="round")


def boot(s, x, y, k, facing=-1):
    d = (f"M{fmt(x - 7 * k + facing * 4 * k)} {fmt(y)} Q{fmt(x - 8 * k + facing * 4 * k)} {fmt(y - 9 * k)} "
         f"{fmt(x)} {fmt(y - 9 * k)} Q{fmt(x + 8 * k)} {fmt(y - 9 * k)} {fmt(x + 7 * k)} {fmt(y)} Z")
    s.path(d, fill=BOOT[0])
    s.path(f"M{fmt(x - 5 * k)} {fmt(y - 6 * k)} Q{fmt(x)} {fmt(y - 8 * k)} {fmt(x + 4 * k)} {fmt(y - 6 * k)}",
           fill="none", stroke=BOOT[2], stroke_width=2 * k, stroke_linecap="round")
    s.path(d, **outline_kw())


def camo_spots(s, spots, camo):
    for i, (x, y, r) in enumerate(spots):
        s.path(blob_d(x, y, r, r * 0.7, 6, [1, 0.8, 1.1, 0.9, 1.05, 0.85], rot=i), fill=camo[i % 2])


# ---------------------------------------------------------------- faces

def face(s, fam, mood, facing=-1):
    hx, hy, hr = fam.head
    k = fam.k
    f = facing
    ex1, ex2 = hx + f * hr * 0.5, hx + f * hr * 0.08
    ey = hy + hr * 0.02
    if mood == "idle":
        for ex in (ex1, ex2):
            s.ellipse(ex, ey, 3.6 * k, 4.6 * k, fill=INK)
            s.circle(ex - 1 * k, ey - 1.6 * k, 1.4 * k, fill=WHITE)
        # stern brows
        s.line(ex1 - 4 * k, ey - 9 * k, ex1 + 4 * k, ey - 6.5 * k, stroke=INK, stroke_width=3 * k,
               stroke_linecap="round")
        s.line(ex2 - 4 * k, ey - 6.5 * k, ex2 + 4 * k, ey - 9 * k, stroke=INK, stroke_width=3 * k,
               stroke_linecap="round")
        mx = hx + f * hr * 0.3
        s.path(f"M{fmt(mx - 4 * k)} {fmt(hy + hr * 0.5)} Q{fmt(mx)} {fmt(hy + hr * 0.4)} {fmt(mx + 4 * k)} {fmt(hy + hr * 0.5)}",
               **outline_kw(2.5 * k))
    elif mood == "scared":
        for ex in (ex1, ex2):
            s.ellipse(ex, ey, 5 * k, 6 * k, fill=WHITE, stroke=INK, stroke_width=2.2 * k)
            s.circle(ex + f * 1 * k, ey + 0.5 * k, 1.8 * k, fill=INK)
        s.path(f"M{fmt(ex1 - 4 * k)} {fmt(ey - 10 * k)} Q{fmt(ex1)} {fmt(ey - 13 * k)} {fmt(ex1 + 4 * k)} {fmt(ey - 11 * k)}",
               **outline_kw(2.5 * k))
        s.path(f"M{fmt(ex2 - 4 * k)} {fmt(ey - 11 * k)} Q{fmt(ex2)} {fmt(ey - 13 * k)} {fmt(ex2 + 4 * k)} {fmt(ey - 10 * k)}",
               **outline_kw(2.5 * k))
        mx = hx + f * hr * 0.3
        s.ellipse(mx, hy + hr * 0.55, 4 * k, 5 * k, fill=MOUTH, stroke=INK, stroke_width=2.5 * k)
        # sweat drops fly off the back of the head
        bx = hx - f * hr * 1.05
        for dx, dy, r in ((0, -hr * 0.5, 3.2), (-f * 7, -hr * 0.1, 2.4)):
            x, y = bx + dx * k, hy + dy
            s.path(f"M{fmt(x)} {fmt(y - r * 2 * k)} Q{fmt(x + r * k)} {fmt(y)} {fmt(x)} {fmt(y + r * k)} "
                   f"Q{fmt(x - r * k)} {fmt(y)} {fmt(x)} {fmt(y - r * 2 * k)} Z", fill="#9fdcf5", stroke=INK,
                   stroke_width=1.8 * k)
    elif mood == "hurt":
        for ex, sgn in ((ex1, 1), (ex2, -1)):
            s.polyline([(ex - 4 * k, ey - 4 * k), (ex + sgn * 3 * k, ey), (ex - 4 * k, ey + 4 * k)] if sgn > 0 else
                       [(ex + 4 * k, ey - 4 * k), (ex - 3 * k, ey), (ex + 4 * k, ey + 4 * k)],
                       **outline_kw(3 * k))
        mx = hx + f * hr * 0.3
        s.path(f"M{fmt(mx - 5 * k)} {fmt(hy + hr * 0.45)} L{fmt(mx - 2 * k)} {fmt(hy + hr * 0.6)} "
               f"L{fmt(mx + 1 * k)} {fmt(hy + hr * 0.45)} L{fmt(mx + 4 * k)} {fmt(hy + hr * 0.6)}",
               **outline_kw(2.5 * k))
        # dizzy twinkles around the head
        for dx, dy in ((-hr * 1.1, -hr * 0.9), (hr * 1.0, -hr * 1.0)):
            s.path(sparkle_path(hx + dx, hy + dy, 6 * k), fill=GOLD[0], stroke=INK, stroke_width=1.5)


def head(s, fam, mood, facing=-1):
    hx, hy, hr = fam.head
    k = fam.k
    # ear on the back side of the head
    toon_ellipse(s, hx - facing * hr * 0.88, hy + hr * 0.1, 5 * k, 6.5 * k, HUMAN, hi=False, line=3)
    toon_ellipse(s, hx, hy, hr, hr * 0.96, HUMAN, depth=0.16)
    # short hair peeking out under any helmet
    hair = (f"M{fmt(hx - hr * 0.92)} {fmt(hy - hr * 0.25)} Q{fmt(hx - hr * 0.8)} {fmt(hy - hr * 1.05)} "
            f"{fmt(hx)} {fmt(hy - hr * 1.0)} Q{fmt(hx + hr * 0.8)} {fmt(hy - hr * 1.05)} {fmt(hx + hr * 0.92)} "
            f"{fmt(hy - hr * 0.25)} Q{fmt(hx + hr * 0.4)} {fmt(hy - hr * 0.55)} {fmt(hx)} {fmt(hy - hr * 0.5)} "
            f"Q{fmt(hx - hr * 0.4)} {fmt(hy - hr * 0.55)} {fmt(hx - hr * 0.92)} {fmt(hy - hr * 0.25)} Z")
    toon_path(s, hair, (hx, hy - hr * 0.7), HAIR, k=0.9, size=hr, line=3)
    if fam.name == "giant":
        # a stubbled jaw makes the big one read as a brute
        s.path(f"M{fmt(hx - hr * 0.85)} {fmt(hy + hr * 0.25)} Q{fmt(hx)} {fmt(hy + hr * 1.25)} {fmt(hx + hr * 0.85)} "
               f"{fmt(hy + hr * 0.25)} Q{fmt(hx)} {fmt(hy + hr * 0.75)} {fmt(hx - hr * 0.85)} {fmt(hy + hr * 0.25)} Z",
               fill=HUMAN[1], fill_opacity=0.7)
    else:
        s.ellipse(hx + facing * hr * 0.62, hy + hr * 0.35, 4 * k, 2.5 * k, fill=BLUSH, fill_opacity=0.6)
    face(s, fam, mood, facing)


# ---------------------------------------------------------------- torsos

def torso_normal(s, fam, u):
    tone = u["tone"]
    d = rrect_d(-19, -4, 38, 36, 11)
    toon_path(s, d, (0, 14), tone, k=0.88, size=40)
    if "camo" in u:
        camo_spots(s, [(-8, 4, 5), (6, 12, 6), (-6, 20, 4), (10, 2, 3.5)], u["camo"])
    s.path("M-10 -3 L0 6 L10 -3", fill="none", stroke=tone[1], stroke_width=3, stroke_linejoin="round")
    s.rect(-19, 22, 38, 6, fill=BOOT[0])
    s.rect(-4, 21, 8, 8, rx=2, fill=GOLD[0], stroke=INK, stroke_width=2)
    s.rect(-15, 8, 9, 8, rx=2, fill=tone[1])
    if "trim" in u:
        s.rect(6, 0, 9, 20, rx=3, fill=u["trim"], stroke=INK, stroke_width=2)
    s.path(d, **outline_kw())


def torso_fat(s, fam, u):
    tone = u["tone"]
    d = blob_d(0, 8, 38, 33, 10, [1, 1.02, 0.98, 1, 1.03, 1, 0.98, 1.02, 1, 1])
    toon_path(s, d, (0, 8), tone, k=0.88, size=70)
    if "camo" in u:
        camo_spots(s, [(-16, -4, 7), (10, 2, 8), (-6, 22, 6), (18, 20, 5), (-22, 14, 4)], u["camo"])
    # buttons straining over the belly
    for y in (-6, 6, 18):
        s.circle(-14 + abs(y - 6) * 0.15, y, 2.6, fill=tone[1], stroke=INK, stroke_width=1.5)
    s.path("M-36 24 Q0 36 36 24 L34 30 Q0 42 -34 30 Z", fill=BOOT[0])
    s.rect(-5, 26, 10, 9, rx=2, fill=GOLD[0], stroke=INK, stroke_width=2)
    if "trim" in u:
        s.path("M10 -22 Q16 -4 12 14", fill="none", stroke=u["trim"], stroke_width=5, stroke_linecap="round")
    s.path("M-14 -22 L-4 -14 L6 -22", fill="none", stroke=tone[1], stroke_width=3, stroke_linejoin="round")
    s.path(d, **outline_kw())


def torso_giant(s, fam, u):
    tone = u["tone"]
    d = "M-56 -44 Q0 -58 56 -44 Q66 -8 38 34 Q0 44 -38 34 Q-66 -8 -56 -44 Z"
    toon_path(s, d, (0, -2), tone, k=0.9, size=90)
    if "camo" in u:
        camo_spots(s, [(-20, -24, 9), (14, -14, 10), (-10, 12, 8), (24, 16, 7), (-30, 0, 6)], u["camo"])
    # chest seam and straps
    s.path("M-30 -30 Q-10 -18 -8 20", fill="none", stroke=tone[1], stroke_width=4, stroke_linecap="round")
    s.path("M30 -30 Q10 -18 8 20", fill="none", stroke=tone[1], stroke_width=4, stroke_linecap="round")
    s.path("M-36 24 Q0 34 36 24 L34 34 Q0 44 -34 34 Z", fill=BOOT[0])
    s.rect(-7, 26, 14, 11, rx=3, fill=GOLD[0], stroke=INK, stroke_width=2.5)
    if "trim" in u:
        s.path("M-26 -40 Q0 -32 26 -40", fill="none", stroke=u["trim"], stroke_width=6, stroke_linecap="round")
    s.path(d, **outline_kw())


NORMAL = Family("normal", 130, 150, 50, (-2, -24, 22), torso_normal, 30, (-9, 9, 11), (-30, 12), (-10, 4), 9, 1.0)
FAT = Family("fat", 150, 160, 55, (-4, -38, 21), torso_fat, 36, (-14, 14, 13), (-44, 10), (-26, -6), 10, 1.0)
GIANT = Family("giant", 240, 280, 100, (-6, -72, 26), torso_giant, 38, (-24, 24, 28), (-76, 14), (-46, -32), 26, 1.3)
# big hands carry big guns: gear grows faster than the body so it still reads
FAT.gear, GIANT.gear = 1.2, 2.0


def humanoid(s, fam, u, pose):
    tone = u["tone"]
    k = fam.k
    fx, bx, lw = fam.legs
    feet = fam.feet
    hip = fam.hip
    if pose == "runaway":
        # fleeing to the right: mirror about the head so the head (and any helmet) stays put
        hx = fam.head[0]
        with s.group(transform=f"translate({fmt(2 * hx)} 0) scale(-1 1)"):
            legs = [((bx, hip), (bx - 10 * k, feet - 16 * k), (bx - 18 * k, feet - 4 * k)),
                    ((fx, hip), (fx + 6 * k, feet - 14 * k), (fx + 14 * k, feet))]
            for (a, b, c), shade in zip(legs, (tone[1], tone[0])):
                tube(s, [a, b, c], lw, shade)
                boot(s, c[0], c[1] + 2, k)
            sh = fam.shoulder
            tube(s, [(-sh[0], sh[1]), (-sh[0] + 12 * k, sh[1] - 20 * k), (-sh[0] + 8 * k, sh[1] - 36 * k)], fam.limb,
                 tone[1])
            toon_ellipse(s, -sh[0] + 8 * k, sh[1] - 38 * k, fam.limb * 0.68, fam.limb * 0.68, HUMAN, hi=False, line=3)
            fam.torso(s, fam, u)
            tube(s, [sh, (sh[0] - 14 * k, sh[1] - 18 * k), (sh[0] - 6 * k, sh[1] - 34 * k)], fam.limb, tone[0])
            toon_ellipse(s, sh[0] - 6 * k, sh[1] - 36 * k, fam.limb * 0.68, fam.limb * 0.68, HUMAN, hi=False, line=3)
        head(s, fam, "scared", facing=1)
        # speed puffs kicked up behind the feet (to the left, as it runs right)
        for i, (dx, r) in enumerate(((-fam.w * 0.36, 6), (-fam.w * 0.44, 4))):
            s.circle(dx, feet - 4 - i * 6, r * k, fill=WHITE, fill_opacity=0.8, stroke=INK, stroke_width=2)
        return
    lean = 4 * k if pose == "hurt" else 0
    for (x, shade, dx) in ((bx, tone[1], 3 * k), (fx, tone[0], -3 * k if pose == "idle" else 6 * k)):
        tube(s, [(x, hip), (x + dx * 0.5, (hip + feet) / 2), (x + dx, feet - 5)], lw, shade)
        boot(s, x + dx, feet, k)
    sh = fam.shoulder
    # back arm hangs behind the torso
    tube(s, [(-sh[0] - 2 * k, sh[1]), (-sh[0] + 4 * k, sh[1] + 14 * k), (-sh[0] + 2 * k, sh[1] + 24 * k)],
         fam.limb, tone[1])
    fam.torso(s, fam, u)
    head(s, fam, "hurt" if pose == "hurt" else "idle")
    gx, gy = fam.grip
    elbow = ((sh[0] + gx) / 2 + 4 * k, max(sh[1], gy) + 6 * k)
    tube(s, [sh, elbow, (gx + 3 * k, gy)], fam.limb, tone[0])
    toon_ellipse(s, gx, gy, fam.limb * 0.72, fam.limb * 0.72, HUMAN, hi=False, line=3)
    if pose == "hurt":
        # impact lines on the side the hit came from
        for dy in (-10, 0, 10):
            s.line(-fam.w * 0.46, fam.head[1] + dy * k, -fam.w * 0.36, fam.head[1] + dy * k * 0.8,
                   stroke=WHITE, stroke_width=3, stroke_linecap="round")


POSES = {"idle": "idle", "runaway": "runaway", "damaged": "hurt"}

for fam, uniforms in ((NORMAL, NORMAL_UNIFORMS), (FAT, FAT_UNIFORMS), (GIANT, GIANT_UNIFORMS)):
    for ui, u in enumerate(uniforms):
        for pose, internal in POSES.items():
            def make(fam=fam, u=u, internal=internal):
                s = Svg(fam.w, fam.h)
                humanoid(s, fam, u, internal)
                return s
            sprite(f"soldier_{fam.name}_u{ui}_{pose}")(make)


# ---------------------------------------------------------------- dogs

DOG = dict(w=150, h=120, feet=38)


def dog_body(s, coat, pose):
    tone, saddle = coat["tone"], coat["saddle"]
    feet = DOG["feet"]
    if pose == "runaway":
        with s.group(transform="scale(-1 1)"):
            dog_parts(s, tone, saddle, feet, run=True)
        return
    dog_parts(s, tone, saddle, feet, hurt=(pose == "damaged"))


def dog_parts(s, tone, saddle, feet, run=False, hurt=False):
    # legs: back pair darker
    if run:
        legs = [((16, 8), (36, feet - 6)), ((-18, 8), (-40, feet - 10)), ((22, 8), (30, feet)), ((-12, 8), (-26, feet - 2))]
    else:
        legs = [((18, 8), (22, feet)), ((-16, 8), (-20, feet)), ((26, 8), (30, feet)), ((-8, 8), (-10, feet))]
    for i, (a, b) in enumerate(legs):
        shade = tone[1] if i < 2 else tone[0]
        tube(s, [a, b], 9, shade)
        s.ellipse(b[0] - 2, b[1], 6, 3.5, fill=tone[2] if i >= 2 else tone[0], stroke=INK, stroke_width=3)
    # tail: wagging up when standing, tucked when running away
    tail = [(34, -4), (48, -16), (50, -30)] if not run else [(34, 0), (46, 6), (52, 14)]
    tube(s, tail, 8, tone[0])
    body = "M-28 -8 Q-26 -22 -4 -21 Q22 -22 34 -10 Q40 6 30 14 Q0 20 -22 14 Q-32 6 -28 -8 Z"
    toon_path(s, body, (0, -2), tone, k=0.88, size=60)
    s.path("M-10 -19 Q14 -22 30 -12 Q20 -4 0 -6 Q-10 -8 -10 -19 Z", fill=saddle[0])
    s.path(body, **outline_kw())
    # head, drawn a size up: big heads read as cute
    hx, hy = -36, -24
    s.add(f'<g transform="translate({hx} {hy}) scale(1.25) translate({-hx} {-hy})">')
    s.path(f"M{hx + 6} {hy - 12} L{hx + 14} {hy - 30} L{hx + 18} {hy - 8} Z", fill=saddle[0], stroke=INK,
           stroke_width=3, stroke_linejoin="round")
    headd = f"M{hx - 16} {hy + 2} Q{hx - 18} {hy - 14} {hx - 2} {hy - 16} Q{hx + 16} {hy - 16} {hx + 16} {hy} Q{hx + 14} {hy + 14} {hx} {hy + 14} Q{hx - 14} {hy + 14} {hx - 16} {hy + 2} Z"
    toon_path(s, headd, (hx, hy), tone, k=0.86, size=34)
    snout = f"M{hx - 14} {hy - 2} Q{hx - 30} {hy - 2} {hx - 30} {hy + 6} Q{hx - 28} {hy + 12} {hx - 12} {hy + 12} Z"
    toon_path(s, snout, (hx - 20, hy + 5), (tone[2], tone[0], WHITE), k=0.85, size=20, line=3)
    s.ellipse(hx - 29, hy + 1, 4, 3.2, fill=INK)
    s.circle(hx - 30, hy, 1.2, fill=WHITE)
    s.path(f"M{hx - 2} {hy - 14} L{hx + 2} {hy - 34} L{hx + 10} {hy - 12} Z", fill=saddle[0], stroke=INK,
           stroke_width=3, stroke_linejoin="round")
    s.path(f"M{hx + 0.5} {hy - 15} L{hx + 2.5} {hy - 26} L{hx + 7} {hy - 14} Z", fill="#e8a0a0")
    if hurt:
        s.polyline([(hx - 10, hy - 8), (hx - 4, hy - 5), (hx - 10, hy - 2)], **outline_kw(3))
        s.path(f"M{hx - 26} {hy + 10} Q{hx - 20} {hy + 20} {hx - 14} {hy + 10}", fill=MOUTH, stroke=INK,
               stroke_width=2.5)
        for dx, dy in ((-58, -30), (-50, -48)):
            s.path(sparkle_path(dx, dy, 6), fill=GOLD[0], stroke=INK, stroke_width=1.5)
    elif run:
        s.ellipse(hx - 6, hy - 5, 4.5, 5.5, fill=WHITE, stroke=INK, stroke_width=2)
        s.circle(hx - 7, hy - 4, 1.8, fill=INK)
        s.path(f"M{hx - 22} {hy + 11} Q{hx - 20} {hy + 24} {hx - 14} {hy + 22} Q{hx - 12} {hy + 16} {hx - 14} {hy + 11} Z",
               fill=TONGUE, stroke=INK, stroke_width=2.5)
    else:
        s.ellipse(hx - 6, hy - 5, 3.5, 4.2, fill=INK)
        s.circle(hx - 7, hy - 6.5, 1.3, fill=WHITE)
        s.line(hx - 12, hy - 12, hx - 2, hy - 10, stroke=INK, stroke_width=3, stroke_linecap="round")
        s.path(f"M{hx - 26} {hy + 10} Q{hx - 22} {hy + 13} {hx - 16} {hy + 10}", **outline_kw(2.5))
        s.path(f"M{hx - 22} {hy + 10} l2 4 l2 -4", fill=WHITE, stroke=INK, stroke_width=1.5, stroke_linejoin="round")
    # collar
    s.path(f"M{hx + 8} {hy + 8} Q{hx + 16} {hy + 4} {hx + 18} {hy - 6}", fill="none", stroke=INK, stroke_width=9,
           stroke_linecap="round")
    s.path(f"M{hx + 8} {hy + 8} Q{hx + 16} {hy + 4} {hx + 18} {hy - 6}", fill="none", stroke=WARN_RED, stroke_width=4,
           stroke_linecap="round")
    s.add("</g>")
    if run:
        for i, (dx, r) in enumerate(((-56, 6), (-50, 4))):
            s.circle(-dx, feet - 6 - i * 8, r, fill=WHITE, fill_opacity=0.8, stroke=INK, stroke_width=2)


for ci, coat in enumerate(DOG_COATS):
    for pose in POSES:
        def make(coat=coat, pose=pose):
            s = Svg(DOG["w"], DOG["h"])
            dog_body(s, coat, pose)
            return s
        sprite(f"soldier_dog_u{ci}_{pose}")(make)


# ---------------------------------------------------------------- shadows

for name, w, h in (("normal", 80, 22), ("fat", 110, 26), ("giant", 160, 36), ("dog", 110, 22), ("rider", 140, 28)):
    def make(w=w, h=h):
        s = Svg(w, h)
        soft_shadow(s, 0, 0, w / 2 - 2, h / 2 - 2, 1.3)
        return s
    sprite(f"shadow_{name}")(make)


# ---------------------------------------------------------------- helmets

HELMET_OLIVE = ("#6f7d3c", "#525e2a", "#8d9c55")
CAP_KHAKI = ("#9a9a5a", "#76763f", "#b8b87a")
HEAVY = ("#3b3540", "#28232d", "#5b5362")


def helmet(s, fam, kind):
    hx, hy, hr = fam.head
    k = fam.k
    if kind == 0:  # soft field cap with a brim towards the front
        d = (f"M{fmt(hx - hr * 0.95)} {fmt(hy - hr * 0.3)} Q{fmt(hx - hr * 0.9)} {fmt(hy - hr * 1.25)} "
             f"{fmt(hx)} {fmt(hy - hr * 1.2)} Q{fmt(hx + hr * 0.95)} {fmt(hy - hr * 1.2)} {fmt(hx + hr * 0.95)} "
             f"{fmt(hy - hr * 0.35)} Z")
        toon_path(s, d, (hx, hy - hr * 0.7), CAP_KHAKI, k=0.88, size=hr * 1.5)
        brim = (f"M{fmt(hx - hr * 0.6)} {fmt(hy - hr * 0.42)} Q{fmt(hx - hr * 1.3)} {fmt(hy - hr * 0.45)} "
                f"{fmt(hx - hr * 1.45)} {fmt(hy - hr * 0.22)} Q{fmt(hx - hr * 1.0)} {fmt(hy - hr * 0.15)} "
                f"{fmt(hx - hr * 0.5)} {fmt(hy - hr * 0.25)} Z")
        toon_path(s, brim, (hx - hr, hy - hr * 0.3), CAP_KHAKI, k=0.8, size=hr, line=3)
        s.poly(star_points(hx - hr * 0.1, hy - hr * 0.78, 5 * k, 2.2 * k), fill=WARN_RED, stroke=INK,
               stroke_width=1.5)
    elif kind in (1, 2):  # steel pot; kind 2 adds goggles
        tone = HELMET_OLIVE if kind == 1 else STEEL
        d = (f"M{fmt(hx - hr * 1.18)} {fmt(hy - hr * 0.2)} Q{fmt(hx - hr * 1.15)} {fmt(hy - hr * 1.4)} "
             f"{fmt(hx)} {fmt(hy - hr * 1.38)} Q{fmt(hx + hr * 1.15)} {fmt(hy - hr * 1.4)} {fmt(hx + hr * 1.18)} "
             f"{fmt(hy - hr * 0.2)} Q{fmt(hx)} {fmt(hy - hr * 0.42)} {fmt(hx - hr * 1.18)} {fmt(hy - hr * 0.2)} Z")
        toon_path(s, d, (hx, hy - hr * 0.8), tone, k=0.88, size=hr * 1.6,
                  hi_d=f"M{fmt(hx - hr * 0.7)} {fmt(hy - hr * 0.8)} Q{fmt(hx - hr * 0.5)} {fmt(hy - hr * 1.2)} "
                       f"{fmt(hx)} {fmt(hy - hr * 1.22)} Q{fmt(hx - hr * 0.4)} {fmt(hy - hr * 1.0)} "
                       f"{fmt(hx - hr * 0.55)} {fmt(hy - hr * 0.7)} Z")
        # chin strap
        s.path(f"M{fmt(hx + hr * 0.85)} {fmt(hy - hr * 0.25)} Q{fmt(hx + hr * 0.7)} {fmt(hy + hr * 0.7)} "
               f"{fmt(hx)} {fmt(hy + hr * 0.92)}", fill="none", stroke=BOOT[0], stroke_width=3 * k,
               stroke_linecap="round")
        if kind == 1:
            for dx in (-0.5, 0.1, 0.65):
                s.circle(hx + hr * dx, hy - hr * 0.5, 2 * k, fill=tone[1])
        else:
            gy = hy - hr * 0.62
            s.rect(hx - hr * 1.05, gy - 3 * k, hr * 2.1, 6 * k, fill=BOOT[0], stroke=INK, stroke_width=2)
            for gx in (hx - hr * 0.55, hx + hr * 0.05):
                s.ellipse(gx, gy, 7 * k, 6 * k, fill="#7fd3ef", stroke=INK, stroke_width=3)
                s.ellipse(gx - 2 * k, gy - 2 * k, 2.5 * k, 1.6 * k, fill=WHITE)
    else:  # heavy elite helmet with a red crest
        d = (f"M{fmt(hx - hr * 1.2)} {fmt(hy + hr * 0.1)} Q{fmt(hx - hr * 1.25)} {fmt(hy - hr * 1.45)} "
             f"{fmt(hx)} {fmt(hy - hr * 1.42)} Q{fmt(hx + hr * 1.25)} {fmt(hy - hr * 1.45)} {fmt(hx + hr * 1.2)} "
             f"{fmt(hy + hr * 0.1)} L{fmt(hx + hr * 0.8)} {fmt(hy + hr * 0.1)} L{fmt(hx + hr * 0.75)} "
             f"{fmt(hy - hr * 0.35)} L{fmt(hx - hr * 0.9)} {fmt(hy - hr * 0.35)} L{fmt(hx - hr * 0.95)} "
             f"{fmt(hy + hr * 0.1)} Z")
        crest = (f"M{fmt(hx - hr * 0.2)} {fmt(hy - hr * 1.38)} Q{fmt(hx + hr * 0.2)} {fmt(hy - hr * 2.0)} "
                 f"{fmt(hx + hr * 1.1)} {fmt(hy - hr * 1.6)} Q{fmt(hx + hr * 0.6)} {fmt(hy - hr * 1.4)} "
                 f"{fmt(hx + hr * 0.5)} {fmt(hy - hr * 1.2)} Z")
        toon_path(s, crest, (hx + hr * 0.4, hy - hr * 1.5), FLAG_RED_T, k=0.8, size=hr, line=3)
        toon_path(s, d, (hx, hy - hr * 0.7), HEAVY, k=0.9, size=hr * 1.6)
        s.path(f"M{fmt(hx - hr * 1.0)} {fmt(hy - hr * 0.55)} H{fmt(hx + hr * 0.9)}", fill="none", stroke=WARN_RED,
               stroke_width=3 * k, stroke_linecap="round")


FLAG_RED_T = ("#e0313b", "#a81f2c", "#ff7a7f")

for fam in (NORMAL, FAT, GIANT):
    for kind in range(4):
        def make(fam=fam, kind=kind):
            s = Svg(fam.w, fam.h)
            helmet(s, fam, kind)
            return s
        sprite(f"helmet_{fam.name}_{kind}")(make)


@sprite("helmet_dog_0")
def helmet_dog():
    s = Svg(DOG["w"], DOG["h"])
    hx, hy = -36, -24
    s.add(f'<g transform="translate({hx} {hy}) scale(1.25) translate({-hx} {-hy})">')
    d = f"M{hx - 16} {hy - 6} Q{hx - 14} {hy - 24} {hx} {hy - 24} Q{hx + 14} {hy - 24} {hx + 16} {hy - 8} Q{hx} {hy - 12} {hx - 16} {hy - 6} Z"
    toon_path(s, d, (hx, hy - 16), HELMET_OLIVE, k=0.86, size=30, line=3.5)
    s.circle(hx + 2, hy - 18, 2, fill=HELMET_OLIVE[1])
    s.add("</g>")
    return s


# ---------------------------------------------------------------- armour pieces

def plate(s, d, centre, size, tone=STEEL, rivets=()):
    toon_path(s, d, centre, tone, k=0.86, size=size)
    for x, y in rivets:
        s.circle(x, y, 2, fill=tone[1], stroke=INK, stroke_width=1)


def armour(s, fam, kind):
    k = fam.k
    hx, hy, hr = fam.head
    if kind == "vest":
        if fam is NORMAL:
            d = rrect_d(-16, -2, 32, 24, 8)
            plate(s, d, (0, 10), 30, rivets=[(-11, 3), (11, 3), (-11, 16), (11, 16)])
            s.line(-12, 10, 12, 10, stroke=STEEL[1], stroke_width=2.5)
        elif fam is FAT:
            d = blob_d(0, 2, 30, 24, 8, [1, 1, 0.96, 1, 1, 1, 0.96, 1])
            plate(s, d, (0, 2), 50, rivets=[(-20, -6), (20, -6), (-20, 12), (20, 12)])
            s.path("M-24 2 Q0 8 24 2", fill="none", stroke=STEEL[1], stroke_width=3)
        else:
            d = "M-34 -34 Q0 -44 34 -34 Q40 -6 28 22 Q0 30 -28 22 Q-40 -6 -34 -34 Z"
            plate(s, d, (0, -6), 70, rivets=[(-24, -26), (24, -26), (-20, 14), (20, 14)])
            s.path("M0 -38 V24 M-30 -6 H30", fill="none", stroke=STEEL[1], stroke_width=4)
    elif kind == "pads":
        k = fam.gear
        sx, sy = fam.shoulder
        d = f"M{fmt(sx - 12 * k)} {fmt(sy + 6 * k)} Q{fmt(sx - 12 * k)} {fmt(sy - 10 * k)} {fmt(sx + 2 * k)} {fmt(sy - 10 * k)} Q{fmt(sx + 14 * k)} {fmt(sy - 8 * k)} {fmt(sx + 12 * k)} {fmt(sy + 4 * k)} Q{fmt(sx)} {fmt(sy)} {fmt(sx - 12 * k)} {fmt(sy + 6 * k)} Z"
        plate(s, d, (sx, sy - 2 * k), 26 * k, tone=HELMET_OLIVE)
        fx = fam.legs[0] - 1.5 * k
        ky = (fam.hip + fam.feet) / 2
        kd = rrect_d(fx - 8 * k, ky - 7 * k, 16 * k, 14 * k, 5 * k)
        plate(s, kd, (fx, ky), 16 * k, tone=HELMET_OLIVE)
    elif kind == "shield":
        gx, gy = fam.grip
        x0 = gx - 16 * k
        d = rrect_d(x0 - 9 * k, gy - 44 * k, 18 * k, 78 * k, 8 * k)
        plate(s, d, (x0, gy - 5 * k), 40 * k, tone=STEEL, rivets=[(x0, gy - 36 * k), (x0, gy + 26 * k)])
        s.rect(x0 - 5 * k, gy - 26 * k, 10 * k, 6 * k, rx=2, fill="#7fd3ef", stroke=INK, stroke_width=2)
        s.path(f"M{fmt(x0 - 5 * k)} {fmt(gy)} H{fmt(x0 + 5 * k)}", fill="none", stroke=WARN_RED, stroke_width=4 * k)


for fam in (NORMAL, FAT, GIANT):
    for kind in ("vest", "pads", "shield"):
        def make(fam=fam, kind=kind):
            s = Svg(fam.w, fam.h)
            armour(s, fam, kind)
            return s
        sprite(f"armor_{fam.name}_{kind}")(make)


@sprite("armor_dog_vest")
def armor_dog_vest():
    s = Svg(DOG["w"], DOG["h"])
    d = "M-18 -18 Q6 -24 28 -14 Q32 0 24 10 Q0 14 -20 10 Q-26 -4 -18 -18 Z"
    plate(s, d, (4, -4), 44, tone=HELMET_OLIVE, rivets=[(-12, -10), (20, -10), (-12, 4), (20, 4)])
    s.rect(-2, -12, 14, 10, rx=2, fill=HELMET_OLIVE[1], stroke=INK, stroke_width=2)
    return s


@sprite("rider_bike")
def rider_bike():
    """The rider's mount in the normal soldier's frame: it hides the legs and puts the
    wheels on the ground 0.84 below the pivot, where a rider's shadow goes."""
    s = Svg(NORMAL.w + 60, 200)
    for wx in (-52, 44):
        s.circle(wx, 66, 18, fill=GUNMETAL[1])
        s.circle(wx, 66, 18, **outline_kw())
        s.circle(wx, 66, 8, fill=STEEL[0], stroke=INK, stroke_width=3)
    body = "M-64 40 Q-60 20 -30 18 L30 18 Q56 18 62 40 L56 52 L-58 52 Z"
    toon_path(s, body, (0, 34), HELMET_OLIVE, k=0.88, size=60)
    s.path("M-60 36 Q-72 20 -62 8 L-54 12 Q-60 22 -52 34 Z", fill=STEEL[0], stroke=INK, stroke_width=3,
           stroke_linejoin="round")
    s.circle(-64, 30, 6, fill="#fff1a6", stroke=INK, stroke_width=3)
    s.rect(-8, 26, 40, 10, rx=4, fill=HELMET_OLIVE[1])
    s.poly(star_points(-30, 34, 8, 3.5), fill=WHITE, stroke=INK, stroke_width=1.5)
    s.path("M40 40 L70 44 L72 52 L44 50 Z", fill=STEEL_DARK[0], stroke=INK, stroke_width=3, stroke_linejoin="round")
    return s


# ---------------------------------------------------------------- weapons

def weapon(s, fam, kind):
    gx, gy = fam.grip
    k = fam.gear
    if kind == "pistol":
        body = (f"M{fmt(gx + 4 * k)} {fmt(gy - 10 * k)} H{fmt(gx - 22 * k)} V{fmt(gy - 3 * k)} H{fmt(gx - 4 * k)} "
                f"L{fmt(gx - 2 * k)} {fmt(gy + 6 * k)} H{fmt(gx + 5 * k)} Z")
        toon_path(s, body, (gx - 6 * k, gy - 4 * k), GUNMETAL, k=0.85, size=16 * k, line=3)
        s.rect(gx - 26 * k, gy - 9 * k, 6 * k, 4 * k, fill=GUNMETAL[1], stroke=INK, stroke_width=2)
    elif kind == "spread":
        stock = (f"M{fmt(gx + 22 * k)} {fmt(gy - 8 * k)} L{fmt(gx + 4 * k)} {fmt(gy - 6 * k)} L{fmt(gx + 2 * k)} "
                 f"{fmt(gy + 4 * k)} L{fmt(gx + 24 * k)} {fmt(gy + 6 * k)} Z")
        toon_path(s, stock, (gx + 12 * k, gy), WOOD, k=0.85, size=16 * k, line=3)
        for dy, ang in ((-8, -10), (-4, 0), (0, 10)):
            a = math.radians(ang)
            x1, y1 = gx - 4 * k, gy + dy * k
            x2, y2 = x1 - 30 * k * math.cos(a), y1 + 30 * k * math.sin(a)
            s.line(x1, y1, x2, y2, stroke=INK, stroke_width=8 * k, stroke_linecap="round")
            s.line(x1, y1, x2, y2, stroke=GUNMETAL[0], stroke_width=4 * k, stroke_linecap="round")
            s.circle(x2, y2, 4 * k, fill=GUNMETAL[1], stroke=INK, stroke_width=2)
        s.rect(gx - 8 * k, gy - 12 * k, 14 * k, 14 * k, rx=3 * k, fill=GUNMETAL[0], stroke=INK, stroke_width=3)
    elif kind == "launcher":
        sy = fam.shoulder[1] - 8 * k
        tubed = rrect_d(gx - 22 * k, sy - 8 * k, 70 * k, 16 * k, 6 * k)
        toon_path(s, tubed, (gx + 13 * k, sy), HELMET_OLIVE, k=0.85, size=30 * k)
        s.rect(gx - 26 * k, sy - 10 * k, 10 * k, 20 * k, rx=3 * k, fill=GUNMETAL[0], stroke=INK, stroke_width=3)
        s.rect(gx + 40 * k, sy - 9 * k, 10 * k, 18 * k, rx=3 * k, fill=GUNMETAL[0], stroke=INK, stroke_width=3)
        s.rect(gx + 6 * k, sy - 14 * k, 12 * k, 6 * k, rx=2, fill=GUNMETAL[1], stroke=INK, stroke_width=2)
        s.rect(gx - 2 * k, sy + 6 * k, 6 * k, gy - sy - 6 * k, fill=GUNMETAL[0], stroke=INK, stroke_width=2.5)
        s.rect(gx + 10 * k, sy - 4 * k, 24 * k, 3 * k, fill=WARN_RED)


def muzzle(fam, kind):
    """Muzzle in sprite pixels for the README."""
    gx, gy = fam.grip
    k = fam.gear
    if kind == "pistol":
        return gx - 26 * k, gy - 7 * k
    if kind == "spread":
        return gx - 34 * k, gy - 4 * k
    return gx - 26 * k, fam.shoulder[1] - 8 * k


for fam in (NORMAL, FAT, GIANT):
    for kind in ("pistol", "launcher", "spread"):
        def make(fam=fam, kind=kind):
            s = Svg(fam.w, fam.h)
            weapon(s, fam, kind)
            return s
        sprite(f"weapon_{fam.name}_{kind}")(make)


@sprite("weapon_dog_pistol")
def weapon_dog():
    """A small gun strapped on the dog's back."""
    s = Svg(DOG["w"], DOG["h"])
    s.rect(-2, -30, 26, 10, rx=3, fill=HELMET_OLIVE[0], stroke=INK, stroke_width=3)
    s.rect(-22, -33, 26, 7, rx=2, fill=GUNMETAL[0], stroke=INK, stroke_width=3)
    s.rect(4, -22, 10, 6, fill=BOOT[0], stroke=INK, stroke_width=2)
    return s
