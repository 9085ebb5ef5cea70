"""The maggot: body frames, faces, shadow, dead body, puff cloud and booster."""

import math
from svgkit import *

W, H = 180, 120

# tail -> head: (cx, cy, rx, ry). The head never moves, so faces and the hat stay put.
SEGMENTS = [(-65, 20, 16, 15), (-46, 13, 22, 23), (-23, 7, 27, 30), (3, 2, 31, 36), (42, -2, 38, 40)]
WOBBLE = [6.0, 5.0, 3.5, 1.8, 0.0]
HEAD = SEGMENTS[-1]


def body(s, frame=0, tone=SKIN, nubs=True):
    phase = 2 * math.pi * frame / 4
    segs = []
    for i, (cx, cy, rx, ry) in enumerate(SEGMENTS):
        w = math.sin(phase - i * 1.15)
        dy = WOBBLE[i] * w
        squash = 1 + 0.05 * w * (WOBBLE[i] / 6)
        dx = 1.5 * math.cos(phase - i * 1.15) * (WOBBLE[i] / 6)
        segs.append((cx + dx, cy + dy * 0.6, rx / squash, ry * squash))
    # little prolegs under the middle segments, drawn first so the body overlaps them
    if nubs:
        for cx, cy, rx, ry in segs[1:4]:
            for ox in (-0.45, 0.35):
                toon_ellipse(s, cx + ox * rx, cy + ry - 2, 5.5, 5, tone, line=3, hi=False)
    for i, (cx, cy, rx, ry) in enumerate(segs):
        toon_ellipse(s, cx, cy, rx, ry, tone, depth=0.24)
        # a soft crease shadow just behind each segment's front edge
        if i < len(segs) - 1:
            s.path(f"M{fmt(cx + rx * 0.55)} {fmt(cy - ry * 0.62)} Q{fmt(cx + rx * 0.85)} {fmt(cy)} "
                   f"{fmt(cx + rx * 0.55)} {fmt(cy + ry * 0.62)}",
                   fill="none", stroke=tone[1], stroke_width=3, stroke_linecap="round")
    return segs


for f in range(4):
    def make(f=f):
        s = Svg(W, H)
        body(s, f)
        return s
    sprite(f"maggot_body_{f}")(make)


def eye(s, cx, cy, rx, ry, look=(2.5, 1.5), pupil=0.68):
    s.ellipse(cx, cy, rx, ry, fill=WHITE)
    s.ellipse(cx, cy + ry * 0.35, rx * 0.9, ry * 0.5, fill="#e8e4f0")
    s.ellipse(cx, cy, rx, ry, fill="none", stroke=INK, stroke_width=3)
    px, py = cx + look[0], cy + look[1]
    s.ellipse(px, py, rx * pupil, ry * pupil, fill=INK)
    s.ellipse(px, py + ry * 0.28, rx * pupil * 0.55, ry * pupil * 0.3, fill="#5b3f66")
    s.circle(px - rx * 0.28, py - ry * 0.3, rx * 0.3, fill=WHITE)
    s.circle(px + rx * 0.22, py + ry * 0.2, rx * 0.13, fill=WHITE)


@sprite("maggot_face_idle")
def face_idle():
    s = Svg(W, H)
    s.ellipse(47, 10, 8, 4.5, fill=BLUSH, fill_opacity=0.7)
    s.ellipse(77, 9, 3.5, 4, fill=BLUSH, fill_opacity=0.7)
    eye(s, 50, -13, 12, 15)
    eye(s, 70.5, -12, 8, 13, look=(2, 1.5), pupil=0.7)
    # brows give the cheeky look
    s.path("M40 -32 Q49 -37 58 -31", **outline_kw(3))
    s.path("M66 -30 Q71 -34 76 -29", **outline_kw(3))
    s.path("M58 12 Q65 20 73 11", **outline_kw(3))
    return s


@sprite("maggot_face_eat")
def face_eat():
    s = Svg(W, H)
    s.ellipse(44, 4, 8, 4.5, fill=BLUSH, fill_opacity=0.75)
    # squeezed happy eyes
    s.path("M40 -14 Q50 -28 60 -14", **outline_kw(4.5))
    s.path("M64 -13 Q70.5 -24 77 -13", **outline_kw(4))
    s.path("M38 -34 Q48 -41 58 -35", **outline_kw(3))
    # the big mouth reaches the front of the head
    mouth = "M50 4 Q64 -3 82 4 Q84 26 68 34 Q52 36 48 22 Q46 10 50 4 Z"
    s.path(mouth, fill=MOUTH)
    s.path("M53 26 Q62 18 72 22 Q76 32 66 33 Q56 34 53 26 Z", fill=TONGUE)
    s.path("M60 23 Q64 26 66 22", fill="none", stroke="#b53a55", stroke_width=2, stroke_linecap="round")
    s.path("M57 3 Q59 9 62 2 Z", fill=WHITE, stroke=INK, stroke_width=2, stroke_linejoin="round")
    s.path("M71 1 Q73 7 76 2 Z", fill=WHITE, stroke=INK, stroke_width=2, stroke_linejoin="round")
    s.path(mouth, **outline_kw(4))
    return s


@sprite("maggot_shadow")
def shadow():
    s = Svg(160, 40)
    soft_shadow(s, 0, 0, 76, 16, 1.3)
    return s


@sprite("maggot_dead")
def dead():
    s = Svg(W, H)
    soft_shadow(s, 0, 44, 80, 10)
    with s.group(transform="translate(0 8) scale(1 -1)"):
        body(s, 1, SKIN_DEAD)
    hx, hy = HEAD[0], 8 - HEAD[1]
    for ex, ey, r in ((hx + 6, hy - 6, 8), (hx + 26, hy - 5, 6)):
        s.path(f"M{ex - r} {ey - r} L{ex + r} {ey + r} M{ex + r} {ey - r} L{ex - r} {ey + r}", **outline_kw(4))
    s.path(f"M{hx + 8} {hy + 14} Q{hx + 18} {hy + 10} {hx + 30} {hy + 14}", **outline_kw(3))
    s.path(f"M{hx + 16} {hy + 12} Q{hx + 17} {hy + 26} {hx + 23} {hy + 25} Q{hx + 28} {hy + 22} {hx + 26} {hy + 12} Z",
           fill=TONGUE, stroke=INK, stroke_width=3, stroke_linejoin="round")
    # a little spiral of dizziness above
    s.path("M-8 -44 q6 -6 12 0 q4 6 -3 8 q-6 0 -4 -6", fill="none", stroke=INK_SOFT, stroke_width=2.5,
           stroke_linecap="round")
    return s


CLOUD = ("#ffffff", "#d3dfea", "#ffffff")


def cloud_union(s, circles, tone=CLOUD, line=LINE, shade_shift=(3, 4)):
    """Outline of a union of circles: fat ink strokes first, fills on top."""
    for cx, cy, r in circles:
        s.circle(cx, cy, r, fill=INK, stroke=INK, stroke_width=line * 2)
    for cx, cy, r in circles:
        s.circle(cx, cy, r, fill=tone[1])
    for cx, cy, r in circles:
        s.circle(cx - shade_shift[0] * r / 20, cy - shade_shift[1] * r / 20, r * 0.86, fill=tone[0])


@sprite("puff_cloud")
def puff_cloud():
    s = Svg(280, 180)
    circles = []
    n = 13
    for i in range(n):
        a = 2 * math.pi * i / n
        r = 30 + 8 * math.sin(i * 2.3)
        circles.append((math.cos(a) * 100, math.sin(a) * 55, r))
    circles += [(0, 0, 70), (-40, 0, 55), (40, 0, 55)]
    with s.group(opacity=0.92):
        cloud_union(s, circles)
    for cx, cy, r in circles[:6]:
        s.ellipse(cx - r * 0.35, cy - r * 0.4, r * 0.3, r * 0.16, fill=WHITE)
    # swirl lines that say "whoosh"
    for y, x0, x1 in ((-18, -90, -20), (12, -110, -40), (34, -70, -10)):
        s.path(f"M{x0} {y} Q{(x0 + x1) / 2} {y - 10} {x1} {y}", fill="none", stroke=CLOUD[1],
               stroke_width=5, stroke_linecap="round")
    return s


@sprite("booster")
def booster():
    s = Svg(220, 100)
    def flame(scale, colour, dx=0):
        return (f"M{fmt(60 + dx)} {fmt(-30 * scale)} Q{fmt(-20 * scale + dx)} {fmt(-34 * scale)} "
                f"{fmt(-100 * scale + dx)} 0 Q{fmt(-20 * scale + dx)} {fmt(34 * scale)} "
                f"{fmt(60 + dx)} {fmt(30 * scale)} Q{fmt(80 + dx)} 0 {fmt(60 + dx)} {fmt(-30 * scale)} Z")
    for y, x0, x1, w in ((-38, -105, -40, 4), (40, -100, -30, 4), (-10, -108, -70, 3)):
        s.line(x0, y, x1, y, stroke=WHITE, stroke_width=w, stroke_linecap="round", stroke_opacity=0.8)
    s.path(flame(1.0, None), fill=FIRE[1])
    s.path(flame(0.72, None, 8), fill=FIRE[0])
    s.path(flame(0.42, None, 18), fill=FIRE[2])
    s.path(flame(1.0, None), **outline_kw(LINE))
    return s
