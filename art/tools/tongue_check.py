#!/usr/bin/env python3
"""Checks the tongue and finished screens' pictures after a build.

  tongue_check.py RES_DIR

- every picture made by art/pictures/tongue_*.py or finished_*.py exists with the size
  the manifest lists, and nothing drawn touches a picture's edge (a part cut off by its
  own box), except where a picture is meant to run off the window;
- on both tongue close-ups, every cavity, stain and freshener point lies on the tongue
  (the pixel there is tongue pink), so no target floats over the lips or the teeth.
Prints one line per problem; exit status 1 when there is any.
"""

from __future__ import annotations

import subprocess
import sys
from pathlib import Path

ART = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ART / "lib"))
sys.path.insert(0, str(ART))

# pictures whose drawing is meant to reach an edge: edge letters l, t, r, b
MAY_TOUCH = {
    "tongue_cleaner_view_girl_character.png": "ltrb",
    "boy_tongue_view_character.png": "ltrb",
    "normal_view_bg.png": "ltrb",
    "body_girl.png": "b",            # the dress runs off the bottom of the window
    "normal_body_boy.png": "b",
    "playarea_hand_1.png": "r",      # arms come in from the window's edges
    "playarea_hand_2.png": "r",
    "playarea_hand_3.png": "l",
}
TRANSPARENT_OK = {"girl_eye_animation_1.png", "left_boy_eye_animation_1.png"}


def trim_box(png: Path):
    out = subprocess.run(["convert", str(png), "-alpha", "extract", "-threshold", "0",
                          "-format", "%@ %w %h", "info:"],
                         capture_output=True, text=True, check=True).stdout.split()
    box, w, h = out[0], int(out[1]), int(out[2])
    size, _, rest = box.partition("+")
    bw, bh = (int(v) for v in size.split("x"))
    bx, by = (int(v) for v in rest.split("+"))
    return bw, bh, bx, by, w, h


def tongue_mask(tmp: Path) -> Path:
    """The tongue's own outline, filled white on black, at the close-ups' size."""
    import tongue_heads
    from tongue_kit import smooth_closed
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="768">'
           f'<rect width="1024" height="768" fill="#000"/>'
           f'<path d="{smooth_closed(tongue_heads.TONGUE)}" fill="#fff"/></svg>')
    (tmp / "mask.svg").write_text(svg)
    subprocess.run(["rsvg-convert", "-o", str(tmp / "mask.png"), str(tmp / "mask.svg")], check=True)
    return tmp / "mask.png"


def white_at(png: Path, points):
    fx = " ".join(f"%[fx:p{{{x},{y}}}.r]" for x, y in points)
    out = subprocess.run(["convert", str(png), "-format", fx, "info:"],
                         capture_output=True, text=True, check=True).stdout.split()
    return [float(v) > 0.5 for v in out]


def main():
    res = Path(sys.argv[1] if len(sys.argv) > 1 else ART.parent / "build" / "Resources")
    problems = []
    rows = [l.split("\t") for l in (res / "manifest.tsv").read_text().splitlines()[1:]]
    import build
    mine = []                            # only this room's makers, not every maker's
    for maker in sorted((ART / "pictures").glob("*.py")):
        if maker.name.startswith(("tongue_", "finished_")):
            mine += list(build.load_module(maker).pictures())
    listed = {r[0]: r for r in rows}
    for a in mine:
        png = res / a.name
        if not png.exists() or a.name not in listed:
            problems.append(f"{a.name}: not built")
            continue
        bw, bh, bx, by, w, h = trim_box(png)
        if (w, h) != (a.width, a.height):
            problems.append(f"{a.name}: {w}x{h}, expected {a.width}x{a.height}")
        if MAY_TOUCH.get(a.name) == "ltrb":
            continue                     # full-window pictures fill their box
        if bw <= 1 and bh <= 1:
            if a.name not in TRANSPARENT_OK:
                problems.append(f"{a.name}: nothing is drawn")
            continue
        touch = {"l": bx == 0, "t": by == 0, "r": bx + bw == w, "b": by + bh == h}
        for edge, hit in touch.items():
            if hit and edge not in MAY_TOUCH.get(a.name, ""):
                problems.append(f"{a.name}: drawing cut off at the {edge} edge "
                                f"(content box {bw}x{bh}+{bx}+{by} in {w}x{h})")
    # every tongue target's box (inset by 10 px: the soft edge of a blob) on the tongue
    import tempfile
    targets = [("tongue_cavity1.png", 449, 366), ("tongue_cavity2.png", 497, 376),
               ("tongue_cavity2.png", 596, 360), ("tongue_cavity1.png", 539, 341),
               ("tongue_blue1.png", 558, 402), ("tongue_light_blue1.png", 439, 428),
               ("tongue_yellow1.png", 502, 314), ("", 538, 401)]
    sizes = {a.name: (a.width, a.height) for a in mine}
    with tempfile.TemporaryDirectory() as tmp:
        mask = tongue_mask(Path(tmp))
        for name, x, y in targets:
            w, h = sizes.get(name, (20, 20))
            hw, hh = max(w / 2 - 10, 0), max(h / 2 - 10, 0)
            pts = [(round(x + dx), round(768 - y + dy)) for dx in (-hw, 0, hw) for dy in (-hh, 0, hh)]
            for (px, py), ok in zip(pts, white_at(mask, pts)):
                if not ok:
                    problems.append(f"{name or 'freshener puffs'} at ({x},{y}): its box reaches off "
                                    f"the tongue at design ({px},{768 - py})")
    for p in problems:
        print("check:", p)
    print(f"check: {len(mine)} pictures, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
