#!/usr/bin/env python3
"""Renders a machine screen with its reels resting on given stop positions, as the engine's
reel windows would show them (266 units high, wrapping), to check that the strip art lines up.

Usage: python3 tools/art/preview_stops.py <screen> <p1,p2,p3> <out.png> [--show child,child...]
         [--preview build/release/asset-preview] [--scale S]

A strip resting on stop position p lies at y = anchor - 196 p (the anchor is the strip's y in
the screen); the window draws the strip wrapped by its length. --show makes hidden children
visible and opaque (for example watchDisableBtn,timerDisp or blurStrip1,blurStrip2,blurStrip3).
"""

import argparse
import json
import os
import shutil
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
WINDOW_H = 266
CELL = 196


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("screen")
    ap.add_argument("stops")
    ap.add_argument("out")
    ap.add_argument("--show", default="")
    ap.add_argument("--preview", default=os.path.join(ROOT, "build", "release", "asset-preview"))
    ap.add_argument("--scale", default="1")
    ap.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    a = ap.parse_args()
    stops = [float(s) for s in a.stops.split(",")]
    show = set(filter(None, a.show.split(",")))
    with tempfile.TemporaryDirectory() as tmp:
        dst = os.path.join(tmp, "assets")
        shutil.copytree(a.assets, dst)
        path = os.path.join(dst, "screens", a.screen + ".json")
        scr = json.load(open(path))
        anchor = next(l for l in scr["layers"] if l.get("name") == "strip1")["y"]
        for layer in scr["layers"]:
            name = layer.get("name", "")
            if name.startswith("strip") or name.startswith("blurStrip"):
                k = int(name[-1]) - 1
                clip = json.load(open(os.path.join(dst, "clips", layer["clip"] + ".json")))
                w, length = clip["bounds"][2], clip["bounds"][3]
                art = clip["layers"][0]["art"]
                # The window's first copy: the strip's top within one length above the window's top.
                rel = (anchor - stops[k] * CELL - anchor) % length
                if rel > 0:
                    rel -= length
                copies = []
                off = rel
                while off < WINDOW_H:
                    copies.append({"type": "group", "items": art, "translate": [0, off]})
                    off += length
                windowed = layer["clip"] + "_window%d" % (k + 1)
                with open(os.path.join(dst, "clips", windowed + ".json"), "w") as f:
                    json.dump({"name": windowed, "layers": [{"art": [{
                        "type": "group", "items": copies,
                        "clip": {"type": "rect", "x": 0, "y": 0, "w": w, "h": WINDOW_H}}]}]}, f)
                layer["clip"] = windowed
                layer["y"] = anchor
            if name in show:
                layer["visible"] = True
                layer["alpha"] = 1
        with open(path, "w") as f:
            json.dump(scr, f)
        subprocess.run([a.preview, dst, a.screen, a.out, "--scale", a.scale], check=True)


if __name__ == "__main__":
    main()
