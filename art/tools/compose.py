#!/usr/bin/env python3
"""Preview a screen before the engine can draw it: place built pictures by their centre at
design points (1024 x 768, origin bottom left, y up) and write one PNG.

  compose.py OUT.png NAME@X,Y[,Z][,OPACITY][,SCALE][,ROTATION] ... [--res DIR] [--bg COLOUR]
             [--boxes]

  NAME      a picture in the resources folder (default: $SPROUT_RESOURCES, else build/Resources)
  X,Y       its centre in design points; "c" for either puts it on the window centre
  Z         draw order, higher on top (default 0; equal z keep the order given)
  OPACITY   0..255 (default 255)
  SCALE     uniform scale (default 1)
  ROTATION  degrees, clockwise positive as in the engine (default 0)
  --boxes   also outline every sprite's bounding box (its hit box) in red

  compose.py --teeth DIR [--res DIR]   writes the teeth screen previews of both
                                        patients into DIR (closed face, tool in hand,
                                        tooth panel, tools at the finger)
  compose.py --check [--res DIR]       measures how the teeth screen's pictures line
                                        up (dots, germs and cavities on teeth, probes on
                                        black teeth, closed face over the mouth, ...)

The pictures are composed with ImageMagick. From Python: compose(out, items, res, bg)
with items as (name, x, y[, z[, opacity[, scale[, rotation]]]]) tuples.
"""

from __future__ import annotations

import argparse
import os
import struct
import subprocess
import sys
from pathlib import Path

ART = Path(__file__).resolve().parent.parent
DEFAULT_RES = Path(os.environ.get("SPROUT_RESOURCES") or ART.parent / "build" / "Resources")
W, H = 1024, 768
PARKED = 1200            # a node at or beyond this is off screen (parked)


def png_size(path: Path):
    with open(path, "rb") as fh:
        head = fh.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    return struct.unpack(">II", head[16:24])


def parse_item(text: str):
    """NAME@X,Y[,Z][,OPACITY][,SCALE][,ROTATION] -> tuple."""
    if "@" not in text:
        raise ValueError(f"{text!r}: expected NAME@X,Y")
    name, _, rest = text.rpartition("@")
    parts = rest.split(",")
    if len(parts) < 2:
        raise ValueError(f"{text!r}: expected X,Y after @")
    x = W / 2 if parts[0] == "c" else float(parts[0])
    y = H / 2 if parts[1] == "c" else float(parts[1])
    z = float(parts[2]) if len(parts) > 2 and parts[2] else 0.0
    op = float(parts[3]) if len(parts) > 3 and parts[3] else 255.0
    sc = float(parts[4]) if len(parts) > 4 and parts[4] else 1.0
    rot = float(parts[5]) if len(parts) > 5 and parts[5] else 0.0
    return (name, x, y, z, op, sc, rot)


def _norm(item):
    name, x, y, *rest = item
    z = rest[0] if len(rest) > 0 else 0.0
    op = rest[1] if len(rest) > 1 else 255.0
    sc = rest[2] if len(rest) > 2 else 1.0
    rot = rest[3] if len(rest) > 3 else 0.0
    x = W / 2 if x == "c" else x
    y = H / 2 if y == "c" else y
    return name, float(x), float(y), float(z), float(op), float(sc), float(rot)


def compose(out, items, res=DEFAULT_RES, bg="#000000", boxes=False) -> list:
    """Writes the preview; returns warnings (missing pictures, parked items skipped)."""
    res = Path(res)
    warnings = []
    layers = []
    for order, item in enumerate(items):
        name, x, y, z, op, sc, rot = _norm(item)
        if abs(x) >= PARKED * 8 or abs(y) >= PARKED * 8:
            continue                       # parked far away: not on the screen
        path = res / name
        if not path.exists():
            warnings.append(f"missing {name}")
            continue
        layers.append((z, order, name, path, x, y, op, sc, rot))
    layers.sort(key=lambda l: (l[0], l[1]))
    cmd = ["convert", "-size", f"{W}x{H}", f"xc:{bg}"]
    box_draw = []
    for z, _, name, path, x, y, op, sc, rot in layers:
        w, h = png_size(path)
        sub = ["(", str(path), "-alpha", "set"]
        bw, bh = w * sc, h * sc
        if sc != 1.0:
            sub += ["-filter", "Triangle", "-resize", f"{max(1, round(bw))}x{max(1, round(bh))}!"]
        if rot:
            sub += ["-background", "none", "-rotate", f"{rot}"]
        if op < 255:
            sub += ["-channel", "A", "-evaluate", "multiply", f"{op / 255:.4f}", "+channel"]
        sub += [")"]
        # the rotated picture grows; keep its centre on the design point
        import math
        a = math.radians(rot)
        rw = abs(bw * math.cos(a)) + abs(bh * math.sin(a))
        rh = abs(bw * math.sin(a)) + abs(bh * math.cos(a))
        left = x - rw / 2
        top = (H - y) - rh / 2
        cmd += sub + ["-geometry", f"{'+' if left >= 0 else '-'}{abs(round(left))}"
                                   f"{'+' if top >= 0 else '-'}{abs(round(top))}", "-composite"]
        if boxes:
            box_draw.append(f"rectangle {left:.0f},{top:.0f} {left + rw:.0f},{top + rh:.0f}")
    if box_draw:
        cmd += ["-fill", "none", "-stroke", "#ff2020", "-strokewidth", "1", "-draw", " ".join(box_draw)]
    cmd += [str(out)]
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError(f"convert failed: {r.stderr.strip()[-600:]}")
    return warnings


def main(argv=None) -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("out", nargs="?")
    ap.add_argument("items", nargs="*")
    ap.add_argument("--res", default=str(DEFAULT_RES))
    ap.add_argument("--bg", default="#000000")
    ap.add_argument("--boxes", action="store_true")
    ap.add_argument("--teeth", metavar="DIR", help="write the teeth screen previews into DIR")
    ap.add_argument("--check", action="store_true", help="measure the teeth screen's alignment")
    args = ap.parse_args(argv)
    if args.check:
        sys.path.insert(0, str(ART / "lib"))
        sys.path.insert(0, str(ART / "tools"))
        import teeth_check
        notes, failures = teeth_check.Checker(Path(args.res)).run()
        for line in notes + failures:
            print(line)
        print(f"{len(notes)} passed, {len(failures)} failed")
        return 1 if failures else 0
    if args.teeth:
        sys.path.insert(0, str(ART / "lib"))
        import teeth_scenes
        for path in teeth_scenes.write_previews(Path(args.teeth), Path(args.res), compose):
            print(path)
        return 0
    if not args.out or not args.items:
        ap.error("give OUT.png and at least one NAME@X,Y")
    try:
        items = [parse_item(t) for t in args.items]
        for w in compose(args.out, items, args.res, args.bg, args.boxes):
            print("compose: " + w, file=sys.stderr)
    except (ValueError, RuntimeError, OSError) as e:
        print(f"compose: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
