#!/usr/bin/env python3
"""Generates the art of the three-coin machines (game2, game6, game17, game13, game7) and the
wild-multiplier machines (game14, game16, game8): assets/screens/<game>.json and
assets/clips/<game>*.json.

Usage: python3 tools/art/families67.py [asset dir, default assets/]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from chrome import build  # noqa: E402
from slotart import (badge, bar_stack, cherry, clabel, gem, group, mult_plate, seven, seven_bar,  # noqa: E402
                     write_json)

GOLD_METAL = ["#fff6c0", "#ffd54a", "#b07a10", "#5a3a00"]
SILVER_METAL = ["#ffffff", "#d0d8e2", "#8a96a6", "#3a4250"]
GOLD_RING = ("#fff6b0", "#ffc828", "#8a5a00")
SILVER_RING = ("#ffffff", "#c8d0da", "#5a6472")


def theme(bg, deep, accent, gold, metal, cell, title, digits, winglow, winedge, bulb, sep=None):
    return {"bg": bg, "ray": accent, "deep": deep, "accent": accent, "gold": gold, "metal": metal, "cell": cell,
            "sep": sep or [metal[2], metal[0]], "bulb": bulb, "title": title, "digits": digits,
            "winglow": winglow, "winedge": winedge}


def sym(art, blur, width=128):
    """A reel symbol: its art, the colour of its motion blur and its drawn width (most are 128 wide; a wider
    one is drawn smaller on the reels and win tiles)."""
    return {"art": art, "blur": blur, "width": width}


RED7 = sym(seven("#ffb0a0", "#e0102a", "#5a0008"), "#d01020")
BLUE7 = sym(seven("#b0e0ff", "#1a6aff", "#001a6a", outline="#000a2a"), "#1a5ae0")
GOLD7 = sym(seven("#fff6b0", "#ffc828", "#9a6000", edge="#ff3a5a", outline="#3a0008"), "#e0a010")
CHERRY = sym(cherry(), "#d01020")


def bars(light, mid, dark, edge="#ffd54a", text="#ffffff"):
    return {k: sym(bar_stack(k, light, mid, dark, edge, text), mid) for k in (1, 2, 3)}


def coin_pays(icons, times=None, flat=None):
    """Pays at 1, 2 and 3 coins: `times` x the bet, or the given flat amounts."""
    return {"icons": icons, "pays": flat if flat else [times, 2 * times, 3 * times]}


def bet_pays(icons, times):
    return {"icons": icons, "pays": times}


ANY = "ANY"
STD = [0, 1, 2, 3, 1, 3, 1, 7, 2, 9, 2]


def game2():
    b = bars("#c8d4e4", "#3a4a60", "#0a1220", edge="#e8eef6")
    return {
        "name": "game2", "motif": "steel", "title": "10X", "subtitle": "WILD PAYS 3X \u00b7 TWO WILDS PAY 9X",
        "legend": "3 COINS: THREE WILDS PAY 7,500", "layout": "coin", "anchor": 345, "payY": 464,
        "centres": [86.85, 240.45, 394.35], "cells": 11, "maps": [STD, STD, STD], "winSize": (131.6, 107),
        "emblem": 0,
        "theme": theme(["#0c1016", "#2a3440", "#080a0e"], "#2a3440", "#8fb0d4", "#dfe6ef", SILVER_METAL,
                       ["#e6ebf0", "#ffffff", "#b4bcc6"], ["#ffffff", "#1a2028"], "#ffffff", "#9fd0ff",
                       "#4a90e0", "#e8f4ff"),
        "symbols": {0: sym(badge("3X", "WILD", "#4a5e7a", "#0a1220", ring=SILVER_RING, text="#ffffff",
                                 rfill=("#5a9aff", "#0a3a9a"), deco="bolts"), "#4a6a9a", width=140),
                    1: b[3], 2: b[2], 3: b[1], 7: RED7, 9: CHERRY},
        "pays": [coin_pays([0, 0, 0], flat=[2000, 4000, 7500]), coin_pays([7, 7, 7], 80),
                 coin_pays([1, 1, 1], 40), coin_pays([2, 2, 2], 25), coin_pays([3, 3, 3], 10),
                 coin_pays([9, 9, 9], 5), coin_pays([1, 2, 3], 3), coin_pays([9, ANY, ANY], 1)],
    }


def game6():
    b = bars("#5a6a7a", "#1a2430", "#000000", edge="#c8f4ff")
    one = gem("#f0ffff", "#5ce8ff", "#0a5a8a")
    wild = [group(one, translate=(-24, -10), scale=0.72), group(one, translate=(24, -10), scale=0.72),
            clabel(0, -12, "10X", 28, "#ffffff", font="serif-bold", outline=("#02304a", 3))] + \
        badge("", "WILD", "#000000", "#000000", rfill=("#3de0d0", "#03545e"))[4:]
    return {
        "name": "game6", "motif": "diamonds", "title": "DOUBLE DIAMOND", "subtitle": "WILD PAYS 10X \u00b7 TWO WILDS PAY 100X",
        "legend": "3 COINS: THREE DIAMONDS PAY 30,000", "layout": "coin", "anchor": 345, "payY": 464,
        "centres": [86.85, 240.45, 394.35], "cells": 11, "maps": [STD, STD, STD], "winSize": (132.8, 108),
        "emblem": 0,
        "theme": theme(["#02161a", "#064450", "#010c0e"], "#053c46", "#3de0d0", "#c8f4ff", SILVER_METAL,
                       ["#e6f6f6", "#ffffff", "#a8c4c6"], ["#ffffff", "#03343c"], "#ffffff", "#7af0ff",
                       "#1ab0c0", "#d8ffff"),
        "symbols": {0: sym(wild, "#3ab0d0", width=146), 1: b[3], 2: b[2], 3: b[1], 7: RED7, 9: CHERRY},
        "pays": [coin_pays([0, 0, 0], flat=[5000, 10000, 30000]), coin_pays([0, 0, 7], flat=[10000, 20000, 30000]),
                 coin_pays([7, 7, 7], 100), coin_pays([1, 1, 1], 40), coin_pays([2, 2, 2], 25),
                 coin_pays([3, 3, 3], 10), coin_pays([9, 9, 9], 5), coin_pays([1, 2, 3], 3),
                 coin_pays([9, ANY, ANY], 1)],
    }


def game17():
    b = bars("#ff8a8a", "#b00818", "#300006")
    wild = gem("#ffc0cc", "#e0102a", "#4a0008", edge="#ffd54a", caption="WILD", coutline="#3a0008")
    return {
        "name": "game17", "motif": "scales", "title": "DRAGON RUBY", "subtitle": "RUBY WILD DOUBLES \u00b7 TWO PAY 4X",
        "legend": "3 COINS: THREE RUBIES PAY 5,000", "layout": "coin", "anchor": 345, "payY": 464,
        "centres": [86.85, 240.45, 394.35], "cells": 11, "maps": [STD, STD, STD], "winSize": (132.8, 108),
        "emblem": 0,
        "theme": theme(["#1a0006", "#4a0012", "#0a0003"], "#3d0010", "#ff3a5a", "#ffd54a", GOLD_METAL,
                       ["#f6ead6", "#fffaf0", "#c8ac88"], ["#ffe680", "#3d0010"], "#ffe680", "#ffd060",
                       "#ff3a5a", "#fff0b0"),
        "symbols": {0: sym(wild, "#c01020"), 1: b[3], 2: b[2], 3: b[1], 7: GOLD7, 9: CHERRY},
        "pays": [coin_pays([0, 0, 0], flat=[1500, 3000, 5000]), coin_pays([0, 0, 7], 480),
                 coin_pays([7, 7, 7], 120), coin_pays([1, 1, 1], 40), coin_pays([2, 2, 2], 25),
                 coin_pays([3, 3, 3], 10), coin_pays([9, 9, 9], 5), coin_pays([1, 2, 3], 3),
                 coin_pays([9, ANY, ANY], 1)],
    }


def game13():
    b = bars("#d0a0ff", "#5a1aa0", "#14032e")
    reel2 = [0, 1, 2, 3, 4, 3, 1, 7, 2, 9, 2]
    return {
        "name": "game13", "motif": "crowns", "title": "12X DELUXE", "subtitle": "2X WILDS \u00b7 3X ON THE MIDDLE REEL",
        "legend": "2X \u00b7 3X \u00b7 2X AT 3 COINS PAYS 15,000", "layout": "coin", "anchor": 345, "payY": 464,
        "centres": [86.85, 240.45, 394.35], "cells": 11, "maps": [STD, reel2, STD], "winSize": (132.8, 108),
        "emblem": 0,
        "theme": theme(["#0e031c", "#2a0a5e", "#06010e"], "#2a0a5e", "#b070ff", "#ffd54a", GOLD_METAL,
                       ["#efe6f8", "#ffffff", "#bcaad0"], ["#ffe680", "#3a0a50"], "#ffe680", "#d0a0ff",
                       "#9a40ff", "#fff0c0"),
        "symbols": {0: sym(badge("2X", "WILD", "#8a2ae0", "#2a0a5e", rfill=("#c070ff", "#5a0a9a"),
                                 deco="crown"), "#7a2ad0"),
                    4: sym(mult_plate("3X", "#ffa020", "#8a3a00", sub="MIDDLE REEL"), "#e08010"),
                    1: b[3], 2: b[2], 3: b[1], 7: RED7, 9: CHERRY},
        "pays": [coin_pays([0, 4, 0], flat=[3000, 6000, 15000]), coin_pays([0, 0, 0], 1000),
                 coin_pays([7, 7, 7], 75), coin_pays([1, 1, 1], 40), coin_pays([2, 2, 2], 25),
                 coin_pays([3, 3, 3], 10), coin_pays([9, 9, 9], 5), coin_pays([1, 2, 3], 5),
                 coin_pays([9, ANY, ANY], 1)],
    }


def game7():
    b = bars("#7a5a40", "#2a1608", "#000000")
    m7 = [0, 1, 2, 3, 4, 1, 2, 3, 4, 1, 10]
    return {
        "name": "game7", "motif": "flames", "title": "100X", "subtitle": "WILD DOUBLES \u00b7 TWO WILDS PAY 4X",
        "legend": "3 WILDS: 8,000 AT 2 COINS \u00b7 18,000 AT 3", "layout": "coin", "anchor": 345,
        "payY": 461.5, "centres": [86.35, 240.0, 393.0], "cells": 11, "maps": [m7, m7, m7],
        "winSize": (136.4, 111.2), "emblem": 0,
        "theme": theme(["#1c0600", "#5c1400", "#0e0300"], "#5c1400", "#ffaa3a", "#ffd54a", GOLD_METAL,
                       ["#f8ecd8", "#fffbf2", "#c8a47c"], ["#fff2a0", "#5c1400"], "#fff2a0", "#ffc060",
                       "#ff8a1a", "#fff0b0"),
        "symbols": {0: sym(badge("2X", "WILD", "#ff7a1a", "#6a1a00", rfill=("#ff5a2a", "#9a1a00"),
                                 deco="flames"), "#e06010"),
                    2: RED7, 10: BLUE7, 3: b[3], 4: b[2], 1: b[1]},
        "pays": [coin_pays([0, 0, 0], flat=[3000, 8000, 18000]), coin_pays([0, 0, 2], 800),
                 coin_pays([2, 2, 2], 200), coin_pays([10, 10, 10], 100), coin_pays([2, 10, 2], 60),
                 coin_pays([3, 3, 3], 40), coin_pays([4, 4, 4], 25), coin_pays([1, 1, 1], 10),
                 coin_pays([1, 3, 4], 5)],
    }


def game14():
    b = bars("#6a5a40", "#2a2010", "#000000", edge="#ffd84a")
    r12 = [0, 1, 2, 3, 4, 5, 1, 2, 3, 4, 1, 11]
    r3 = [0, 1, 2, 3, 4, 5, 1, 2, 3, 4, 10, 11]
    return {
        "name": "game14", "motif": "burst", "title": "50X", "subtitle": "3X WILD \u00b7 50X ON REEL 3",
        "layout": "wide", "anchor": 385, "payY": 518, "centres": [86.35, 240.0, 393.0], "cells": 12,
        "maps": [r12, r12, r3], "winSize": (136, 112), "emblem": 10,
        "theme": theme(["#080500", "#2a2010", "#040200"], "#2a2010", "#ffd84a", "#ffd84a", GOLD_METAL,
                       ["#f4ead4", "#fffaf0", "#bea676"], ["#ffd84a", "#000000"], "#ffd84a", "#ffe070",
                       "#e0a010", "#fff0b0"),
        "symbols": {0: sym(badge("3X", "WILD", "#3a3020", "#000000", text="#ffd84a",
                                 rfill=("#e8b020", "#6a4a00")), "#6a5020"),
                    10: sym(badge("50X", None, "#e01a1a", "#500000", big_size=36), "#d01010"),
                    2: RED7, 11: BLUE7, 3: b[3], 4: b[2], 1: b[1], 5: CHERRY},
        "pays": [bet_pays([0, 2, 10], 30000), bet_pays([2, 2, 10], 10000), bet_pays([0, 0, 0], 500),
                 bet_pays([2, 2, 2], 200), bet_pays([11, 11, 11], 70), bet_pays([3, 3, 3], 12),
                 bet_pays([4, 4, 4], 8), bet_pays([1, 1, 1], 5), bet_pays([5, 5, 5], 3)],
    }


def game16():
    b = bars("#ffffff", "#9aa4b4", "#3a4250", edge="#ffffff", text="#ffffff")
    r13 = [0, 1, 2, 3, 1, 3, 1, 7, 2, 3, 2]
    r2 = [0, 1, 2, 3, 4, 3, 1, 7, 2, 9, 2]
    wild = gem("#ffffff", "#9fe0ff", "#1a5aa0", caption="WILD", coutline="#0a2050") + \
        badge("", "4X", "#000000", "#000000", rfill=("#5ab0ff", "#0a3a8a"))[4:]
    return {
        "name": "game16", "motif": "sparkles", "title": "DIAMOND 7s", "subtitle": "4X WILD \u00b7 3X AND 5X ON REEL 2",
        "layout": "wide", "anchor": 385, "payY": 518, "centres": [86.85, 240.45, 394.35], "cells": 11,
        "maps": [r13, r2, r13], "winSize": (136, 112), "emblem": 7,
        "theme": theme(["#030a18", "#10306a", "#02050c"], "#10306a", "#9fe0ff", "#e0f4ff", SILVER_METAL,
                       ["#e6f0fa", "#ffffff", "#aabccc"], ["#ffffff", "#0a2050"], "#ffffff", "#a0e0ff",
                       "#3a9aff", "#e0f4ff"),
        "symbols": {0: sym(wild, "#5aa0e0"),
                    7: sym(seven("#d0f4ff", "#3a9aff", "#0a2a7a", edge="#ffffff", outline="#001030",
                                 glow="#9fe0ff"), "#3a8ae0"),
                    4: sym(mult_plate("3X", "#30c060", "#0a4a1a", edge="#ffffff", sub="MIDDLE REEL"), "#20a050"),
                    9: sym(mult_plate("5X", "#ff4a4a", "#6a0000", edge="#ffffff", sub="MIDDLE REEL"), "#e02020"),
                    1: b[3], 2: b[2], 3: b[1]},
        "pays": [bet_pays([0, 9, 0], 200), bet_pays([0, 0, 7], 160), bet_pays([0, 4, 0], 50),
                 bet_pays([7, 9, 7], 50), bet_pays([7, 7, 7], 10), bet_pays([1, 1, 1], 7),
                 bet_pays([2, 2, 2], 5), bet_pays([3, 3, 3], 3), bet_pays([1, 2, 3], 2)],
    }


def game8():
    b = bars("#b07a40", "#5a2800", "#1a0800", edge="#ffd84a")
    m8 = [0, 1, 2, 3, 4, 5, 6, 7, 3, 4, 1]
    return {
        "name": "game8", "motif": "wings", "title": "20X", "subtitle": "WILD DOUBLES \u00b7 TWO WILDS PAY 4X",
        "layout": "wide", "anchor": 385, "payY": 518, "centres": [86.35, 240.0, 393.0], "cells": 11,
        "maps": [m8, m8, m8], "winSize": (136, 112), "emblem": 0,
        "theme": theme(["#180900", "#6b3000", "#0a0400"], "#5a2800", "#ffd84a", "#ffd84a", GOLD_METAL,
                       ["#faeed6", "#fffbf0", "#ccaa7a"], ["#ffffff", "#5a2800"], "#ffffff", "#ffe070",
                       "#ff9a2e", "#fff0b0"),
        "symbols": {0: sym(badge("2X", "WILD", "#ff9a2e", "#7a2a00", rfill=("#ff6a2a", "#9a2a00"),
                                 deco="wings"), "#e07010"),
                    2: RED7, 7: BLUE7,
                    6: sym(seven_bar("#fff6b0", "#ffc828", "#9a6000", plate=("#6a4a30", "#1a0a00")), "#d09020"),
                    3: b[3], 4: b[2], 1: b[1], 5: CHERRY},
        "pays": [bet_pays([0, 0, 0], 200), bet_pays([0, 0, 2], 160), bet_pays([2, 2, 2], 40),
                 bet_pays([7, 7, 7], 25), bet_pays([6, 6, 6], 15), bet_pays([3, 3, 3], 6),
                 bet_pays([4, 4, 4], 4), bet_pays([1, 1, 1], 3), bet_pays([5, 5, 5], 2)],
    }


MACHINES = [game2, game6, game17, game13, game7, game14, game16, game8]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets")
    for make in MACHINES:
        m = make()
        for (kind, name), data in sorted(build(m).items()):
            write_json(root, kind, name, data)


if __name__ == "__main__":
    main()
