"""Reward box, card faces, prizes, the supply depot, promotion buttons and tutorial pictures,
in reference-canvas pixels (1920 x 1080) with the 6 px UI outline."""

from svgkit import *
from world import coin_face
from maggot import cloud_union

UI_LINE = 6
PURPLE = ("#8a5cd6", "#6440a8", "#b48cf0")
HAT_RED = ("#e0313b", "#a81f2c", "#ff7a7f")


def ui(name, w, h):
    def deco(fn):
        def make():
            s = Svg(w, h)
            fn(s)
            return s
        sprite(name)(make)
        return fn
    return deco


def gift(s, scale=1.0, lid_open=0.0):
    """The purple gift box with its gold ribbon, seen slightly from above."""
    with s.group(transform=f"scale({fmt(scale)})"):
        soft_shadow(s, 0, 92, 96, 16)
        toon_path(s, rrect_d(-86, -20, 172, 112, 14), (0, 36), PURPLE, k=0.9, size=110, line=UI_LINE)
        s.rect(-16, -20, 32, 112, fill=GOLD[0], stroke=INK, stroke_width=UI_LINE * 0.7)
        s.rect(-10, -16, 8, 104, fill=GOLD[2])
        with s.group(transform=f"translate(0 {fmt(-lid_open * 30)}) rotate({fmt(-lid_open * 12)})"):
            toon_path(s, rrect_d(-98, -58, 196, 42, 12), (0, -37), PURPLE, k=0.9, size=100, line=UI_LINE)
            s.rect(-18, -58, 36, 42, fill=GOLD[0], stroke=INK, stroke_width=UI_LINE * 0.7)
            for sx in (-1, 1):
                d = f"M0 -58 Q{sx * 50} -112 {sx * 64} -78 Q{sx * 60} -54 0 -58 Z"
                toon_path(s, d, (sx * 34, -76), GOLD, k=0.8, size=50, line=UI_LINE * 0.8)
            toon_ellipse(s, 0, -60, 16, 14, GOLD, line=UI_LINE * 0.8)
        s.path(sparkle_path(-70, -86, 16), fill=WHITE)
        s.path(sparkle_path(84, -30, 11), fill=WHITE)


@ui("box_closed", 420, 420)
def box_closed(s):
    s.circle(0, 0, 196, fill=s.radial([(0, ("#fff2a8", 0.9)), (60, ("#ffd34d", 0.35)), (100, ("#ffd34d", 0))]))
    gift(s, 1.6)


def card_face(s, tone, motif):
    d = rrect_d(-144, -204, 288, 408, 28)
    s.path(d, fill=tone[1])
    s.path(rrect_d(-136, -196, 272, 388, 22), fill=tone[0])
    s.path(rrect_d(-112, -168, 224, 236, 16), fill=UI_CREAM[0], stroke=tone[1], stroke_width=UI_LINE)
    s.path(rrect_d(-116, 92, 232, 84, 16), fill=UI_CREAM[1], stroke=tone[1], stroke_width=UI_LINE * 0.6)
    motif(s)
    s.path(d, **outline_kw(UI_LINE, INK))
    s.path(sparkle_path(-104, -180, 10), fill=WHITE)


def corner_coins(s):
    for x, y in ((-96, 150), (96, 150)):
        with s.group(transform=f"translate({x} {y}) scale(0.6)", opacity=0.35):
            coin_face(s, 1.0, line=UI_LINE)


@ui("card_face_gold", 300, 420)
def card_face_gold(s):
    card_face(s, GOLD, corner_coins)


@ui("card_face_item", 300, 420)
def card_face_item(s):
    def motif(s):
        for x in (-96, 96):
            badge = [(x - 14, 136), (x + 14, 136), (x, 164)]
            s.poly(badge, fill=UI_BLUE[1], fill_opacity=0.5)
    card_face(s, UI_BLUE, motif)


@ui("card_face_hat", 300, 420)
def card_face_hat(s):
    def motif(s):
        for x in (-96, 96):
            s.path(star_points_d(x, 150, 16, 7), fill=PURPLE[2], fill_opacity=0.7)
    card_face(s, PURPLE, motif)


def star_points_d(cx, cy, ro, ri):
    return pts_d(star_points(cx, cy, ro, ri))


def coin_pile(s, coins):
    for x, y, sc in coins:
        with s.group(transform=f"translate({x} {y}) scale({fmt(sc)})"):
            coin_face(s, 1.0, line=UI_LINE / sc)


@ui("prize_gold_0", 220, 220)
def prize_gold_0(s):
    """A small handful of coins."""
    soft_shadow(s, 0, 80, 70, 12)
    coin_pile(s, [(-30, 40, 2.0), (30, 44, 2.0), (0, 0, 2.4)])
    s.path(sparkle_path(52, -52, 14), fill=WHITE)


@ui("prize_gold_1", 220, 220)
def prize_gold_1(s):
    """A pouch of gold."""
    soft_shadow(s, 0, 88, 80, 12)
    d = "M-60 80 Q-92 40 -64 -6 Q-44 -30 -24 -40 L24 -40 Q44 -30 64 -6 Q92 40 60 80 Z"
    toon_path(s, d, (0, 20), WOOD, k=0.88, size=110, line=UI_LINE)
    s.path("M-30 -40 Q0 -56 30 -40 L22 -62 Q0 -72 -22 -62 Z", fill=WOOD[1], stroke=INK, stroke_width=UI_LINE * 0.8)
    s.path("M-34 -40 Q0 -28 34 -40", **outline_kw(UI_LINE, GOLD_DEEP))
    coin_pile(s, [(-20, -70, 1.3), (18, -76, 1.3)])
    with s.group(transform="translate(0 24) scale(1.6)"):
        coin_face(s, 1.0, line=UI_LINE / 1.6)
    s.path(sparkle_path(60, -62, 14), fill=WHITE)


@ui("prize_gold_2", 220, 220)
def prize_gold_2(s):
    """A treasure chest brimming with gold."""
    soft_shadow(s, 0, 90, 96, 12)
    toon_path(s, rrect_d(-90, -10, 180, 96, 12), (0, 38), WOOD, k=0.9, size=110, line=UI_LINE)
    coin_pile(s, [(-54, -22, 1.5), (-18, -34, 1.6), (20, -30, 1.6), (56, -20, 1.5), (0, -54, 1.7)])
    s.rect(-90, 20, 180, 14, fill=GOLD_DEEP, stroke=INK, stroke_width=UI_LINE * 0.7)
    s.rect(-14, 8, 28, 36, rx=6, fill=GOLD[0], stroke=INK, stroke_width=UI_LINE * 0.7)
    s.circle(0, 26, 5, fill=INK)
    for x, y, r in ((-70, -70, 16), (72, -64, 12), (0, -92, 10)):
        s.path(sparkle_path(x, y, r), fill=WHITE)


def top_hat(s, tone, band):
    soft_shadow(s, 0, 76, 86, 12)
    s.ellipse(0, 50, 92, 24, fill=tone[1], stroke=INK, stroke_width=UI_LINE)
    toon_path(s, rrect_d(-54, -70, 108, 124, 14), (0, -8), tone, k=0.9, size=110, line=UI_LINE)
    s.rect(-54, 14, 108, 22, fill=band[0], stroke=INK, stroke_width=UI_LINE * 0.7)
    s.ellipse(-30, 40, 40, 8, fill=tone[2], fill_opacity=0.6)


@ui("prize_hat", 220, 220)
def prize_hat(s):
    """A hat whose table row has no picture of its own."""
    top_hat(s, HAT_RED, GOLD)
    s.path(sparkle_path(60, -66, 14), fill=WHITE)


@ui("prize_hat_gold", 220, 220)
def prize_hat_gold(s):
    top_hat(s, GOLD, PURPLE)
    for x, y, r in ((64, -66, 14), (-66, -40, 10)):
        s.path(sparkle_path(x, y, r), fill=WHITE)


@ui("supply_depot", 340, 340)
def supply_depot(s):
    """A field tent with crates and a gift on top."""
    soft_shadow(s, 0, 140, 150, 20)
    tent = "M-150 130 L0 -90 L150 130 Z"
    toon_path(s, tent, (0, 40), ("#7d8c44", "#5e6e30", "#a3ad62"), k=0.9, size=200, line=UI_LINE)
    s.path("M-40 130 L0 40 L40 130 Z", fill=INK, fill_opacity=0.75)
    for x, w in ((-120, 80), (60, 90)):
        toon_path(s, rrect_d(x, 70, w, 66, 6), (x + w / 2, 103), WOOD, k=0.9, size=70, line=UI_LINE * 0.8)
        s.path(f"M{x} 70 L{x + w} 136 M{x + w} 70 L{x} 136", **outline_kw(UI_LINE * 0.5, WOOD[1]))
    with s.group(transform="translate(0 -112) scale(0.55)"):
        gift(s, 1.0)


PROMO = [
    (("#7ed957", "#4a9a32", "#b8f08f"), "beetle"),
    (("#b580ff", "#8a5cd6", "#dcc2ff"), "moth"),
    (("#5ec8f2", "#3194c4", "#a8e6ff"), "snail"),
    (("#ffa53a", "#e07b17", "#ffd08a"), "ant"),
    (("#4a78d6", "#3158a8", "#8cb0f0"), "like"),
]


def promo_art(s, kind):
    if kind == "beetle":
        toon_ellipse(s, 0, 8, 30, 36, ("#3b9c5a", "#276e3e", "#7fd69a"), line=UI_LINE * 0.8)
        s.line(0, -26, 0, 42, stroke=INK, stroke_width=UI_LINE * 0.6)
        toon_ellipse(s, 0, -32, 16, 12, ("#2b1d2e", "#1a1016", "#4a3542"), line=UI_LINE * 0.6, hi=False)
    elif kind == "moth":
        for sx in (-1, 1):
            toon_ellipse(s, sx * 24, -6, 22, 28, ("#dcc2ff", "#b48cf0", "#ffffff"), line=UI_LINE * 0.7)
        toon_ellipse(s, 0, 0, 8, 30, ("#6440a8", "#4a2f80", "#8a5cd6"), line=UI_LINE * 0.6, hi=False)
    elif kind == "snail":
        toon_ellipse(s, 6, -6, 28, 28, ("#f0a860", "#c07830", "#ffd8a8"), line=UI_LINE * 0.8)
        s.path("M6 -6 m-14 0 a14 14 0 1 0 28 0 a8 8 0 1 0 -16 0", **outline_kw(UI_LINE * 0.5, INK))
        s.path("M-40 26 Q-30 14 -22 20 L40 26 Z", fill=SKIN[0], stroke=INK, stroke_width=UI_LINE * 0.6)
    elif kind == "ant":
        for x, r in ((-24, 12), (0, 10), (24, 15)):
            toon_ellipse(s, x, 4, r, r * 0.9, ("#8f4424", "#6a301a", "#c0693a"), line=UI_LINE * 0.6, hi=False)
        s.path("M-30 -6 L-40 -28 M-22 -8 L-18 -30", **outline_kw(UI_LINE * 0.5))
    else:
        d = "M-24 34 V-4 H-36 V34 Z M-20 30 V-4 L-2 -36 Q10 -40 8 -22 L4 -8 H30 Q40 -6 36 6 L28 30 Z"
        s.path(d, fill=WHITE, stroke=INK, stroke_width=UI_LINE * 0.7, stroke_linejoin="round")


def promo(i):
    tone, kind = PROMO[i]

    def make():
        s = Svg(160, 160)
        toon_path(s, rrect_d(-70, -70, 140, 140, 30), (0, 0), tone, k=0.92, size=130, line=UI_LINE)
        s.path(rrect_d(-54, -54, 108, 108, 22), fill=WHITE, fill_opacity=0.25)
        promo_art(s, kind)
        s.path(sparkle_path(-46, -46, 10), fill=WHITE)
        return s
    sprite(f"promo_{i}")(make)


for _i in range(5):
    promo(_i)


@ui("tutorial_hold", 260, 260)
def tutorial_hold(s):
    """A finger pressing, with up and down arrows."""
    for y, up in ((-76, True), (76, False)):
        d = "M-26 10 L0 -22 L26 10 L12 10 L12 26 L-12 26 L-12 10 Z" if up else \
            "M-26 -10 L0 22 L26 -10 L12 -10 L12 -26 L-12 -26 L-12 -10 Z"
        with s.group(transform=f"translate(70 {y})"):
            toon_path(s, d, (0, 0), UI_GREEN if up else UI_ORANGE, k=0.85, size=40, line=UI_LINE * 0.8)
    s.circle(-20, 40, 40, fill=UI_BLUE[2], fill_opacity=0.5, stroke=UI_BLUE[1], stroke_width=UI_LINE * 0.6)
    finger = "M-40 40 V-70 Q-40 -92 -20 -92 Q0 -92 0 -70 V-10 Q24 -20 30 6 L30 70 Q30 104 -10 104 Q-48 104 -54 70 Z"
    toon_path(s, finger, (-12, 10), HUMAN, k=0.9, size=130, line=UI_LINE)
    s.path("M-32 -80 Q-20 -88 -8 -80", **outline_kw(UI_LINE * 0.5, HUMAN[1]))


@ui("tutorial_eat", 260, 260)
def tutorial_eat(s):
    """A drumstick and a coin in a food bubble: eat to keep going."""
    toon_ellipse(s, 0, 0, 112, 100, UI_CREAM, line=UI_LINE)
    s.poly([(-40, 86), (-74, 122), (-10, 96)], fill=UI_CREAM[0], stroke=INK, stroke_width=UI_LINE)
    d = "M-60 30 Q-80 -30 -20 -50 Q30 -60 30 -10 Q30 30 -20 40 Z"
    toon_path(s, d, (-20, -6), MEAT, k=0.86, size=90, line=UI_LINE)
    s.path("M20 4 L54 32", **outline_kw(18, INK))
    s.path("M20 4 L54 32", **outline_kw(10, BONE[0]))
    toon_ellipse(s, 60, 36, 12, 12, BONE, line=UI_LINE * 0.7, hi=False)
    with s.group(transform="translate(52 -46) scale(1.6)"):
        coin_face(s, 1.0, line=UI_LINE / 1.6)
