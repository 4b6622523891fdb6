#!/usr/bin/env python3
"""Previews the splash, home and patient-selection screens from built pictures.

Each sprite is placed as the engine places it: by its anchor (centre unless given) at a
design point, origin bottom left, y up, with its scale and opacity. The previews are
for looking at alignment and at the look; they are not used by the game.

Usage: screens_compose.py [--res DIR] [--out DIR] [--marks]
  --res    built pictures (default: $SPROUT_RESOURCES, else build/Resources)
  --out    where the previews go (default: /tmp/screens_preview)
  --marks  also draw small red crosses at the design points that matter (the pipe's
           shower point, the sprites' positions)
"""

from __future__ import annotations

import argparse
import os
import struct
import subprocess
import sys
from pathlib import Path

ART = Path(__file__).resolve().parent.parent
W, H = 1024, 768


def png_size(path: Path):
    with open(path, "rb") as fh:
        head = fh.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    return struct.unpack(">II", head[16:24])


def compose(res: Path, out: Path, sprites, marks=()):
    """sprites: dicts with name, x, y and optional sx, sy (scale), ax, ay (anchor),
    opacity (0..255), flip (mirror left-right), rot (degrees, clockwise, about the
    anchor). Pictures that are missing are reported and skipped."""
    cmd = ["convert", "-size", f"{W}x{H}", "xc:#202020"]
    for s in sprites:
        path = res / s["name"]
        if not path.exists():
            print(f"compose: {s['name']} is missing, skipped", file=sys.stderr)
            continue
        w, h = png_size(path)
        sx, sy = s.get("sx", 1.0), s.get("sy", s.get("sx", 1.0))
        ax, ay = s.get("ax", 0.5), s.get("ay", 0.5)
        ws, hs = max(1, round(w * sx)), max(1, round(h * sy))
        left = s["x"] - ax * ws
        top = (H - s["y"]) - (1 - ay) * hs
        part = ["(", str(path), "-resize", f"{ws}x{hs}!"]
        if s.get("flip"):
            part.append("-flop")
        if s.get("opacity", 255) < 255:
            part += ["-channel", "A", "-evaluate", "multiply", f"{s['opacity'] / 255:.3f}", "+channel"]
        rot = s.get("rot", 0.0)
        if rot:
            # rotate about the anchor: pad so the anchor is the canvas centre, rotate, crop
            px, py = ax * ws, (1 - ay) * hs
            half = int(max(px, ws - px, py, hs - py) * 1.5) + 2
            part += ["-background", "none", "-gravity", "northwest",
                     "-extent", f"{ws + 2 * half}x{hs + 2 * half}-{half}-{half}",
                     "-distort", "SRT", f"{px + half},{py + half} 1 {rot}"]
            left -= half
            top -= half
        part += [")", "-geometry", f"{'+' if left >= 0 else '-'}{abs(round(left))}"
                 f"{'+' if top >= 0 else '-'}{abs(round(top))}", "-composite"]
        cmd += part
    for (x, y) in marks:
        px, py = x, H - y
        cmd += ["-stroke", "red", "-strokewidth", "2",
                "-draw", f"line {px - 10},{py} {px + 10},{py}", "-draw", f"line {px},{py - 10} {px},{py + 10}"]
    cmd.append(str(out))
    subprocess.run(cmd, check=True)


def splash():
    return [dict(name="splash_tessurik_landscape.png", x=512, y=384),
            dict(name="play_portrait.png", x=538, y=203)], [(538, 203)]


def home(t=2.0):
    """The home screen t seconds after it was created (title grown, button swung in)."""
    grow = min(1.0, t / 2.0) * 1.1
    return [
        dict(name="bg.png", x=512, y=384),
        dict(name="name-ipad.png", x=560, y=266, sx=grow),
        dict(name="play.png", x=880, y=494, sx=1.2),
        dict(name="purple_germ1.png", x=338, y=587, ay=0.05, rot=-5),
        dict(name="green-germ1.png", x=611, y=574),
        dict(name="red_germ1.png", x=234, y=431),
        dict(name="pipe.png", x=-80, y=325),
        dict(name="soundon.png", x=86, y=613),
        dict(name="SHARE.png", x=100, y=400),
    ], [(165, 513), (338, 587), (611, 574), (234, 431)]


def home_frame2():
    sprites, marks = home()
    names = {"purple_germ1.png": "purple_germ2.png", "green-germ1.png": "gren-germ2.png",
             "red_germ1.png": "red_jerm2.png"}
    for s in sprites:
        s["name"] = names.get(s["name"], s["name"])
        if s["name"] == "purple_germ2.png":
            s["rot"] = 5
        if s["name"] == "gren-germ2.png":
            s["y"] += 10
        if s["name"] == "red_jerm2.png":
            s["opacity"] = 120
            s["flip"] = True
    return sprites, marks


def select(frame=1):
    boy = "CHARACTER1ANI1.png" if frame == 1 else "CHARACTER1ANI2.png"
    girl = "CHARACTER2ANI2.png" if frame == 1 else "CHARACTER2ANI1.png"
    return [
        dict(name="BG_level.png", x=512, y=384),
        dict(name=boy, x=250, y=307),
        dict(name=girl, x=750, y=307),
        dict(name="HOME.png", x=90, y=600),
        dict(name="soundon.png", x=955, y=600),
    ], [(250, 307), (750, 307)]


def treatment(hint="REMOVE_TONGUE_CAVITY.png"):
    """The shared buttons and a task title as a treatment screen shows them: the level
    button top left, the arrows at the ends of the shelf (a menu of two items 700 apart,
    centred at (530, 130)), the title slid in and pulsed to 1.1x. Drawn over the tongue
    screen's picture and shelf when those are built."""
    arrow = 124
    half = (2 * arrow + 700) / 2
    return [
        dict(name="tongue_cleaner_view_girl_character.png", x=512, y=384),
        dict(name="shelf.png", x=531, y=129),
        dict(name="MENU.png", x=112, y=584),
        dict(name="PRE.png", x=530 - half + arrow / 2, y=130, opacity=100),
        dict(name="NEXT.png", x=530 + half - arrow / 2, y=130),
        dict(name=hint, x=139, y=317, sx=1.1),
    ], [(139, 317), (112, 584)]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--res", default=os.environ.get("SPROUT_RESOURCES") or str(ART.parent / "build" / "Resources"))
    ap.add_argument("--out", default="/tmp/screens_preview")
    ap.add_argument("--marks", action="store_true")
    args = ap.parse_args()
    res, out = Path(args.res), Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    for name, (sprites, marks) in (("splash", splash()), ("home", home()), ("home_frame2", home_frame2()),
                                   ("home_start", home(0.6)), ("select", select(1)), ("select_wave", select(2)),
                                   ("treatment", treatment()), ("treatment_braces", treatment("SET_BRACES.png"))):
        target = out / f"{name}.png"
        compose(res, target, sprites, marks if args.marks else ())
        print(target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
