"""Small helpers for writing asset descriptors: paints, primitives, symbol recipes.

Every function returns plain dicts/lists in the format of assets/FORMAT.md. Numbers are rounded to two
decimals so the generated JSON is stable from run to run.
"""

import json
import math
import os


def r2(v):
    """Round a number to two decimals (ints stay ints)."""
    if isinstance(v, float):
        v = round(v, 2)
        if v == int(v):
            return int(v)
    return v


def clean(o):
    if isinstance(o, dict):
        return {k: clean(v) for k, v in o.items()}
    if isinstance(o, list):
        return [clean(v) for v in o]
    return r2(o)


def write(path, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(clean(obj), f, ensure_ascii=True, separators=(", ", ": "))
        f.write("\n")


# ---------------------------------------------------------------- paints

def lin(x1, y1, x2, y2, stops):
    return {"linear": [x1, y1, x2, y2], "stops": [[s, c] for s, c in stops]}


def vlin(y1, y2, stops):
    return lin(0, y1, 0, y2, stops)


def rad(cx, cy, r, stops):
    return {"radial": [cx, cy, r], "stops": [[s, c] for s, c in stops]}


def shadow(dy=3, blur=4, color="#00000080", dx=0):
    return {"dx": dx, "dy": dy, "blur": blur, "color": color}


GOLD = [(0, "#fff7c2"), (0.3, "#ffd54a"), (0.55, "#c8901a"), (0.8, "#ffe27a"), (1, "#9a6a08")]
SILVER = [(0, "#ffffff"), (0.3, "#dfe6ef"), (0.55, "#8a94a4"), (0.8, "#e8eef6"), (1, "#4a5260")]


# ---------------------------------------------------------------- primitives

def rect(x, y, w, h, fill=None, r=None, **kw):
    p = {"type": "rect", "x": x, "y": y, "w": w, "h": h}
    if r is not None:
        p["r"] = r
    if fill is not None:
        p["fill"] = fill
    p.update(kw)
    return p


def ellipse(cx, cy, rx, ry=None, fill=None, **kw):
    p = {"type": "ellipse", "cx": cx, "cy": cy, "rx": rx, "ry": rx if ry is None else ry}
    if fill is not None:
        p["fill"] = fill
    p.update(kw)
    return p


def poly(points, fill=None, **kw):
    p = {"type": "polygon", "points": [[x, y] for x, y in points]}
    if fill is not None:
        p["fill"] = fill
    p.update(kw)
    return p


def star(cx, cy, points, outer, inner, fill=None, **kw):
    p = {"type": "star", "cx": cx, "cy": cy, "points": points, "outer": outer, "inner": inner}
    if fill is not None:
        p["fill"] = fill
    p.update(kw)
    return p


def path(d, fill=None, **kw):
    p = {"type": "path", "d": d}
    if fill is not None:
        p["fill"] = fill
    p.update(kw)
    return p


def line(x1, y1, x2, y2, stroke, width=1, **kw):
    p = {"type": "line", "x1": x1, "y1": y1, "x2": x2, "y2": y2, "stroke": stroke, "strokeWidth": width}
    p.update(kw)
    return p


def label(text, x, cy, size, fill="#ffffff", font="sans-bold", align="center", outline=None, **kw):
    """A caption whose line is vertically centred on cy."""
    p = {"type": "label", "x": x, "y": cy - 0.585 * size, "text": text, "font": font, "size": size,
         "align": align, "fill": fill}
    if outline:
        p["outline"] = {"color": outline[0], "width": outline[1]}
    p.update(kw)
    return p


def group(items, translate=None, scale=None, rotate=None, alpha=None, clip=None, **kw):
    g = {"type": "group", "items": items}
    if translate is not None:
        g["translate"] = list(translate)
    if rotate is not None:
        g["rotate"] = rotate
    if scale is not None:
        g["scale"] = scale if not isinstance(scale, tuple) else list(scale)
    if alpha is not None:
        g["alpha"] = alpha
    if clip is not None:
        g["clip"] = clip
    g.update(kw)
    return g


def glow(cx, cy, rx, ry, color, a0="70"):
    return ellipse(cx, cy, rx, ry, fill=rad(cx, cy, max(rx, ry), [(0, color + a0), (1, color + "00")]))


def rays(cx, cy, n, length, width_deg, color, a0="30", start=0):
    out = []
    for i in range(n):
        a = math.radians(start + i * 360.0 / n)
        b = math.radians(width_deg)
        p1 = (cx + length * math.cos(a - b / 2), cy + length * math.sin(a - b / 2))
        p2 = (cx + length * math.cos(a + b / 2), cy + length * math.sin(a + b / 2))
        out.append(poly([(cx, cy), p1, p2], fill=rad(cx, cy, length, [(0, color + a0), (1, color + "00")])))
    return out


def bulb(cx, cy, r, on=True, hue=("#fff27a", "#ffb000", "#a86a00")):
    """A marquee bulb; lit bulbs carry a halo."""
    items = []
    if on:
        items.append(ellipse(cx, cy, r * 2.4, fill=rad(cx, cy, r * 2.4, [(0, "#fff2a0a0"), (1, "#ffd04000")])))
        fill = rad(cx - r * 0.3, cy - r * 0.3, r * 1.3, [(0, "#ffffff"), (0.35, hue[0]), (0.8, hue[1]), (1, hue[2])])
    else:
        fill = rad(cx - r * 0.3, cy - r * 0.3, r * 1.3, [(0, "#c8b890"), (0.5, "#7a6040"), (1, "#3a2810")])
    items.append(ellipse(cx, cy, r, fill=fill, stroke="#4a2800", strokeWidth=0.8))
    return items


# ---------------------------------------------------------------- symbols
# Every recipe draws one symbol centred on (0, 0), about 120 wide and 100 high.

SEVEN = [(-44.1, -65.1), (44.1, -65.1), (44.1, -44.1), (2.1, 65.1), (-27.3, 65.1), (12.6, -39.9), (-44.1, -39.9)]


def sym_seven(stops, edge="#3a1000", rim="#ffd54a", halo="#ffe27a", sc=0.8):
    pts = [(x * sc, y * sc) for x, y in SEVEN]
    return [
        glow(0, 0, 56, 54, halo),
        poly(pts, stroke=edge, strokeWidth=10, join="round"),
        poly(pts, fill=vlin(-53, 53, stops), stroke=rim, strokeWidth=4, join="round", shadow=shadow()),
        rect(-31, -49, 64, 7, r=3, fill="#ffffff", alpha=0.35),
        star(25, -42, 4, 11, 2.6, fill="#ffffff"),
    ]


def sym_flame7(stops=((0, "#fff6b0"), (0.4, "#ff9a1a"), (1, "#b01000"))):
    flames = []
    for dx, h, w in ((-34, 62, 22), (-12, 74, 24), (12, 70, 24), (34, 58, 20)):
        d = "M %s 40 Q %s 0 %s %s Q %s -8 %s 40 Z" % (dx - w, dx - w - 6, dx, -h + 10, dx + w + 6, dx + w)
        flames.append(path(d, fill=vlin(-h, 40, [(0, "#ffe070"), (0.5, "#ff6a00c0"), (1, "#ff200000")])))
    return [glow(0, 0, 62, 58, "#ff7a22", "90")] + flames + sym_seven(list(stops), edge="#3a0000", rim="#fff0a0",
                                                                     halo="#ff9a40", sc=0.72) + [
        rect(-38, 30, 76, 20, r=8, fill=vlin(30, 50, [(0, "#ffffff"), (1, "#ffd54a")]), stroke="#6a1000",
             strokeWidth=2),
        label("WILD", 0, 40, 15, fill="#b01000", font="condensed-bold"),
    ]


def sym_bar(n, stops, text="#ffffff", edge="#1a1a1a", word="BAR"):
    items = []
    h = {1: 34, 2: 27, 3: 22}[n]
    gap = 6
    total = n * h + (n - 1) * gap
    y = -total / 2
    for i in range(n):
        items.append(rect(-56, y, 112, h, r=6, fill=vlin(y, y + h, stops), stroke=edge, strokeWidth=2.5,
                          shadow=shadow(2, 3)))
        items.append(rect(-50, y + 3, 100, h * 0.28, r=3, fill="#ffffff", alpha=0.3))
        items.append(label(word, 0, y + h / 2 + 1, h * 0.62, fill=text, font="condensed-bold",
                           outline=(edge, 1.5)))
        y += h + gap
    return [glow(0, 0, 62, 50, "#ffffff", "40")] + items


def sym_cherry(c1="#ff4a4a", c2="#8a0000"):
    def berry(cx, cy, r):
        return [ellipse(cx, cy, r, fill=rad(cx - r * 0.35, cy - r * 0.35, r * 1.4, [(0, "#ffd0d0"), (0.25, c1), (1, c2)]),
                        stroke="#3a0000", strokeWidth=2, shadow=shadow(2, 3)),
                ellipse(cx - r * 0.35, cy - r * 0.4, r * 0.28, r * 0.18, fill="#ffffff", alpha=0.7)]
    return [glow(0, 0, 58, 54, "#ff6a6a", "50"),
            path("M -22 18 Q -14 -18 10 -42", stroke="#2a5a10", strokeWidth=5, cap="round"),
            path("M 24 22 Q 22 -16 10 -42", stroke="#2a5a10", strokeWidth=5, cap="round"),
            path("M 10 -42 Q 30 -58 50 -40 Q 30 -32 10 -42 Z", fill=vlin(-56, -34, [(0, "#9aff6a"), (1, "#2a8a10")]),
                 stroke="#1a4a08", strokeWidth=1.5)] + berry(-24, 24, 22) + berry(26, 28, 22)


def sym_bell(stops=((0, "#fff7c2"), (0.4, "#ffd54a"), (1, "#9a6a08"))):
    return [glow(0, 0, 58, 54, "#ffe27a", "60"),
            ellipse(0, 40, 12, fill="#9a6a08", stroke="#4a2800", strokeWidth=2),
            path("M -44 34 Q -40 -4 -26 -28 Q -14 -48 0 -48 Q 14 -48 26 -28 Q 40 -4 44 34 Z",
                 fill=lin(-44, 0, 44, 0, list(stops)), stroke="#5a3a00", strokeWidth=3, shadow=shadow()),
            rect(-50, 30, 100, 12, r=6, fill=vlin(30, 42, [(0, "#ffe27a"), (1, "#a86e00")]), stroke="#5a3a00",
                 strokeWidth=2),
            ellipse(0, -50, 7, fill="#ffd54a", stroke="#5a3a00", strokeWidth=2),
            path("M -22 -24 Q -28 0 -30 24", stroke="#ffffff", strokeWidth=5, cap="round", alpha=0.45)]


def sym_diamond(c1="#bff8ff", c2="#20a8e0", c3="#0a3a8a"):
    top = -40
    return [glow(0, 0, 60, 54, c1, "70"),
            poly([(-54, -14), (-30, top), (30, top), (54, -14), (0, 46)], fill=vlin(top, 46, [(0, c1), (0.45, c2), (1, c3)]),
                 stroke="#ffffff", strokeWidth=2.5, join="round", shadow=shadow()),
            poly([(-54, -14), (54, -14), (0, 46)], fill="#00000030"),
            poly([(-30, top), (-12, -14), (12, -14), (30, top)], fill="#ffffff50"),
            line(-12, -14, 0, 46, "#ffffff80", 1.5), line(12, -14, 0, 46, "#ffffff80", 1.5),
            line(-54, -14, 54, -14, "#ffffffa0", 1.5),
            star(-26, -30, 4, 12, 2.5, fill="#ffffff")]


def sym_star(c1="#fff7a0", c2="#ff9a00", edge="#7a3a00"):
    return [glow(0, 0, 60, 56, "#ffe27a", "70"),
            star(0, 2, 5, 52, 23, fill=rad(-8, -8, 60, [(0, "#ffffff"), (0.3, c1), (1, c2)]), stroke=edge,
                 strokeWidth=3, join="round", shadow=shadow()),
            star(0, 2, 5, 30, 13, fill="#ffffff", alpha=0.35)]


def sym_badge(top, mid, c1, c2, edge="#2a1000", ring=GOLD, sub=None):
    """A round wild / multiplier badge: a rim, a coloured face, a big caption."""
    items = [glow(0, 0, 62, 58, c1, "90"),
             star(0, 0, 16, 58, 46, fill=rad(0, 0, 58, [(0, "#ffffff"), (0.6, c1), (1, c2)]), alpha=0.9),
             ellipse(0, 0, 44, fill=lin(-44, -44, 44, 44, ring), stroke=edge, strokeWidth=2.5, shadow=shadow()),
             ellipse(0, 0, 37, fill=rad(-10, -12, 50, [(0, "#ffffff"), (0.25, c1), (1, c2)]), stroke=edge,
                     strokeWidth=1.5)]
    if top:
        items.append(label(top, 0, -18, 14, fill="#ffffff", font="condensed-bold", outline=(edge, 2)))
    size = 30 if len(mid) <= 2 else (25 if len(mid) == 3 else 21)
    items.append(label(mid, 0, 6 if top else 1, size, fill="#fff6c0", font="serif-bold", outline=(edge, 3)))
    if sub:
        items.append(rect(-40, 28, 80, 20, r=9, fill=vlin(28, 48, [(0, "#ffffff"), (1, "#ffd54a")]), stroke=edge,
                          strokeWidth=2))
        items.append(label(sub, 0, 38, 14, fill=c2, font="condensed-bold"))
    return items


def sym_bolt(c1="#fffbd0", c2="#ffd000", c3="#c07000", edge="#3a2000"):
    pts = [(-6, -52), (30, -52), (6, -10), (30, -10), (-22, 54), (-6, 6), (-30, 6)]
    return [glow(0, 0, 60, 58, "#8ad8ff", "90")] + rays(0, 0, 8, 62, 10, "#d0f0ff", "50", 22) + [
        poly(pts, stroke=edge, strokeWidth=8, join="round"),
        poly(pts, fill=vlin(-52, 54, [(0, c1), (0.5, c2), (1, c3)]), stroke="#ffffff", strokeWidth=2.5, join="round",
             shadow=shadow()),
    ]


def sym_zeus():
    """Zeus's wild: a laurel-crowned bolt on a storm-blue medal."""
    items = sym_badge(None, "", "#6a8aff", "#0a0a5a", ring=GOLD)
    leaves = []
    for side in (-1, 1):
        for i in range(5):
            a = math.radians(110 + i * 24) if side < 0 else math.radians(70 - i * 24)
            cx, cy = 41 * math.cos(a), 41 * math.sin(a)
            leaves.append(group([ellipse(0, 0, 8, 4, fill=vlin(-4, 4, [(0, "#e0ffa0"), (1, "#3a9a10")]),
                                         stroke="#1a4a08", strokeWidth=1)],
                                translate=(cx, cy), rotate=math.degrees(a) + 90))
    pts = [(-4, -34), (18, -34), (4, -6), (18, -6), (-14, 36), (-4, 4), (-18, 4)]
    return items + leaves + [poly(pts, fill=vlin(-34, 36, [(0, "#ffffff"), (0.5, "#ffe27a"), (1, "#ff9a00")]), stroke="#3a2000",
                         strokeWidth=2.5, join="round", shadow=shadow(2, 3)),
                    rect(-34, 30, 68, 20, r=9, fill=vlin(30, 50, [(0, "#ffffff"), (1, "#ffd54a")]), stroke="#2a1000",
                         strokeWidth=2),
                    label("WILD", 0, 40, 14, fill="#0a0a5a", font="condensed-bold")]


def sym_plum(c1="#d08aff", c2="#4a0a7a"):
    return [glow(0, 0, 56, 52, "#c070ff", "50"),
            ellipse(0, 8, 40, 38, fill=rad(-12, -6, 50, [(0, "#ffe0ff"), (0.3, c1), (1, c2)]), stroke="#2a0040",
                    strokeWidth=2.5, shadow=shadow()),
            path("M 0 -30 Q 4 -44 14 -50", stroke="#3a2000", strokeWidth=4, cap="round"),
            path("M 4 -38 Q 26 -56 40 -36 Q 20 -30 4 -38 Z", fill="#4aba2a", stroke="#1a4a08", strokeWidth=1.5),
            ellipse(-14, -6, 8, 12, fill="#ffffff", alpha=0.45)]


def symbol(kind):
    return SYMBOLS[kind]()


SYMBOLS = {}


def register(name, fn):
    SYMBOLS[name] = fn


def main_colour(p):
    """The colour that best stands for a primitive, for its blurred copy."""
    f = p.get("fill")
    if isinstance(f, str):
        return f[:7]
    if isinstance(f, dict):
        stops = f["stops"]
        return stops[len(stops) // 2][1][:7]
    st = p.get("stroke")
    if isinstance(st, str):
        return st[:7]
    return None


def blurred(items, blur):
    """Each primitive replaced by its soft shadow alone (the shape itself is moved far off and clipped)."""
    out = []
    for p in items:
        if p.get("type") == "group":
            inner = blurred(p["items"], blur)
            if inner:
                g = {k: v for k, v in p.items() if k not in ("items", "clip")}
                g["items"] = inner
                out.append(g)
            continue
        c = main_colour(p)
        if c is None:
            continue
        q = dict(p)
        q["shadow"] = {"dx": -1000, "dy": 0, "blur": blur, "color": c}
        out.append(group([q], translate=(1000, 0)))
    return out


def blur_copies(items, ch, spread=0.06, stretch=1.1, ghosts=1, soft=7):
    """A motion-blurred rendering of a symbol: a soft copy stretched along the reel, with trailing ghosts
    `spread` of a cell apart, fainter the further they trail."""
    smear = blurred(items, soft)
    out = []
    for k in range(ghosts, 0, -1):
        a = 0.4 / k
        for sign in (-1, 1):
            out.append(group(smear, translate=(0, sign * k * ch * spread), scale=[1, stretch], alpha=a))
    out.append(group(smear, scale=[1, stretch + 0.08], alpha=0.85))
    return out
