"""Shared pieces for generating machine art as asset descriptors (assets/FORMAT.md).

Primitive helpers, a small library of reel symbols drawn as vector recipes, and the
machine chrome (background, reel cabinet, lights, logo, pay table) parameterised by a
colour theme and a layout. Everything is deterministic: the same input writes the same
files byte for byte.
"""

import json
import math
import os

# ----------------------------------------------------------------- primitives


def n(v):
    """A number rounded for tidy JSON (whole numbers stay ints)."""
    if isinstance(v, bool):
        return v
    if isinstance(v, (int, float)):
        r = round(float(v), 2)
        return int(r) if r == int(r) else r
    return v


def _paint(d, fill=None, stroke=None, sw=None, alpha=None, shadow=None, **extra):
    if fill is not None:
        d["fill"] = fill
    if stroke is not None:
        d["stroke"] = stroke
    if sw is not None:
        d["strokeWidth"] = n(sw)
    if alpha is not None:
        d["alpha"] = n(alpha)
    if shadow is not None:
        d["shadow"] = shadow
    for k, v in extra.items():
        d[k] = v
    return d


def lin(x1, y1, x2, y2, stops):
    return {"linear": [n(x1), n(y1), n(x2), n(y2)], "stops": [[n(o), c] for o, c in stops]}


def rad(cx, cy, r, stops):
    return {"radial": [n(cx), n(cy), n(r)], "stops": [[n(o), c] for o, c in stops]}


def vgrad(y, h, stops):
    return lin(0, y, 0, y + h, stops)


def rect(x, y, w, h, r=None, **p):
    d = {"type": "rect", "x": n(x), "y": n(y), "w": n(w), "h": n(h)}
    if r:
        d["r"] = n(r)
    return _paint(d, **p)


def ell(cx, cy, rx, ry=None, **p):
    d = {"type": "ellipse", "cx": n(cx), "cy": n(cy), "rx": n(rx), "ry": n(rx if ry is None else ry)}
    return _paint(d, **p)


def poly(points, **p):
    d = {"type": "polygon", "points": [[n(x), n(y)] for x, y in points]}
    return _paint(d, **p)


def star(cx, cy, points, outer, inner, rotation=None, **p):
    d = {"type": "star", "cx": n(cx), "cy": n(cy), "points": points, "outer": n(outer), "inner": n(inner)}
    if rotation:
        d["rotation"] = n(rotation)
    return _paint(d, **p)


def path(d_, **p):
    return _paint({"type": "path", "d": d_}, **p)


def line(x1, y1, x2, y2, **p):
    return _paint({"type": "line", "x1": n(x1), "y1": n(y1), "x2": n(x2), "y2": n(y2)}, **p)


def label(x, y, text, size, fill="#ffffff", font="sans-bold", align="center", outline=None, **p):
    d = {"type": "label", "x": n(x), "y": n(y), "text": text, "font": font, "size": n(size), "align": align,
         "fill": fill}
    if outline:
        d["outline"] = {"color": outline[0], "width": n(outline[1])}
    return _paint(d, **p)


def clabel(x, cy, text, size, fill="#ffffff", **kw):
    """A label centred vertically on cy (the line is about 1.17 x size tall)."""
    return label(x, cy - size * 0.6, text, size, fill, **kw)


def group(items, translate=None, scale=None, rotate=None, alpha=None, clip=None, shadow=None):
    d = {"type": "group", "items": items}
    if translate is not None:
        d["translate"] = [n(translate[0]), n(translate[1])]
    if rotate:
        d["rotate"] = n(rotate)
    if scale is not None:
        d["scale"] = [n(scale[0]), n(scale[1])] if isinstance(scale, (list, tuple)) else n(scale)
    if alpha is not None:
        d["alpha"] = n(alpha)
    if clip is not None:
        d["clip"] = clip
    if shadow is not None:
        d["shadow"] = shadow
    return d


def shadow(dx=0, dy=3, blur=4, color="#00000080"):
    return {"dx": n(dx), "dy": n(dy), "blur": n(blur), "color": color}


def hexa(c, a):
    """Colour #RRGGBB with an alpha 0..1."""
    return c[:7] + "%02x" % max(0, min(255, int(round(a * 255))))


def mix(c1, c2, t):
    a = [int(c1[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join("%02x" % int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def lighten(c, t):
    return mix(c, "#ffffff", t)


def darken(c, t):
    return mix(c, "#000000", t)


# -------------------------------------------------------------------- symbols
#
# Each symbol is a list of primitives centred on (0, 0) inside about 128 x 104 units.

SEVEN_PTS = [(-40, -52), (40, -52), (40, -35), (3, 52), (-22, 52), (13, -31), (-40, -31)]


def seven(light, mid, dark, edge="#ffd54a", outline="#2a0800", glow=None):
    items = []
    if glow:
        items.append(ell(0, 0, 58, 56, fill=rad(0, 0, 58, [(0, hexa(glow, 0.45)), (1, hexa(glow, 0))])))
    items += [
        poly(SEVEN_PTS, stroke=outline, sw=10, join="round"),
        poly(SEVEN_PTS, fill=lin(0, -52, 0, 52, [(0, light), (0.45, mid), (1, dark)]), stroke=edge, sw=4,
             join="round", shadow=shadow(0, 3, 4)),
        rect(-35, -48, 70, 6, r=3, fill="#ffffff", alpha=0.4),
        star(28, -42, 4, 11, 2.5, fill="#ffffff"),
    ]
    return items


def bar_stack(count, light, mid, dark, edge="#ffd54a", text="#ffffff", outline="#1a0a00"):
    hs = {1: 46, 2: 34, 3: 28}[count]
    gap = {1: 0, 2: 7, 3: 5}[count]
    total = count * hs + (count - 1) * gap
    y = -total / 2
    items = []
    for _ in range(count):
        items.append(rect(-60, y, 120, hs, r=8, fill=lin(0, y, 0, y + hs, [(0, light), (0.5, mid), (1, dark)]),
                          stroke=edge, sw=3, shadow=shadow(0, 3, 3)))
        items.append(rect(-54, y + 3, 108, hs * 0.28, r=4, fill="#ffffff", alpha=0.22))
        items.append(clabel(0, y + hs / 2 + 1, "BAR", hs * 0.66, text, font="condensed-bold",
                            outline=(outline, 2.5)))
        y += hs + gap
    return items


def cherry(red="#e0102a", dark="#6a0010", stem="#2f6a10", leaf="#48a020"):
    items = [
        path("M -22 18 Q -18 -20 10 -44", cap="round", stroke=stem, sw=6),
        path("M 24 22 Q 22 -18 10 -44", cap="round", stroke=stem, sw=6),
        path("M 10 -44 Q 40 -58 52 -34 Q 30 -30 10 -44 Z", fill=lin(10, -50, 52, -34, [(0, "#9ae060"), (1, leaf)]),
             stroke="#1f4a08", sw=1.5),
    ]
    for cx, cy in ((-24, 22), (24, 26)):
        items.append(ell(cx, cy, 25, fill=rad(cx - 8, cy - 9, 32, [(0, "#ff9aa0"), (0.45, red), (1, dark)]),
                         stroke="#3a0008", sw=2, shadow=shadow(0, 3, 3)))
        items.append(ell(cx - 9, cy - 9, 7, 5, fill="#ffffff", alpha=0.55))
    return items


def _deco(kind):
    """Decorations behind (or above) a badge: wings, flames, a crown or lightning bolts."""
    if kind == "wings":
        out = []
        for sgn in (-1, 1):
            for i, (dy, ln) in enumerate(((-30, 30), (-14, 28), (2, 24), (16, 18))):
                x0 = sgn * 30
                out.append(path("M %g %g Q %g %g %g %g Q %g %g %g %g Z" % (
                    x0, dy, x0 + sgn * ln * 0.7, dy - 16, x0 + sgn * ln, dy - 10 + i * 3,
                    x0 + sgn * ln * 0.6, dy + 6, x0, dy + 12),
                    fill=lin(0, dy - 16, 0, dy + 12, [(0, "#ffffff"), (1, "#ffd070")]), stroke="#8a5a00", sw=1.4))
        return out
    if kind == "flames":
        out = []
        for x, h, w in ((-44, 50, 16), (-24, 64, 18), (0, 70, 20), (24, 64, 18), (44, 50, 16)):
            out.append(path("M %g 6 Q %g %g %g %g Q %g %g %g 6 Z" % (
                x - w, x - w * 1.1, -h * 0.45, x, -h, x + w * 1.1, -h * 0.45, x + w),
                fill=lin(0, -h, 0, 6, [(0, "#fff27a"), (0.45, "#ff8a1a"), (1, "#c02000")]), stroke="#8a1a00",
                sw=1.2))
        return out
    if kind == "crown":
        pts = [(-30, -38), (-34, -64), (-17, -50), (0, -70), (17, -50), (34, -64), (30, -38)]
        return [poly(pts, fill=lin(0, -70, 0, -38, [(0, "#fff6b0"), (0.5, "#ffc828"), (1, "#9a6000")]),
                     stroke="#6a3a00", sw=1.5, join="round", shadow=shadow(0, 2, 3)),
                ell(0, -70, 4.5, fill="#ff3a5a", stroke="#6a0010", sw=1),
                ell(-34, -64, 3.5, fill="#5ce8ff", stroke="#0a4a6a", sw=1),
                ell(34, -64, 3.5, fill="#5ce8ff", stroke="#0a4a6a", sw=1)]
    if kind == "bolts":
        out = []
        for sgn in (-1, 1):
            out.append(poly([(sgn * 36, -54), (sgn * 64, -20), (sgn * 50, -18), (sgn * 66, 14), (sgn * 34, -22),
                             (sgn * 48, -24)], fill=lin(0, -54, 0, 14, [(0, "#fff6b0"), (1, "#ffb020")]),
                            stroke="#5a3000", sw=1.5, join="round", shadow=shadow(0, 2, 2)))
        return out
    return []


def badge(big, ribbon, c1, c2, ring=("#fff6b0", "#ffc828", "#8a5a00"), text="#fff2a0", rtext="#ffffff",
          rfill=("#ff5a6a", "#b0081e"), font="serif-bold", big_size=None, deco=None):
    """A round starburst badge with a big caption (a multiplier) and a ribbon (WILD), with an
    optional decoration behind or above it."""
    size = big_size or (44 if len(big) <= 2 else 34 if len(big) == 3 else 28)
    items = [
        star(0, -6, 18, 57, 47, fill=lin(0, -63, 0, 51, [(0, ring[0]), (0.5, ring[1]), (1, ring[2])]),
             stroke=darken(ring[2], 0.3), sw=1.5, shadow=shadow(0, 3, 4)),
        ell(0, -6, 42, fill=rad(-12, -20, 56, [(0, lighten(c1, 0.35)), (0.5, c1), (1, c2)]), stroke=ring[1], sw=3),
        ell(-12, -28, 20, 9, fill="#ffffff", alpha=0.25),
        clabel(0, -9, big, size, text, font=font, outline=(darken(c2, 0.5), 3)),
    ]
    if ribbon:
        items += [
            poly([(-64, 20), (-50, 30), (-64, 40), (-44, 40), (-44, 20)], fill=darken(rfill[1], 0.3)),
            poly([(64, 20), (50, 30), (64, 40), (44, 40), (44, 20)], fill=darken(rfill[1], 0.3)),
            rect(-52, 15, 104, 26, r=4, fill=lin(0, 15, 0, 41, [(0, rfill[0]), (1, rfill[1])]),
                 stroke=ring[1], sw=2, shadow=shadow(0, 2, 3)),
            clabel(0, 28.5, ribbon, 19, rtext, font="condensed-bold", outline=(darken(rfill[1], 0.5), 2)),
        ]
    if deco == "crown":
        return [group(items, translate=(0, 8), scale=0.86)] + _deco(deco)
    if deco:
        return _deco(deco) + [group(items, translate=(0, 4), scale=0.84)]
    return items


def gem(light, mid, dark, edge="#ffffff", caption=None, ctext="#ffffff", coutline="#001020", wide=60):
    """A cut gem (diamond or ruby), optionally with a caption across it."""
    w = wide
    top, girdle, bottom = -42, -14, 50
    outer = [(-w * 0.55, top), (w * 0.55, top), (w, girdle), (0, bottom), (-w, girdle)]
    items = [
        poly(outer, fill=lin(0, top, 0, bottom, [(0, light), (0.5, mid), (1, dark)]), stroke=edge, sw=3,
             join="round", shadow=shadow(0, 4, 5)),
        poly([(-w * 0.55, top), (-w * 0.2, girdle), (-w, girdle)], fill=lighten(mid, 0.35), alpha=0.8),
        poly([(w * 0.55, top), (w * 0.2, girdle), (w, girdle)], fill=darken(mid, 0.15), alpha=0.8),
        poly([(-w * 0.2, girdle), (w * 0.2, girdle), (0, bottom)], fill=lighten(mid, 0.2), alpha=0.7),
        poly([(-w * 0.55, top), (w * 0.55, top), (w * 0.2, girdle), (-w * 0.2, girdle)], fill=lighten(light, 0.3),
             alpha=0.75),
        poly([(-w, girdle), (-w * 0.2, girdle), (0, bottom)], fill=darken(mid, 0.25), alpha=0.5),
        line(-w, girdle, w, girdle, stroke=hexa(edge, 0.8), sw=1.5),
        star(-w * 0.35, top + 8, 4, 12, 2.5, fill="#ffffff"),
        star(w * 0.5, girdle + 14, 4, 8, 2, fill="#ffffff", alpha=0.8),
    ]
    if caption:
        items.append(clabel(0, -2, caption, 24 if len(caption) <= 4 else 19, ctext, font="serif-bold",
                            outline=(coutline, 3)))
    return items


def mult_plate(text, c1, c2, edge="#ffd54a", textc="#ffffff", sub=None):
    """A multiplier symbol: a bevelled shield with a big "3X"."""
    size = 50 if len(text) <= 2 else 40
    items = [
        rect(-58, -46, 116, 92, r=20, fill=lin(0, -46, 0, 46, [(0, lighten(c1, 0.3)), (0.5, c1), (1, c2)]),
             stroke=edge, sw=4, shadow=shadow(0, 4, 5)),
        rect(-50, -40, 100, 30, r=14, fill="#ffffff", alpha=0.22),
        clabel(0, -2 if sub else 2, text, size, textc, font="serif-bold", outline=(darken(c2, 0.5), 3.5)),
    ]
    if sub:
        items.append(clabel(0, 34, sub, 13, edge, font="condensed-bold", outline=(darken(c2, 0.6), 1.5)))
    items.append(star(40, -32, 4, 10, 2.2, fill="#ffffff"))
    return items


def seven_bar(light, mid, dark, plate=("#5a6a80", "#1a2030"), edge="#ffd54a"):
    """A seven standing on a BAR plate (a symbol that counts among sevens and bars)."""
    items = [rect(-60, 14, 120, 34, r=8, fill=lin(0, 14, 0, 48, [(0, plate[0]), (1, plate[1])]), stroke=edge, sw=3,
                  shadow=shadow(0, 3, 3)),
             clabel(0, 31.5, "BAR", 24, "#ffffff", font="condensed-bold", outline=("#000000", 2))]
    items.append(group(seven(light, mid, dark, edge=edge), translate=(0, -14), scale=0.62))
    return items


def _main_colour(p, default):
    f = p.get("fill")
    if isinstance(f, str):
        return f[:7]
    if isinstance(f, dict):
        stops = f["stops"]
        return stops[len(stops) // 2][1][:7]
    if isinstance(p.get("stroke"), str):
        return p["stroke"][:7]
    return default


def blur_copies(items, color, spread=(-13, 0, 13), blur=6, alpha=(0.5, 0.85, 0.5)):
    """A vertical motion smear of a symbol: each part's silhouette in its own colour, blurred,
    at a few vertical offsets (drawn off to the side and brought back by its shadow)."""
    out = []
    for p in items:
        if p.get("type") == "line" or p.get("alpha", 1) < 0.5 or p.get("type") == "star":
            continue
        c = color if p.get("type") == "group" else _main_colour(p, color)
        if p.get("type") == "label":
            c = mix(c, color, 0.5)
        for dy, a in zip(spread, alpha):
            out.append(group([group([p], translate=(1000, 0))],
                             shadow={"dx": -1000, "dy": n(dy), "blur": blur, "color": hexa(c, a)}))
    return out


# ------------------------------------------------------------------- writing


def write_json(root, kind, name, data):
    os.makedirs(os.path.join(root, kind), exist_ok=True)
    with open(os.path.join(root, kind, name + ".json"), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def fmt_amount(v):
    if isinstance(v, float) and v != int(v):
        return ("%g" % v)
    return "{:,}".format(int(v))
