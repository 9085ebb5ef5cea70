"""Tiny SVG writer for the game's sprites.

Everything here stays inside what nanosvg (SDL_image) draws: plain shapes, paths,
solid fills and strokes, and gradients declared in <defs> before any shape. Gradient
coordinates are written as percentages because nanosvg misreads bare fractions in
objectBoundingBox units. Every sprite uses a centred viewBox, so (0, 0) is the pivot.
"""

import math
import os

# ---------------------------------------------------------------- palette
INK = "#2b1d2e"          # every outline
INK_SOFT = "#4a3542"     # inner detail lines
WHITE = "#ffffff"

SKIN = ("#f6e7c8", "#e2c79d", "#fffaf0")       # maggot: base, shadow, highlight
SKIN_DEAD = ("#d8d3c6", "#b7b0a2", "#ece9e0")
BLUSH = "#f59aa0"
MOUTH = "#7a2639"
TONGUE = "#e8637a"

HUMAN = ("#f1c9a0", "#d9a57c", "#fbe3c8")      # soldiers' faces and hands

STEEL = ("#9aa3ad", "#6b7580", "#d3d8de")
STEEL_DARK = ("#5c6470", "#454c57", "#8a939e")
GUNMETAL = ("#4b4f58", "#33363e", "#737985")

MEAT = ("#d9474f", "#a8303d", "#f47f78")
MEAT_FAT = ("#fbe9d5", "#e8ccb0", "#ffffff")
CRUST = ("#c0693a", "#8f4424", "#e08e5a")
BONE = ("#f7efe2", "#d9ccb8", "#ffffff")

GOLD = ("#ffd34d", "#e0a21c", "#fff2a8")
GOLD_DEEP = "#a86b12"

WOOD = ("#b97a45", "#8a5530", "#d9a06a")

WARN_RED = "#e0313b"
WARN_BLACK = "#1a1016"

BLOOD = ("#c8283a", "#8e1626", "#f0606a")
FIRE = ("#ffb238", "#f06a25", "#fff1a6")
SMOKE = ("#8d8690", "#6a6270", "#b3adb6")

CONFETTI = ["#ff5d8f", "#ffd34d", "#5ec8f2", "#7ed957", "#b580ff"]

UI_CREAM = ("#fff3dc", "#eed9b6", "#ffffff")
UI_GREEN = ("#6cc04a", "#4a9a32", "#a6e37e")
UI_ORANGE = ("#ffa53a", "#e07b17", "#ffd08a")
UI_GREY = ("#b4aeb6", "#8f8893", "#d3ced5")
UI_BLUE = ("#5ec8f2", "#3194c4", "#a8e6ff")

LINE = 4.0       # outline width in px at 100 px per world unit
DETAIL = 2.5     # inner detail lines


def fmt(v):
    if isinstance(v, float):
        s = f"{v:.2f}".rstrip("0").rstrip(".")
        return "0" if s in ("-0", "") else s
    return str(v)


def attrs(kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        out.append(f'{k.rstrip("_").replace("_", "-")}="{fmt(v)}"')
    return " ".join(out)


class Svg:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.items = []
        self.grad_count = 0

    # ---- raw
    def add(self, s):
        self.items.append(s)

    def el(self, tag, **kw):
        self.items.append(f"<{tag} {attrs(kw)}/>")

    def group(self, transform=None, opacity=None):
        return _Group(self, transform, opacity)

    # ---- gradients (percent coordinates only)
    def linear(self, stops, x1=0, y1=0, x2=0, y2=100):
        self.grad_count += 1
        gid = f"g{self.grad_count}"
        st = "".join(_stop(o, c) for o, c in stops)
        self.defs.append(f'<linearGradient id="{gid}" x1="{fmt(x1)}%" y1="{fmt(y1)}%" '
                         f'x2="{fmt(x2)}%" y2="{fmt(y2)}%">{st}</linearGradient>')
        return f"url(#{gid})"

    def radial(self, stops, cx=50, cy=50, r=50):
        self.grad_count += 1
        gid = f"g{self.grad_count}"
        st = "".join(_stop(o, c) for o, c in stops)
        self.defs.append(f'<radialGradient id="{gid}" cx="{fmt(cx)}%" cy="{fmt(cy)}%" '
                         f'r="{fmt(r)}%">{st}</radialGradient>')
        return f"url(#{gid})"

    # ---- shapes
    def circle(self, cx, cy, r, **kw):
        self.el("circle", cx=cx, cy=cy, r=r, **kw)

    def ellipse(self, cx, cy, rx, ry, **kw):
        self.el("ellipse", cx=cx, cy=cy, rx=rx, ry=ry, **kw)

    def rect(self, x, y, w, h, **kw):
        self.el("rect", x=x, y=y, width=w, height=h, **kw)

    def path(self, d, **kw):
        self.el("path", d=d, **kw)

    def poly(self, pts, **kw):
        self.el("polygon", points=" ".join(f"{fmt(float(x))},{fmt(float(y))}" for x, y in pts), **kw)

    def line(self, x1, y1, x2, y2, **kw):
        self.el("line", x1=x1, y1=y1, x2=x2, y2=y2, **kw)

    def polyline(self, pts, **kw):
        self.el("polyline", points=" ".join(f"{fmt(float(x))},{fmt(float(y))}" for x, y in pts), **kw)

    def text(self):
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{fmt(self.w)}" height="{fmt(self.h)}" '
                f'viewBox="{fmt(-self.w / 2)} {fmt(-self.h / 2)} {fmt(self.w)} {fmt(self.h)}">')
        parts = [head]
        if self.defs:
            parts.append("<defs>" + "".join(self.defs) + "</defs>")
        parts.extend(self.items)
        parts.append("</svg>")
        return "\n".join(parts) + "\n"


def _stop(offset, colour):
    if isinstance(colour, tuple):
        c, a = colour
        return f'<stop offset="{fmt(offset)}%" stop-color="{c}" stop-opacity="{fmt(a)}"/>'
    return f'<stop offset="{fmt(offset)}%" stop-color="{colour}"/>'


class _Group:
    def __init__(self, svg, transform, opacity):
        self.svg, self.transform, self.opacity = svg, transform, opacity

    def __enter__(self):
        self.svg.add(f"<g {attrs({'transform': self.transform, 'opacity': self.opacity})}>")
        return self.svg

    def __exit__(self, *a):
        self.svg.add("</g>")


# ---------------------------------------------------------------- styled helpers

def outline_kw(width=LINE, colour=INK):
    return dict(fill="none", stroke=colour, stroke_width=width, stroke_linejoin="round",
                stroke_linecap="round")


def toon_ellipse(s, cx, cy, rx, ry, tone, line=LINE, hi=True, light=(-1, -1), depth=0.2,
                 outline=True):
    """An ellipse with one shadow tone (lower right) and one highlight (upper left)."""
    base, shade, high = tone
    s.ellipse(cx, cy, rx, ry, fill=shade)
    d = min(rx, ry) * depth
    s.ellipse(cx + light[0] * d * 0.6, cy + light[1] * d * 0.6, rx - d, ry - d, fill=base)
    if hi:
        s.ellipse(cx + light[0] * rx * 0.38, cy + light[1] * ry * 0.46, rx * 0.3, ry * 0.17,
                  fill=high, transform=f"rotate(-20 {fmt(cx + light[0] * rx * 0.38)} {fmt(cy + light[1] * ry * 0.46)})")
    if outline:
        s.ellipse(cx, cy, rx, ry, **outline_kw(line))


def toon_path(s, d, centre, tone, k=0.86, shift=(-0.04, -0.06), size=100, hi_d=None, line=LINE,
              outline=True, outline_colour=INK):
    """A closed path with a shadow rim: the shadow-coloured full shape, then a shrunk copy
    in the base tone pushed towards the light, then an optional highlight path."""
    base, shade, high = tone
    cx, cy = centre
    s.path(d, fill=shade)
    tx, ty = cx + shift[0] * size, cy + shift[1] * size
    s.path(d, fill=base, transform=f"translate({fmt(tx)} {fmt(ty)}) scale({fmt(k)}) translate({fmt(-cx)} {fmt(-cy)})")
    if hi_d:
        s.path(hi_d, fill=high)
    if outline:
        s.path(d, **outline_kw(line, outline_colour))


def warn_outline(s, d=None, shape=None, width=LINE):
    """Harmful things: black rim outside with a red line on the edge."""
    if d is not None:
        s.path(d, fill="none", stroke=WARN_RED, stroke_width=width * 0.7, stroke_linejoin="round")
    elif shape is not None:
        tag, kw = shape
        s.el(tag, fill="none", stroke=WARN_RED, stroke_width=width * 0.7, stroke_linejoin="round", **kw)


def warn_under(s, d=None, shape=None, width=LINE):
    """The black half of the warning outline, drawn before the fills."""
    if d is not None:
        s.path(d, fill="none", stroke=WARN_BLACK, stroke_width=width * 2.4, stroke_linejoin="round")
    elif shape is not None:
        tag, kw = shape
        s.el(tag, fill="none", stroke=WARN_BLACK, stroke_width=width * 2.4, stroke_linejoin="round", **kw)


def sparkle_path(cx, cy, r, thin=0.28):
    """Four-pointed twinkle."""
    t = r * thin
    return (f"M{fmt(cx)} {fmt(cy - r)} Q{fmt(cx + t)} {fmt(cy - t)} {fmt(cx + r)} {fmt(cy)} "
            f"Q{fmt(cx + t)} {fmt(cy + t)} {fmt(cx)} {fmt(cy + r)} Q{fmt(cx - t)} {fmt(cy + t)} "
            f"{fmt(cx - r)} {fmt(cy)} Q{fmt(cx - t)} {fmt(cy - t)} {fmt(cx)} {fmt(cy - r)} Z")


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def spiky_points(cx, cy, r_out, r_in, n, rot=0, jitter=None):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        if jitter and i % 2 == 0:
            r *= jitter[(i // 2) % len(jitter)]
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def clip_x(pts, x0, x1):
    """Clips a convex polygon to the band x0 <= x <= x1, so details stay off a tile's edge."""
    def cut(poly, inside, cross):
        out = []
        for i, p in enumerate(poly):
            q = poly[i - 1]
            if inside(p):
                if not inside(q):
                    out.append(cross(q, p))
                out.append(p)
            elif inside(q):
                out.append(cross(q, p))
        return out

    def at(xc):
        return lambda a, b: (xc, a[1] + (b[1] - a[1]) * (xc - a[0]) / (b[0] - a[0]))
    pts = cut(pts, lambda p: p[0] >= x0, at(x0))
    if pts:
        pts = cut(pts, lambda p: p[0] <= x1, at(x1))
    return pts


def pts_d(pts, close=True):
    d = "M" + " L".join(f"{fmt(float(x))} {fmt(float(y))}" for x, y in pts)
    return d + (" Z" if close else "")


def blob_d(cx, cy, rx, ry, n=8, wob=None, rot=0.0):
    """A smooth closed blob through n points (Catmull-Rom turned into cubic Beziers)."""
    pts = []
    for i in range(n):
        a = rot + 2 * math.pi * i / n
        f = wob[i % len(wob)] if wob else 1.0
        pts.append((cx + rx * f * math.cos(a), cy + ry * f * math.sin(a)))
    return smooth_closed(pts)


def smooth_closed(pts, tension=1.0):
    n = len(pts)
    d = f"M{fmt(float(pts[0][0]))} {fmt(float(pts[0][1]))}"
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6 * tension, p1[1] + (p2[1] - p0[1]) / 6 * tension)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6 * tension, p2[1] - (p3[1] - p1[1]) / 6 * tension)
        d += (f" C{fmt(float(c1[0]))} {fmt(float(c1[1]))} {fmt(float(c2[0]))} {fmt(float(c2[1]))} "
              f"{fmt(float(p2[0]))} {fmt(float(p2[1]))}")
    return d + " Z"


def smooth_open(pts, tension=1.0):
    n = len(pts)
    d = f"M{fmt(float(pts[0][0]))} {fmt(float(pts[0][1]))}"
    for i in range(n - 1):
        p0 = pts[i - 1] if i > 0 else pts[i]
        p1, p2 = pts[i], pts[i + 1]
        p3 = pts[i + 2] if i + 2 < n else pts[i + 1]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6 * tension, p1[1] + (p2[1] - p0[1]) / 6 * tension)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6 * tension, p2[1] - (p3[1] - p1[1]) / 6 * tension)
        d += (f" C{fmt(float(c1[0]))} {fmt(float(c1[1]))} {fmt(float(c2[0]))} {fmt(float(c2[1]))} "
              f"{fmt(float(p2[0]))} {fmt(float(p2[1]))}")
    return d


def rrect_d(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    return (f"M{fmt(x + r)} {fmt(y)} H{fmt(x + w - r)} A{fmt(r)} {fmt(r)} 0 0 1 {fmt(x + w)} {fmt(y + r)} "
            f"V{fmt(y + h - r)} A{fmt(r)} {fmt(r)} 0 0 1 {fmt(x + w - r)} {fmt(y + h)} H{fmt(x + r)} "
            f"A{fmt(r)} {fmt(r)} 0 0 1 {fmt(x)} {fmt(y + h - r)} V{fmt(y + r)} A{fmt(r)} {fmt(r)} 0 0 1 "
            f"{fmt(x + r)} {fmt(y)} Z")


def soft_shadow(s, cx, cy, rx, ry, strength=1.0):
    """Ground shadow: two stacked translucent ellipses read as a soft edge."""
    s.ellipse(cx, cy, rx, ry, fill=INK, fill_opacity=0.16 * strength)
    s.ellipse(cx, cy, rx * 0.78, ry * 0.72, fill=INK, fill_opacity=0.2 * strength)


SPRITES = {}


def sprite(name):
    def deco(fn):
        SPRITES[name] = fn
        return fn
    return deco


def write_all(out_dir, only=None):
    os.makedirs(out_dir, exist_ok=True)
    written = []
    for name, fn in SPRITES.items():
        if only and not any(name.startswith(o) for o in only):
            continue
        svg = fn()
        with open(os.path.join(out_dir, name + ".svg"), "w") as f:
            f.write(svg.text())
        written.append(name)
    return written
