"""HUD icons, buttons, panels and bars, authored in reference-canvas pixels (1920 x 1080).
UI strokes are 6 px: icons show at about 96 px, where 4 px would look thin."""

import math
from svgkit import *
from world import coin_face
from maggot import cloud_union

UI_LINE = 6
HEART = ("#ff5a6a", "#d12f48", "#ffb0b8")
HEART_D = "M0 44 Q-52 8 -48 -18 Q-44 -44 -20 -44 Q-6 -44 0 -28 Q6 -44 20 -44 Q44 -44 48 -18 Q52 8 0 44 Z"
PURPLE = ("#8a5cd6", "#6440a8", "#b48cf0")


def icon(fn):
    name = "icon_" + fn.__name__

    def make():
        s = Svg(128, 128)
        fn(s)
        return s
    sprite(name)(make)
    return fn


def heart(s, scale=1.0, dx=0, dy=0, tone=HEART):
    with s.group(transform=f"translate({fmt(dx)} {fmt(dy)}) scale({fmt(scale)})"):
        toon_path(s, HEART_D, (0, 0), tone, k=0.86, size=60, line=UI_LINE / scale,
                  hi_d="M-34 -22 Q-32 -34 -20 -34 Q-26 -28 -28 -18 Z")


def badge_plus(s, x, y, r=20, tone=UI_GREEN):
    toon_ellipse(s, x, y, r, r, tone, line=UI_LINE * 0.8, hi=False)
    s.path(f"M{x - r * 0.5} {y} H{x + r * 0.5} M{x} {y - r * 0.5} V{y + r * 0.5}", **outline_kw(UI_LINE * 0.9, WHITE))


@icon
def health(s):
    heart(s, 1.15, 0, 4)


@icon
def gold(s):
    with s.group(transform="scale(2.3)"):
        coin_face(s, 1.0, line=UI_LINE / 2.3)
    s.path(sparkle_path(36, -36, 14), fill=WHITE)


@icon
def distance(s):
    # a trail of steps towards a little flag
    for i, (x, y) in enumerate(((-50, 46), (-30, 34), (-10, 44), (10, 32))):
        s.ellipse(x, y, 9, 6, fill=INK, fill_opacity=0.55, transform=f"rotate(-20 {x} {y})")
    s.rect(8, -54, 10, 92, rx=4, fill=STEEL[0], stroke=INK, stroke_width=UI_LINE * 0.8)
    d = "M18 -52 Q42 -62 52 -44 Q40 -32 52 -16 Q38 -6 18 -16 Z"
    toon_path(s, d, (34, -34), ("#e0313b", "#a81f2c", "#ff7a7f"), k=0.85, size=36, line=UI_LINE * 0.8)
    toon_ellipse(s, 13, -56, 8, 8, GOLD, line=UI_LINE * 0.6, hi=False)


@icon
def puff(s):
    cloud_union(s, [(-22, 10, 26), (12, 12, 24), (-2, -12, 26), (28, -6, 16)], tone=UI_BLUE, line=UI_LINE)
    s.path("M-30 8 Q-16 -6 0 6 Q12 16 22 2", fill="none", stroke=WHITE, stroke_width=6, stroke_linecap="round")


@icon
def exp(s):
    # a twist of DNA: evolution points
    for t in range(2):
        pts = [(-30 + 60 * ((math.sin(i * 0.5 + t * math.pi) + 1) / 2), -48 + i * 8) for i in range(13)]
        s.path(smooth_open(pts), fill="none", stroke=INK, stroke_width=14, stroke_linecap="round")
        s.path(smooth_open(pts), fill="none", stroke=["#7ed957", "#ff5d8f"][t], stroke_width=7,
               stroke_linecap="round")
    for i in range(1, 12, 2):
        y = -48 + i * 8
        x0 = -30 + 60 * ((math.sin(i * 0.5) + 1) / 2)
        x1 = -30 + 60 * ((math.sin(i * 0.5 + math.pi) + 1) / 2)
        s.line(x0, y, x1, y, stroke=INK_SOFT, stroke_width=3)


@icon
def item_0(s):
    """Head start: a rocket that launches the run."""
    for y, x0, x1 in ((30, -52, -20), (44, -44, -16)):
        s.line(x0, y, x1, y - 12, stroke=WHITE, stroke_width=5, stroke_linecap="round")
    with s.group(transform="rotate(-45)"):
        d = "M0 -52 Q22 -30 20 14 L-20 14 Q-22 -30 0 -52 Z"
        s.path("M-12 14 Q0 54 12 14 Z", fill=FIRE[1], stroke=INK, stroke_width=UI_LINE * 0.8)
        s.path("M-6 14 Q0 36 6 14 Z", fill=FIRE[2])
        for sx in (-1, 1):
            toon_path(s, f"M{sx * 16} -6 L{sx * 34} 16 L{sx * 34} 26 L{sx * 16} 14 Z", (sx * 24, 12), UI_ORANGE,
                      k=0.8, size=20, line=UI_LINE * 0.8)
        toon_path(s, d, (0, -10), UI_CREAM, k=0.86, size=50, line=UI_LINE)
        toon_ellipse(s, 0, -14, 9, 9, UI_BLUE, line=UI_LINE * 0.7, hi=True)


@icon
def item_1(s):
    """More gold: a stack of coins."""
    for i, y in enumerate((34, 22, 10)):
        s.ellipse(-8, y + 6, 36, 13, fill=GOLD_DEEP, stroke=INK, stroke_width=UI_LINE * 0.8)
        s.ellipse(-8, y, 36, 13, fill=GOLD[0], stroke=INK, stroke_width=UI_LINE * 0.8)
        s.ellipse(-14, y - 3, 18, 4, fill=GOLD[2])
    with s.group(transform="translate(4 -24) scale(1.5)"):
        coin_face(s, 1.0, line=UI_LINE / 1.5)
    badge_plus(s, 40, 36)


@icon
def item_2(s):
    """Maximum health grows with every healing bite."""
    heart(s, 0.95, -10, 6)
    d = "M34 -20 L52 -44 L70 -20 L60 -20 L60 0 L44 0 L44 -20 Z"
    with s.group(transform="translate(-22 10)"):
        toon_path(s, d, (52, -20), UI_GREEN, k=0.85, size=30, line=UI_LINE * 0.8)


@icon
def item_3(s):
    """More puff charges."""
    puff_icon = [(-24, 10, 24), (8, 12, 22), (-6, -10, 24), (24, -4, 15)]
    cloud_union(s, puff_icon, tone=UI_BLUE, line=UI_LINE)
    s.path("M-30 8 Q-16 -6 0 6 Q10 14 20 2", fill="none", stroke=WHITE, stroke_width=6, stroke_linecap="round")
    badge_plus(s, 38, 34)


@icon
def item_4(s):
    """One extra revive: a winged heart under a halo."""
    for sx in (-1, 1):
        d = (f"M{sx * 20} -4 Q{sx * 50} -40 {sx * 60} -20 Q{sx * 62} -8 {sx * 52} -2 Q{sx * 60} 8 {sx * 46} 14 "
             f"Q{sx * 46} 24 {sx * 24} 18 Z")
        toon_path(s, d, (sx * 40, 0), UI_CREAM, k=0.85, size=40, line=UI_LINE * 0.8)
    heart(s, 0.75, 0, 10)
    s.ellipse(0, -44, 22, 7, fill="none", stroke=INK, stroke_width=UI_LINE + 5)
    s.ellipse(0, -44, 22, 7, fill="none", stroke=GOLD[0], stroke_width=UI_LINE - 1)


@icon
def settings(s):
    gear = smooth_closed([(math.cos(math.radians(a)) * (52 if (a // 22.5) % 2 == 0 else 40),
                           math.sin(math.radians(a)) * (52 if (a // 22.5) % 2 == 0 else 40))
                          for a in [i * 11.25 for i in range(32)]], tension=0.2)
    toon_path(s, gear, (0, 0), UI_GREY, k=0.88, size=90, line=UI_LINE)
    s.circle(0, 0, 16, fill=UI_CREAM[1], stroke=INK, stroke_width=UI_LINE)


def speaker(s):
    d = "M-44 -16 L-24 -16 L2 -40 L2 40 L-24 16 L-44 16 Z"
    toon_path(s, d, (-20, 0), UI_CREAM, k=0.86, size=50, line=UI_LINE)


def slash(s):
    s.line(-44, -44, 44, 44, stroke=INK, stroke_width=UI_LINE + 10, stroke_linecap="round")
    s.line(-44, -44, 44, 44, stroke=WARN_RED, stroke_width=UI_LINE, stroke_linecap="round")


@icon
def sound_on(s):
    speaker(s)
    for r in (18, 34):
        s.path(f"M{14} {-r} Q{14 + r * 0.9} 0 14 {r}", fill="none", stroke=INK, stroke_width=UI_LINE + 4,
               stroke_linecap="round")
        s.path(f"M{14} {-r} Q{14 + r * 0.9} 0 14 {r}", fill="none", stroke=UI_BLUE[0], stroke_width=UI_LINE - 2,
               stroke_linecap="round")


@icon
def sound_off(s):
    speaker(s)
    slash(s)


def note(s):
    s.path("M-10 -46 L40 -56 L40 20", fill="none", stroke=INK, stroke_width=UI_LINE + 8, stroke_linejoin="round")
    s.path("M-10 30 L-10 -46 L40 -56 L40 20", fill="none", stroke=INK, stroke_width=UI_LINE + 8,
           stroke_linejoin="round")
    s.path("M-10 30 L-10 -46 L40 -56 L40 20", fill="none", stroke=UI_BLUE[0], stroke_width=UI_LINE - 2,
           stroke_linejoin="round")
    toon_ellipse(s, -22, 32, 16, 12, UI_BLUE, line=UI_LINE)
    toon_ellipse(s, 28, 22, 16, 12, UI_BLUE, line=UI_LINE)


@icon
def music_on(s):
    note(s)


@icon
def music_off(s):
    note(s)
    slash(s)


@icon
def lock(s):
    s.path("M-26 -6 L-26 -26 Q-26 -52 0 -52 Q26 -52 26 -26 L26 -6", fill="none", stroke=INK, stroke_width=24,
           stroke_linecap="round")
    s.path("M-26 -6 L-26 -26 Q-26 -52 0 -52 Q26 -52 26 -26 L26 -6", fill="none", stroke=STEEL[0],
           stroke_width=11, stroke_linecap="round")
    body = rrect_d(-42, -12, 84, 64, 14)
    toon_path(s, body, (0, 20), GOLD, k=0.88, size=70, line=UI_LINE)
    s.path("M0 8 Q10 8 10 18 Q10 24 4 26 L6 38 L-6 38 L-4 26 Q-10 24 -10 18 Q-10 8 0 8 Z", fill=INK)


@icon
def trophy(s):
    for sx in (-1, 1):
        s.path(f"M{sx * 28} -36 Q{sx * 58} -36 {sx * 50} -10 Q{sx * 44} 4 {sx * 22} 6", fill="none", stroke=INK,
               stroke_width=UI_LINE + 8, stroke_linecap="round")
        s.path(f"M{sx * 28} -36 Q{sx * 58} -36 {sx * 50} -10 Q{sx * 44} 4 {sx * 22} 6", fill="none",
               stroke=GOLD[0], stroke_width=UI_LINE - 1, stroke_linecap="round")
    cup = "M-34 -46 H34 Q36 10 0 20 Q-36 10 -34 -46 Z"
    toon_path(s, cup, (0, -14), GOLD, k=0.86, size=70, line=UI_LINE)
    s.rect(-8, 18, 16, 16, fill=GOLD[1], stroke=INK, stroke_width=UI_LINE * 0.8)
    base = rrect_d(-30, 32, 60, 18, 5)
    toon_path(s, base, (0, 41), WOOD, k=0.85, size=30, line=UI_LINE)
    s.poly(star_points(0, -18, 16, 7), fill=GOLD[2], stroke=GOLD[1], stroke_width=2.5)


@icon
def close(s):
    toon_ellipse(s, 0, 0, 50, 50, ("#e0313b", "#a81f2c", "#ff7a7f"), line=UI_LINE)
    s.path("M-20 -20 L20 20 M20 -20 L-20 20", **outline_kw(14, WHITE))


# ---------------------------------------------------------------- buttons

BUTTON_STATES = {"normal": (UI_GREEN, 0), "pressed": (UI_GREEN, 1), "disabled": (UI_GREY, 0)}
DARKER = {UI_GREEN[0]: "#357a22", UI_GREY[0]: "#6f6873"}   # the lip under a button face


def round_button(state):
    tone, pressed = BUTTON_STATES[state]
    s = Svg(168, 168)
    lip = 10
    drop = 7 if pressed else 0
    s.circle(0, -4 + lip, 72, fill=DARKER[tone[0]], stroke=INK, stroke_width=UI_LINE)
    with s.group(transform=f"translate(0 {drop})"):
        s.circle(0, -4, 72, fill=tone[1])
        s.circle(0, -8, 64, fill=tone[0] if not pressed else tone[1])
        s.ellipse(-22, -38, 26, 12, fill=tone[2], fill_opacity=0.9 if not pressed else 0.4,
                  transform="rotate(-25 -22 -38)")
        s.circle(0, -4, 72, **outline_kw(UI_LINE))
    return s


def wide_button(state):
    tone, pressed = BUTTON_STATES[state]
    s = Svg(420, 156)
    lip = 12
    drop = 9 if pressed else 0
    d = rrect_d(-200, -66, 400, 120, 44)
    s.path(d, fill=DARKER[tone[0]], transform=f"translate(0 {lip})")
    s.path(d, transform=f"translate(0 {lip})", **outline_kw(UI_LINE))
    with s.group(transform=f"translate(0 {drop})"):
        s.path(d, fill=tone[1])
        s.path(rrect_d(-192, -62, 384, 104, 40), fill=tone[0] if not pressed else tone[1])
        s.path(rrect_d(-170, -54, 240, 18, 9), fill=tone[2], fill_opacity=0.9 if not pressed else 0.4)
        s.circle(100, -45, 7, fill=tone[2], fill_opacity=0.9 if not pressed else 0.4)
        s.path(d, **outline_kw(UI_LINE))
    return s


for st in BUTTON_STATES:
    sprite(f"ui_button_round_{st}")(lambda st=st: round_button(st))
    sprite(f"ui_button_wide_{st}")(lambda st=st: wide_button(st))


# ---------------------------------------------------------------- panels, cards, bars

@sprite("ui_panel")
def panel():
    """9-slice: corners are 56 px; everything between them is uniform along its edge."""
    s = Svg(256, 256)
    d = rrect_d(-122, -122, 244, 244, 44)
    s.path(d, fill=UI_CREAM[1])
    s.path(rrect_d(-116, -116, 232, 220, 38), fill=UI_CREAM[0])
    s.path(rrect_d(-104, -110, 208, 10, 5), fill=UI_CREAM[2])
    s.path(d, **outline_kw(UI_LINE + 2))
    s.path(rrect_d(-110, -110, 220, 220, 34), fill="none", stroke=UI_CREAM[1], stroke_width=3)
    return s


@sprite("ui_panel_dark")
def panel_dark():
    """Translucent plate behind HUD numbers; 9-slice with 40 px corners."""
    s = Svg(160, 160)
    d = rrect_d(-76, -76, 152, 152, 32)
    s.path(d, fill=INK, fill_opacity=0.55)
    s.path(d, fill="none", stroke=WHITE, stroke_width=3, stroke_opacity=0.35)
    return s


@sprite("ui_card_frame")
def card_frame():
    """Mutation and box card face: art window above, name band below."""
    s = Svg(300, 420)
    d = rrect_d(-144, -204, 288, 408, 28)
    s.path(d, fill=GOLD[1])
    s.path(rrect_d(-138, -198, 276, 396, 24), fill=GOLD[0])
    s.path(rrect_d(-126, -186, 252, 372, 18), fill=UI_CREAM[0])
    s.path(rrect_d(-126, -186, 252, 372, 18), fill="none", stroke=GOLD_DEEP, stroke_width=4)
    art = rrect_d(-108, -168, 216, 200, 14)
    s.path(art, fill=UI_CREAM[1])
    s.path(art, fill="none", stroke=INK_SOFT, stroke_width=3)
    s.path(rrect_d(-116, 52, 232, 52, 16), fill=PURPLE[0], stroke=INK, stroke_width=4)
    s.path(rrect_d(-106, 58, 160, 10, 5), fill=PURPLE[2])
    for x, y in ((-128, -188), (128, -188), (-128, 188), (128, 188)):
        s.poly(star_points(x, y, 14, 6), fill=GOLD[2], stroke=INK, stroke_width=2.5)
    s.path(d, **outline_kw(UI_LINE))
    return s


@sprite("ui_card_back")
def card_back():
    s = Svg(300, 420)
    d = rrect_d(-144, -204, 288, 408, 28)
    s.path(d, fill=PURPLE[1])
    s.path(rrect_d(-136, -196, 272, 392, 22), fill=PURPLE[0])
    # a quilt of little diamonds
    for i in range(-4, 5):
        for j in range(-6, 7):
            x, y = i * 32 + (j % 2) * 16, j * 30
            if abs(x) < 116 and abs(y) < 176:
                s.poly([(x, y - 8), (x + 6, y), (x, y + 8), (x - 6, y)], fill=PURPLE[2], fill_opacity=0.45)
    s.circle(0, 0, 66, fill=PURPLE[1], stroke=GOLD[0], stroke_width=8)
    s.circle(0, 0, 66, fill="none", stroke=INK, stroke_width=2)
    # a question mark drawn as a path
    s.path("M-22 -20 Q-22 -46 0 -46 Q24 -46 24 -22 Q24 -6 6 2 Q0 6 0 16", fill="none", stroke=INK,
           stroke_width=22, stroke_linecap="round", stroke_linejoin="round")
    s.path("M-22 -20 Q-22 -46 0 -46 Q24 -46 24 -22 Q24 -6 6 2 Q0 6 0 16", fill="none", stroke=GOLD[0],
           stroke_width=11, stroke_linecap="round", stroke_linejoin="round")
    s.circle(0, 38, 10, fill=GOLD[0], stroke=INK, stroke_width=5)
    s.path(rrect_d(-136, -196, 272, 392, 22), fill="none", stroke=GOLD[0], stroke_width=5)
    s.path(d, **outline_kw(UI_LINE))
    return s


@sprite("ui_bar_frame")
def bar_frame():
    """Health and evolution bars: 9-slice with 28 px ends; the fill goes inside the 8 px rim."""
    s = Svg(420, 56)
    d = rrect_d(-206, -24, 412, 48, 22)
    s.path(d, fill=INK, fill_opacity=0.6)
    s.path(rrect_d(-198, -16, 396, 32, 15), fill="#1a1016", fill_opacity=0.5)
    s.path(d, **outline_kw(UI_LINE))
    return s


def bar_fill(tone):
    s = Svg(396, 32)
    d = rrect_d(-198, -16, 396, 32, 15)
    s.path(d, fill=tone[1])
    s.path(rrect_d(-198, -16, 396, 24, 12), fill=tone[0])
    s.path(rrect_d(-186, -12, 372, 7, 3.5), fill=tone[2], fill_opacity=0.85)
    return s


sprite("ui_bar_fill_health")(lambda: bar_fill(HEART))
sprite("ui_bar_fill_exp")(lambda: bar_fill(("#7ed957", "#4a9a32", "#c4f59e")))


@sprite("ui_gauge_puff_bg")
def gauge_bg():
    """Ring behind the puff gauge; the fill sprite sits inside it."""
    s = Svg(140, 140)
    s.circle(0, 0, 64, fill=INK, fill_opacity=0.55)
    s.circle(0, 0, 64, **outline_kw(UI_LINE))
    s.circle(0, 0, 52, fill="none", stroke=WHITE, stroke_width=2, stroke_opacity=0.3)
    return s


@sprite("ui_gauge_puff_fill")
def gauge_fill():
    """Filled radially by the HUD as the puff charges."""
    s = Svg(140, 140)
    s.circle(0, 0, 56, fill=UI_BLUE[1])
    s.circle(-3, -4, 50, fill=UI_BLUE[0])
    s.ellipse(-18, -26, 18, 9, fill=UI_BLUE[2], transform="rotate(-30 -18 -26)")
    return s


@sprite("ui_bar_warning")
def bar_warning():
    """Low health: a red glow around the health bar's frame (drawn over it, hollow inside),
    pulsed in alpha by the HUD."""
    s = Svg(700, 124)
    for i, (pad, op) in enumerate(((0, 0.18), (8, 0.3), (16, 0.45))):
        s.path(rrect_d(-350 + pad, -62 + pad, 700 - 2 * pad, 124 - 2 * pad, 50 - pad), fill="none",
               stroke=HEART[1], stroke_width=14, stroke_opacity=op)
    s.path(rrect_d(-320, -34, 640, 68, 28), fill="none", stroke=HEART[2], stroke_width=5, stroke_opacity=0.9)
    return s


@sprite("ui_glint")
def glint():
    """The charged puff's glint: a four-point star with a soft halo, turned and scaled by the HUD."""
    s = Svg(120, 120)
    halo = s.radial([(0, (WHITE, 0.85)), (40, (UI_BLUE[2], 0.35)), (100, (UI_BLUE[2], 0.0))])
    s.circle(0, 0, 58, fill=halo)
    s.path(sparkle_path(0, 0, 56, 0.16), fill=WHITE, stroke=UI_BLUE[1], stroke_width=2.5, stroke_linejoin="round")
    s.path(sparkle_path(0, 0, 26, 0.2), fill=GOLD[2], transform="rotate(45)")
    return s


@sprite("ui_gate_banner")
def gate_banner():
    """A passed gate's ribbon, 1000 x 150 on the canvas: a purple band with folded ends."""
    s = Svg(1000, 150)
    for side in (-1, 1):
        tail = [(side * 400, -40), (side * 496, -40), (side * 456, 0), (side * 496, 52), (side * 400, 52)]
        s.poly(tail, fill=PURPLE[1], stroke=INK, stroke_width=UI_LINE, stroke_linejoin="round")
    d = rrect_d(-440, -62, 880, 112, 22)
    s.path(d, fill=PURPLE[0])
    s.path(rrect_d(-440, 20, 880, 30, 14), fill=PURPLE[1])
    s.path(rrect_d(-420, -52, 840, 16, 8), fill=PURPLE[2], fill_opacity=0.8)
    s.path(rrect_d(-426, -48, 852, 90, 16), fill="none", stroke=GOLD[0], stroke_width=4)
    s.path(d, **outline_kw(UI_LINE))
    return s
