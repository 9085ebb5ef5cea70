#!/usr/bin/env python3
"""Draws the 75 hats and writes their table.

Each hat is one of fifteen shapes in one of five gem colours; from hat 38 on the hats are
gold hats, with a gold band, gold trims and a sparkle. Hats 37 and 74 grant three random
mutations and carry a question mark. Every hat is one SVG, 80 x 80 px (0.8 world units),
with its pivot at the middle of the brim, so the same file sits on the maggot's head slot
and fills the shop's grid cell.

    python3 tools/make_hats.py      # writes assets/sprites/hat_NN.svg and assets/data/hats.json

The card lists, health bonuses and set bonuses are the designers' numbers: change them
here and run the script again, or edit hats.json by hand and drop the script's output.
"""

import json
import os
import random

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPRITES = os.path.join(ROOT, "assets", "sprites")
DATA = os.path.join(ROOT, "assets", "data")

INK = "#2b1d2e"
CREAM = "#fff3dc"
GOLD = ("#ffd34d", "#e0a21c", "#fff2a8")

# base, shadow, highlight
PALETTES = [
    ("#d8394a", "#a3243a", "#f07a7f"),  # ruby
    ("#3fae5a", "#2a7f43", "#8ad88f"),  # emerald
    ("#3b7fd8", "#2a5aa3", "#8cc0f5"),  # sapphire
    ("#9a5bd0", "#6d3d9e", "#c89cf0"),  # amethyst
    ("#4a4550", "#2e2a33", "#8a8492"),  # onyx
]
THEMES = [  # eng, kor, rom, chs
    ("Ruby", "루비", "Rubin", "红宝石"),
    ("Emerald", "에메랄드", "Smarald", "翡翠"),
    ("Sapphire", "사파이어", "Safir", "蓝宝石"),
    ("Amethyst", "자수정", "Ametist", "紫水晶"),
    ("Onyx", "오닉스", "Onix", "黑玛瑙"),
]
# eng, kor, rom, chs, Romanian noun is feminine
SHAPES = [
    ("Top Hat", "실크햇", "Joben", "礼帽", False),
    ("Cap", "야구모자", "Şapcă", "棒球帽", True),
    ("Beanie", "비니", "Căciulă", "毛线帽", True),
    ("Cowboy Hat", "카우보이 모자", "Pălărie de cowboy", "牛仔帽", True),
    ("Crown", "왕관", "Coroană", "王冠", True),
    ("Helmet", "헬멧", "Cască", "头盔", True),
    ("Beret", "베레모", "Beretă", "贝雷帽", True),
    ("Fez", "페즈", "Fes", "土耳其帽", False),
    ("Witch Hat", "마녀 모자", "Pălărie de vrăjitoare", "女巫帽", True),
    ("Party Hat", "고깔모자", "Coif de petrecere", "派对帽", False),
    ("Bowler", "중절모", "Melon", "圆顶礼帽", False),
    ("Sombrero", "솜브레로", "Sombrero", "墨西哥草帽", False),
    ("Viking Helm", "바이킹 투구", "Coif viking", "维京头盔", False),
    ("Chef Hat", "요리사 모자", "Bonetă de bucătar", "厨师帽", True),
    ("Propeller Cap", "프로펠러 모자", "Şapcă cu elice", "螺旋桨帽", True),
]
FIRST_GOLD = 38
RANDOM_HATS = (37, 74)


def el(tag, fill, stroke=True, width=4, **attrs):
    a = " ".join(f'{k.replace("_", "-")}="{v}"' for k, v in attrs.items())
    s = f' stroke="{INK}" stroke-width="{width}" stroke-linejoin="round" stroke-linecap="round"' if stroke else ""
    return f'<{tag} {a} fill="{fill}"{s}/>'


def path(d, fill, stroke=True, width=4):
    return el("path", fill, stroke, width, d=d)


def shape_parts(shape, c, trim, gold):
    """The hat's drawing: a list of SVG elements, back to front. y = 0 is the brim."""
    base, shade, light = c
    t_base = GOLD[0] if gold else trim
    p = []
    if shape == 0:  # top hat
        p += [el("ellipse", shade, cx=0, cy=0, rx=32, ry=7),
              path("M-20 0 L-20 -34 Q0 -40 20 -34 L20 0 Z", base),
              path("M-20 -10 L20 -10 L20 -2 L-20 -2 Z", t_base),
              path("M-14 -32 L-10 -32 L-10 -14 L-14 -14 Z", light, False)]
    elif shape == 1:  # cap
        p += [path("M-24 0 Q-24 -30 0 -30 Q24 -30 24 0 Z", base),
              path("M14 -4 Q34 -6 38 2 Q26 6 14 4 Z", shade),
              el("circle", t_base, cx=0, cy=-30, r=4),
              path("M-14 -20 Q-8 -26 -2 -26", "none", True, 3)]
    elif shape == 2:  # beanie
        p += [path("M-24 0 Q-26 -32 0 -32 Q26 -32 24 0 Z", base),
              path("M-26 -8 L26 -8 L26 2 L-26 2 Z", shade),
              el("circle", t_base, cx=0, cy=-34, r=7),
              path("M-12 -12 L-12 -24 M0 -12 L0 -28 M12 -12 L12 -24", "none", True, 3)]
    elif shape == 3:  # cowboy hat
        p += [path("M-36 -4 Q-30 6 0 4 Q30 6 36 -4 Q30 0 0 -2 Q-30 0 -36 -4 Z", shade),
              path("M-18 -2 L-16 -26 Q-8 -30 0 -24 Q8 -30 16 -26 L18 -2 Z", base),
              path("M-17 -10 L17 -10 L18 -4 L-18 -4 Z", t_base)]
    elif shape == 4:  # crown
        p += [path("M-24 0 L-26 -28 L-13 -16 L0 -32 L13 -16 L26 -28 L24 0 Z", GOLD[0] if not gold else base),
              path("M-24 -6 L24 -6 L24 0 L-24 0 Z", shade),
              el("circle", light, cx=0, cy=-14, r=4), el("circle", light, cx=-13, cy=-10, r=3),
              el("circle", light, cx=13, cy=-10, r=3)]
    elif shape == 5:  # helmet
        p += [path("M-28 0 Q-28 -34 0 -34 Q28 -34 28 0 Z", base),
              path("M-32 -2 L32 -2 L32 4 L-32 4 Z", shade),
              path("M-3 -34 L3 -34 L3 -4 L-3 -4 Z", t_base, False),
              path("M-18 -24 Q-12 -30 -6 -30", "none", True, 3)]
    elif shape == 6:  # beret
        p += [path("M-30 -6 Q-34 -26 -4 -28 Q30 -28 28 -10 Q24 0 -4 0 Q-26 0 -30 -6 Z", base),
              path("M-18 -2 L18 -2 L18 4 L-18 4 Z", shade),
              path("M0 -28 L2 -36", "none", True, 4)]
    elif shape == 7:  # fez
        p += [path("M-18 2 L-14 -28 L14 -28 L18 2 Z", base),
              el("ellipse", shade, cx=0, cy=-28, rx=14, ry=4),
              path("M0 -28 Q8 -24 10 -10", "none", True, 3),
              el("circle", t_base, cx=10, cy=-8, r=4)]
    elif shape == 8:  # witch hat
        p += [el("ellipse", shade, cx=0, cy=0, rx=34, ry=7),
              path("M-18 -2 L-2 -36 Q4 -40 10 -34 L18 -2 Z", base),
              path("M-17 -10 L17 -10 L18 -3 L-18 -3 Z", t_base)]
    elif shape == 9:  # party hat
        p += [path("M-18 2 L0 -38 L18 2 Z", base),
              path("M-10 -16 L8 -26 M-14 -6 L12 -18", "none", True, 3),
              el("circle", t_base, cx=0, cy=-38, r=5)]
    elif shape == 10:  # bowler
        p += [el("ellipse", shade, cx=0, cy=0, rx=28, ry=6),
              path("M-20 -2 Q-22 -30 0 -30 Q22 -30 20 -2 Z", base),
              path("M-20 -10 L20 -10 L20 -4 L-20 -4 Z", t_base)]
    elif shape == 11:  # sombrero
        p += [path("M-38 0 Q-34 -8 -16 -6 L-12 -26 Q0 -32 12 -26 L16 -6 Q34 -8 38 0 Q20 8 0 6 Q-20 8 -38 0 Z", base),
              path("M-14 -12 L14 -12 L15 -7 L-15 -7 Z", t_base),
              el("circle", light, cx=-26, cy=-1, r=2.5), el("circle", light, cx=26, cy=-1, r=2.5)]
    elif shape == 12:  # viking helm
        p += [path("M-22 -6 Q-38 -12 -34 -34 Q-28 -20 -18 -18 Z", CREAM),
              path("M22 -6 Q38 -12 34 -34 Q28 -20 18 -18 Z", CREAM),
              path("M-22 0 Q-22 -30 0 -30 Q22 -30 22 0 Z", base),
              path("M-24 -4 L24 -4 L24 2 L-24 2 Z", t_base)]
    elif shape == 13:  # chef hat
        p += [path("M-16 0 L-16 -18 Q-30 -22 -22 -34 Q-14 -42 -4 -34 Q4 -44 14 -34 Q28 -32 18 -18 L16 0 Z", CREAM),
              path("M-16 -8 L16 -8 L16 0 L-16 0 Z", base)]
    else:  # propeller cap
        p += [path("M-24 0 Q-24 -28 0 -28 Q24 -28 24 0 Z", base),
              path("M-24 -2 L24 -2 L24 3 L-24 3 Z", shade),
              path("M0 -28 L0 -34", "none", True, 3),
              path("M-20 -38 Q-10 -30 0 -35 Q10 -40 20 -32 Q10 -28 0 -35 Q-10 -42 -20 -38 Z", t_base)]
    return p


def sparkle(x, y, r):
    d = f"M{x} {y - r} L{x + r * 0.3} {y - r * 0.3} L{x + r} {y} L{x + r * 0.3} {y + r * 0.3} L{x} {y + r} " \
        f"L{x - r * 0.3} {y + r * 0.3} L{x - r} {y} L{x - r * 0.3} {y - r * 0.3} Z"
    return path(d, GOLD[2], True, 2)


def question_mark():
    return path("M-6 -22 Q-6 -30 0 -30 Q7 -30 7 -23 Q7 -18 1 -15 L1 -10", "none", True, 6) + \
        f'<path d="M-6 -22 Q-6 -30 0 -30 Q7 -30 7 -23 Q7 -18 1 -15 L1 -10" fill="none" stroke="{CREAM}" stroke-width="3" stroke-linecap="round"/>' + \
        el("circle", CREAM, cx=1, cy=-5, r=2.5, width=2)


def hat_svg(h):
    shape, palette = h % 15, h // 15
    gold = h >= FIRST_GOLD
    parts = shape_parts(shape, PALETTES[palette], CREAM, gold)
    if gold:
        parts.append(sparkle(22, -30, 7))
    if h in RANDOM_HATS:
        parts.append(question_mark())
    body = "\n".join(parts)
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="80" height="80" viewBox="-40 -40 80 80">\n{body}\n</svg>\n'


def hat_name(h):
    shape, palette = h % 15, h // 15
    se, sk, sr, sc, fem = SHAPES[shape]
    te, tk, tr, tc = THEMES[palette]
    gold = h >= FIRST_GOLD
    if h in RANDOM_HATS:
        te, tk, tr, tc = "Mystery", "미스터리", ("misterioasă" if fem else "misterios"), "神秘"
        name = {"eng": f"{te} {se}", "kor": f"{tk} {sk}", "rom": f"{sr} {tr}", "chs": f"{tc}{sc}"}
    else:
        name = {"eng": f"{te} {se}", "kor": f"{tk} {sk}", "rom": f"{sr} {tr}", "chs": f"{tc}{sc}"}
    if gold:
        name = {"eng": "Golden " + name["eng"], "kor": "황금 " + name["kor"],
                "rom": name["rom"] + (" aurită" if fem else " aurit"), "chs": "黄金" + name["chs"]}
    return name


def hat_row(h, rng):
    gold = h >= FIRST_GOLD
    # Health grows along the numbers: 3% for the first hat, about 16% for the last normal
    # one; gold hats from 18% to 35%.
    if gold:
        hp = 0.18 + 0.17 * (h - FIRST_GOLD) / (74 - FIRST_GOLD)
    else:
        hp = 0.03 + 0.13 * h / (FIRST_GOLD - 1)
    # Cards: the first hats give none, later normal hats one, gold hats one or two.
    if h in RANDOM_HATS or h < 4:
        cards = []
    elif gold:
        cards = sorted(rng.sample(range(21), 2 if h >= 50 else 1))
    else:
        cards = [rng.randrange(21)]
    return {"name": hat_name(h), "sprite": f"hat_{h}", "cardAbilityNum": cards, "hpEfficient": round(hp, 3)}


# The set bonus rows walk through the maggot's upgrades 0..9 so that every kind of build
# has sets to chase; the amount grows with the set's hats.
def set_row(k):
    rows = [0, 3, 6, 1, 4, 2, 5, 7, 8, 9]
    amount = 0.05 + 0.01 * k
    return {"hatNum": [3 * k, 3 * k + 1, 3 * k + 2], "hatSetBonusNum": rows[k % 10], "hatSetBonusAmount": round(amount, 2)}


def main():
    rng = random.Random(15)
    for h in range(75):
        with open(os.path.join(SPRITES, f"hat_{h}.svg"), "w", encoding="utf-8") as f:
            f.write(hat_svg(h))
    table = {
        "//": "Written by tools/make_hats.py. Hats 0..37 are normal hats, 38..74 gold hats; 37 and 74 grant three random mutations. hpEfficient is a fraction (0.2 = +20% maximum health).",
        "hats": [hat_row(h, rng) for h in range(75)],
        "sets": [set_row(k) for k in range(25)],
    }
    with open(os.path.join(DATA, "hats.json"), "w", encoding="utf-8") as f:
        json.dump(table, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
