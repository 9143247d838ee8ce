#!/usr/bin/env python3
"""Writes the art of the five-line machines (game4, game21, game15) and the nudge machines (game9, game10,
game11): each machine's screen under assets/screens/ and its own clips under assets/clips/, plus the colour
overlays: `colorOverlayMulti` of the five-line machines and `colorOverlay` of the one-line machines.

Run from the repository root:  python3 tools/art/families89.py
The output is deterministic; re-running rewrites the same files.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from artlib import *  # noqa: E402,F401,F403
import artlib as A  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CLIPS = os.path.join(ROOT, "assets", "clips")
SCREENS = os.path.join(ROOT, "assets", "screens")

STRIP_W = 144
NO_INPUT = {"mouseEnabled": False, "mouseChildren": False}
OFF_SCREEN = 1000  # x offset of what the screen places but the player must not see
# The star at the level bar's end, over the bar and inside the screen.
LEVEL_STAR = star(462, 65, 5, 15, 6.5, fill=vlin(50, 80, GOLD), stroke="#6a3a00", strokeWidth=1.2,
                  shadow=shadow(2, 2, "#00000090"))

# Symbol recipes by machine. Each entry: symbol number -> recipe.
RED7 = [(0, "#ffd0c0"), (0.4, "#ff3a2a"), (1, "#7a0000")]
GOLD7 = [(0, "#fff6b0"), (0.45, "#ffc828"), (1, "#9a6000")]
BLUE7 = [(0, "#e0f4ff"), (0.45, "#3a9aff"), (1, "#0a2a8a")]
PINK7 = [(0, "#ffe0ff"), (0.45, "#ff4ad8"), (1, "#7a0a5a")]
GREEN7 = [(0, "#f0ffd0"), (0.45, "#6ad82a"), (1, "#1a5a08")]
SILVER7 = [(0, "#ffffff"), (0.45, "#c8d4e4"), (1, "#4a5a70")]
BAR_RED = [(0, "#ff9a8a"), (0.5, "#d01a10"), (1, "#600000")]
BAR_BLUE = [(0, "#a0d8ff"), (0.5, "#1a6ad0"), (1, "#08206a")]
BAR_GREEN = [(0, "#b0ffa0"), (0.5, "#2aa02a"), (1, "#0a4a0a")]
BAR_GOLD = [(0, "#fff7c2"), (0.5, "#e0a020"), (1, "#7a4a00")]
BAR_PURPLE = [(0, "#f0b0ff"), (0.5, "#9a2ad0"), (1, "#3a0860")]
BAR_BLACK = [(0, "#8a8a9a"), (0.5, "#2a2a3a"), (1, "#050510")]
BAR_TEAL = [(0, "#b0fff4"), (0.5, "#10b0a0"), (1, "#044a44")]


def S(fn, *a, **k):
    return lambda: fn(*a, **k)


MACHINES = {
    "game4": dict(
        family="five", pays_head="LINE PAYS × BET", title="FLAMING 7", plate="5 LINES · 3 ROWS", tagline="WILD FLAMING 7 TRIPLES EVERY LINE",
        cells=6, ch=86, anchor=378, rows=(441.4, 484.4, 527.4),
        maps=[[0, 1, 2, 3, 4, 5]] * 3,
        theme=dict(bg1="#ff5a1a", bg2="#7a0e00", bg3="#1a0200", ray="#ffb060", panel1="#5a0a00",
                   panel2="#200000", edge="#ffb040", text="#fff2a0", outline="#3a0000", bed1="#ffe0a0",
                   bed2="#ff6a10", bed3="#300400", cell1="#fff4e0", cell2="#ffd8b0", sel="#ff3a10"),
        emblem=0,
        symbols={0: S(A.sym_flame7), 1: S(A.sym_seven, RED7, edge="#3a0000"), 2: S(A.sym_bar, 2, BAR_BLACK),
                 3: S(A.sym_bar, 3, BAR_RED), 4: S(A.sym_bar, 1, BAR_GOLD, text="#5a0a00", edge="#4a2000"),
                 5: S(A.sym_cherry)},
        pays=[([0, 0, 0], "450"), ([1, 1, 1], "50"), ([3, 3, 3], "25"), ([2, 2, 2], "15"), ([4, 4, 4], "10"),
              ([5, 5, 5], "8"), ([2, 4, 5], "2")],
    ),
    "game21": dict(
        family="five", pays_head="LINE PAYS × BET", title="25X 5 LINE", plate="5 LINES · WILDS MULTIPLY", tagline="WILDS 2X 3X 4X MULTIPLY · 25X ON REEL 3",
        cells=13, ch=86, anchor=378, rows=(441.4, 484.4, 527.4),
        maps=[[0, 1, 2, 3, 4, 5, 6, 7, 8, 3, 4, 1, 12]] * 2 + [[0, 1, 2, 3, 4, 5, 6, 7, 8, 3, 4, 11, 12]],
        theme=dict(bg1="#30f0e0", bg2="#0a4a7a", bg3="#020c24", ray="#a0fff8", panel1="#08345a",
                   panel2="#021028", edge="#60fff0", text="#ffffff", outline="#021838", bed1="#e0fffc",
                   bed2="#20c0d0", bed3="#021a30", cell1="#f4ffff", cell2="#c8f0f4", sel="#30e0ff"),
        emblem=11,
        symbols={0: S(A.sym_badge, "WILD", "2X", "#40e060", "#0a4a10"),
                 5: S(A.sym_badge, "WILD", "3X", "#3a9aff", "#081a6a"),
                 8: S(A.sym_badge, "WILD", "4X", "#c05aff", "#3a0860"),
                 11: S(A.sym_badge, "WILD", "25X", "#ffb020", "#7a2a00"),
                 2: S(A.sym_seven, RED7, edge="#3a0000"), 12: S(A.sym_diamond), 7: S(A.sym_bell),
                 6: S(A.sym_star), 3: S(A.sym_bar, 2, BAR_TEAL), 4: S(A.sym_bar, 1, BAR_BLUE),
                 1: S(A.sym_cherry)},
        pays=[([8, 2, 11], "2000"), ([8, 8, 8], "35"), ([5, 5, 5], "30"), ([0, 0, 0], "25"), ([2, 2, 2], "20"),
              ([12, 12, 12], "15"), ([7, 7, 7], "10")],
    ),
    "game15": dict(
        family="five", pays_head="LINE PAYS × BET", title="25 CRAZY LINES", plate="ALL 5 LINES PLAY EVERY SPIN", tagline="WILD TRIPLES ANY LINE · TWO WILDS ×9",
        cells=11, ch=108, anchor=344.85, rows=(413.15, 467.15, 521.15),
        maps=[[0, 1, 2, 3, 4, 5, 1, 7, 3, 4, 1]] * 3,
        theme=dict(bg1="#e870ff", bg2="#4a0a7a", bg3="#12001f", ray="#ffb0ff", panel1="#3a0858",
                   panel2="#140020", edge="#ff8aff", text="#fff2a0", outline="#2a0040", bed1="#ffe8ff",
                   bed2="#c040e0", bed3="#1a0028", cell1="#fff6ff", cell2="#f0d0f8", sel="#ff40e0"),
        emblem=5,
        symbols={0: S(A.sym_badge, "WILD", "×3", "#ff4ad8", "#5a0a45", sub="CRAZY"),
                 2: S(A.sym_seven, GOLD7), 7: S(A.sym_seven, PINK7, edge="#3a0030", rim="#ffd0f8", halo="#ff8ae8"),
                 3: S(A.sym_bar, 3, BAR_PURPLE), 4: S(A.sym_bar, 2, BAR_BLUE),
                 1: S(A.sym_bar, 1, BAR_GOLD, text="#4a0a40", edge="#4a2000"), 5: S(A.sym_cherry)},
        pays=[([0, 0, 0], "350"), ([0, 0, 2], "225"), ([2, 2, 2], "25"), ([7, 7, 7], "15"), ([3, 3, 3], "8"),
              ([4, 4, 4], "5"), ([1, 1, 1], "3")],
    ),
    "game9": dict(
        family="nudge", title="2X 3X 4X 5X", tagline="50X ON REEL 3 HOLDS FOR A RE-SPIN",
        cells=13, ch=196, anchor=385, pay_y=518.0, strip_x=(14.85, 168.45, 322.35),
        maps=[[0, 1, 2, 3, 1, 3, 1, 7, 2, 2, 3, 3, 12]] * 2 + [[0, 1, 2, 3, 1, 3, 1, 7, 2, 2, 10, 3, 12]],
        # Label number N shows position N of the reel; reels 1 and 2 show position 10 as label 5.
        labels=[list(range(10)) + [11, 12, 13]] * 2 + [list(range(14))],
        theme=dict(bg1="#a0ff4a", bg2="#1f5a08", bg3="#041400", ray="#e0ffb0", panel1="#1a3a05",
                   panel2="#061200", edge="#c0ff5a", text="#ffffff", outline="#0a2000", bed1="#f4ffe0",
                   bed2="#6ad82a", bed3="#061a02", cell1="#fbfff2", cell2="#dcefc8", sel="#8aff30"),
        emblem=10,
        symbols={0: S(A.sym_badge, "WILD", "2X", "#50d020", "#0a3a05"),
                 10: S(A.sym_badge, "REEL 3", "50X", "#ffb020", "#7a2a00"),
                 7: S(A.sym_seven, GREEN7, edge="#0a2a00", rim="#e0ffb0", halo="#c0ff8a"),
                 1: S(A.sym_bar, 3, BAR_GREEN), 2: S(A.sym_bar, 2, BAR_GOLD, text="#3a2000", edge="#4a2000"),
                 3: S(A.sym_bar, 1, BAR_BLACK), 12: S(A.sym_cherry)},
        pays=[([0, 7, 10], "3000"), ([7, 7, 10], "1500"), ([0, 0, 0], "80"), ([7, 7, 7], "30"), ([1, 1, 1], "10"),
              ([2, 2, 2], "8"), ([3, 3, 3], "6")],
        extras=["freeze", "dummy"],
    ),
    "game10": dict(
        family="nudge", title="DOUBLE 50X", tagline="THREE WILDS PAY 5,000 AT 3 COINS",
        cells=13, ch=196, anchor=345, pay_y=461.6, strip_x=(12.3, 166.35, 319.8),
        win_xy=[(84.3, 461.7), (238.35, 461.4), (391.8, 461.9)], win_wh=(133.6, 112.3),
        maps=[[0, 1, 2, 3, 1, 3, 1, 7, 2, 2, 3, 3, 12]] * 3,
        labels=[list(range(14))] * 3,
        theme=dict(bg1="#4fb4ff", bg2="#0a2a7a", bg3="#020818", ray="#c0e8ff", panel1="#0a1f5c",
                   panel2="#020820", edge="#6ac8ff", text="#ffffff", outline="#02103a", bed1="#e8f6ff",
                   bed2="#3a8aff", bed3="#020a28", cell1="#f6fbff", cell2="#d4e4f4", sel="#40a0ff"),
        base="NUDGE REELS · 1 TO 3 COINS", marquee="compact",
        emblem=0,
        symbols={0: S(A.sym_badge, "WILD", "×2", "#3a9aff", "#081a6a", sub="DOUBLE"),
                 7: S(A.sym_seven, SILVER7, edge="#0a1a3a", rim="#ffffff", halo="#c0e8ff"),
                 1: S(A.sym_bar, 3, BAR_BLUE), 2: S(A.sym_bar, 2, BAR_RED), 3: S(A.sym_bar, 1, BAR_BLACK),
                 12: S(A.sym_cherry)},
        pays=[([0, 0, 0], "1500"), ([0, 0, 7], "480"), ([7, 7, 7], "120"), ([1, 1, 1], "40"), ([2, 2, 2], "25"),
              ([3, 3, 3], "10"), ([12, 12, 12], "5")],
        pays_head="PAYS × COINS",
        threecoin=True,
    ),
    "game11": dict(
        family="nudge", title="ZEUS", tagline="THUNDER WILD DOUBLES · TWO WILDS ×4",
        cells=12, ch=176, anchor=374, pay_y=507.0, strip_x=(15.6, 168.75, 322.55),
        # its win clips pulse to 1.2 times their size beside the screen's edges: tiles 108 wide at most
        sym_scale=0.8, win_wh=(108, 112),
        maps=[[0, 1, 2, 3, 1, 3, 1, 7, 2, 9, 2, 3]] * 3,
        labels=[list(range(13))] * 3,
        theme=dict(bg1="#8a9aff", bg2="#1a1a7a", bg3="#04041a", ray="#d0d8ff", panel1="#0e0e55",
                   panel2="#040420", edge="#ffd54a", text="#fff2a0", outline="#0a0a3a", bed1="#f0f2ff",
                   bed2="#5a6aff", bed3="#04041e", cell1="#f8f8ff", cell2="#dcdcf0", sel="#8aa0ff"),
        emblem=9,
        symbols={0: S(A.sym_zeus), 7: S(A.sym_seven, GOLD7), 9: S(A.sym_bolt),
                 1: S(A.sym_bar, 3, BAR_PURPLE), 2: S(A.sym_bar, 2, BAR_BLUE), 3: S(A.sym_bar, 1, BAR_GOLD,
                                                                                  text="#1a1a5a", edge="#4a2000")},
        pays=[([0, 0, 0], "250"), ([0, 0, 7], "160"), ([7, 7, 7], "40"), ([1, 1, 1], "4"), ([2, 2, 2], "3"),
              ([3, 3, 3], "2"), ([9, 9, 9], "2")],
        extras=["debug", "dummy"],
    ),
}


# ---------------------------------------------------------------- geometry

# The five-line machines share one cabinet. Their colour overlay is laid by the engine with its registration
# point at OVERLAY_AT and its box (426 x 219) is drawn where their reel opening lies, so that the overlay
# frames the three reels and nothing else; the symbols of the three pay rows are drawn centred in that box
# (each row's win clip is moved by the engine onto its row y and draws its symbol the same distance lower).
OVERLAY_AT = (240, 455)
FIVE_OPEN = (378, 597)          # the reel opening: the overlay's box, inside every reel window
FIVE_FRAME = (343, 652)         # the frame hides the reel windows above and below the opening
FIVE_MID = (FIVE_OPEN[0] + FIVE_OPEN[1]) / 2

# Vertical bands of the upper screen: the marquee (logo) and the top of the panels under it.
MARQUEES = {"tall": (92, 178), "five": (92, 168), "compact": (88, 156)}


def geometry(m):
    """Where the reels sit: strip x, window top, the visible opening and the win-clip homes."""
    g = {}
    if m["family"] == "five":
        g["strip_x"] = (14.85, 168.45, 322.35)
        g["open"] = FIVE_OPEN
        # The rows' symbols are drawn this much below the rows' y, centred in the opening.
        g["row_shift"] = FIVE_MID - m["rows"][1]
        g["win_xy"] = [(x + STRIP_W / 2, m["rows"][1]) for x in g["strip_x"]]
        g["sym_scale"] = 0.72 if m["ch"] == 86 else 0.86
        g["win_bounds"] = [-64, -40, 128, 80] if m["ch"] == 86 else [-66, -48, 132, 96]
        g["frame_top"], g["frame_bot"] = FIVE_FRAME
        g["marquee"] = MARQUEES["five"]
    else:
        g["strip_x"] = m["strip_x"]
        py = m["pay_y"]
        top, bot = m["anchor"], m["anchor"] + 266
        span = min(py - top, bot - py, 133)
        span = max(span, 118)
        g["open"] = (max(top, py - span), min(bot, py + span))
        g["row_shift"] = 0
        g["win_xy"] = m.get("win_xy") or [(x + STRIP_W / 2, py) for x in g["strip_x"]]
        g["sym_scale"] = m.get("sym_scale", 1.05 if m["ch"] == 196 else 0.98)
        if "win_wh" in m:
            w, h = m["win_wh"]
            g["win_bounds"] = [-w / 2, -h / 2, w, h]
        else:
            g["win_bounds"] = [-66, -70, 132, 140] if m["ch"] == 196 else [-66, -64, 132, 128]
        g["frame_top"] = g["open"][0] - 14
        # the frame also hides whatever part of the 266-unit reel window lies outside the opening
        g["frame_bot"] = max(g["open"][1] + 14, m["anchor"] + 266 + 4)
        g["marquee"] = MARQUEES[m.get("marquee", "tall")]
    # the tournament panel and the pay table keep clear of the frame
    g["panel_y"] = g["marquee"][1] + 4
    g["panel_scale"] = min(1.0, (g["frame_top"] - 4 - g["panel_y"]) / 184.0)
    return g


def symbol_centre(m, g, p):
    """Local y of the centre of the symbol at stop position p on the strip (before wrapping)."""
    if m["family"] == "five":
        return m["rows"][0] + g["row_shift"] - m["anchor"] + p * m["ch"]
    return m["pay_y"] - m["anchor"] + p * m["ch"]


# ---------------------------------------------------------------- strips

def strip_clip(name, m, g, reel_map, blur):
    L = m["cells"] * m["ch"]
    ch = m["ch"]
    t = m["theme"]
    sc = g["sym_scale"]
    items = []
    five = m["family"] == "five"
    for p in range(-1, m["cells"] + 1):
        cy = symbol_centre(m, g, p)
        if cy + ch < 0 or cy - ch > L:
            continue
        if not five:
            y0 = cy - ch / 2
            stops = ([(0, t["cell2"]), (0.5, t["cell1"]), (1, t["cell2"])] if blur else
                     [(0, t["cell2"]), (0.18, t["cell1"]), (0.5, "#ffffff"), (0.82, t["cell1"]), (1, t["cell2"])])
            items.append(rect(0, y0, STRIP_W, ch, fill=vlin(y0, y0 + ch, stops)))
    for p in range(-1, m["cells"] + 1):
        cy = symbol_centre(m, g, p)
        if cy + ch < 0 or cy - ch > L:
            continue
        s = m["symbols"][reel_map[p % m["cells"]]]()
        placed = [group(s, translate=(STRIP_W / 2, cy), scale=sc)]
        if blur:
            placed = [group(blur_copies(s, ch / sc, **({"spread": 0.16, "stretch": 1.4, "ghosts": 2, "soft": 9}
                                                      if five else {})), translate=(STRIP_W / 2, cy), scale=sc)]
        items.extend(placed)
        if five:
            # a faint guide dot in the blank after the symbol
            items.append(ellipse(STRIP_W / 2, cy + ch / 2, 2.5, fill="#00000022"))
        else:
            y0 = cy - ch / 2
            items.append(rect(0, y0 - 1.5, STRIP_W, 3, fill=vlin(y0 - 1.5, y0 + 1.5, [(0, "#a0a0a0"), (0.5, "#ffffff"),
                                                                                        (1, "#707070")])))
    art = [group(items, clip=rect(0, 0, STRIP_W, L))]
    return {"name": name, "bounds": [0, 0, STRIP_W, L], "layers": [{"art": art, "bounds": [0, 0, STRIP_W, L]}]}


def win_clip(name, m, g, frames):
    """frames: list of (label number, symbol number). Frame 1 is "empty". The tile is drawn `row_shift`
    below the clip's origin, where the strip draws the row's symbol."""
    x0, y0, w, h = g["win_bounds"]
    y0 += g["row_shift"]
    b = [x0, y0, w, h]
    labels = {"empty": 1}
    actions = {"1": "stop"}
    layers = [{"art": [rect(x0, y0, w, h)], "frames": [1, 1]}]
    sc = g["sym_scale"]
    t = m["theme"]
    cy = y0 + h / 2
    corner = min(w, h) * 0.18
    for i, (n, s) in enumerate(frames):
        f = i + 2
        labels["animation%d" % n] = f
        actions[str(f)] = "stop"
        if m["family"] == "five":
            # a soft glow and a thin rim: darkened by the line display, it stays a glow, not a dark box
            tile = [ellipse(0, cy, w / 2, h / 2, fill=rad(0, cy, w / 2, [(0, "#ffffffd0"), (0.55, t["bed1"] + "90"),
                                                                        (1, t["bed1"] + "00")])),
                    rect(x0 + 1.5, y0 + 1.5, w - 3, h - 3, r=corner, stroke=t["sel"], strokeWidth=2.5)]
        else:
            tile = [rect(x0, y0, w, h, r=corner,
                         fill=rad(0, cy, max(w, h) * 0.6, [(0, "#ffffffe8"), (0.6, t["bed1"] + "c0"),
                                                           (1, t["sel"] + "60")]),
                         stroke=t["sel"], strokeWidth=4)]
        art = tile + A.rays(0, cy, 12, max(w, h) * 0.62, 12, "#ffffff", "70") + [
            group(m["symbols"][s](), translate=(0, cy), scale=sc * 1.04)]
        layers.append({"art": [group(art, clip=rect(x0, y0, w, h, r=corner))], "frames": [f, f], "bounds": b})
    return {"name": name, "bounds": b, "frames": len(frames) + 1, "labels": labels, "actions": actions,
            "loop": False, "autoplay": False, "layers": layers}


# ---------------------------------------------------------------- machine chrome

def background(name, m, g):
    t = m["theme"]
    art = [rect(0, 0, 480, 800, fill=rad(240, 470, 560, [(0, t["bg1"]), (0.45, t["bg2"]), (1, t["bg3"])]))]
    art += A.rays(240, 470, 18, 700, 6, t["ray"], "1e", 3)
    art += [glow(60, 260, 120, 120, t["ray"], "30"), glow(430, 300, 120, 120, t["bg1"], "30"),
            # top bar: credits pill, level pill
            rect(0, 0, 480, 88, fill=vlin(0, 88, [(0, t["panel1"]), (1, t["panel2"])])),
            rect(0, 0, 480, 44, fill=vlin(0, 44, [(0, "#ffffff26"), (1, "#ffffff00")])),
            rect(0, 86, 480, 5, fill=vlin(86, 91, GOLD), stroke="#3a2000", strokeWidth=0.8),
            rect(50, 5, 328, 38, r=19, fill=vlin(5, 43, [(0, t["panel2"]), (1, t["panel1"])]), stroke="#ffd54a",
                 strokeWidth=2),
            ellipse(72, 24, 16, fill=rad(66.4, 18.4, 24, [(0, "#fff8c8"), (0.45, "#ffcf2a"), (1, "#a36a00")]),
                    stroke="#7a4a00", strokeWidth=1.2),
            ellipse(72, 24, 11.84, stroke="#b07a10", strokeWidth=1.2),
            star(72, 24, 5, 8, 3.52, fill="#fff4b0", stroke="#b07a10", strokeWidth=0.8),
            rect(6, 50, 108, 30, r=15, fill=vlin(50, 80, [(0, t["panel2"]), (1, t["panel1"])]), stroke="#ffd54a",
                 strokeWidth=1.5),
            # the dark well behind the reels
            rect(0, g["frame_top"] - 6, 480, g["frame_bot"] - g["frame_top"] + 12, r=18, fill="#010208",
                 shadow=shadow(4, 8, "#000000c0")),
            # bottom control deck
            rect(0, 664, 480, 136, fill=vlin(664, 800, [(0, t["panel1"]), (0.5, t["panel2"]), (1, "#020204")])),
            rect(0, 664, 480, 40, fill=vlin(664, 704, [(0, "#ffffff18"), (1, "#ffffff00")])),
            rect(0, 663, 480, 4, fill=vlin(663, 667, GOLD), stroke="#3a2000", strokeWidth=0.6),
            rect(108, 668, 182, 46, r=12, fill=vlin(668, 714, [(0, "#000000d0"), (1, "#020814d0")]), stroke="#ffd54a",
                 strokeWidth=1.8),
            label("WIN", 125, 691, 13, fill="#ffd54a"),
            line(142, 674, 142, 708, "#ffd54a", 1, alpha=0.5),
            rect(296, 668, 170, 46, r=23, fill=vlin(668, 714, [(0, "#000000d0"), (1, "#020814d0")]), stroke="#ffd54a",
                 strokeWidth=1.8),
            label("COINS" if m.get("threecoin") else "BET", 381, 677, 10, fill="#ffd54a"),
            rect(12, 722, 92, 70, r=16, fill="#00000070", stroke="#ffd54a40", strokeWidth=1.5),
            label("DOUBLE", 58, 757, 11, fill="#ffffff30", font="condensed-bold")]
    if g["frame_bot"] < 630:
        # the machine's base plate between the reels and the deck
        y0 = g["frame_bot"] + 4
        art += [rect(20, y0, 440, 656 - y0, r=10, fill=vlin(y0, 656, [(0, t["panel1"]), (1, t["panel2"])]),
                     stroke=t["edge"], strokeWidth=1.5),
                label(m.get("base", m["title"]), 240, (y0 + 656) / 2, min(22, (656 - y0) * 0.55), fill=t["text"], font="serif-bold",
                      outline=(t["outline"], 2))]
    return {"name": name, "bounds": [0, 0, 480, 800], "layers": [{"art": art}]}


def reel_bed(name, m, g):
    t = m["theme"]
    art = []
    o0, o1 = g["open"]
    for x in g["strip_x"]:
        cx, cy = x + STRIP_W / 2, (o0 + o1) / 2
        items = [rect(x, o0, STRIP_W, o1 - o0, fill=rad(cx, cy, 170, [(0, t["bed1"]), (0.22, t["bed2"]),
                                                                     (0.55, t["bg2"]), (1, t["bed3"])]))]
        items += A.rays(cx, cy, 14, 200, 7, "#ffffff", "80", 5)
        art.append(group(items, clip=rect(x, o0, STRIP_W, o1 - o0)))
    return {"name": name, "layers": [{"art": art}]}


def bg_overlay(name, m, g):
    t = m["theme"]
    o0, o1 = g["open"]
    art = [rect(x, o0, STRIP_W, o1 - o0, fill=vlin(o0, o1, [(0, t["cell2"]), (0.5, t["cell1"]), (1, t["cell2"])]))
           for x in g["strip_x"]]
    return {"name": name, "layers": [{"art": art}]}


def reel_glass(name, m, g):
    o0, o1 = g["open"]
    art = []
    for x in g["strip_x"]:
        art += [rect(x, o0, STRIP_W, 40, fill=vlin(o0, o0 + 40, [(0, "#000000b0"), (0.5, "#00000040"),
                                                                 (1, "#00000000")])),
                rect(x, o1 - 40, STRIP_W, 40, fill=vlin(o1 - 40, o1, [(0, "#00000000"), (0.5, "#00000040"),
                                                                      (1, "#000000b0")])),
                rect(x, o0, 10, o1 - o0, fill=lin(x, 0, x + 10, 0, [(0, "#00000050"), (1, "#00000000")])),
                rect(x + STRIP_W - 10, o0, 10, o1 - o0, fill=lin(x + STRIP_W - 10, 0, x + STRIP_W, 0,
                                                                 [(0, "#00000000"), (1, "#00000050")])),
                rect(x + 14, o0 + 4, 14, o1 - o0 - 8, r=7, fill=lin(x + 14, 0, x + 28, 0, [(0, "#ffffff00"),
                                                                                          (0.5, "#ffffff38"),
                                                                                          (1, "#ffffff00")]))]
    return {"name": name, "layers": [{"art": art}]}


def reel_frame(name, m, g):
    t = m["theme"]
    o0, o1 = g["open"]
    ft, fb = g["frame_top"], g["frame_bot"]
    d = "M 20 %s H 460 A 16 16 0 0 1 476 %s V %s A 16 16 0 0 1 460 %s H 20 A 16 16 0 0 1 4 %s V %s A 16 16 0 0 1 20 %s Z" % (
        ft, ft + 16, fb - 16, fb, fb - 16, ft + 16, ft)
    for x in g["strip_x"]:
        d += " M %s %s V %s H %s V %s Z" % (x, o0, o1, x + STRIP_W, o0)
    stops = [(0, "#fff2a0"), (0.04, t["edge"]), (0.12, t["panel1"]), (0.5, t["edge"]), (0.88, t["panel1"]),
             (0.96, t["edge"]), (1, t["panel2"])]
    art = [path(d, fill=vlin(ft, fb, stops), stroke="#1a0a00", strokeWidth=1.5, shadow=shadow(3, 5, "#000000b0")),
           rect(7, ft + 3, 466, fb - ft - 6, r=13, stroke="#ffffff", strokeWidth=1, alpha=0.5)]
    for x in g["strip_x"]:
        art.append(rect(x - 1.5, o0 - 1.5, STRIP_W + 3, o1 - o0 + 3, r=3, stroke="#1a0a00", strokeWidth=3))
        art.append(rect(x - 3, o0 - 3, STRIP_W + 6, o1 - o0 + 6, r=4, stroke=t["edge"], strokeWidth=1.2))
    if fb - o1 > 40:
        # a name plate on the frame below the reels
        py0, py1 = o1 + 12, fb - 10
        art += [rect(60, py0, 360, py1 - py0, r=(py1 - py0) / 2, fill=vlin(py0, py1, [(0, t["panel2"]), (1, t["panel1"])]),
                     stroke="#1a0a00", strokeWidth=1.5),
                rect(62, py0 + 2, 356, py1 - py0 - 4, r=(py1 - py0) / 2 - 2, stroke=t["edge"], strokeWidth=1),
                label(m.get("plate", m["title"]), 240, (py0 + py1) / 2, min(20, (py1 - py0) * 0.5), fill=t["text"],
                      font="serif-bold", outline=(t["outline"], 2))]
    if m["family"] == "five":
        # payline markers: numbered badges at the ends of each line
        rows = [r + g["row_shift"] for r in m["rows"]]
        left = [(rows[0], "2"), (rows[0] - 16, "4"), (rows[1], "1"), (rows[2], "3"), (rows[2] + 16, "5")]
        right = [(rows[0], "2"), (rows[0] - 16, "5"), (rows[1], "1"), (rows[2], "3"), (rows[2] + 16, "4")]
        cols = {"1": "#ff3a3a", "2": "#3a9aff", "3": "#40d040", "4": "#ffb020", "5": "#d05aff"}
        # in the gaps between the reels, a dot where each payline crosses
        rowof = {"1": (1, 1, 1), "2": (0, 0, 0), "3": (2, 2, 2), "4": (0, 1, 2), "5": (2, 1, 0)}
        xs = g["strip_x"]
        for k in range(2):
            gx = (xs[k] + STRIP_W + xs[k + 1]) / 2
            for n, rr in rowof.items():
                gy = (rows[rr[k]] + rows[rr[k + 1]]) / 2
                art.append(ellipse(gx, gy, 3.2, fill=rad(gx - 1, gy - 1, 4, [(0, "#ffffff"), (0.5, cols[n]),
                                                                             (1, "#1a0a00")]),
                                   stroke="#1a0a00", strokeWidth=0.8))
        for side, marks in ((7.4, left), (472.6, right)):
            for y, n in marks:
                art.append(ellipse(side, y, 6.6, fill=rad(side - 2, y - 2, 8, [(0, "#ffffff"), (0.4, cols[n]),
                                                                               (1, "#1a0a00")]),
                                   stroke="#1a0a00", strokeWidth=1))
                art.append(label(n, side, y + 0.5, 9, fill="#ffffff", font="sans-bold", outline=("#1a0a00", 1.2)))
    else:
        py = g["win_xy"][0][1]
        for x in (7, 473):
            s = 1 if x < 240 else -1
            art.append(poly([(x - 4 * s, py - 9), (x + 6 * s, py), (x - 4 * s, py + 9)], fill=t["sel"],
                            stroke="#1a0a00", strokeWidth=1))
        for x in g["strip_x"][1:]:
            art.append(poly([(x - 8, py - 7), (x - 2, py), (x - 8, py + 7)], fill=t["sel"], stroke="#1a0a00",
                            strokeWidth=1))
    return {"name": name, "layers": [{"art": art}]}


def lights_row(xs, y, r, on):
    out = []
    for x in xs:
        out += A.bulb(x, y, r, on)
    return out


def frame_lights(name, m, g):
    ft, fb = g["frame_top"], g["frame_bot"]
    xs = [16 + i * (448 / 11) for i in range(12)]
    ys = [ft + 22 + i * ((fb - ft - 44) / 5) for i in range(6)]
    pts = [(x, ft + 7) for x in xs] + [(x, fb - 7) for x in xs]
    layers = []
    for k, fr in ((0, [1, 20]), (1, [21, 40])):
        art = []
        for i, (x, y) in enumerate(pts):
            art += A.bulb(x, y, 2.8, (i + k) % 2 == 0)
        layers.append({"art": art, "frames": fr})
    del ys
    return {"name": name, "frames": 40, "loop": True, "autoplay": True, "layers": layers}


def marquee_lights(name, m, g):
    y0, y1 = g["marquee"]
    xs = [20 + i * 44 for i in range(11)]
    pts = [(x, y0 + 6) for x in xs] + [(x, y1 - 6) for x in xs]
    layers = []
    for k in range(4):
        art = []
        for i, (x, y) in enumerate(pts):
            art += A.bulb(x, y, 3.2, (i % 4) in (k, (k + 1) % 4))
        layers.append({"art": art, "frames": [1 + 15 * k, 15 + 15 * k]})
    return {"name": name, "frames": 60, "loop": True, "autoplay": True, "layers": layers}


def twinkles(name, m, g):
    y0, y1 = g["marquee"]
    k = (y1 - y0) / 86.0
    spots = [(x, y0 + (y - 92) * k, f0) for x, y, f0 in ((92, 110, 0), (392, 118, 10), (150, 160, 21), (330, 104, 32),
                                                         (60, 150, 43), (420, 160, 54), (240, 104, 65))]
    layers = []
    for x, y, f0 in spots:
        art = [star(0, 0, 4, 12, 2.5, fill="#ffffff"), star(0, 0, 4, 6, 1.5, rotation=45, fill="#fffbe0"),
               glow(0, 0, 7, 7, "#ffffff", "c0")]
        layers.append({"art": art, "x": x, "y": y,
                       "keys": [{"frame": 1 + f0, "scale": 0.0, "rotation": 0, "alpha": 0},
                                {"frame": 11 + f0, "scale": 1.0, "alpha": 1},
                                {"frame": 23 + f0, "scale": 0.0, "rotation": 90, "alpha": 0}]})
    return {"name": name, "frames": 90, "loop": True, "autoplay": True, "layers": layers}


def logo(name, m, g):
    """The marquee: the title above its tagline pill, inside the marquee band (86 high, or less)."""
    t = m["theme"]
    title = m["title"]
    y0, y1 = g["marquee"]
    k = (y1 - y0) / 86.0
    size = (50 if len(title) <= 8 else (42 if len(title) <= 11 else 34)) * min(1.0, k * 1.05)
    pill = min(440, 6.4 * len(m["tagline"]) + 30)
    ty = y0 + 36 * k
    art = [rect(10, y0, 460, y1 - y0, r=18, fill=lin(0, y0, 0, y1, GOLD), stroke="#3a2000", strokeWidth=1.5,
                shadow=shadow(4, 6, "#000000a0")),
           rect(16, y0 + 6, 448, y1 - y0 - 12, r=14,
                fill=vlin(y0 + 6, y1 - 6, [(0, t["panel1"]), (0.6, t["panel2"]), (1, t["panel1"])]),
                stroke="#1a0a00", strokeWidth=1.5)]
    art += [group(A.rays(240, y0 + 43 * k, 16, 240, 6, t["ray"], "40", 0),
                  clip=rect(16, y0 + 6, 448, y1 - y0 - 12, r=14))]
    emb = m.get("emblem")
    if emb is not None:
        for x in (46, 434):
            art.append(group(m["symbols"][emb](), translate=(x, y0 + 38 * k), scale=0.46 * min(1.0, k * 1.05)))
    art += [glow(240, ty + 4, 200, 34 * k, t["bg1"], "60"),
            label(title, 240, ty + 2, size, fill="#1a0a00", font="serif-bold", outline=(t["outline"], 6), alpha=0.8),
            label(title, 240, ty, size, fill=t["text"], font="serif-bold", outline=(t["outline"], 2.5)),
            rect(240 - pill / 2, y1 - 28, pill, 18, r=9, fill=t["panel2"], stroke=t["edge"], strokeWidth=1.2),
            label(m["tagline"], 240, y1 - 19, 10, fill="#ffffff", font="sans-bold")]
    return {"name": name, "layers": [{"art": art}]}


def paytable(name, m, g):
    t = m["theme"]
    x0, x1 = 252, 470
    y0 = g["panel_y"] + 2
    y1 = min(366, g["frame_top"] - 6)
    rows = m["pays"]
    head = 20
    rh = (y1 - y0 - head - 8) / len(rows)
    art = [rect(x0, y0, x1 - x0, y1 - y0, r=12, fill=vlin(y0, y1, [(0, t["panel1"] + "f0"), (1, t["panel2"] + "f0")]),
                stroke=t["edge"], strokeWidth=2, shadow=shadow(3, 4)),
           label(m.get("pays_head", "PAYS × BET"), (x0 + x1) / 2, y0 + 12, 13, fill=t["text"],
                 outline=(t["outline"], 2))]
    isz = min(rh * 0.9, 24) / 100.0
    for i, (syms, pay) in enumerate(rows):
        cy = y0 + head + 6 + rh * (i + 0.5)
        if i % 2 == 0:
            art.append(rect(x0 + 6, cy - rh / 2 + 1, x1 - x0 - 12, rh - 2, r=6, fill="#ffffff", alpha=0.06))
        for k, s in enumerate(syms):
            art.append(group(m["symbols"][s](), translate=(x0 + 24 + k * 30, cy), scale=isz * 1.15))
        art.append(label("=", x0 + 118, cy, 14, fill="#ffffff"))
        art.append(label(pay, x1 - 12, cy, 16 if len(pay) < 4 else 14, fill="#ffffff", align="right",
                         outline=(t["outline"], 1.5)))
    return {"name": name, "layers": [{"art": art}]}


def freeze_clip(name, m, g):
    """Reel 3's hold marker: frame 1 empty; from frame 2 a looping frost with "HELD"."""
    o0, o1 = g["open"]
    h = o1 - o0
    ice = [rect(0, 0, STRIP_W, h, fill=vlin(0, h, [(0, "#c8f4ffa0"), (0.5, "#ffffff30"), (1, "#c8f4ffa0")]),
                stroke="#8ae8ff", strokeWidth=4),
           rect(14, h / 2 - 18, STRIP_W - 28, 36, r=12, fill=vlin(h / 2 - 18, h / 2 + 18, [(0, "#e0faff"),
                                                                                       (1, "#3aa8e0")]),
                stroke="#0a3a6a", strokeWidth=2),
           label("HELD", STRIP_W / 2, h / 2, 22, fill="#ffffff", font="condensed-bold", outline=("#0a3a6a", 2.5))]
    for i in range(6):
        ice.append(star(18 + i * 22, 14 + (i % 2) * 10, 6, 7, 2, fill="#ffffff"))
        ice.append(star(18 + i * 22, h - 14 - (i % 2) * 10, 6, 7, 2, fill="#ffffff"))
    return {"name": name, "bounds": [0, 0, STRIP_W, h], "frames": 31, "labels": {"empty": 1, "held": 2},
            "actions": {"1": "stop", "31": {"gotoAndPlay": 2}}, "loop": False, "autoplay": False,
            "layers": [{"art": [rect(0, 0, STRIP_W, h)], "frames": [1, 1]},
                       {"art": ice, "frames": [2, 31],
                        "keys": [{"frame": 2, "alpha": 1}, {"frame": 16, "alpha": 0.55}, {"frame": 31, "alpha": 1}]}]}


def win_box_anim(name, m):
    """The three-coin win box: idle on frame 1, a burst of frames that ends back on frame 1."""
    t = m["theme"]
    box = [rect(-70, -22, 140, 44, r=12, fill=vlin(-22, 22, [(0, "#ffffff"), (0.5, t["sel"]), (1, t["panel1"])]),
                stroke="#ffd54a", strokeWidth=3),
           label("WINNER!", 0, 0, 22, fill="#ffffff", font="serif-bold", outline=(t["outline"], 2.5))]
    box += A.rays(0, 0, 12, 90, 8, "#ffffff", "60")
    return {"name": name, "frames": 40, "actions": {"1": "stop", "40": {"gotoAndStop": 1}}, "loop": False,
            "autoplay": False,
            "layers": [{"art": box, "frames": [2, 39],
                        "keys": [{"frame": 2, "scale": 0.2, "alpha": 0}, {"frame": 8, "scale": 1.15, "alpha": 1},
                                 {"frame": 12, "scale": 1.0}, {"frame": 32, "scale": 1.0, "alpha": 1},
                                 {"frame": 39, "scale": 0.6, "alpha": 0}]}]}


def watch_disable(name, m):
    """Covers the video button while the double-win period runs."""
    art = [rect(0, 0, 88, 46, r=14, fill=vlin(0, 46, [(0, "#8a8a9a"), (1, "#3a3a48")]), stroke="#1a1a20",
                strokeWidth=1.5),
           rect(4, 4, 80, 38, r=10, fill=vlin(4, 42, [(0, "#5a5a6a"), (1, "#24242e")])),
           label("2X ON", 44, 23, 15, fill="#d0d0d8", font="condensed-bold", outline=("#101014", 1.5))]
    return {"name": name, "layers": [{"art": art}]}


def stepper(name):
    art = [rect(0, 0, 16, 12, r=4, fill=vlin(0, 14, [(0, "#8a9aff"), (1, "#1a1a5a")]), stroke="#ffd54a",
                strokeWidth=1),
           label("${sign}", 8, 6, 10, fill="#ffffff", font="sans-bold")]
    return {"name": name, "params": {"sign": "+"}, "layers": [{"art": art}]}


BULB_COLOURS = ["#ffffff", "#ff0000", "#6633ff", "#ffcc00", "#ff66ff", "#ff6600", "#33cc00", "#00ffff"]


def color_overlay(name, box):
    """A colour overlay: one frame per light-bulb colour, each a glowing rim of that colour round `box`
    ([x, y, w, h] about the clip's registration point) that fades out inward, so the symbols inside keep
    their own colours."""
    x, y, w, h = box
    band = min(w, h) * 0.16
    layers = []
    for i, c in enumerate(BULB_COLOURS):
        fade = [(0, c + "70"), (0.45, c + "22"), (1, c + "00")]
        art = [rect(x, y, w, band, fill=vlin(y, y + band, fade)),
               rect(x, y + h - band, w, band, fill=vlin(y + h, y + h - band, fade)),
               rect(x, y, band, h, fill=lin(x, 0, x + band, 0, fade)),
               rect(x + w - band, y, band, h, fill=lin(x + w, 0, x + w - band, 0, fade)),
               rect(x + 2, y + 2, w - 4, h - 4, r=12, stroke=c + "d0", strokeWidth=4),
               rect(x + 7, y + 7, w - 14, h - 14, r=8, stroke="#ffffff70", strokeWidth=1.5)]
        for cx, cy in ((x + 10, y + 10), (x + w - 10, y + 10), (x + 10, y + h - 10), (x + w - 10, y + h - 10)):
            art += [glow(cx, cy, 12, 12, "#ffffff", "c0"), star(cx, cy, 4, 11, 2.2, fill="#ffffff")]
        layers.append({"art": [group(art, clip=rect(x, y, w, h, r=14))], "frames": [i + 1, i + 1], "bounds": box})
    return {"name": name, "bounds": box, "frames": 8, "actions": {str(i + 1): "stop" for i in range(8)},
            "loop": False, "autoplay": False, "layers": layers}


def color_overlay_multi():
    """The five-line colour overlay, 426 x 219: laid with its registration point at OVERLAY_AT, it draws its
    box over the reel opening."""
    x0, x1 = OVERLAY_AT[0] - 213, OVERLAY_AT[0] + 213
    return color_overlay("colorOverlayMulti", [x0 - OVERLAY_AT[0], FIVE_OPEN[0] - OVERLAY_AT[1], x1 - x0,
                                               FIVE_OPEN[1] - FIVE_OPEN[0]])


# ---------------------------------------------------------------- the screen

def screen(mid, m, g, strip_names, blur_names, win_names):
    sx = g["strip_x"]
    a = m["anchor"]
    L = []
    L.append({"clip": mid + "Background"})
    L.append(dict({"clip": mid + "ReelBed"}, **NO_INPUT))
    L.append(dict({"clip": mid + "BgOverlay", "name": "bgOverlay"}, **NO_INPUT))
    for k in range(3):
        L.append({"clip": strip_names[k], "name": "strip%d" % (k + 1), "x": sx[k], "y": a})
    for k in range(3):
        L.append({"clip": blur_names[k], "name": "blurStrip%d" % (k + 1), "x": sx[k], "y": a, "alpha": 0})
    L.append(dict({"clip": mid + "ReelGlass"}, **NO_INPUT))
    L.append({"clip": mid + "ReelFrame"})
    L.append(dict({"clip": mid + "FrameLights", "name": "light2"}, **NO_INPUT))
    for k in range(3):
        x, y = g["win_xy"][k]
        L.append(dict({"clip": win_names[k], "name": "animation%d" % (k + 1), "x": x, "y": y, "alpha": 0}, **NO_INPUT))
    for k in range(3):
        L.append(dict({"clip": "machineGlaze", "name": "glaze%d" % (k + 1), "x": sx[k], "y": a, "visible": False},
                      **NO_INPUT))
    L.append(dict({"clip": "machineSuspenseEffect", "name": "thirdReelAnimation", "x": sx[2], "y": a}, **NO_INPUT))
    if "freeze" in m.get("extras", []):
        L.append(dict({"clip": mid + "Freeze", "name": "freeze", "x": sx[2], "y": g["open"][0], "visible": False},
                      **NO_INPUT))
    my0, my1 = g["marquee"]
    L.append(dict({"clip": "machineWinLight", "name": "lightBulb", "x": 240.0, "y": my0 + 44 * (my1 - my0) / 86.0,
                   "visible": False}, **NO_INPUT))
    L.append({"clip": mid + "Logo"})
    L.append(dict({"clip": mid + "MarqueeLights", "name": "light1"}, **NO_INPUT))
    L.append(dict({"clip": mid + "Twinkles", "name": "light3"}, **NO_INPUT))
    L.append({"clip": mid + "Paytable"})
    ps = g["panel_scale"]
    panel = {"clip": "fakeTourny", "name": "fakeTournyPage", "x": 10 + 200 * ps, "y": g["panel_y"]}
    if ps < 1:
        panel["scale"] = ps
    L.append(panel)
    L.append({"name": "totalCredits", "x": 94, "y": 8, "text": {"w": 276, "h": 32, "font": "sans-bold", "size": 24,
                                                               "color": "#ffe680", "align": "center", "text": "0"}})
    L.append({"name": "levelNumberDisplay", "x": 8, "y": 50,
              "text": {"w": 104, "h": 30, "font": "sans-bold", "size": 17, "color": "#ffe680", "align": "center",
                       "text": "LEVEL 1"}})
    L.append({"clip": "levelBar", "name": "levelBar", "x": 124, "y": 54})
    L.append(dict({"art": [LEVEL_STAR]}, **NO_INPUT))
    L.append({"clip": "machineLobbyButton", "name": "lobbyBtn", "x": 26, "y": 24})
    L.append({"clip": "machineLeaderboardButton", "name": "leaderBoardBtn", "x": 406, "y": 24})
    L.append({"clip": "settingsButton", "name": "settingsBtn", "x": 454, "y": 24})
    L.append(dict({"clip": "machineLevelBoostBadge", "name": "twoXMc", "x": 1000, "y": 14}, **NO_INPUT))
    L.append(dict({"clip": "machineVideoGlow", "name": "light4", "x": 13.95, "y": 668}, **NO_INPUT))
    L.append(dict({"clip": "machineSpinGlow", "name": "light5", "x": 346, "y": 757}, **NO_INPUT))
    L.append({"clip": "machineVideoButton", "name": "videoBtn", "x": 13.95, "y": 668})
    if m.get("threecoin"):
        L.append({"clip": mid + "WatchDisable", "name": "watchDisableBtn", "x": 13.95, "y": 668, "visible": False})
    L.append({"name": "winnerPaid", "x": 146, "y": 672, "text": {"w": 140, "h": 38, "font": "sans-bold", "size": 26,
                                                                "color": "#ffe680", "align": "center", "text": "0"}})
    L.append({"clip": "machineBetMinusButton", "name": "betMinus", "x": 319, "y": 691})
    L.append({"name": "bet", "x": 340, "y": 684,
              "text": {"w": 82, "h": 28, "font": "sans-bold", "size": 22, "color": "#ffffff", "align": "center",
                       "text": "3" if m.get("threecoin") else "50"}})
    L.append({"clip": "machineBetPlusButton", "name": "betPlus", "x": 443, "y": 691})
    L.append({"clip": "machineDoubleButton", "name": "doubleBtn", "x": 58, "y": 757})
    L.append({"clip": "machineMaxBetButton", "name": "betMax_btn", "x": 166, "y": 757})
    L.append({"clip": "machineSpinButton", "name": "spin_btn", "x": 346, "y": 757})
    if m.get("threecoin"):
        L.append(dict({"clip": mid + "WinBoxAnim", "name": "winBoxAnim", "x": 216, "y": 691}, **NO_INPUT))
    L.append(dict({"clip": "machineRef", "name": "ref", "x": 0, "y": a + 5, "visible": False}, **NO_INPUT))
    if not m.get("threecoin"):
        L.append({"name": "doubleTimeLeftText", "x": 1000, "y": 661,
                  "text": {"w": 88, "h": 28, "font": "sans-bold", "size": 14, "color": "#ffe680", "align": "center",
                           "text": "2X WINS"}})
    L.append(dict({"clip": "machineDoubleTimer", "name": "timerDisp", "x": 14, "y": 690, "visible": False},
                  **NO_INPUT))
    # The developer's readouts are kept (they are written and wired) but lie beside the screen, out of the
    # player's sight and reach.
    if "debug" in m.get("extras", []):
        # The debug steppers: a tiny "- n +" per reel.
        y = m["anchor"] + 267
        for k, word in enumerate(("one", "two", "three")):
            x = OFF_SCREEN + sx[k] + STRIP_W / 2 - 29
            L.append({"clip": mid + "Stepper", "name": word + "Minus", "x": x, "y": y, "params": {"sign": "-"}})
            L.append({"name": "num%sText" % word.capitalize(), "x": x + 17, "y": y,
                      "text": {"w": 24, "h": 12, "font": "sans-bold", "size": 9, "color": "#ffffff",
                               "align": "center", "text": "0"}})
            L.append({"clip": mid + "Stepper", "name": word + "Plus", "x": x + 42, "y": y, "params": {"sign": "+"}})
    if m["family"] == "five" or "dummy" in m.get("extras", []):
        L.append({"name": "dummy", "x": OFF_SCREEN + 6, "y": 789, "text": {"w": 290, "h": 10, "font": "sans-bold", "size": 9,
                                                              "color": "#ffffff", "align": "left", "text": ""}})
    return {"name": mid, "bounds": [0, 0, 480, 800], "layers": L}


def build(mid, m):
    g = geometry(m)
    clips = {}
    maps = m["maps"]
    distinct = []
    for mp in maps:
        if mp not in distinct:
            distinct.append(mp)
    strip_names, blur_names = [], []
    for mp in maps:
        i = distinct.index(mp)
        suffix = "" if len(distinct) == 1 else ("" if i == 0 else "Reel3")
        strip_names.append(mid + "Strip" + suffix)
        blur_names.append(mid + "BlurStrip" + suffix)
        clips[mid + "Strip" + suffix] = lambda mp=mp, n=mid + "Strip" + suffix: strip_clip(n, m, g, mp, False)
        clips[mid + "BlurStrip" + suffix] = lambda mp=mp, n=mid + "BlurStrip" + suffix: strip_clip(n, m, g, mp, True)
    # win clips: by symbol number (five-line) or by stop position (nudge)
    win_names = []
    if m["family"] == "five":
        syms = sorted(set(s for mp in maps for s in mp))
        clips[mid + "WinSymbol"] = lambda: win_clip(mid + "WinSymbol", m, g, [(s, s) for s in syms])
        win_names = [mid + "WinSymbol"] * 3
    else:
        variants = []
        for k in range(3):
            frames = [(n, maps[k][n % m["cells"]]) for n in m["labels"][k]]
            if frames not in variants:
                variants.append(frames)
            i = variants.index(frames)
            nm = mid + "WinSymbol" + ("" if i == 0 else "Reel3")
            win_names.append(nm)
            clips[nm] = lambda fr=frames, nm=nm: win_clip(nm, m, g, fr)
    clips[mid + "Background"] = lambda: background(mid + "Background", m, g)
    clips[mid + "ReelBed"] = lambda: reel_bed(mid + "ReelBed", m, g)
    clips[mid + "BgOverlay"] = lambda: bg_overlay(mid + "BgOverlay", m, g)
    clips[mid + "ReelGlass"] = lambda: reel_glass(mid + "ReelGlass", m, g)
    clips[mid + "ReelFrame"] = lambda: reel_frame(mid + "ReelFrame", m, g)
    clips[mid + "FrameLights"] = lambda: frame_lights(mid + "FrameLights", m, g)
    clips[mid + "MarqueeLights"] = lambda: marquee_lights(mid + "MarqueeLights", m, g)
    clips[mid + "Twinkles"] = lambda: twinkles(mid + "Twinkles", m, g)
    clips[mid + "Logo"] = lambda: logo(mid + "Logo", m, g)
    clips[mid + "Paytable"] = lambda: paytable(mid + "Paytable", m, g)
    if "freeze" in m.get("extras", []):
        clips[mid + "Freeze"] = lambda: freeze_clip(mid + "Freeze", m, g)
    if m.get("threecoin"):
        clips[mid + "WinBoxAnim"] = lambda: win_box_anim(mid + "WinBoxAnim", m)
        clips[mid + "WatchDisable"] = lambda: watch_disable(mid + "WatchDisable", m)
    if "debug" in m.get("extras", []):
        clips[mid + "Stepper"] = lambda: stepper(mid + "Stepper")
    for name, fn in clips.items():
        A.write(os.path.join(CLIPS, name + ".json"), fn())
    A.write(os.path.join(SCREENS, mid + ".json"), screen(mid, m, g, strip_names, blur_names, win_names))


def main(argv):
    wanted = argv[1:] or list(MACHINES)
    for mid in wanted:
        build(mid, MACHINES[mid])
    A.write(os.path.join(CLIPS, "colorOverlayMulti.json"), color_overlay_multi())
    # the one-line machines' overlay, laid by the engine centred on the reels' middle at its own size
    A.write(os.path.join(CLIPS, "colorOverlay.json"), color_overlay("colorOverlay", [-239.975, -109.65, 479.95, 219.3]))


if __name__ == "__main__":
    main(sys.argv)
