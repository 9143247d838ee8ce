"""Machine chrome and screen assembly for three-reel machines.

A machine is described by a dict (see families67.py): its name, title, theme colours,
layout, reel geometry, strip maps, symbol recipes and pay-table rows. `build(machine)`
returns {(kind, name): descriptor} for the screen and all of its clips.

Reel geometry: a strip of M cells of 196 units rests on stop position p at
y = anchor - p * 196 (modulo M * 196) and is seen through a 266-high window whose top is
the strip's y at entry (the anchor: entry stop 0). Symbol p is drawn centred at local
y = payY - anchor + 196 p (mod the strip length), so a reel resting on p shows it centred
on the pay line payY, and a half-stop p + 0.5 shows the gap between cells p and p + 1.
"""

import math

from slotart import (blur_copies, clabel, darken, ell, fmt_amount, group, hexa, label, lighten, lin, line, n,
                     path, poly, rad, rect, shadow, star, vgrad)

CELL = 196
WIN_H = 266
STRIP_W = 144

# Vertical layouts: "wide" keeps the reels at 385 (the engine's anchor), "coin" lifts them
# to 345 for the three-coin machines and puts a legend banner under them.
LAYOUTS = {
# "rim" is the marquee's metal rim, "title" the largest title size, "sub" the tagline pill's centre above
# the marquee's bottom: the thin marquee of "coin" keeps its title and tagline inside its plate.
    "wide": {"marquee": (92, 178), "logo": 127, "panels": (183, 366), "cabinet": (368, 662), "legend": None,
             "panel": (210, 182, 1.0), "rim": 9, "title": 46, "sub": 15},
    "coin": {"marquee": (88, 156), "logo": 113, "panels": (159, 334), "cabinet": (334, 622),
             "legend": (626, 662), "panel": (202, 159, 0.94), "rim": 5, "title": 30, "sub": 15},
}

# The win clips' tiles are drawn at most WIN_ART wide, whatever their nominal size (which the wild reveal
# sizes them by): the pulse grows a clip to 1.2 times about its centre at 66 and 414, beside the screen's
# edges. The strips draw their symbols at the tiles' scale, so a win clip shows its reel's symbol as it was.
WIN_ART = 108


def win_tile(m):
    """The drawn size of the win clips' tiles and the scale of the symbol on them."""
    bw, bh = m["winSize"]
    tw = min(bw, WIN_ART)
    th = bh * tw / bw
    return tw, th, min((tw - 4) / 128.0, (th - 3) / 104.0)


def geometry(m):
    lay = LAYOUTS[m["layout"]]
    xs = [c - STRIP_W / 2 for c in m["centres"]]
    return dict(lay, anchor=m["anchor"], payY=m["payY"], xs=xs, centres=m["centres"],
                L=m["cells"] * CELL, M=m["cells"], sym=win_tile(m)[2])


# ------------------------------------------------------------------ background


def metal_stops(t):
    return [(0, t["metal"][0]), (0.3, t["metal"][1]), (0.55, t["metal"][2]), (0.8, t["metal"][1]),
            (1, t["metal"][3])]


def background(m, g):
    t = m["theme"]
    my0, my1 = g["marquee"]
    py0, py1 = g["panels"]
    cy0, cy1 = g["cabinet"]
    items = [rect(0, 0, 480, 800, fill=vgrad(0, 800, [(0, t["bg"][0]), (0.45, t["bg"][1]), (1, t["bg"][2])]))]
    # Soft rays behind the marquee.
    rays = []
    for i in range(14):
        a0 = math.radians(i * 360 / 14)
        a1 = a0 + math.radians(6)
        r = 900
        cx, cy = 240, my0 + 40
        rays.append(poly([(cx, cy), (cx + r * math.cos(a0), cy - r * math.sin(a0)),
                          (cx + r * math.cos(a1), cy - r * math.sin(a1))], fill=t["ray"]))
    items.append(group(rays, alpha=0.08))
    # Top bar.
    items += [
        rect(50, 5, 328, 38, r=19, fill=vgrad(5, 38, [(0, darken(t["deep"], 0.55)), (1, darken(t["deep"], 0.2))]),
             stroke=t["gold"], sw=2),
        rect(6, 50, 108, 30, r=15, fill=vgrad(50, 30, [(0, darken(t["deep"], 0.55)), (1, darken(t["deep"], 0.2))]),
             stroke=t["gold"], sw=1.5),
        ell(70, 24, 17, fill=rad(65, 19, 25, [(0, "#fff8c8"), (0.45, "#ffcf2a"), (1, "#a36a00")]), stroke="#7a4a00",
            sw=1.2),
        star(70, 24, 5, 8.5, 3.7, fill="#fff4b0", stroke="#b07a10", sw=0.8),
        rect(0, 86, 480, 3, fill=vgrad(86, 3, [(0, darken(t["gold"], 0.3)), (0.5, lighten(t["gold"], 0.5)),
                                                (1, darken(t["gold"], 0.4))])),
    ]
    # Marquee box: metal rim, deep inside.
    items += [
        rect(6, my0, 468, my1 - my0, r=16, fill=vgrad(my0, my1 - my0, metal_stops(t)), stroke=darken(t["metal"][3], 0.3),
             sw=1.5, shadow=shadow(0, 4, 6)),
        rect(16, my0 + g["rim"], 448, my1 - my0 - 2 * g["rim"], r=10,
             fill=vgrad(my0 + g["rim"], my1 - my0 - 2 * g["rim"], [(0, lighten(t["accent"], 0.1)), (0.5, t["deep"]),
                                                  (1, darken(t["deep"], 0.4))]),
             stroke=darken(t["deep"], 0.6), sw=2),
        motif(m["motif"], 16, my0 + g["rim"], 464, my1 - g["rim"], t),
        rect(22, my0 + 12, 436, (my1 - my0) * 0.28, r=8, fill="#ffffff", alpha=0.12),
    ]
    # Pay-table panel (the tournament panel draws its own).
    items += [
        rect(240, py0, 232, py1 - py0, r=14, fill=vgrad(py0, py1 - py0, [(0, darken(t["deep"], 0.2)),
                                                                          (1, darken(t["deep"], 0.6))]),
             stroke=t["gold"], sw=2, shadow=shadow(0, 3, 5)),
        rect(246, py0 + 5, 220, 16, r=8, fill="#ffffff", alpha=0.08),
    ]
    # Reel cabinet.
    items.append(rect(0, cy0, 480, cy1 - cy0, r=18, fill=vgrad(cy0, cy1 - cy0, [(0, darken(t["deep"], 0.75)),
                                                                                (1, darken(t["deep"], 0.85))])))
    # Bottom deck.
    deck = 664
    items += [
        rect(0, deck, 480, 3, fill=vgrad(deck, 3, [(0, darken(t["gold"], 0.3)), (0.5, lighten(t["gold"], 0.5)),
                                                   (1, darken(t["gold"], 0.4))])),
        rect(108, 667, 182, 47, r=14, fill=vgrad(667, 47, [(0, darken(t["deep"], 0.7)), (1, darken(t["deep"], 0.4))]),
             stroke=t["gold"], sw=1.5),
        label(125, 683.7, "WIN", 13, t["gold"]),
        line(142, 674, 142, 707, stroke=hexa(t["gold"], 0.5), sw=1.5),
        rect(296, 667, 170, 47, r=23, fill=vgrad(667, 47, [(0, darken(t["deep"], 0.7)), (1, darken(t["deep"], 0.4))]),
             stroke=t["gold"], sw=1.5),
        rect(12, 722, 92, 70, r=14, fill=hexa(darken(t["deep"], 0.5), 0.6), stroke=hexa(t["gold"], 0.25), sw=1.5),
        label(58, 750.8, "DOUBLE", 11, "#ffffff30", font="condensed-bold"),
    ]
    if m["layout"] == "coin":
        items.append(label(381, 669.5, "COINS", 10, t["gold"]))
    else:
        items.append(label(381, 671.4, "BET", 10, t["gold"]))
    if g["legend"]:
        ly0, ly1 = g["legend"]
        items += [
            rect(14, ly0, 452, ly1 - ly0, r=(ly1 - ly0) / 2, fill=vgrad(ly0, ly1 - ly0, metal_stops(t)),
                 shadow=shadow(0, 2, 4)),
            rect(18, ly0 + 3, 444, ly1 - ly0 - 6, r=(ly1 - ly0 - 6) / 2,
                 fill=vgrad(ly0 + 3, ly1 - ly0 - 6, [(0, t["deep"]), (1, darken(t["deep"], 0.5))])),
        ]
    return {"name": m["name"] + "Background", "bounds": [0, 0, 480, 800], "layers": [{"art": items}]}


def motif(kind, x0, y0, x1, y1, t):
    """A faint pattern inside the marquee that sets each machine apart."""
    w, h = x1 - x0, y1 - y0
    cy = (y0 + y1) / 2
    items = []
    if kind == "diamonds":
        for i in range(12):
            x = x0 + 20 + i * (w - 40) / 11
            y = cy + (14 if i % 2 else -14)
            items.append(poly([(x - 9, y - 5), (x + 9, y - 5), (x + 13, y), (x, y + 14), (x - 13, y)],
                              fill=lighten(t["accent"], 0.6), alpha=0.35))
    elif kind == "scales":
        for r in range(3):
            for i in range(16):
                x = x0 + i * 30 + (15 if r % 2 else 0)
                y = y0 + 8 + r * 20
                items.append(path("M %g %g A 15 15 0 0 0 %g %g" % (x - 15, y, x + 15, y),
                                  stroke=lighten(t["accent"], 0.3), sw=2, alpha=0.3))
    elif kind == "flames":
        for i in range(16):
            x = x0 + 10 + i * (w - 20) / 15
            fh = 20 + 14 * ((i * 7) % 3)
            items.append(path("M %g %g Q %g %g %g %g Q %g %g %g %g Z" % (
                x - 14, y1, x - 14, y1 - fh * 0.5, x, y1 - fh, x + 14, y1 - fh * 0.5, x + 14, y1),
                fill=lin(0, y1 - fh, 0, y1, [(0, "#ffe27a"), (1, "#ff5a00")]), alpha=0.32))
    elif kind == "crowns":
        for i in range(7):
            x = x0 + 35 + i * (w - 70) / 6
            y = cy + (8 if i % 2 else -8)
            items.append(poly([(x - 14, y + 8), (x - 16, y - 8), (x - 7, y - 1), (x, y - 11), (x + 7, y - 1),
                               (x + 16, y - 8), (x + 14, y + 8)], fill=t["gold"], alpha=0.22))
    elif kind == "burst":
        for i in range(24):
            a0 = math.radians(i * 15)
            a1 = a0 + math.radians(7)
            items.append(poly([(240, cy), (240 + 400 * math.cos(a0), cy + 400 * math.sin(a0)),
                               (240 + 400 * math.cos(a1), cy + 400 * math.sin(a1))], fill=t["gold"], alpha=0.12))
    elif kind == "sparkles":
        for i in range(18):
            x = x0 + 12 + (i * 97) % (w - 24)
            y = y0 + 8 + (i * 53) % (h - 16)
            items.append(star(x, y, 4, 5 + (i % 3) * 2.5, 1.2, fill="#ffffff", alpha=0.45))
    elif kind == "wings":
        for sgn in (-1, 1):
            for k in range(5):
                xa = 240 + sgn * (70 + k * 34)
                items.append(path("M %g %g Q %g %g %g %g Q %g %g %g %g Z" % (
                    xa, cy + 10, xa + sgn * 30, cy - 24 + k * 3, xa + sgn * 42, cy - 14 + k * 4,
                    xa + sgn * 26, cy + 6, xa, cy + 14), fill=t["gold"], alpha=0.2))
    elif kind == "steel":
        for i in range(9):
            y = y0 + 4 + i * h / 9
            items.append(rect(x0, y, w, 2, fill="#ffffff", alpha=0.08))
        for x in (x0 + 14, x1 - 14):
            for y in (y0 + 10, y1 - 10):
                items += [ell(x, y, 5, fill=lin(0, y - 5, 0, y + 5, [(0, "#ffffff"), (1, "#6a7686")]), alpha=0.7),
                          line(x - 3, y - 3, x + 3, y + 3, stroke="#3a4250", sw=1.2, alpha=0.7)]
    return group(items, clip=rect(x0, y0, w, h, r=10))


# -------------------------------------------------------------------- reels


def reel_bed(m, g):
    t = m["theme"]
    a = g["anchor"]
    x0, x1 = g["xs"][0] - 8, g["xs"][2] + STRIP_W + 8
    items = [
        rect(x0 - 4, a - 14, x1 - x0 + 8, WIN_H + 28, r=16, fill=vgrad(a - 14, WIN_H + 28, metal_stops(t)),
             stroke=darken(t["metal"][3], 0.4), sw=2, shadow=shadow(0, 4, 8, "#000000a0")),
        rect(x0 + 3, a - 6, x1 - x0 - 6, WIN_H + 12, r=10, fill="#05050a"),
    ]
    return {"name": m["name"] + "ReelBed", "layers": [{"art": items}]}


def cell_fill(t, y, h, flat=False):
    c = t["cell"]
    if flat:
        return vgrad(y, h, [(0, c[0]), (0.5, c[1]), (1, c[0])])
    return vgrad(y, h, [(0, c[2]), (0.18, c[0]), (0.5, c[1]), (0.82, c[0]), (1, c[2])])


def bg_overlay(m, g):
    t = m["theme"]
    a = g["anchor"]
    items = [rect(x, a, STRIP_W, WIN_H, fill=vgrad(a, WIN_H, [(0, t["cell"][0]), (0.5, t["cell"][1]),
                                                              (1, t["cell"][0])])) for x in g["xs"]]
    return {"name": m["name"] + "BgOverlay", "layers": [{"art": items}]}


def strip_clip(m, g, name, smap, blur=False):
    t = m["theme"]
    L = g["L"]
    off = g["payY"] - g["anchor"]
    cells, seps, syms = [], [], []
    for p, s in enumerate(smap):
        base = (off + CELL * p) % L
        for cy in (base - L, base, base + L):
            if cy + CELL / 2 <= 0 or cy - CELL / 2 >= L:
                continue
            cells.append(rect(0, cy - CELL / 2, STRIP_W, CELL, fill=cell_fill(t, cy - CELL / 2, CELL, blur)))
            seps.append(rect(0, cy - CELL / 2 - 1.5, STRIP_W, 3,
                             fill=vgrad(cy - CELL / 2 - 1.5, 3, [(0, t["sep"][0]), (0.5, t["sep"][1]),
                                                                 (1, t["sep"][0])])))
            sym = m["symbols"][s]
            art = blur_copies(sym["art"], sym["blur"]) if blur else sym["art"]
            syms.append(group(art, translate=(STRIP_W / 2, cy), scale=g["sym"] * 128.0 / sym["width"]))
    body = group(cells + syms + seps, clip=rect(0, 0, STRIP_W, L))
    return {"name": name, "bounds": [0, 0, STRIP_W, L], "layers": [{"art": [body]}]}


def reel_glass(m, g):
    a = g["anchor"]
    items = []
    for x in g["xs"]:
        items += [
            rect(x, a, STRIP_W, 58, fill=vgrad(a, 58, [(0, "#000000c8"), (0.45, "#00000048"), (1, "#00000000")])),
            rect(x, a + WIN_H - 58, STRIP_W, 58, fill=vgrad(a + WIN_H - 58, 58, [(0, "#00000000"),
                                                                                 (0.55, "#00000048"),
                                                                                 (1, "#000000c8")])),
            rect(x, a, 10, WIN_H, fill=lin(x, 0, x + 10, 0, [(0, "#00000040"), (1, "#00000000")])),
            rect(x + STRIP_W - 10, a, 10, WIN_H, fill=lin(x + STRIP_W - 10, 0, x + STRIP_W, 0,
                                                          [(0, "#00000000"), (1, "#00000040")])),
            rect(x + 14, a + 4, 16, WIN_H - 8, r=8, fill=lin(x + 14, 0, x + 30, 0, [(0, "#ffffff00"),
                                                                                    (0.5, "#ffffff1c"),
                                                                                    (1, "#ffffff00")])),
        ]
    return {"name": m["name"] + "ReelGlass", "layers": [{"art": items, "mouseEnabled": False}]}


def reel_frame(m, g):
    t = m["theme"]
    a = g["anchor"]
    py = g["payY"]
    xs = g["xs"]
    items = []
    # Dividers between the reels.
    for i in range(2):
        gx0 = xs[i] + STRIP_W
        gx1 = xs[i + 1]
        items.append(rect(gx0 - 1, a - 4, gx1 - gx0 + 2, WIN_H + 8,
                          fill=lin(gx0 - 1, 0, gx1 + 1, 0, [(0, t["metal"][3]), (0.5, t["metal"][0]),
                                                            (1, t["metal"][3])])))
        cx = (gx0 + gx1) / 2
        items.append(poly([(cx, py - 9), (cx + 6, py), (cx, py + 9), (cx - 6, py)], fill=t["accent"],
                          stroke=darken(t["accent"], 0.5), sw=1))
    # Pay-line arrows at both sides.
    lx = xs[0]
    rx = xs[2] + STRIP_W
    items += [
        poly([(lx - 9, py - 11), (lx + 3, py), (lx - 9, py + 11)], fill=t["accent"], stroke=darken(t["accent"], 0.6),
             sw=1.2),
        poly([(rx + 9, py - 11), (rx - 3, py), (rx + 9, py + 11)], fill=t["accent"], stroke=darken(t["accent"], 0.6),
             sw=1.2),
    ]
    # Top and bottom lips of the window.
    for y in (a - 4, a + WIN_H):
        items.append(rect(lx - 4, y, rx - lx + 8, 4, fill=vgrad(y, 4, [(0, t["metal"][3]), (0.5, t["metal"][0]),
                                                                       (1, t["metal"][3])])))
    return {"name": m["name"] + "ReelFrame", "layers": [{"art": items}]}


def bulb(x, y, lit, t, r=3.4):
    if lit:
        return [ell(x, y, r * 2.6, fill=rad(x, y, r * 2.6, [(0, hexa(t["bulb"], 0.7)), (1, hexa(t["bulb"], 0))])),
                ell(x, y, r, fill=rad(x - 1, y - 1, r * 1.4, [(0, "#ffffff"), (0.5, t["bulb"]),
                                                                (1, darken(t["bulb"], 0.3))]))]
    return [ell(x, y, r, fill=darken(t["bulb"], 0.6), stroke=darken(t["bulb"], 0.8), sw=0.8)]


def ring_points(x0, y0, x1, y1, step):
    pts = []
    nx = max(1, int(round((x1 - x0) / step)))
    ny = max(1, int(round((y1 - y0) / step)))
    for i in range(nx):
        pts.append((x0 + (x1 - x0) * i / nx, y0))
    for i in range(ny):
        pts.append((x1, y0 + (y1 - y0) * i / ny))
    for i in range(nx):
        pts.append((x1 - (x1 - x0) * i / nx, y1))
    for i in range(ny):
        pts.append((x0, y1 - (y1 - y0) * i / ny))
    return pts


def frame_lights(m, g):
    t = m["theme"]
    a = g["anchor"]
    x0, x1 = g["xs"][0] - 8, g["xs"][2] + STRIP_W + 8
    pts = ring_points(x0 - 0.5, a - 9.5, x1 + 0.5, a + WIN_H + 9.5, 23)
    layers = []
    for phase, frames in ((0, [1, 20]), (1, [21, 40])):
        items = []
        for i, (x, y) in enumerate(pts):
            items += bulb(x, y, i % 2 == phase, t, 2.8)
        layers.append({"frames": frames, "art": items})
    return {"name": m["name"] + "FrameLights", "frames": 40, "loop": True, "autoplay": True, "layers": layers}


def marquee_lights(m, g):
    t = m["theme"]
    my0, my1 = g["marquee"]
    pts = ring_points(11, my0 + 4.5, 469, my1 - 4.5, 21)
    layers = []
    for phase in range(4):
        items = []
        for i, (x, y) in enumerate(pts):
            items += bulb(x, y, i % 4 == phase, t, 2.9)
        layers.append({"frames": [phase * 15 + 1, phase * 15 + 15], "art": items})
    return {"name": m["name"] + "MarqueeLights", "frames": 60, "loop": True, "autoplay": True, "layers": layers}


def twinkles(m, g):
    my0, my1 = g["marquee"]
    a = g["anchor"]
    spots = [(40, my0 + 14, 0), (440, my1 - 14, 12), (120, my1 - 10, 26), (360, my0 + 10, 38),
             (24, a + 20, 50), (458, a + WIN_H - 24, 62), (240, my0 + 6, 74)]
    layers = []
    for x, y, f0 in spots:
        art = [star(0, 0, 4, 11, 2.2, fill="#ffffff"), ell(0, 0, 5, fill="#ffffffa0")]
        keys = [{"frame": 1, "alpha": 0, "scale": 0.3}]
        if f0 > 1:
            keys.append({"frame": f0, "alpha": 0, "scale": 0.3})
        keys += [{"frame": f0 + 7, "alpha": 1, "scale": 1.1}, {"frame": f0 + 15, "alpha": 0, "scale": 0.3},
                 {"frame": 90, "alpha": 0, "scale": 0.3}]
        layers.append({"art": art, "x": x, "y": y, "keys": keys})
    return {"name": m["name"] + "Twinkles", "frames": 90, "loop": True, "autoplay": True, "layers": layers}


def logo(m, g):
    t = m["theme"]
    cy = g["logo"]
    big = g["title"]
    title = m["title"]
    big = min(big, 300 / (0.7 * len(title)))
    long_title = len(title) > 8
    items = [
        clabel(240, cy + 3, title, big, darken(t["deep"], 0.7), font="serif-bold"),
        clabel(240, cy, title, big, t["title"][0], font="serif-bold", outline=(t["title"][1], 3.5),
               shadow=shadow(0, 2, 5, "#000000b0")),
        label(240, cy - big * 0.6 + 2, title, big, "#ffffff30", font="serif-bold"),
    ]
    # Emblems either side.
    small = long_title or m["layout"] == "coin"
    for sx in ((38, 442) if long_title else (50, 430)):
        items.append(group(m["symbols"][m["emblem"]]["art"], translate=(sx, cy + 2), scale=0.34 if small else 0.44))
    sub = m["subtitle"]
    sy = g["marquee"][1] - g["sub"]
    w = 10 + len(sub) * 6.6
    items += [
        rect(240 - w / 2, sy - 9, w, 18, r=9, fill=vgrad(sy - 9, 18, [(0, lighten(t["accent"], 0.2)),
                                                                       (1, darken(t["accent"], 0.45))]),
             stroke=t["gold"], sw=1.5),
        clabel(240, sy, sub, 11, "#ffffff", outline=(darken(t["accent"], 0.7), 1.5)),
    ]
    return {"name": m["name"] + "Logo", "layers": [{"art": items}]}


def icon(m, s, x, y, sc):
    return group(m["symbols"][s]["art"], translate=(x, y), scale=sc)


def paytable(m, g):
    t = m["theme"]
    py0, py1 = g["panels"]
    rows = m["pays"]
    coins = m["layout"] == "coin"
    items = []
    head_y = py0 + 14
    if coins:
        items.append(clabel(292, head_y, "PAYS", 12, t["gold"]))
        for i, cx in enumerate((356, 403, 450)):
            items += [ell(cx - 12, head_y, 6.5, fill=rad(cx - 14, head_y - 2, 9, [(0, "#fff8c8"), (0.5, "#ffcf2a"),
                                                                                 (1, "#a36a00")]),
                          stroke="#7a4a00", sw=0.8),
                      clabel(cx + 5, head_y, str(i + 1), 12, t["gold"])]
    else:
        items.append(clabel(356, head_y, "PAYS \u00d7 BET", 12, t["gold"]))
    top = py0 + 27
    avail = py1 - 6 - top
    rh = min(21.5, avail / len(rows))
    sc = min(0.19, rh / 112)
    for i, row in enumerate(rows):
        cy = top + rh * (i + 0.5)
        if i % 2 == 0:
            items.append(rect(246, cy - rh / 2 + 0.5, 220, rh - 1, r=4, fill="#ffffff0d"))
        syms = row["icons"]
        x0 = 258 if coins else 272
        step = 24 if coins else 33
        for k, s in enumerate(syms):
            if s is None:
                continue
            if isinstance(s, str):
                items.append(clabel(x0 + step * k, cy, s, 9, "#ffffff", font="condensed-bold"))
            else:
                items.append(icon(m, s, x0 + step * k, cy, sc))
        if coins:
            for k, v in enumerate(row["pays"]):
                items.append(label(370 + 47 * k, cy - 7, fmt_amount(v), 12, "#ffffff", font="condensed-bold",
                                   align="right"))
        else:
            items.append(clabel(376, cy, "=", 12, t["gold"]))
            items.append(label(458, cy - 8, fmt_amount(row["pays"]), 14, "#ffffff", align="right"))
    return {"name": m["name"] + "Paytable", "layers": [{"art": items}]}


def legend(m, g):
    t = m["theme"]
    ly0, ly1 = g["legend"]
    cy = (ly0 + ly1) / 2
    items = [
        group(m["symbols"][m["emblem"]]["art"], translate=(40, cy), scale=0.27),
        group(m["symbols"][m["emblem"]]["art"], translate=(440, cy), scale=0.27),
        clabel(240, cy, m["legend"], 14, t["title"][0], outline=(darken(t["deep"], 0.6), 2)),
    ]
    return {"name": m["name"] + "Legend", "layers": [{"art": items}]}


def win_box(m, g):
    """winBoxAnim: idle (empty) on frame 1; frames 2..48 flash a WINNER banner over the legend,
    sweep a shine across it and glow round the win display, then go back to frame 1 and stop."""
    t = m["theme"]
    ly0, ly1 = g["legend"]
    h = ly1 - ly0
    cy = (ly0 + ly1) / 2
    banner = [
        rect(14, ly0, 452, h, r=h / 2, fill=vgrad(ly0, h, [(0, lighten(t["accent"], 0.45)), (0.5, t["accent"]),
                                                         (1, darken(t["accent"], 0.35))]), stroke="#ffffff", sw=2,
             shadow=shadow(0, 0, 8, hexa(lighten(t["accent"], 0.5), 0.9))),
        rect(24, ly0 + 3, 432, h * 0.3, r=h * 0.15, fill="#ffffff", alpha=0.3),
        clabel(240, cy, "WINNER!", 24, "#ffffff", font="serif-bold", outline=(darken(t["accent"], 0.6), 3)),
    ]
    stars = [star(x, cy, 5, 11, 4.5, fill="#ffffff", stroke=darken(t["accent"], 0.5), sw=1)
             for x in (60, 110, 370, 420)]
    shine = [poly([(-14, ly0 + 2), (6, ly0 + 2), (14, ly1 - 2), (-6, ly1 - 2)], fill="#ffffff", alpha=0.55)]
    glow = [rect(104, 663, 190, 55, r=17, stroke=lighten(t["accent"], 0.4), sw=4, shadow=shadow(0, 0, 6, "#ffffffc0"))]
    flash = []
    for f in range(2, 42, 8):
        flash += [{"frame": f, "alpha": 1}, {"frame": f + 4, "alpha": 0.45}]
    flash += [{"frame": 42, "alpha": 1}, {"frame": 48, "alpha": 0}]
    return {
        "name": m["name"] + "WinBox", "frames": 49, "loop": False, "autoplay": False,
        "actions": {"1": "stop", "49": {"gotoAndStop": 1}},
        "layers": [
            {"frames": [2, 48], "art": banner, "keys": flash},
            {"frames": [2, 48], "art": glow, "keys": flash},
            {"frames": [2, 48], "art": stars, "keys": [dict(k) for k in flash]},
            {"frames": [2, 30], "art": shine, "x": 40,
             "keys": [{"frame": 2, "x": 40, "alpha": 0}, {"frame": 6, "alpha": 1}, {"frame": 26, "alpha": 1},
                      {"frame": 30, "x": 440, "alpha": 0}]},
        ],
    }


def watch_disable(m, g):
    """watchDisableBtn: covers the video button while the double-win period runs."""
    t = m["theme"]
    items = [
        rect(-5, -1, 98, 55, r=14, fill=vgrad(-1, 55, [(0, "#5a5a66"), (1, "#26262e")]), stroke="#9a9aa8", sw=2),
        clabel(44, 11, "2X WINS ON", 12, lighten(t["gold"], 0.3), outline=("#000000", 1.5)),
        rect(6, 21, 76, 28, r=8, fill="#00000060"),
    ]
    return {"name": m["name"] + "WatchDisable", "bounds": [-5, -1, 98, 55], "layers": [{"art": items}]}


def win_symbol(m, g, name, labels_syms):
    t = m["theme"]
    bw, bh = m["winSize"]
    tw, th, sc = win_tile(m)
    frames = max(13, 1 + len(labels_syms))
    labels = {"empty": 1}
    layers = []
    for i, s in enumerate(labels_syms):
        f = i + 2
        labels["animation%d" % s] = f
        sym = m["symbols"][s]
        art = [
            rect(-tw / 2, -th / 2, tw, th, r=10, fill=vgrad(-th / 2, th, [(0, t["cell"][0]), (0.5, t["cell"][1]),
                                                                           (1, t["cell"][0])])),
            ell(0, 0, tw * 0.48, th * 0.5, fill=rad(0, 0, tw * 0.5, [(0, hexa(t["winglow"], 0.55)),
                                                                    (1, hexa(t["winglow"], 0))])),
            group(sym["art"], scale=sc * 128.0 / sym["width"]),
            rect(-tw / 2 + 2, -th / 2 + 2, tw - 4, th - 4, r=9, stroke=t["winedge"], sw=4),
        ]
        layers.append({"frames": [f, f], "art": art})
    return {"name": name, "bounds": [n(-bw / 2), n(-bh / 2), n(bw), n(bh)], "frames": frames, "labels": labels,
            "actions": {str(f): "stop" for f in range(1, frames + 1)}, "loop": False, "autoplay": False,
            "layers": layers}


# ------------------------------------------------------------------- screen


def text(name, x, y, w, h, size, color, align="center", t="0", font="sans-bold"):
    return {"name": name, "x": n(x), "y": n(y),
            "text": {"w": w, "h": h, "font": font, "size": size, "color": color, "align": align, "text": t}}


NOIN = {"mouseEnabled": False, "mouseChildren": False}


def build(m):
    g = geometry(m)
    name = m["name"]
    out = {}

    def clip(d):
        out[("clips", d["name"])] = d
        return d["name"]

    maps = m["maps"]
    strip_names, blur_names, win_names = [], [], []
    # One strip (and blur strip) per distinct map, one win clip per distinct label set.
    seen = {}
    for k, smap in enumerate(maps):
        key = tuple(smap)
        if key not in seen:
            suffix = "" if not seen else str(k + 1)
            seen[key] = suffix
            clip(strip_clip(m, g, name + "Strip" + suffix, smap))
            clip(strip_clip(m, g, name + "BlurStrip" + suffix, smap, blur=True))
        strip_names.append(name + "Strip" + seen[key])
        blur_names.append(name + "BlurStrip" + seen[key])
    seen_l = {}
    for k in range(3):
        labs = sorted(set(maps[k]) | set(m.get("extraLabels", {}).get(k + 1, [])))
        key = tuple(labs)
        if key not in seen_l:
            suffix = "" if not seen_l else str(k + 1)
            seen_l[key] = suffix
            clip(win_symbol(m, g, name + "WinSymbol" + suffix, labs))
        win_names.append(name + "WinSymbol" + seen_l[key])

    bg = clip(background(m, g))
    bed = clip(reel_bed(m, g))
    ovl = clip(bg_overlay(m, g))
    glass = clip(reel_glass(m, g))
    frame = clip(reel_frame(m, g))
    fl = clip(frame_lights(m, g))
    lg = clip(logo(m, g))
    ml = clip(marquee_lights(m, g))
    tw = clip(twinkles(m, g))
    pt = clip(paytable(m, g))
    a = g["anchor"]
    xs = g["xs"]
    coin = m["layout"] == "coin"

    L = [{"clip": bg}, dict({"clip": bed}, **NOIN), dict({"clip": ovl, "name": "bgOverlay"}, **NOIN)]
    for k in range(3):
        L.append({"clip": strip_names[k], "name": "strip%d" % (k + 1), "x": n(xs[k]), "y": a})
    for k in range(3):
        L.append({"clip": blur_names[k], "name": "blurStrip%d" % (k + 1), "x": n(xs[k]), "y": a, "alpha": 0})
    L += [dict({"clip": glass}, **NOIN), {"clip": frame}, dict({"clip": fl, "name": "light2"}, **NOIN)]
    for k in range(3):
        L.append(dict({"clip": win_names[k], "name": "animation%d" % (k + 1), "x": n(g["centres"][k]),
                       "y": n(g["payY"]), "alpha": 0}, **NOIN))
    for k in range(3):
        L.append(dict({"clip": "machineGlaze", "name": "glaze%d" % (k + 1), "x": n(xs[k]), "y": a,
                       "visible": False}, **NOIN))
    L.append(dict({"clip": "machineSuspenseEffect", "name": "thirdReelAnimation", "x": n(xs[2]), "y": a}, **NOIN))
    L.append(dict({"clip": "machineWinLight", "name": "lightBulb", "x": 240.0, "y": n(g["logo"] + 5),
                   "visible": False}, **NOIN))
    L += [{"clip": lg}, dict({"clip": ml, "name": "light1"}, **NOIN), dict({"clip": tw, "name": "light3"}, **NOIN)]
    if coin:
        L.append({"clip": clip(legend(m, g))})
    L.append({"clip": pt})
    if coin:
        L.append(dict({"clip": clip(win_box(m, g)), "name": "winBoxAnim"}, **NOIN))
    px, py, ps = g["panel"]
    panel = {"clip": "fakeTourny", "name": "fakeTournyPage", "x": px, "y": py}
    if ps != 1.0:
        panel["scale"] = ps
    L.append(panel)
    t = m["theme"]
    L += [
        text("totalCredits", 94, 8, 276, 32, 24, t["digits"]),
        text("levelNumberDisplay", 8, 50, 104, 30, 17, t["digits"], t="LEVEL 1"),
        {"clip": "levelBar", "name": "levelBar", "x": 124, "y": 54},
        # the star at the level bar's end, over the bar and inside the screen
        dict({"art": [star(462, 65, 5, 15, 6.5, fill=vgrad(50, 30, [(0, "#fff7c2"), (0.3, "#ffd54a"), (0.55, "#c8901a"),
                                                                  (1, "#9a6a08")]), stroke="#6a3a00", sw=1.2,
                           shadow=shadow(0, 2, 2, "#00000090"))]}, **NOIN),
        {"clip": "machineLobbyButton", "name": "lobbyBtn", "x": 26, "y": 24},
        {"clip": "machineLeaderboardButton", "name": "leaderBoardBtn", "x": 406, "y": 24},
        {"clip": "settingsButton", "name": "settingsBtn", "x": 454, "y": 24},
        dict({"clip": "machineLevelBoostBadge", "name": "twoXMc", "x": 1000, "y": 14}, **NOIN),
        dict({"clip": "machineVideoGlow", "name": "light4", "x": 13.95, "y": 668}, **NOIN),
        dict({"clip": "machineSpinGlow", "name": "light5", "x": 346, "y": 757}, **NOIN),
        {"clip": "machineVideoButton", "name": "videoBtn", "x": 13.95, "y": 668},
    ]
    if coin:
        L.append({"clip": clip(watch_disable(m, g)), "name": "watchDisableBtn", "x": 13.95, "y": 668,
                  "visible": False})
    L += [
        text("winnerPaid", 146, 672, 140, 38, 26, t["digits"]),
        {"clip": "machineBetMinusButton", "name": "betMinus", "x": 319, "y": 691},
        text("bet", 340, 684, 82, 28, 22, "#ffffff", t="3" if coin else "50"),
        {"clip": "machineBetPlusButton", "name": "betPlus", "x": 443, "y": 691},
        {"clip": "machineDoubleButton", "name": "doubleBtn", "x": 58, "y": 757},
        {"clip": "machineMaxBetButton", "name": "betMax_btn", "x": 166, "y": 757},
        {"clip": "machineSpinButton", "name": "spin_btn", "x": 346, "y": 757},
        dict({"clip": "machineRef", "name": "ref", "x": 0, "y": a + 5, "visible": False}, **NOIN),
    ]
    if not coin:
        L.append(text("doubleTimeLeftText", 1000, 661, 88, 28, 14, t["digits"], t="2X WINS"))
    L.append(dict({"clip": "machineDoubleTimer", "name": "timerDisp", "x": 14, "y": 690, "visible": False}, **NOIN))
    # the developer's readout: written by the machine, kept beside the screen out of the player's sight
    L.append(text("dummy", 1006, 789, 300, 10, 9, "#ffffff", align="left", t=""))
    out[("screens", name)] = {"name": name, "bounds": [0, 0, 480, 800], "layers": L}
    return out
